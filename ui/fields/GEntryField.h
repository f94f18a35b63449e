// One entry field: which control shows which program variable, of which value
// type, with which width, decimals, choices and input mask.
//
// A field turns its variable into the text of its control and the control's
// text back into the variable (FormatValue, SetValueFromText; dates, times
// and sexagesimal angles as bare digit strings that the mask surrounds with
// its literals), shows the variable in its control and reads it back
// (UpdateControl, ReadControl). Attached to an edit control, the field sees
// the edit's messages first and hands them to its mask.
//
// The field does not own its variable, its choice texts or array, its
// control or its colour combo; it owns its mask.
#pragma once

#include "platform/gui/EditControl.h"
#include "settings/XAngle.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class XPicture;
class ColourCombo;

// The nearest integral value, halves going up (RoundNearest(-2.5) is -2).
double RoundNearest(double x);

// Options bits.
inline constexpr unsigned kFieldDisplayOnly = 1u << 0;
// The edit mode of a field enabled only while its dialog creates an entry.
inline constexpr int kEditModeCreationOnly = 3;

class GEntryField : public platform::EditHook {
public:
    GEntryField() = default;
    // A field of no cluster (the value a keypad edits): decimals 6 for an angle.
    GEntryField(unsigned type, unsigned controlId, void* variable, int width, int decimals);
    ~GEntryField() override;
    GEntryField(const GEntryField&) = delete;
    GEntryField& operator=(const GEntryField&) = delete;

    // Options, each returning the field so that calls chain.
    GEntryField* SetPicture(const char* specification);
    GEntryField* SetCheckBit(unsigned flag);
    GEntryField* SetChoices(const std::vector<std::string>& choices);
    GEntryField* SetChoices(int count, const char** texts);
    GEntryField* UseControlList();
    GEntryField* SetEditMode(int mode);
    GEntryField* SetReadOnly();
    GEntryField* SetDigits(int width, int decimals);
    // Forgets the mask without deleting it (a copy shares its original's mask).
    GEntryField* ReleasePicture();
    // Copies type, variable, width, decimals, edit mode, options, choice
    // count, check box and choice array, and shares the other's mask.
    void CopyFrom(const GEntryField& other);

    bool IsChoiceField() const;
    bool IsListField() const;

    // Text forms. FormatValue returns null (and an empty text) for a type it
    // does not know; SetValueFromText returns nonzero when the text was taken.
    const char* FormatValue(std::string& out) const;
    int SetValueFromText(std::string_view text);
    int FormatAngle(std::string& out, const XAngle& angle) const;

    // Binding to a control.
    void AttachControl(QWidget* control, bool createMask);
    void DetachControl();
    bool UpdateControl(int dialogMode);
    bool ReadControl();
    // The field of a control, or null.
    static GEntryField* FromControl(const QWidget* control);

    // List operations on a list or combo box: 256 count, 257 reset, 258 add
    // (text), 259 select (index), 260 selected, 261 text of item (index into
    // text). -1 for any other code or a control that is no list.
    int SendListMessage(int code, int index = 0, std::string* text = nullptr) const;

    // The edit procedure of bound edit controls.
    bool OnEditMessage(platform::EditControl& edit, const platform::EditMessage& message) override;

    // What a double click in a bound edit opens (the formula editor or the
    // keypad); true when it consumed the click. None by default.
    using PopupHandler = std::function<bool(GEntryField& field, platform::EditControl& edit)>;
    static void SetPopupHandler(PopupHandler handler);

    unsigned m_nId = 0;
    int m_nWidth = 0;
    int m_nDecimals = 0;
    int m_nEditMode = -1;
    unsigned m_nOptions = 0;
    int m_nChoiceCount = -1;
    unsigned m_bCheckBox = 0;
    unsigned m_nFormulaFlags = 0;
    unsigned m_nType = 0;
    const char** m_pChoiceTexts = nullptr;
    const std::vector<std::string>* m_pChoiceArray = nullptr;
    void* m_pVar = nullptr;
    QPointer<QWidget> m_pWnd; // null until attached, and once the control is gone
    ColourCombo* m_pColourCombo = nullptr;
    XPicture* m_pPicture = nullptr;
    // A type-2 variable that is a long (64-bit here) rather than 32 bits.
    bool m_bLongVariable = false;

private:
    long ReadInteger() const;
    void WriteInteger(long value);
    std::string ChoiceText(int index) const;
    void ShowText(const std::string& text);
    void ReportInvalidDate() const;
    void UnhookEdit();

    platform::EditHook* m_pPreviousHook = nullptr;
};
