// The ordered entry fields of one window.
//
// Dialog code registers one field per bound control with AddField (the form
// chosen by the variable's type), chains its options onto the returned
// field, and lets the dialog base show, read and check them all. The cluster
// owns its fields.
#pragma once

#include "ui/fields/GEntryField.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class XDate;
class XTime;
class XDateTime;
struct XAngle;

class GEntryFieldCluster {
public:
    GEntryFieldCluster() = default;
    GEntryFieldCluster(const GEntryFieldCluster&) = delete;
    GEntryFieldCluster& operator=(const GEntryFieldCluster&) = delete;
    ~GEntryFieldCluster() { RemoveAllFields(); }

    // A string object; maxLength 0 or less leaves it unbounded.
    GEntryField* AddField(unsigned id, std::string& var, int maxLength);
    // A character buffer of size bytes (UTF-8, NUL-terminated).
    GEntryField* AddField(unsigned id, char* buffer, int size);
    GEntryField* AddField(unsigned id, char* buffer, int size, int count, const char** texts);
    GEntryField* AddField(unsigned id, std::int16_t* var);
    GEntryField* AddField(unsigned id, std::int16_t* var, int bit, int invert);
    GEntryField* AddField(unsigned id, std::int16_t* var, int count, const char** texts);
    GEntryField* AddField(unsigned id, std::int32_t* var);
    GEntryField* AddField(unsigned id, std::int32_t* var, int bit, int invert);
    GEntryField* AddField(unsigned id, std::int32_t* var, int count, const char** texts);
    GEntryField* AddField(unsigned id, long* var);
    GEntryField* AddField(unsigned id, long* var, int bit, int invert);
    GEntryField* AddField(unsigned id, std::uint32_t* colour, ColourCombo* combo);
    GEntryField* AddField(unsigned id, float* var);
    GEntryField* AddField(unsigned id, double* var);
    GEntryField* AddField(unsigned id, XDateTime* var);
    GEntryField* AddField(unsigned id, XAngle* var);
    GEntryField* AddField(unsigned id, XDate* var);
    GEntryField* AddField(unsigned id, XTime* var);
    // The general form; an angle always gets 6 decimals.
    GEntryField* AddFieldExt(int type, unsigned id, void* var, int width, int decimals);

    GEntryField* FindField(unsigned id) const;
    GEntryField* GetFieldAt(int index) const;
    GEntryField* SetFieldAddress(unsigned id, void* var);
    void RemoveAllFields();
    int GetFieldCount() const { return static_cast<int>(m_fields.size()); }

private:
    GEntryField* Add(unsigned type, unsigned id, void* var, int width, int decimals);

    std::vector<std::unique_ptr<GEntryField>> m_fields;
};
