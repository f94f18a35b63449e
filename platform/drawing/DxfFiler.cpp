#include "platform/drawing/DxfFiler.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DxfCodeLine.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "platform/text/FixedDecimals.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>

namespace platform::drawing {

std::string HexHandle(Handle h) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, h, 16);
    std::string s(buf, r.ptr);
    for (char& c : s)
        if (c >= 'a' && c <= 'f') c = char(c - 'a' + 'A');
    return s;
}

namespace {
struct AcadVer {
    DxfVersion version;
    const char* name;
};
constexpr AcadVer kAcadVers[] = {
    {DxfVersion::R9, "AC1004"},    {DxfVersion::R10, "AC1006"},   {DxfVersion::R12, "AC1009"},
    {DxfVersion::R13, "AC1012"},   {DxfVersion::R14, "AC1014"},   {DxfVersion::R2000, "AC1015"},
    {DxfVersion::R2004, "AC1018"}, {DxfVersion::R2007, "AC1021"}, {DxfVersion::R2010, "AC1024"},
    {DxfVersion::R2013, "AC1027"}, {DxfVersion::R2018, "AC1032"},
};
} // namespace

const char* AcadVerOf(DxfVersion version) {
    for (const AcadVer& v : kAcadVers)
        if (v.version == version) return v.name;
    return "AC1015";
}

DxfVersion DxfVersionOfAcadVer(std::string_view acadver) {
    DxfVersion found = DxfVersion::R9;
    for (const AcadVer& v : kAcadVers)
        if (acadver >= v.name) found = v.version;
    return found;
}

DxfOut::DxfOut(Database& db, DxfVersion version, int precision)
    : m_db(db), m_version(version), m_precision(precision < 0 ? 0 : (precision > 16 ? 16 : precision)) {}

namespace {
// What a sink is handed at once: the text stays in the processor's cache
// until it is in the file.
constexpr std::size_t kStreamed = 256 * 1024;
} // namespace

void DxfOut::Grow(std::size_t bytes) {
    std::size_t used = m_at ? std::size_t(m_at - m_buffer.data()) : m_buffer.size();
    if (m_sink && used >= kStreamed) {
        (*m_sink)(std::string_view(m_buffer.data(), used));
        used = 0;
        if (m_buffer.size() >= bytes) {
            m_at = m_buffer.data();
            m_end = m_buffer.data() + m_buffer.size();
            return;
        }
    }
    // The zeroes go just ahead of the text, within what was reserved, and
    // beyond it the text grows by doubling: a small text stays small.
    const std::size_t stretch = std::clamp(used, std::size_t(4096), std::size_t(1) << 20);
    std::size_t size = used + std::max(bytes, stretch);
    if (size > m_buffer.capacity() && used + bytes <= m_buffer.capacity()) size = m_buffer.capacity();
    m_buffer.resize(size);
    m_at = m_buffer.data() + used;
    m_end = m_buffer.data() + m_buffer.size();
}

void DxfOut::Flush() {
    Settle();
    if (!m_sink || m_buffer.empty()) return;
    (*m_sink)(m_buffer);
    m_buffer.clear();
}

void DxfOut::Settle() {
    if (!m_at) return;
    m_buffer.resize(std::size_t(m_at - m_buffer.data()));
    m_at = m_end = nullptr;
}

namespace {
// The longest code line.
constexpr std::size_t kCodeLine = 16;
} // namespace

void DxfOut::Raw(int code, std::string_view ascii) {
    char* p = DxfCodeLine(Room(kCodeLine + ascii.size() + 1), code);
    p = std::copy(ascii.begin(), ascii.end(), p);
    *p++ = '\n';
    m_at = p;
}

namespace {
// The file form of one character: Windows-1252, caret form for controls,
// "\U+XXXX" for what the code page lacks.
void AppendFileChar(std::string& b, char32_t cp, bool utf8) {
    if (cp == U'^') {
        b.append("^ ");
    } else if (cp < 0x20) {
        // Control characters would break the line structure: caret form.
        b.push_back('^');
        b.push_back(char(cp + 64));
    } else if (utf8) {
        platform::text::AppendUtf8(b, cp);
    } else {
        int byte = platform::text::Cp1252FromCodePoint(cp);
        if (byte >= 0) {
            b.push_back(char(byte));
        } else {
            // Eight digits beyond the first plane, as the readers expect.
            char buf[16];
            std::snprintf(buf, sizeof buf, cp > 0xFFFF ? "\\U+%08X" : "\\U+%04X", unsigned(cp));
            b.append(buf);
        }
    }
}
} // namespace

void DxfOut::Str(int code, std::string_view utf8) {
    // Most names and texts are printable ASCII, which is its own file form.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c < 0x7f && c != '^'; }))
        return Raw(code, utf8);
    std::string& b = Buffer();
    AppendDxfCodeLine(b, code);
    size_t pos = 0;
    while (pos < utf8.size())
        AppendFileChar(b, platform::text::NextCodePoint(utf8, pos), Utf8());
    b.push_back('\n');
}

void DxfOut::Chunks(int pieceCode, int lastCode, std::string_view utf8, size_t chunk) {
    std::string piece, one;
    size_t pos = 0;
    while (pos < utf8.size()) {
        one.clear();
        AppendFileChar(one, platform::text::NextCodePoint(utf8, pos), Utf8());
        // Cut between characters, so that no escape is split.
        if (piece.size() + one.size() > chunk) {
            Raw(pieceCode, piece);
            piece.clear();
        }
        piece += one;
    }
    Raw(lastCode, piece);
}

void DxfOut::Int(int code, long value) {
    constexpr std::size_t kLine = 48;
    char* const line = Room(kLine);
    char* end = std::to_chars(DxfCodeLine(line, code), line + kLine - 1, value).ptr;
    *end++ = '\n';
    m_at = end;
}

void DxfOut::Real(int code, double value) {
    if (!std::isfinite(value))
        throw DrawingError(ErrorCode::InvalidInput, "valeur non finie pour le code " + std::to_string(code));
    // A value read at the limit can come back from the object coordinate
    // system a rounding beyond it: written as it is, the file would not read
    // back.
    if (std::abs(value) > kDxfMaxReal && std::abs(value) <= kDxfMaxReal * (1 + 1e-12))
        value = std::copysign(kDxfMaxReal, value);
    // Room for the code line and the longest fixed form of a real.
    constexpr std::size_t kLine = 424;
    char* const line = Room(kLine);
    char* const buf = DxfCodeLine(line, code);
    char* end = platform::text::FixedDecimals(buf, value, m_precision);
    char* dot;
    if (end) {
        dot = m_precision > 0 ? end - m_precision - 1 : end;
    } else {
        end = std::to_chars(buf, line + kLine - 1, value, std::chars_format::fixed, m_precision).ptr;
        dot = std::find(buf, end, '.');
    }
    if (dot != end) {
        while (end > dot + 2 && end[-1] == '0')
            --end;
        if (end == dot + 1) *end++ = '0';
    } else {
        *end++ = '.';
        *end++ = '0';
    }
    // "-0.0" reads back as 0 anyway; write it plainly.
    if (end - buf == 4 && std::string_view(buf, 4) == "-0.0") {
        std::copy_n("0.0", 3, buf);
        end = buf + 3;
    }
    *end++ = '\n';
    m_at = end;
}

void DxfOut::Length(int code, double value) {
    if (value == 0 || !std::isfinite(value) || std::abs(value) >= 0.5 * std::pow(10.0, -m_precision))
        return Real(code, value);
    // The decimals asked for would write it as zero, which it is not (a
    // circle of no radius has nothing to draw): the shortest form that reads
    // back the same.
    std::string& b = Buffer();
    AppendDxfCodeLine(b, code);
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    b.append(buf, r.ptr);
    b.push_back('\n');
}

void DxfOut::Point(int code, const Point3d& p) {
    Real(code, p.x());
    Real(code + 10, p.y());
    Real(code + 20, p.z());
}

void DxfOut::ExactPoint(int code, const Point3d& p) {
    for (int axis = 0; axis < 3; ++axis) {
        const double value = p[axis];
        if (!std::isfinite(value) || std::abs(value) > kDxfMaxReal) {
            Real(code + 10 * axis, value);
            continue;
        }
        std::string& b = Buffer();
        AppendDxfCodeLine(b, code + 10 * axis);
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, value);
        b.append(buf, r.ptr);
        // A whole number still reads as a real.
        if (std::find_if(buf, r.ptr, [](char c) { return c == '.' || c == 'e'; }) == r.ptr) b.append(".0");
        b.push_back('\n');
    }
}

void DxfOut::Point2(int code, double x, double y) {
    Real(code, x);
    Real(code + 10, y);
}

void DxfOut::HandleRef(int code, ObjectId id) {
    if (IsR12() || id.IsNull()) return;
    Hex(code, id.GetHandle());
}

void DxfOut::HandleOf(int code, Handle h) {
    if (IsBeforeR11()) return;
    Hex(code, h);
}

// Every record has one or two handles: written in place, in capitals.
void DxfOut::Hex(int code, Handle h) {
    constexpr std::size_t kLine = 48;
    char* const line = Room(kLine);
    char* const digits = DxfCodeLine(line, code);
    const int count = (std::bit_width(h | 1) + 3) / 4;
    char* end = digits + count;
    for (char* c = end; c != digits; h >>= 4)
        *--c = "0123456789ABCDEF"[h & 15];
    *end++ = '\n';
    m_at = end;
}

const std::string& DxfOut::NameOf(ObjectId record) const {
    // The database does not change while it is written.
    const Handle h = record.GetHandle();
    if (m_lastName && h == m_lastNamed) return *m_lastName;
    auto [it, added] = m_names.try_emplace(h);
    if (added)
        if (auto* r = dynamic_cast<SymbolTableRecord*>(m_db.Lookup(h))) it->second = r->Name();
    m_lastNamed = h;
    m_lastName = &it->second;
    return it->second;
}

void DxfOut::Seqend(const DbEntity& owner) {
    Raw(0, "SEQEND");
    HandleOf(5, m_newHandle());
    if (!IsR12()) HandleOf(330, owner.GetHandle());
    Subclass("AcDbEntity");
    Str(8, NameOf(owner.LayerId()).empty() ? std::string("0") : NameOf(owner.LayerId()));
}

// Reading.

namespace {
thread_local int t_codePage = 1252; // 0: UTF-8
}

void SetDxfStringsCodePage(int codePage) {
    t_codePage = codePage;
}

ObjectId DxfContext::LayerOfTag(const DxfTag& tag) {
    return LayerByName(DxfIn::Text(tag), tag.line);
}

ObjectId DxfContext::LinetypeOfTag(const DxfTag& tag) {
    return LinetypeByName(DxfIn::Text(tag), tag.line);
}

ObjectId DxfContext::TextStyleOfTag(const DxfTag& tag) {
    return TextStyleByName(DxfIn::Text(tag), tag.line);
}

const DxfTag* DxfIn::Find(int code) const {
    // An object asks for a dozen codes, most of them absent: the codes the
    // record holds are marked once, so that an absent one costs no walk,
    // and the first tag of a field's code is found at once.
    if (!m_marked) {
        m_marked = true;
        for (size_t i = 0; i < m_tags.size(); ++i) {
            const int c = m_tags[i].code;
            if (const int b = c - kFirstMarkedCode; b >= 0 && b < int(64 * m_present.size()))
                m_present[size_t(b) / 64] |= std::uint64_t(1) << (b % 64);
            if (c >= 0 && c < kIndexedCodes && !m_first[size_t(c)])
                m_first[size_t(c)] = i + 1 < kFarTag ? std::uint8_t(i + 1) : kFarTag;
        }
    }
    if (code >= 0 && code < kIndexedCodes) {
        const std::uint8_t at = m_first[size_t(code)];
        if (!at) return nullptr;
        if (at != kFarTag) return &m_tags[at - 1];
    } else if (const int bit = code - kFirstMarkedCode; bit >= 0 && bit < int(64 * m_present.size())) {
        if (!(m_present[size_t(bit) / 64] >> (bit % 64) & 1)) return nullptr;
    }
    for (const DxfTag& t : m_tags)
        if (t.code == code) return &t;
    return nullptr;
}

std::string DxfIn::Str(int code, std::string_view fallback) const {
    const DxfTag* t = Find(code);
    return t ? Text(*t) : std::string(fallback);
}

double DxfIn::Real(int code, double fallback) const {
    const DxfTag* t = Find(code);
    return t ? RealOf(*t) : fallback;
}

long DxfIn::Int(int code, long fallback) const {
    const DxfTag* t = Find(code);
    return t ? IntOf(*t) : fallback;
}

Point3d DxfIn::Point(int code, const Point3d& fallback) const {
    const DxfTag* x = Find(code);
    const DxfTag* y = Find(code + 10);
    const DxfTag* z = Find(code + 20);
    if (!x && !y && !z) return fallback;
    // In this order, so that the first bad value of the three is the one told.
    const double px = x ? RealOf(*x) : fallback.x();
    const double py = y ? RealOf(*y) : fallback.y();
    const double pz = z ? RealOf(*z) : fallback.z();
    return Point3d(px, py, pz);
}

Handle DxfIn::HandleRef(int code) const {
    const DxfTag* t = Find(code);
    return t ? HandleOf(*t) : 0;
}

void DxfIn::Fail(const std::string& message, long line) const {
    throw DxfError(line ? line : Line(), message);
}

void DxfIn::Skip() const {
    throw DxfSkipped{};
}

std::string DxfIn::Text(const DxfTag& tag) {
    return TextOf(tag.value);
}

std::string DxfIn::TextOf(std::string_view value) {
    // Most texts (layer names, point names) are plain ASCII with nothing to
    // turn back: every code page reads them as they stand.
    bool plain = true;
    for (char c : value)
        plain = plain && static_cast<unsigned char>(c) < 0x80 && c != '^' && c != '\\';
    if (plain) return std::string(value);
    std::string utf8 = t_codePage == 0 ? std::string(value) : platform::text::FromCodePage(value, t_codePage);
    if (utf8.find('^') == std::string::npos && utf8.find("\\U+") == std::string::npos) return utf8;
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        if (c == '^' && i + 1 < utf8.size()) {
            char n = utf8[i + 1];
            if (n == ' ') {
                out.push_back('^');
                ++i;
                continue;
            }
            if (n >= 64 && n < 96) {
                out.push_back(char(n - 64));
                ++i;
                continue;
            }
        }
        if (c == '\\' && i + 6 < utf8.size() && utf8.compare(i, 3, "\\U+") == 0) {
            // Four hex digits; eight for the characters beyond the first
            // plane ("\U+0001F600"), whose first four digits name no
            // character of their own worth escaping (controls).
            auto hex = [&](size_t at, size_t n, unsigned long& v) {
                if (at + n > utf8.size()) return false;
                for (size_t k = at; k < at + n; ++k)
                    if (!std::isxdigit(static_cast<unsigned char>(utf8[k]))) return false;
                std::from_chars(utf8.data() + at, utf8.data() + at + n, v, 16);
                return true;
            };
            unsigned long cp = 0, low = 0;
            if (hex(i + 3, 8, cp) && cp >= 0x10000 && cp <= 0x10FFFF) {
                platform::text::AppendUtf8(out, char32_t(cp));
                i += 10;
                continue;
            }
            if (hex(i + 3, 4, cp) && cp) {
                if (cp >= 0xD800 && cp < 0xDC00 && utf8.compare(i + 7, 3, "\\U+") == 0 &&
                    hex(i + 10, 4, low) && low >= 0xDC00 && low <= 0xDFFF) {
                    // A pair of surrogates, as some writers give them.
                    platform::text::AppendUtf8(out,
                                               char32_t(0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00)));
                    i += 13;
                    continue;
                }
                if (cp < 0xD800 || cp > 0xDFFF) {
                    platform::text::AppendUtf8(out, char32_t(cp));
                    i += 6;
                    continue;
                }
            }
        }
        out.push_back(c);
    }
    return out;
}

namespace {
std::string_view TrimValue(std::string_view v) {
    // Nearly every value has no blank at either end: every blank is a
    // character below the first printable one.
    if (!v.empty() && static_cast<unsigned char>(v.front()) > ' ' &&
        static_cast<unsigned char>(v.back()) > ' ')
        return v;
    return platform::text::Trim(v);
}
} // namespace

namespace {
// The reals the writers give ("-600000.125000"): at most 15 digits with no
// exponent, read as an integer and one division by an exact power of ten,
// which rounds once, as the full reading does. Anything else is left to it.
bool ShortReal(std::string_view v, double& d) {
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = v.data();
    const char* const end = p + v.size();
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    // One walk over the digits and the point: its end is the only branch
    // the processor cannot foresee.
    std::uint64_t mantissa = 0;
    int digits = 0, wholeDigits = -1;
    for (; p != end; ++p) {
        if (const unsigned d = unsigned(*p - '0'); d < 10) {
            mantissa = mantissa * 10 + d;
            ++digits;
        } else if (*p == '.' && wholeDigits < 0) {
            wholeDigits = digits;
        } else {
            break;
        }
    }
    const bool point = wholeDigits >= 0;
    if (!point) wholeDigits = digits;
    const int decimals = digits - wholeDigits;
    if (!wholeDigits || (point && !decimals) || p != end || digits > 15) return false;
    const double value = double(mantissa) / kTens[decimals];
    d = negative ? -value : value;
    return true;
}
} // namespace

double DxfIn::RealOf(const DxfTag& tag) {
    std::string_view v = TrimValue(tag.value);
    double d = 0;
    if (ShortReal(v, d)) return d;
    const char* first = v.data();
    if (!v.empty() && v.front() == '+') ++first;
    auto r = std::from_chars(first, v.data() + v.size(), d);
    if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !std::isfinite(d) || std::abs(d) > kDxfMaxReal)
        throw DxfError(tag.line + 1, "nombre réel invalide « " + std::string(v.substr(0, 40)) + " » (code " +
                                         std::to_string(tag.code) + ")");
    return d;
}

long DxfIn::IntOf(const DxfTag& tag) {
    std::string_view v = TrimValue(tag.value);
    long n = 0;
    const char* first = v.data();
    if (!v.empty() && v.front() == '+') ++first;
    auto r = std::from_chars(first, v.data() + v.size(), n);
    if (r.ec != std::errc() || r.ptr != v.data() + v.size())
        throw DxfError(tag.line + 1, "entier invalide « " + std::string(v.substr(0, 40)) + " » (code " +
                                         std::to_string(tag.code) + ")");
    return n;
}

Handle DxfIn::HandleOf(const DxfTag& tag) {
    std::string_view v = TrimValue(tag.value);
    Handle h = 0;
    // Every record has its handle: up to sixteen hex digits cannot overflow,
    // read by hand; anything else takes the full reading and its message.
    if (!v.empty() && v.size() <= 16) {
        size_t i = 0;
        for (; i < v.size(); ++i) {
            const char c = v[i];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : -1;
            if (digit < 0) break;
            h = h << 4 | Handle(digit);
        }
        if (i == v.size()) return h;
        h = 0;
    }
    auto r = std::from_chars(v.data(), v.data() + v.size(), h, 16);
    if (v.empty() || v.size() > 16 || r.ec != std::errc() || r.ptr != v.data() + v.size())
        throw DxfError(tag.line + 1, "poignée invalide « " + std::string(v.substr(0, 40)) + " »");
    return h;
}

Point3d DxfIn::PointAt(const std::vector<DxfTag>& tags, size_t& i) {
    int code = tags[i].code;
    Point3d p(RealOf(tags[i]), 0, 0);
    if (i + 1 < tags.size() && tags[i + 1].code == code + 10) {
        p.y() = RealOf(tags[++i]);
        if (i + 1 < tags.size() && tags[i + 1].code == code + 20) p.z() = RealOf(tags[++i]);
    }
    return p;
}

DbObject* DxfResolver::Optional(Handle fileHandle, const DbObject* from) const {
    if (!fileHandle) return nullptr;
    if (DbObject* o = Find(fileHandle)) return o;
    if (Seen(fileHandle)) return nullptr;
    throw DxfError(LineOf(from),
                   "la poignée " + HexHandle(fileHandle) + " ne désigne aucun objet du fichier");
}

} // namespace platform::drawing
