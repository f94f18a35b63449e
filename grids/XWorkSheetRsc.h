// The stored column layout of one grid: which columns exist and in which
// order, which are shown, their titles, bound variables, display formats,
// input masks, widths and permissions, with the grid's font, splits and
// first columns. A layout is an entry of type 93 of the resource container,
// named after its grid, and is written back when it was changed.
//
// Record 0 is always the row-title column; the shown records come first
// (0 to V-1) and the hidden ones after them; no two records bind the same
// variable. Texts are UTF-8 here and Windows-1252 in the container.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Column flags.
inline constexpr std::uint32_t kColShown = 0x1;
inline constexpr std::uint32_t kColWidthFixed = 0x2;
inline constexpr std::uint32_t kColNotMovable = 0x4;
inline constexpr std::uint32_t kColNotHideable = 0x8;
inline constexpr std::uint32_t kColFormatFixed = 0x10;
inline constexpr std::uint32_t kColNotEditable = 0x20;
inline constexpr std::uint32_t kColReadOnlyNow = 0x40;
inline constexpr std::uint32_t kColSearchable = 0x80;
inline constexpr std::uint32_t kColSearchInText = 0x100;
inline constexpr std::uint32_t kColLookup = 0x200;
inline constexpr std::uint32_t kColLookupOnly = 0x400;
inline constexpr std::uint32_t kColMultiline = 0x800;
inline constexpr std::uint32_t kColSortable = 0x1000;
inline constexpr std::uint32_t kColFilterable = 0x2000;

// Header flags.
inline constexpr std::uint32_t kHdrNoColumnSplit = 0x1;
inline constexpr std::uint32_t kHdrNoRowSplit = 0x2;
inline constexpr std::uint32_t kHdrNoHorizontalBars = 0x4;
inline constexpr std::uint32_t kHdrNoVerticalBars = 0x8;
inline constexpr std::uint32_t kHdrConfigForbidden = 0x10;
inline constexpr std::uint32_t kHdrNoGridLines = 0x20;

inline constexpr int kLayoutEntryType = 93;

// A font description with 16-bit numbers (50 bytes stored).
struct XGridFont {
    std::int16_t height = 0; // pixels; negative for the character height
    std::int16_t width = 0;
    std::int16_t escapement = 0;
    std::int16_t orientation = 0;
    std::int16_t weight = 0;
    std::uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
    std::uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    std::string faceName; // at most 31 bytes stored
    bool operator==(const XGridFont&) const = default;
};

struct XWorkSheetColumn {
    std::string title;    // 39 bytes stored
    std::string variable; // 39
    std::string format;   // 79; empty = "Standard"
    std::string picture;  // 39; the editor's input mask
    std::int16_t width = 0;
    std::uint32_t flags = 0;
    bool operator==(const XWorkSheetColumn&) const = default;
};

class XWorkSheetRsc {
public:
    static constexpr std::size_t kColumnRecordSize = 206;
    static constexpr std::size_t kHeaderSize = 62;
    static constexpr std::size_t kMaxColumns = 1000;

    // Loads the layout of that name from the container; a missing, damaged
    // or foreign entry gives the default layout (GetLoadError tells why for
    // the last two).
    XWorkSheetRsc(std::string containerPath, std::string name);
    // Saves the layout when it was changed.
    ~XWorkSheetRsc();
    XWorkSheetRsc(const XWorkSheetRsc&) = delete;
    XWorkSheetRsc& operator=(const XWorkSheetRsc&) = delete;

    // Writes the layout to the container (in place when its size is
    // unchanged, else as a new entry that replaces the old one in one
    // step). False, logged, when it could not be written; the modified
    // flag is then kept.
    bool Save();

    void SetColumnCount(std::size_t n);
    bool AppendColumn(const XWorkSheetColumn& record, bool hide);
    bool RemoveColumn(std::size_t index);
    bool MoveColumn(std::size_t from, std::size_t to);
    void SetColumnVisible(std::size_t index, bool show, int position);
    int FindColumn(const std::string& variable) const;
    std::size_t GetColumnCount() const { return m_columns.size(); }
    // V: the leading shown records, the row-title record included.
    std::size_t CountVisibleColumns() const;
    XWorkSheetColumn& Column(std::size_t index) { return m_columns[index]; }
    const XWorkSheetColumn& Column(std::size_t index) const { return m_columns[index]; }

    // The font; an empty face name first becomes "Arial" of height 14.
    XGridFont GetGridFont();
    void SetGridFont(const XGridFont& font);
    // The absolute font height.
    int GetFontSize() const { return m_font.height < 0 ? -m_font.height : m_font.height; }

    void SetModified(bool modified = true) { m_bModified = modified; }
    bool IsModified() const { return m_bModified; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetLoadError() const { return m_loadError; }
    std::size_t GetLoadedCount() const { return m_loadedCount; }

    // The stored form (version 2) and its reading. Parse returns false, with
    // a message, for anything that is not a whole layout entry, and leaves
    // the layout unchanged then.
    std::string Serialize() const;
    bool Parse(const std::uint8_t* data, std::size_t size, std::string& error);

    // The application's minimum line size (20 when no application answers).
    static int MinimumLineSize();

    std::uint32_t m_nFlags = 0;
    std::int16_t m_nColumnSplit = 0;
    std::int16_t m_nRowSplit = 0;
    std::int16_t m_nFirstColumn[2] = {0, 0};
    std::int32_t m_nRowHeight = 0;

private:
    void Load();
    void ApplyDefaults();
    void ResetTitleRecord();
    void Normalise(bool fresh);

    std::string m_path;
    std::string m_name;
    XGridFont m_font;
    std::vector<XWorkSheetColumn> m_columns;
    std::size_t m_loadedCount = 0;
    bool m_bModified = false;
    std::string m_loadError;
};
