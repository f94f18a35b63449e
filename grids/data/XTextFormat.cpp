/*
 * Keeps the description of a text layout in a small binary record and uses it to move records
 * between text files and the variables of an XDico. Load and Save read and write that record field
 * by field in the same order. For an import, OpenFile skips to the first data line, then
 * ReadRecord chains ReadLine, SetCurrentLine and NextField and hands each named column to a
 * parser. For an export, WriteRecord formats the variables into a temporary file, which CloseFile
 * puts in place of the target. OpenFile must come before either, and m_nDataOffset stays at -1
 * while there is no data line to read.
 */
#include "grids/data/XTextFormat.h"

#include "platform/system/FileReplace.h"
#include "platform/system/PlainFile.h"
#include "platform/text/OemText.h"
#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"
#include "settings/XDico.h"
#include "settings/XFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform::text;

namespace {

constexpr char kHeader[] = "Format d'import/export\x1A";
// The 23 bytes of kHeader are padded with zeros to this size; Load compares only those 23.
constexpr std::size_t kHeaderSize = 40;
// Sizes in the record, each including a final zero when written: a column name keeps at most 19
// bytes.
constexpr std::size_t kNameSize = 20, kFormatNameSize = 256, kDescriptionSize = 80;
constexpr int kLastColumnWidth = 128;

// Message ids of a refused format name.
constexpr int kNameHasSeparator = 61260;
constexpr int kNameHasControl = 61261;
constexpr int kNameEmpty = 61262;

// One parser shared by all XTextFormat objects. While it is empty, ReadRecord falls back to
// ParseFieldPlain.
XTextFormat::FieldParser& Parser() {
    static XTextFormat::FieldParser parser;
    return parser;
}

// A little-endian reader that refuses to read past the end.
struct Bytes {
    std::string_view data;
    std::size_t pos = 0;
    // Stays false after the first short read, and later reads give zeros and empty texts, so Load
    // can read the whole record and test once at the end.
    bool ok = true;
    std::string_view Take(std::size_t n) {
        if (!ok || data.size() - pos < n) {
            ok = false;
            return {};
        }
        auto s = data.substr(pos, n);
        pos += n;
        return s;
    }
    std::uint32_t Uint(std::size_t n) {
        const auto s = Take(n);
        std::uint32_t v = 0;
        // Starts from the last byte, the highest one: the bytes 34 12 give 0x1234.
        for (std::size_t i = s.size(); i-- > 0;)
            v = (v << 8) | static_cast<unsigned char>(s[i]);
        return v;
    }
    // A zero-terminated text in a field of n bytes (the whole field without a zero).
    std::string Text(std::size_t n) {
        const auto s = Take(n);
        return FromCp1252(s.substr(0, std::min(s.find('\0'), s.size())));
    }
    // A zero byte means that no character is set, and is kept as 0.
    char32_t Char() {
        const auto v = static_cast<unsigned char>(Uint(1));
        return v ? CodePointFromCp1252(v) : 0;
    }
};

// Writes the low byte first, the order Bytes::Uint expects, and drops whatever lies above n bytes.
void PutUint(std::string& out, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i, v >>= 8)
        out += static_cast<char>(v & 0xFF);
}

void PutText(std::string& out, std::string_view text, std::size_t n) {
    std::string bytes = ToCp1252(text);
    // The cut is made after the conversion, where one character is one byte, so none is split. One
    // byte is left for the zero.
    if (bytes.size() > n - 1) bytes.resize(n - 1);
    out += bytes;
    out.append(n - bytes.size(), '\0');
}

void PutChar(std::string& out, char32_t c) {
    const int b = c ? Cp1252FromCodePoint(c) : 0;
    // A character outside the code page is written as a question mark.
    out += static_cast<char>(b < 0 ? '?' : b);
}

// One element per character, so that NextField can use column positions as indexes. ASCII bytes
// are copied directly, without decoding.
std::u32string ToU32(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[pos]);
        if (c < 0x80) {
            out += c;
            ++pos;
        } else {
            out += NextCodePoint(utf8, pos);
        }
    }
    return out;
}

std::string ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80)
            out += static_cast<char>(c);
        else
            AppendUtf8(out, c);
    }
    return out;
}

// Counts characters and not bytes: 2 characters of "été" are 3 bytes. A shorter text is returned
// whole.
std::string FirstChars(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count && pos < text.size(); ++i)
        NextCodePoint(text, pos);
    return std::string(text.substr(0, pos));
}

// Covers ASCII and the accented letters of CP1252; other characters come back unchanged.
char32_t UpperChar(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c < 0x80) return c;
    // In this range a capital lies 32 below its small letter, as with é (0xE9) and É (0xC9). 0xF7
    // is the division sign and has no capital.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    switch (c) {
    case 0xFF:
        return 0x178;
    case 0x153:
        return 0x152;
    case 0x161:
        return 0x160;
    case 0x17E:
        return 0x17D;
    default:
        return c;
    }
}

// Lines are split at the line feed only, so a file with CR LF endings leaves a carriage return
// behind.
void StripLineEnd(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

// Reads the number at the start and ignores what follows: "12 m" gives 12 and "3.7" gives 3.
// Without a number, or when it overflows a long, the result is false.
bool ScanLong(std::string_view text, long& value) {
    text = Trim(text);
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end != text.data();
}

// "nan", "inf" and "-inf" read as numbers there, and are none.
bool ScanDouble(std::string_view text, double& value) {
    text = Trim(text);
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    // Read into a local first, so the caller's value is untouched when the text is refused.
    double read = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (ec != std::errc() || end == text.data() || !std::isfinite(read)) return false;
    value = read;
    return true;
}

} // namespace

XTextFormat::XTextFormat(std::string_view extension) {
    // "txt" and ".txt" both give ".txt"; an empty extension stays empty.
    m_strExtension =
        extension.empty() || extension[0] == '.' ? std::string(extension) : "." + std::string(extension);
    Reset();
}

// An export still open is put in place here too, but the result is lost. Call CloseFile first to
// learn whether it succeeded.
XTextFormat::~XTextFormat() {
    CloseFile();
}

// Restores the default layout but leaves the folder, the extension and an open file alone.
void XTextFormat::Reset() {
    m_strName.clear();
    m_strDescription.clear();
    m_bFixed = 0;
    m_bUpper = 0;
    m_nFirstLine = 1;
    m_nOem = 0;
    m_nImportSeparators = kTab;
    m_nSeparators = kTab;
    m_nOptions = 0;
    m_nTitleLine = 1;
    m_cOwnSeparator = 0;
    m_cDelimiter = '"';
    m_cComment = 0;
    // Columns start 5 characters apart: 0, 5, 10 and so on, all without a name.
    for (int i = 0; i < kColumnCount; ++i)
        m_columns[i] = Column{static_cast<std::int16_t>(5 * i), {}, {}};
    // With a file open, ReadLine now refuses to read until SetFirstLine or OpenFile finds the data
    // again.
    m_nDataOffset = -1;
}

// Returns 0 for a usable name, otherwise the id of the message to show.
int XTextFormat::CheckName(std::string_view name) {
    if (Trim(name).empty()) return kNameEmpty;
    // FormatPath joins the name to the folder as it is, so a separator or ".." could lead to
    // another folder.
    if (name.find('/') != name.npos || name.find('\\') != name.npos || name.find("..") != name.npos)
        return kNameHasSeparator;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return kNameHasControl;
    return 0;
}

// Does not check the name: Load, Save and Delete call CheckName before they come here. A folder
// set in m_strFolder takes the place of the configuration folder.
std::string XTextFormat::FormatPath(std::string_view name) const {
    std::string folder = m_strFolder.empty() ? GetConfigFolder() : m_strFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + std::string(name) + m_strExtension;
}

bool XTextFormat::Load(std::string_view name) {
    // Copied before anything else, because Reset clears m_strName and the caller may have passed a
    // view of it.
    const std::string wanted(name);
    // A failed load leaves the default layout under the name that was asked for.
    auto fail = [&] {
        Reset();
        m_strName = wanted;
        return false;
    };
    if (CheckName(name)) return fail();
    std::ifstream in(FormatPath(name), std::ios::binary);
    if (!in) return fail();
    // Never more than a whole record: a larger file is read no further.
    std::string data(kFileSize, '\0');
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    // A file shorter than the record is not refused yet: the records of earlier versions have
    // fewer fields. The test of b.ok below decides.
    data.resize(static_cast<std::size_t>(in.gcount()));

    Bytes b{data};
    const auto header = b.Take(kHeaderSize);
    if (!b.ok || header.substr(0, sizeof kHeader - 1) != std::string_view(kHeader, sizeof kHeader - 1))
        return fail();
    const unsigned version = b.Uint(2);
    const std::string description = b.Text(kDescriptionSize);
    const auto fixed = static_cast<std::uint8_t>(b.Uint(1));
    const auto firstLine = static_cast<std::int32_t>(b.Uint(4));
    const auto oem = static_cast<std::uint16_t>(b.Uint(2));
    const auto upper = static_cast<std::uint8_t>(b.Uint(1));
    const auto importSeparators = static_cast<std::uint16_t>(b.Uint(2));
    const auto separators = static_cast<std::uint16_t>(b.Uint(2));
    const char32_t own = b.Char();
    const char32_t delimiter = b.Char();
    const char32_t comment = b.Char();
    // What an older record does not contain keeps the value the object holds now: the options
    // before version 2, the title line before 3, the format names before 4.
    std::uint16_t options = m_nOptions, titleLine = m_nTitleLine;
    if (version >= 2) options = static_cast<std::uint16_t>(b.Uint(2));
    if (version >= 3) titleLine = static_cast<std::uint16_t>(b.Uint(2));
    Column columns[kColumnCount];
    for (int i = 0; i < kColumnCount; ++i) {
        columns[i].m_nPosition = static_cast<std::int16_t>(b.Uint(2));
        columns[i].m_strName = b.Text(kNameSize);
        columns[i].m_strFormat = version >= 4 ? b.Text(kFormatNameSize) : m_columns[i].m_strFormat;
    }
    // Members are assigned only after this test, so no half-read record gets into them.
    if (!b.ok) return fail();

    m_strName = wanted;
    m_strDescription = description;
    m_bFixed = fixed;
    m_nFirstLine = firstLine;
    m_nOem = oem;
    m_bUpper = upper;
    m_nImportSeparators = importSeparators;
    m_nSeparators = separators;
    m_cOwnSeparator = own;
    m_cDelimiter = delimiter;
    m_cComment = comment;
    m_nOptions = options;
    m_nTitleLine = titleLine;
    for (int i = 0; i < kColumnCount; ++i)
        m_columns[i] = std::move(columns[i]);
    return true;
}

// The fields must follow the order and sizes used in Load; the record carries no field names to
// find them by.
bool XTextFormat::Save(std::string_view name) {
    if (CheckName(name)) return false;
    m_strName = std::string(name);
    std::string out;
    out.reserve(kFileSize);
    out.append(kHeader, sizeof kHeader - 1);
    out.append(kHeaderSize - (sizeof kHeader - 1), '\0');
    // All the optional fields are written below, so this number has to be at least 4 for Load to
    // read them back.
    PutUint(out, kFileVersion, 2);
    PutText(out, m_strDescription, kDescriptionSize);
    PutUint(out, m_bFixed, 1);
    PutUint(out, static_cast<std::uint32_t>(m_nFirstLine), 4);
    PutUint(out, m_nOem, 2);
    PutUint(out, m_bUpper, 1);
    PutUint(out, m_nImportSeparators, 2);
    PutUint(out, m_nSeparators, 2);
    PutChar(out, m_cOwnSeparator);
    PutChar(out, m_cDelimiter);
    PutChar(out, m_cComment);
    PutUint(out, m_nOptions, 2);
    PutUint(out, m_nTitleLine, 2);
    for (const Column& c : m_columns) {
        PutUint(out, static_cast<std::uint16_t>(c.m_nPosition), 2);
        PutText(out, c.m_strName, kNameSize);
        PutText(out, c.m_strFormat, kFormatNameSize);
    }
    const fs::path path = FormatPath(name);
    std::error_code ec;
    // An error here is ignored, as the write that follows fails if the folder is still absent.
    fs::create_directories(path.parent_path(), ec);
    return platform::WriteFileReplacing(path, out);
}

// True only if a file was there and has been removed; a file that does not exist gives false.
bool XTextFormat::Delete(std::string_view name) {
    if (CheckName(name)) return false;
    std::error_code ec;
    return fs::remove(FormatPath(name), ec);
}

void XTextFormat::FillFormatList(XFormatList& list, std::string_view current) const {
    list.ResetContent();
    // Any name would do: only the folder part of the path is used.
    const fs::path folder = fs::path(FormatPath("x")).parent_path();
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that is absent or unreadable ends the loop through ec instead of throwing, and
    // leaves the list with what was found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError)) continue;
        const std::string file = it->path().filename().string();
        const std::string ext = it->path().extension().string();
        if (!EqualsNoCase(ext, m_strExtension)) continue;
        const std::string base = file.substr(0, file.find('.'));
        if (!base.empty()) names.push_back(base);
    }
    std::sort(names.begin(), names.end());
    // The extension is compared without case, so two files can give the same name. Sorting first
    // brings them together, as unique requires.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // The first name is selected unless current is found, and -1 stands for an empty list. The
    // index counts in the order of AddName.
    int selected = names.empty() ? -1 : 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        list.AddName(names[i]);
        if (!current.empty() && EqualsNoCase(names[i], current)) selected = static_cast<int>(i);
    }
    list.SelectIndex(selected);
}

// ---- the data file

bool XTextFormat::IsOpen() const {
    return m_in.is_open() || m_out.is_open();
}

// Closes the file in use first, which puts a pending export in place.
bool XTextFormat::OpenFile(const std::string& path, bool read) {
    CloseFile();
    m_strDataPath = path;
    m_nDataOffset = -1;
    m_nCurrentLine = 0;
    m_nCurrentColumn = -1;
    if (read) {
        m_in.open(path, std::ios::binary);
        if (!m_in) {
            m_in.close();
            return false;
        }
        // The result is not passed on: a file with too few lines still opens, and ReadLine then
        // returns false.
        SkipToFirstLine();
        return true;
    }
    // The export goes to a file beside the target, with the process id in its name, so the target
    // keeps its old content until CloseFile.
    m_strTempPath = path + ".tmp" + std::to_string(::getpid());
    // Made first without following a link: a link planted under the
    // temporary's name would have the export written through it.
    const int made = platform::OpenPlainFileForWriting(m_strTempPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (made < 0) return false;
    ::close(made);
    m_out.open(m_strTempPath, std::ios::binary | std::ios::trunc);
    if (!m_out) {
        m_out.close();
        return false;
    }
    return true;
}

bool XTextFormat::SkipToFirstLine() {
    // After a read up to the end the stream is in a failed state, and seekg would do nothing
    // without this.
    m_in.clear();
    m_in.seekg(0);
    m_nDataOffset = -1;
    m_nCurrentLine = 0;
    std::string skipped;
    // With m_nFirstLine at 3, two lines are skipped and m_nCurrentLine is 2, so the next ReadLine
    // makes it 3. At 1 or below nothing is skipped.
    for (int i = 1; i < m_nFirstLine; ++i) {
        if (!std::getline(m_in, skipped)) return false;
        ++m_nCurrentLine;
    }
    // Nothing left to read counts as no data, and the offset stays at -1.
    if (m_in.peek() == std::char_traits<char>::eof()) return false;
    m_nDataOffset = static_cast<std::int64_t>(m_in.tellg());
    return m_nDataOffset >= 0;
}

// The number is kept even when no import is open, for the next OpenFile; the result is then false.
bool XTextFormat::SetFirstLine(int number) {
    m_nFirstLine = number;
    if (!m_in.is_open()) return false;
    return SkipToFirstLine();
}

bool XTextFormat::CloseFile() {
    bool ok = true;
    if (m_in.is_open()) m_in.close();
    if (m_out.is_open()) {
        m_out.close();
        // A write that failed earlier still shows in fail(), and so does a failure to flush on
        // closing. In both cases the target is not replaced and the temporary file is removed.
        ok = !m_out.fail() && platform::ReplaceFile(m_strTempPath, m_strDataPath);
        if (!ok) {
            std::error_code ec;
            fs::remove(m_strTempPath, ec);
        }
    }
    m_nDataOffset = -1;
    return ok;
}

std::string XTextFormat::Decode(std::string_view bytes) const {
    return m_nOem ? FromCp850(bytes) : FromCp1252(bytes);
}

std::string XTextFormat::Encode(std::string_view text) const {
    return m_nOem ? ToCp850(text) : ToCp1252(text);
}

// Works on UTF-8 text: ASCII is changed byte by byte, anything else is decoded first.
std::string XTextFormat::Upper(std::string_view text) const {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c < 0x80) {
            out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
            ++pos;
        } else {
            AppendUtf8(out, UpperChar(NextCodePoint(text, pos)));
        }
    }
    return out;
}

// The offset can be given to ReadLineAt later to read the same line again.
std::int64_t XTextFormat::TellLine() {
    return m_in.is_open() ? static_cast<std::int64_t>(m_in.tellg()) : -1;
}

bool XTextFormat::ReadLine(std::string& line) {
    line.clear();
    if (!m_in.is_open() || m_nDataOffset < 0) return false;
    std::string raw;
    if (!std::getline(m_in, raw)) return false;
    ++m_nCurrentLine;
    StripLineEnd(raw);
    // Decoded before the comment test, since m_cComment is a code point and not a byte of the
    // file.
    line = Decode(raw);
    // A comment line is a record without fields.
    if (m_cComment && !line.empty()) {
        std::size_t pos = 0;
        // Only the very first character counts, without skipping blanks. The line is emptied but
        // still reported as read, so the caller does not take it for the end of the file.
        if (NextCodePoint(line, pos) == m_cComment) line.clear();
    }
    // Done after the comment test, otherwise a small letter used as comment mark would no longer
    // match.
    if (m_bUpper) line = Upper(line);
    return true;
}

// Reading goes on after this line at the next ReadLine, and m_nCurrentLine grows by one without
// being worked out from the offset. A maxChars of 0 returns the whole line.
bool XTextFormat::ReadLineAt(std::int64_t offset, std::string& line, std::size_t maxChars) {
    line.clear();
    if (!m_in.is_open() || offset < 0) return false;
    m_in.clear();
    m_in.seekg(offset);
    const std::int64_t saved = m_nDataOffset;
    // ReadLine refuses a negative offset, so the given one stands in during the call and the real
    // one is put back.
    m_nDataOffset = offset;
    const bool ok = ReadLine(line);
    m_nDataOffset = saved;
    if (ok && maxChars) line = FirstChars(line, maxChars);
    return ok;
}

void XTextFormat::SetCurrentLine(std::string_view line) {
    m_line = ToU32(line);
    m_nCursor = 0;
    // NextField adds one before it reads, so the first field is column 0.
    m_nCurrentColumn = -1;
}

// A character whose own bit is off leaves the switch by break, as it can still be m_cOwnSeparator.
bool XTextFormat::IsSeparator(char32_t c) const {
    switch (c) {
    case '\t':
        if (m_nSeparators & kTab) return true;
        break;
    case ' ':
        if (m_nSeparators & kSpace) return true;
        break;
    case ',':
        if (m_nSeparators & kComma) return true;
        break;
    case ';':
        if (m_nSeparators & kSemicolon) return true;
        break;
    default:
        break;
    }
    return m_cOwnSeparator && c == m_cOwnSeparator;
}

// The distance to the next start: starts at 5 and 10 give 5. It is negative when the positions are
// out of order. The last column has no next start and gets a fixed width.
int XTextFormat::ColumnWidth(int k) const {
    if (k < 0 || k >= kColumnCount) return 0;
    if (k == kColumnCount - 1) return kLastColumnWidth;
    return m_columns[k + 1].m_nPosition - m_columns[k].m_nPosition;
}

void XTextFormat::SetColumnWidth(int k, int width) {
    if (k < 0 || k >= kColumnCount - 1) return;
    // All later columns move by the same amount and keep their widths. With starts 0, 5, 10, 15,
    // giving column 1 a width of 8 moves the last two to 13 and 18.
    const int shift = std::clamp(width, 1, kLastColumnWidth) - ColumnWidth(k);
    for (int i = k + 1; i < kColumnCount; ++i)
        m_columns[i].m_nPosition =
            static_cast<std::int16_t>(std::clamp(m_columns[i].m_nPosition + shift, 0, 32767));
}

bool XTextFormat::NextField(std::string& field) {
    field.clear();
    if (++m_nCurrentColumn >= kColumnCount) {
        // Held at the count, so further calls keep returning false.
        m_nCurrentColumn = kColumnCount;
        return false;
    }
    const int k = m_nCurrentColumn;
    const std::size_t len = m_line.size();
    if (m_bFixed) {
        const std::size_t start = static_cast<std::size_t>(std::max<int>(0, m_columns[k].m_nPosition));
        // With starts 0, 5, 10 and the line ABCDEFG, the fields are ABCDE and FG, and the third
        // call ends here. A start exactly at the end of the line still gives an empty field.
        if (start > len) return false;
        std::size_t end = len;
        // The end is never before the start, even with positions out of order, so the length below
        // cannot wrap around.
        if (k < kColumnCount - 1)
            end = std::min(len, static_cast<std::size_t>(std::max<int>(start, m_columns[k + 1].m_nPosition)));
        field = ToUtf8(std::u32string_view(m_line).substr(start, end - start));
        return true;
    }
    // A separator at the very end opens no further field: "a;b;" gives a and b only.
    if (m_nCursor >= len) return false;
    std::u32string out;
    bool closed = false; // after a quoted part, the rest up to the separator is dropped
    while (m_nCursor < len) {
        const char32_t c = m_line[m_nCursor];
        if (IsSeparator(c)) {
            ++m_nCursor;
            // With merging, "a;;b" gives a and b; without it there is an empty field between them.
            if (m_nOptions & kMergeSeparators)
                while (m_nCursor < len && IsSeparator(m_line[m_nCursor]))
                    ++m_nCursor;
            break;
        }
        ++m_nCursor;
        if (closed) continue;
        // The delimiter may also open in the middle of a field: xy"z" gives xyz.
        if (m_cDelimiter && c == m_cDelimiter) {
            // Separators in here are plain text, and a doubled delimiter stands for one. If it is
            // never closed, the field runs to the end of the line.
            while (m_nCursor < len) {
                const char32_t q = m_line[m_nCursor++];
                if (q != m_cDelimiter) {
                    out += q;
                } else if (m_nCursor < len && m_line[m_nCursor] == m_cDelimiter) {
                    out += q;
                    ++m_nCursor;
                } else {
                    break;
                }
            }
            closed = true;
            continue;
        }
        out += c;
    }
    field = ToUtf8(out);
    return true;
}

void XTextFormat::SetFieldParser(FieldParser parser) {
    Parser() = std::move(parser);
}

// Returns 1 when a value was stored and 0 when the variable was left as it was.
int XTextFormat::ParseFieldPlain(const XDicoVariable& v, std::string_view text) {
    if (!v.m_pAddress || v.IsBit()) return 0;
    switch (v.m_nType) {
    case kVtShort:
    case kVtLong: {
        long n = 0;
        if (!ScanLong(text, n)) return 0;
        if (v.m_nType == kVtShort)
            *static_cast<std::int16_t*>(v.m_pAddress) = static_cast<std::int16_t>(n);
        else
            *static_cast<std::int32_t*>(v.m_pAddress) = static_cast<std::int32_t>(n);
        return 1;
    }
    case kVtFloat:
    case kVtDouble: {
        double d = 0;
        if (!ScanDouble(text, d)) return 0;
        if (v.m_nType == kVtFloat)
            *static_cast<float*>(v.m_pAddress) = static_cast<float>(d);
        else
            *static_cast<double*>(v.m_pAddress) = d;
        return 1;
    }
    case kVtString: {
        const std::string s =
            v.m_nWidth > 0 ? FirstChars(text, static_cast<std::size_t>(v.m_nWidth)) : std::string(text);
        // Here -1 marks a std::string; otherwise the address is a plain character buffer.
        if (v.m_nDecimals == -1) {
            *static_cast<std::string*>(v.m_pAddress) = std::string(Trim(s));
            return 1;
        }
        if (v.m_nWidth < 1) return 0;
        // The buffer holds width bytes and its zero: cut without splitting a character.
        std::size_t pos = 0, fit = 0;
        // The width limited the characters above and limits the bytes here: with a width of 4,
        // "éèà" takes 6 bytes and is cut to "éè".
        while (pos < s.size()) {
            NextCodePoint(s, pos);
            if (pos > static_cast<std::size_t>(v.m_nWidth)) break;
            fit = pos;
        }
        char* buffer = static_cast<char*>(v.m_pAddress);
        std::memcpy(buffer, s.data(), fit);
        buffer[fit] = '\0';
        return 1;
    }
    case kVtAngle: {
        auto& angle = *static_cast<XAngle*>(v.m_pAddress);
        double d = 0;
        if (angle.m_nUnit > 2 || !ScanDouble(text, d)) return 0;
        constexpr double kPi = 3.141592653589793;
        // Converted to radians according to the unit: 100 in unit 1 and 90 in unit 2 both give
        // pi/2, and unit 0 is stored as read.
        angle.m_dValue = angle.m_nUnit == 0 ? d : angle.m_nUnit == 1 ? d * kPi / 200.0 : d * kPi / 180.0;
        return 1;
    }
    default:
        return 0;
    }
}

// False only when no line could be read. A field that the parser refuses does not stop the record.
bool XTextFormat::ReadRecord(XDico& dico) {
    std::string line;
    if (!ReadLine(line)) return false;
    SetCurrentLine(line);
    const FieldParser& parser = Parser();
    std::string field;
    XDicoVariable record;
    while (NextField(field)) {
        const Column& column = m_columns[m_nCurrentColumn];
        // A column without a name, or one unknown to the dictionary, still uses up its field, so
        // the following ones stay in step.
        if (column.m_strName.empty() || !dico.GetVariable(column.m_strName, record)) continue;
        if (parser)
            parser(record, field);
        else
            ParseFieldPlain(record, field);
    }
    return true;
}

// Joins all the chosen separators: with tab and semicolon both set, each gap gets two characters,
// which NextField takes as one only with kMergeSeparators.
std::string XTextFormat::Separators() const {
    std::string s;
    if (m_nSeparators & kTab) s += '\t';
    if (m_nSeparators & kComma) s += ',';
    if (m_nSeparators & kSemicolon) s += ';';
    if (m_nSeparators & kSpace) s += ' ';
    if ((m_nSeparators & kOwnSeparator) && m_cOwnSeparator) AppendUtf8(s, m_cOwnSeparator);
    return s;
}

bool XTextFormat::WriteRecord(XDico& dico, std::string* line) {
    // One display format per column, made once per definition and type.
    struct Made {
        std::string definition;
        int type = -1;
        std::unique_ptr<XFormat> format;
    };
    // Shared by the objects used on one thread, hence the check of definition and type below; each
    // thread has its own, so no lock is needed.
    thread_local std::vector<Made> made(kColumnCount);
    const std::string separators = Separators();
    std::string out;
    std::string text;
    XDicoVariable record;
    for (int k = 0; k < kColumnCount; ++k) {
        const Column& column = m_columns[k];
        if (column.m_strName.empty() || !dico.GetVariable(column.m_strName, record)) continue;
        Made& m = made[k];
        static const std::string standard = "Standard";
        const std::string& definition = column.m_strFormat.empty() ? standard : column.m_strFormat;
        // The definition asked for is remembered even when "Standard" had to replace it, so a bad
        // definition is not tried again for each record.
        if (!m.format || m.type != record.m_nType || m.definition != definition) {
            m.format = std::make_unique<XFormat>();
            m.definition = definition;
            m.type = record.m_nType;
            if (!m.format->Create(definition, record.m_nType) &&
                !(definition != "Standard" && m.format->Create("Standard", record.m_nType)))
                m.format.reset();
        }
        if (!m.format) {
            m.type = -1;
            continue;
        }
        if (!m.format->FormatValue(record.m_nType, record.m_pAddress, text, record.m_nDecimals == -1))
            continue;
        if (record.m_nType == kVtString && m_cDelimiter) {
            std::string quoted;
            AppendUtf8(quoted, m_cDelimiter);
            text = quoted + text + quoted;
        }
        // A negative width counts as 0 and empties the text.
        if (m_bFixed) text = FirstChars(text, static_cast<std::size_t>(std::max(0, ColumnWidth(k))));
        out += text;
        // Written only if the next column has a name, so names in columns 0 to 2 give two
        // separators and none at the end.
        if (k + 1 < kColumnCount && !m_columns[k + 1].m_strName.empty()) out += separators;
    }
    out += '\n';
    if (m_bUpper) out = Upper(out);
    // With a line given, the record is returned in UTF-8 and nothing is written, so no export has
    // to be open.
    if (line) {
        *line = std::move(out);
        return true;
    }
    if (!m_out.is_open()) return false;
    const std::string bytes = Encode(out);
    m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream buffers its output, so a full disk may only show up in CloseFile.
    return m_out.good();
}

// Only builds the line from the column names. A fixed layout, or m_nTitleLine at 0, has none, and
// line is then left unchanged.
bool XTextFormat::WriteTitleLine(std::string& line) const {
    if (!m_nTitleLine || m_bFixed) return false;
    const std::string separators = Separators();
    line.clear();
    for (int k = 0; k < kColumnCount; ++k) {
        if (m_columns[k].m_strName.empty()) continue;
        line += m_columns[k].m_strName;
        if (k + 1 < kColumnCount && !m_columns[k + 1].m_strName.empty()) line += separators;
    }
    line += '\n';
    return true;
}

// Writes the text as given, adding no line end and changing no case.
bool XTextFormat::WriteText(std::string_view text) {
    if (!m_out.is_open()) return false;
    const std::string bytes = ToCp1252(text);
    m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return m_out.good();
}
