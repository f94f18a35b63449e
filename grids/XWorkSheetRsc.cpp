/*
 * Turns a grid's column layout into bytes and back, and keeps its records consistent while columns
 * are added, moved, shown or removed. The constructor runs Load, which sets defaults, lets Parse
 * replace them with the stored entry and ends in Normalise, so a built object has at least the
 * title record. The editing methods change the records in memory and set m_bModified; Save writes
 * them through Serialize, and the destructor calls it while that flag is set. The stored form
 * carries no field tags, so Serialize and Parse must walk the fields in the same order.
 */
#include "grids/XWorkSheetRsc.h"

#include "document/XAppServices.h"
#include "grids/XResourceFile.h"
#include "platform/text/Text.h"
#include "settings/XGeneralOptions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kTitleColumnTitle = "Colonne des titres de ligne";
constexpr const char* kTitleColumnVariable = "LineTitles";
// Shown, not movable, not hideable, format fixed and not editable: 0x1 + 0x4 + 0x8 + 0x10 + 0x20 =
// 0x3D. kColWidthFixed is left out.
constexpr std::uint32_t kTitleColumnFlags = 0x3D;

// Numbers are split by shifting, low byte first whatever the host's byte order: U16(0x1234)
// appends 34, then 12.
class Writer {
public:
    void U8(std::uint8_t v) { out.push_back(static_cast<char>(v)); }
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // A NUL-terminated Windows-1252 field of exactly size bytes.
    void Text(const std::string& utf8, std::size_t size) {
        // The cut comes after the conversion, where a character is one byte, so none is split and
        // one byte remains for the NUL: 45 characters in a 40-byte field keep 39. A size of 0
        // would wrap in size - 1.
        std::string bytes = platform::text::ToCp1252(utf8).substr(0, size - 1);
        bytes.resize(size, '\0');
        out += bytes;
    }
    std::string out;
};

// The reading methods do not check the end themselves; the caller must first establish with Has or
// Left that the bytes are there, as Parse does block by block.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : p(data), end(data + size) {}
    bool Has(std::size_t n) const { return static_cast<std::size_t>(end - p) >= n; }
    std::size_t Left() const { return static_cast<std::size_t>(end - p); }
    std::uint8_t U8() { return *p++; }
    std::uint16_t U16() {
        const std::uint16_t v = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
        p += 2;
        return v;
    }
    std::uint32_t U32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
        p += 4;
        return v;
    }
    std::string Text(std::size_t size) {
        std::size_t n = 0;
        // Stops at size - 1 even without a NUL, so the last byte of a field is never taken as
        // text. The pointer still advances by the full size, which keeps the next field aligned.
        while (n + 1 < size && p[n])
            ++n;
        std::string s = platform::text::FromCp1252(std::string_view(reinterpret_cast<const char*>(p), n));
        p += size;
        return s;
    }

private:
    const std::uint8_t* p;
    const std::uint8_t* end;
};

// Takes 5 * 2 + 8 + 32 = 50 bytes; ReadFont must list the members in the same order.
void WriteFont(Writer& w, const XGridFont& f) {
    for (std::int16_t v : {f.height, f.width, f.escapement, f.orientation, f.weight})
        w.U16(static_cast<std::uint16_t>(v));
    for (std::uint8_t v : {f.italic, f.underline, f.strikeOut, f.charSet, f.outPrecision, f.clipPrecision,
                           f.quality, f.pitchAndFamily})
        w.U8(v);
    w.Text(f.faceName, 32);
}

XGridFont ReadFont(Reader& r) {
    XGridFont f;
    for (std::int16_t* v : {&f.height, &f.width, &f.escapement, &f.orientation, &f.weight})
        *v = static_cast<std::int16_t>(r.U16());
    for (std::uint8_t* v : {&f.italic, &f.underline, &f.strikeOut, &f.charSet, &f.outPrecision,
                            &f.clipPrecision, &f.quality, &f.pitchAndFamily})
        *v = r.U8();
    f.faceName = r.Text(32);
    return f;
}

} // namespace

XWorkSheetRsc::XWorkSheetRsc(std::string containerPath, std::string name)
    : m_path(std::move(containerPath)), m_name(std::move(name)) {
    Load();
}

XWorkSheetRsc::~XWorkSheetRsc() {
    // A failure here is only logged and the changes are lost with the object. Edits made through
    // Column() or the public members do not set the flag, so their caller must use SetModified.
    if (m_bModified) Save();
}

int XWorkSheetRsc::MinimumLineSize() {
    XAppServices* app = GetAppServices();
    return app ? app->GetOptions().m_nTailleMiniLigne : 20;
}

// Leaves the column list empty, so Normalise must run before record 0 is used. A loaded count of 0
// never equals the later count of at least 1, which makes Save create a new entry.
void XWorkSheetRsc::ApplyDefaults() {
    m_nFlags = 0;
    m_nColumnSplit = m_nRowSplit = 0;
    m_nFirstColumn[0] = m_nFirstColumn[1] = 0;
    m_nRowHeight = 0;
    m_font = XGridFont{};
    m_font.height = 18;
    m_font.weight = 700;
    m_font.quality = 2;
    m_font.pitchAndFamily = 0x20;
    m_font.faceName = "Arial Black";
    m_columns.clear();
    m_loadedCount = 0;
}

void XWorkSheetRsc::Load() {
    ApplyDefaults();
    XResourceFile file(m_path);
    if (file.OpenEntry(m_name, kLayoutEntryType)) {
        std::vector<std::uint8_t> data(file.GetEntryLength());
        const std::size_t n = file.Read(data.data(), data.size());
        file.Close();
        std::string error;
        if (!Parse(data.data(), n, error)) {
            m_loadError = platform::text::Format("La mise en page \"%s\" est refusée : %s", m_name.c_str(),
                                                 error.c_str());
            std::fprintf(stderr, "kestrane: %s\n", m_loadError.c_str());
            ApplyDefaults();
        }
    } else if (std::string error = file.GetError();
               !error.empty() && error.find("absent") == std::string::npos) {
        // The condition above tells a missing item from a real failure by the word "absent" in the
        // message, so it depends on that wording.
        m_loadError = error;
        std::fprintf(stderr, "kestrane: %s\n", m_loadError.c_str());
    }
    Normalise(m_columns.empty());
}

// Each step feeds the next: the font size bounds the row height, which replaces unusable widths.
// With the defaults and a minimum of 20, height 18 becomes 20 and row height 0 becomes 24. The
// modified flag is not set, so these repairs alone cause no save.
void XWorkSheetRsc::Normalise(bool fresh) {
    const int minimum = MinimumLineSize();
    if (GetFontSize() < minimum)
        m_font.height = static_cast<std::int16_t>(m_font.height < 0 ? -minimum : minimum);
    if (m_nRowHeight < 1 || m_nRowHeight > 5 * GetFontSize()) m_nRowHeight = GetFontSize() + 4;
    for (XWorkSheetColumn& c : m_columns)
        if (c.width < 1) c.width = static_cast<std::int16_t>(m_nRowHeight & 0xFFFF);
    SetColumnCount(m_columns.size());
    // The title record was only just made by SetColumnCount, after the width loop, and still has
    // width 0.
    if (fresh) m_columns[0].width = 20;
}

bool XWorkSheetRsc::Parse(const std::uint8_t* data, std::size_t size, std::string& error) {
    Reader r(data, size);
    if (!r.Has(2)) {
        error = "entrée tronquée";
        return false;
    }
    const std::uint16_t version = r.U16();
    if (version != 1 && version != 2) {
        error = platform::text::Format("version %u inconnue", version);
        return false;
    }
    // Version 1 stores no row height; the 0 left here makes Normalise derive one from the font.
    std::int32_t rowHeight = 0;
    if (version == 2) {
        if (!r.Has(4)) {
            error = "entrée tronquée";
            return false;
        }
        rowHeight = static_cast<std::int32_t>(r.U32());
    }
    // 4 bytes of flags, 8 of splits and first columns and 50 of font make 62; the 2 more are the
    // column count.
    if (!r.Has(kHeaderSize + 2)) {
        error = "entrée tronquée";
        return false;
    }
    const std::uint32_t flags = r.U32();
    const auto columnSplit = static_cast<std::int16_t>(r.U16());
    const auto rowSplit = static_cast<std::int16_t>(r.U16());
    const auto first0 = static_cast<std::int16_t>(r.U16());
    const auto first1 = static_cast<std::int16_t>(r.U16());
    const XGridFont font = ReadFont(r);
    const auto count = static_cast<std::int16_t>(r.U16());
    // Read as signed, a stored 0xFFFF is -1 and is refused before the casts below could turn it
    // into a huge size.
    if (count < 1 || static_cast<std::size_t>(count) > kMaxColumns) {
        error = platform::text::Format("nombre de colonnes %d invalide", count);
        return false;
    }
    if (r.Left() < static_cast<std::size_t>(count) * kColumnRecordSize) {
        error = "entrée tronquée";
        return false;
    }
    std::vector<XWorkSheetColumn> columns(static_cast<std::size_t>(count));
    for (XWorkSheetColumn& c : columns) {
        c.title = r.Text(40);
        c.variable = r.Text(40);
        c.format = r.Text(80);
        c.picture = r.Text(40);
        c.width = static_cast<std::int16_t>(r.U16());
        c.flags = r.U32();
    }
    // FindColumn returns the first match, so a second record with the same variable could not be
    // reached by name.
    for (std::size_t i = 1; i < columns.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (columns[i].variable == columns[j].variable) {
                error =
                    platform::text::Format("la variable \"%s\" a deux colonnes", columns[i].variable.c_str());
                return false;
            }
    // Members are assigned only after the last check, so a refused entry leaves the layout as it
    // was.
    m_nRowHeight = rowHeight;
    m_nFlags = flags;
    m_nColumnSplit = columnSplit;
    m_nRowSplit = rowSplit;
    m_nFirstColumn[0] = first0;
    m_nFirstColumn[1] = first1;
    m_font = font;
    m_columns = std::move(columns);
    m_loadedCount = m_columns.size();
    return true;
}

// The result has 2 + 4 + 62 + 2 = 70 bytes plus 206 per column, so 688 for three columns.
std::string XWorkSheetRsc::Serialize() const {
    Writer w;
    w.U16(2);
    w.U32(static_cast<std::uint32_t>(m_nRowHeight));
    w.U32(m_nFlags);
    for (std::int16_t v : {m_nColumnSplit, m_nRowSplit, m_nFirstColumn[0], m_nFirstColumn[1]})
        w.U16(static_cast<std::uint16_t>(v));
    WriteFont(w, m_font);
    w.U16(static_cast<std::uint16_t>(m_columns.size()));
    for (const XWorkSheetColumn& c : m_columns) {
        w.Text(c.title, 40);
        w.Text(c.variable, 40);
        w.Text(c.format, 80);
        w.Text(c.picture, 40);
        w.U16(static_cast<std::uint16_t>(c.width));
        w.U32(c.flags);
    }
    return w.out;
}

bool XWorkSheetRsc::Save() {
    const std::string bytes = Serialize();
    XResourceFile file(m_path);
    bool ok = false;
    // An opened entry cannot grow, hence the length test. A version 1 entry is 4 bytes shorter
    // than the version 2 form, so its first save goes through CreateEntry even with the same
    // columns.
    if (m_columns.size() == m_loadedCount && file.OpenEntry(m_name, kLayoutEntryType) &&
        file.GetEntryLength() == bytes.size()) {
        ok = file.Write(bytes.data(), bytes.size()) && file.Close();
    } else {
        ok = file.CreateEntry(m_name, kLayoutEntryType, "WorkSheetRsc") &&
             file.Write(bytes.data(), bytes.size()) && file.Close();
    }
    if (!ok) {
        std::fprintf(stderr, "kestrane: la mise en page \"%s\" n'a pas pu être enregistrée : %s\n",
                     m_name.c_str(), file.GetError().c_str());
        return false;
    }
    m_loadedCount = m_columns.size();
    m_bModified = false;
    return true;
}

void XWorkSheetRsc::ResetTitleRecord() {
    XWorkSheetColumn& c = m_columns[0];
    c.title = kTitleColumnTitle;
    c.variable = kTitleColumnVariable;
    c.format.clear();
    c.picture.clear();
    c.flags = kTitleColumnFlags;
}

// Load passes through here too, so kColReadOnlyNow does not survive a reload. The title record's
// width is kept, as ResetTitleRecord leaves it alone.
void XWorkSheetRsc::SetColumnCount(std::size_t n) {
    m_columns.resize(std::max<std::size_t>(n, 1));
    ResetTitleRecord();
    for (XWorkSheetColumn& c : m_columns)
        c.flags &= ~kColReadOnlyNow;
}

bool XWorkSheetRsc::AppendColumn(const XWorkSheetColumn& record, bool hide) {
    if (FindColumn(record.variable) >= 0) return false;
    m_columns.push_back(record);
    if (hide) m_columns.back().flags &= ~kColShown;
    // The shown columns are the leading run: a shown column that follows
    // hidden ones joins the end of that run, or it could never be seen.
    if (m_columns.back().flags & kColShown) {
        const std::size_t visible = CountVisibleColumns();
        // With records 0 to 2 shown and 3 and 4 hidden, a shown record appended at 5 moves to 3.
        // If all are shown, the count includes the new record and nothing moves.
        if (visible < m_columns.size() - 1) MoveColumn(m_columns.size() - 1, visible);
    }
    m_bModified = true;
    return true;
}

bool XWorkSheetRsc::RemoveColumn(std::size_t index) {
    if (index < 1 || index >= m_columns.size()) return false;
    m_columns.erase(m_columns.begin() + static_cast<std::ptrdiff_t>(index));
    // The count is already right; the call restores record 0 and clears the temporary read-only
    // flags.
    SetColumnCount(m_columns.size());
    m_bModified = true;
    return true;
}

// The target is the index after the move: in A B C D, moving 1 to 3 gives A C D B. Flags are
// neither checked nor changed, so keeping the shown records together is up to the caller.
bool XWorkSheetRsc::MoveColumn(std::size_t from, std::size_t to) {
    if (from == to || to < 1 || from < 1 || from >= m_columns.size() || to >= m_columns.size()) return false;
    XWorkSheetColumn moved = std::move(m_columns[from]);
    m_columns.erase(m_columns.begin() + static_cast<std::ptrdiff_t>(from));
    m_columns.insert(m_columns.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
    m_bModified = true;
    return true;
}

void XWorkSheetRsc::SetColumnVisible(std::size_t index, bool show, int position) {
    if (index < 1 || index >= m_columns.size()) return;
    // Counted before the flag changes. With three shown records, showing record 5 at position 10
    // places it at 3, the end of the run; hiding record 1 sends it to 2, just behind the two still
    // shown.
    const std::size_t visible = CountVisibleColumns();
    std::size_t to;
    if (show) {
        m_columns[index].flags |= kColShown;
        to = std::min<std::size_t>(visible, static_cast<std::size_t>(std::max(position, 0)));
        to = std::max<std::size_t>(to, 1);
    } else {
        m_columns[index].flags &= ~kColShown;
        to = visible - 1;
    }
    to = std::min(to, m_columns.size() - 1);
    if (to != index) MoveColumn(index, to);
    m_bModified = true;
}

int XWorkSheetRsc::FindColumn(const std::string& variable) const {
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].variable == variable) return static_cast<int>(i);
    return -1;
}

std::size_t XWorkSheetRsc::CountVisibleColumns() const {
    std::size_t v = 0;
    while (v < m_columns.size() && (m_columns[v].flags & kColShown))
        ++v;
    return v;
}

// The substitute font stays in the object but does not mark the layout as modified.
XGridFont XWorkSheetRsc::GetGridFont() {
    if (m_font.faceName.empty()) {
        m_font.faceName = "Arial";
        m_font.height = 14;
    }
    return m_font;
}

void XWorkSheetRsc::SetGridFont(const XGridFont& font) {
    m_font = font;
    m_font.faceName = m_font.faceName.substr(0, 31);
    m_bModified = true;
}
