#include "platform/text/Text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iconv.h>
#include <locale.h>
#include <vector>

namespace platform::text {
namespace {

// Code points of bytes 0x80..0x9F; the undefined bytes keep their C1 value.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

// Runs f under the C locale on this thread only.
template <class F> auto WithCLocale(F&& f) {
    locale_t old = uselocale(CLocale());
    struct Restore {
        locale_t old;
        ~Restore() { uselocale(old); }
    } restore{old};
    return f();
}

} // namespace

char32_t CodePointFromCp1252(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
    return byte;
}

int Cp1252FromCodePoint(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return 0x80 + i;
    return -1;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t NextCodePoint(std::string_view s, size_t& pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (len == 1) {
        ++pos;
        return b0;
    }
    if (len == 0 || pos + len > s.size()) {
        ++pos;
        return CodePointFromCp1252(b0);
    }
    char32_t cp = b0 & (0x7F >> len);
    for (int i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return CodePointFromCp1252(b0);
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    pos += len;
    return cp;
}

// Both encodings agree on the first 128 characters, which most texts of a
// site stay within.
bool IsAscii(std::string_view bytes) {
    unsigned char any = 0;
    for (char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

bool KnownCodePage(int codePage) {
    return codePage == 874 || codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
           (codePage >= 1250 && codePage <= 1258);
}

std::string FromCodePage(std::string_view bytes, int codePage) {
    if (codePage == 1252 || !KnownCodePage(codePage)) return FromCp1252(bytes);
    if (IsAscii(bytes)) return std::string(bytes);
    // One converter per code page and thread, kept: opening one costs more
    // than most texts take to convert.
    struct Converter {
        int codePage = 0;
        iconv_t cd = iconv_t(-1);
        ~Converter() {
            if (cd != iconv_t(-1)) iconv_close(cd);
        }
    };
    thread_local Converter conv;
    if (conv.codePage != codePage) {
        if (conv.cd != iconv_t(-1)) iconv_close(conv.cd);
        conv.cd = iconv_open("UTF-8", ("CP" + std::to_string(codePage)).c_str());
        conv.codePage = codePage;
    }
    if (conv.cd == iconv_t(-1)) return FromCp1252(bytes);
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buf[256];
    while (inLeft) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        const size_t r = iconv(conv.cd, &in, &inLeft, &o, &oLeft);
        const int error = r == size_t(-1) ? errno : 0;
        out.append(buf, size_t(o - buf));
        if (error && error != E2BIG) {
            // Undefined or cut sequence: its first byte stands as Windows-1252.
            AppendUtf8(out, CodePointFromCp1252(static_cast<unsigned char>(*in)));
            ++in;
            --inLeft;
            iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

std::string FromCp1252(std::string_view bytes) {
    if (IsAscii(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes)
        AppendUtf8(out, CodePointFromCp1252(static_cast<unsigned char>(c)));
    return out;
}

std::string ToCp1252(std::string_view utf8, int* unmapped) {
    if (IsAscii(utf8)) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        int b = Cp1252FromCodePoint(NextCodePoint(utf8, pos));
        if (b < 0) {
            b = '?';
            if (unmapped) ++*unmapped;
        }
        out += static_cast<char>(b);
    }
    return out;
}

size_t CharCount(std::string_view utf8) {
    size_t n = 0;
    for (size_t pos = 0; pos < utf8.size(); ++n)
        NextCodePoint(utf8, pos);
    return n;
}

std::string FormatV(const char* fmt, va_list args) {
    return WithCLocale([&] {
        va_list copy;
        va_copy(copy, args);
        char small[256];
        int n = std::vsnprintf(small, sizeof small, fmt, copy);
        va_end(copy);
        if (n < 0) return std::string();
        if (n < static_cast<int>(sizeof small)) return std::string(small, n);
        std::string out(n, '\0');
        std::vsnprintf(out.data(), n + 1, fmt, args);
        return out;
    });
}

std::string Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = FormatV(fmt, args);
    va_end(args);
    return out;
}

std::string FromInt(long value) {
    return Format("%ld", value);
}

std::string FromDouble(double value, int decimals) {
    return Format("%.*lf", decimals, value);
}

namespace {

// A signed whole number of at most maxDigits digits and nothing else: the
// bulk of what files hold, read without the C library (whose answer it is:
// such a number is exact in a double and in a long). -0 keeps its sign.
bool ReadWhole(std::string_view text, std::size_t maxDigits, bool& negative, std::uint64_t& value) {
    negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > maxDigits) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

// A decimal number as files write it (blanks, a sign, digits, a point, an
// exponent), read by the library's correctly rounded reader without the copy
// and the locale the C one needs: the same double strtod gives. Anything
// else (hexadecimal, infinities, overflow) is left to the C library.
bool ReadDecimal(std::string_view text, double& value) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    std::size_t first = i; // the library's reader takes a '-' but no '+'
    if (i < text.size() && text[i] == '+')
        first = ++i;
    else if (i < text.size() && text[i] == '-')
        ++i;
    if (i == text.size() || !((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) return false;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data() + first, end, value);
    if (error != std::errc()) return false;
    return stop == end || (*stop != 'x' && *stop != 'X');
}

} // namespace

double ToDouble(std::string_view text) {
    bool negative = false;
    std::uint64_t whole = 0;
    if (ReadWhole(text, 15, negative, whole)) {
        const double value = static_cast<double>(whole);
        return negative ? -value : value;
    }
    if (double value = 0; ReadDecimal(text, value)) return value;
    std::string s(text);
    return strtod_l(s.c_str(), nullptr, CLocale());
}

long ToLong(std::string_view text) {
    bool negative = false;
    std::uint64_t whole = 0;
    if (ReadWhole(text, 18, negative, whole)) {
        const long value = static_cast<long>(whole);
        return negative ? -value : value;
    }
    std::string s(text);
    return strtol_l(s.c_str(), nullptr, 10, CLocale());
}

std::string_view Trim(std::string_view t) {
    // By hand: the library's search looks for each character in the set of
    // blanks, and the drawing reader trims every line of its files.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = t.size();
    while (b < e && blank(t[b]))
        ++b;
    if (b == e) return {};
    while (blank(t[e - 1]))
        --e;
    return t.substr(b, e - b);
}

std::string UnescapeBackslashes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            out += n == 'n' ? '\n' : n == 't' ? '\t' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

} // namespace platform::text
