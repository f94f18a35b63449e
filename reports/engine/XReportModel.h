// A report model file: its header, its section table and the page objects
// of each section, read with bounds on every count and position, and
// written back in the same form.
//
// The reader refuses a damaged model as a whole, with a message that names
// the file: a wrong magic, a version it does not know, more than twenty
// sections, a negative link word, a short read anywhere, and an object chain
// that points back or past the end (which would never end or read nothing).
#pragma once

#include "reports/engine/XPageObjects.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr int kModelVersion = 0x106;
inline constexpr int kMaxSections = 20;
// A model is a few kilobytes; a larger file is not a model.
inline constexpr std::size_t kMaxModelBytes = 16u << 20;

struct XReportHeader {
    std::array<char, 40> m_Magic{};
    std::int16_t m_DesignerWord = 0;
    std::array<char, 40> m_Desc{};
    std::int16_t m_Version = kModelVersion;
    std::int16_t m_DesignerFlags = 0;
    std::int16_t m_nSections = 0;
    std::int16_t m_Orientation = 1;
    std::int16_t m_DesignerA = 0, m_DesignerB = 0, m_DesignerC = 0, m_DesignerD = 0;
    std::array<char, 80> m_DesignerText{};
    std::int16_t m_DesignerE = 100;
    std::array<std::uint8_t, 20> m_DesignerBlock{};
    std::array<std::uint32_t, 16> m_Colors{};

    XReportHeader();
    std::string Description() const; // UTF-8
    void SetDescription(const std::string& utf8);
};

struct XReportSection {
    std::int16_t Code = 0;
    std::array<char, 80> Desc{};
    std::int16_t bPrintOnNewPage = 0;
    std::array<char, 40> CondRupture{};
    std::int16_t Height = 0;
    std::int32_t Offset = 0;
    std::vector<std::unique_ptr<XPageGeneric>> m_objects;

    std::string Description() const;
    void SetDescription(const std::string& utf8);
    std::string BreakCondition() const;
    void SetBreakCondition(const std::string& utf8);
};

class XReportModel {
public:
    XReportHeader m_header;
    std::vector<XReportSection> m_sections;

    // Reads a model file; false with a message naming the file.
    bool Load(const std::string& path, std::string& error);
    bool LoadBytes(const std::vector<std::uint8_t>& bytes, const std::string& name, std::string& error);
    // The file's bytes: header, link word 0, section table, then each
    // section's objects one after the other.
    std::vector<std::uint8_t> Write() const;
    // Writes through a temporary file renamed over the old one.
    bool Save(const std::string& path, std::string& error) const;

    const XReportSection* FindSection(int code) const;
};

// The description of a model file when it begins with the model magic.
bool ReadModelDescription(const std::string& path, std::string& description);

// A text of a fixed field, up to its NUL, as UTF-8.
std::string FixedText(const char* field, std::size_t size);
void SetFixedText(char* field, std::size_t size, const std::string& utf8);
