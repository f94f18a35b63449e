/*
 * Converts a whole DXF file held in memory between its binary and text forms, one code and value
 * pair at a time. Both directions first settle the width of the group codes from $ACADVER, then
 * take the layout of each value from its code alone, through the same table, so that what one
 * writes the other can read. The binary reader can either throw at the first damage or keep the
 * whole pairs read before it. The text reader throws at the first line it cannot convert.
 */
#include "platform/drawing/DxfBinary.h"

#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfCodeLine.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace platform::drawing {

namespace {

// The layouts a value can have in the binary form. Byte is unsigned, 0 to 255; Chunk is one length
// byte followed by that many bytes, shown as hex digits in the text.
enum class ValueKind { Text, Real, Int16, Int32, Int64, Byte, Chunk };

// Both directions call this, so a range changed here changes reading and writing together. The
// ranges do not overlap, so the order of the tests is free. Any code outside them is a string,
// handles included: codes 5 and 330 keep their hex digits as text.
ValueKind KindOf(int code) {
    auto in = [code](int first, int last) { return code >= first && code <= last; };
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059)) return ValueKind::Real;
    if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) || in(1060, 1070))
        return ValueKind::Int16;
    if (in(90, 99) || in(420, 429) || in(440, 459) || code == 1071) return ValueKind::Int32;
    if (in(160, 169)) return ValueKind::Int64;
    if (in(290, 299)) return ValueKind::Byte;
    if (in(310, 319) || code == 1004) return ValueKind::Chunk;
    return ValueKind::Text;
}

// Throws the base DrawingError and not DxfError, whose message names a line: a binary file only
// has byte offsets.
[[noreturn]] void Damaged(std::size_t offset, const std::string& why) {
    throw DrawingError(ErrorCode::BadDxf, "DXF binaire, octet " + std::to_string(offset) + " : " + why);
}

// Does no bounds check: the caller makes sure that sizeof(T) bytes remain at the offset. The cast
// to unsigned char keeps a byte above 127 from spreading its sign over the higher bits. The bytes
// FE FF read as int16 give 0xFFFE, that is -2.
template <typename T> T LittleEndian(std::string_view bytes, std::size_t at) {
    std::make_unsigned_t<T> u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        u |= static_cast<std::make_unsigned_t<T>>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return static_cast<T>(u);
}

template <typename T> void PutLittleEndian(std::string& out, T value) {
    auto u = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// The buffer holds the longest output: 20 characters for a 64-bit integer, 24 for the shortest
// form of a double that reads back the same. So the result of to_chars needs no test.
template <typename T> void AppendNumber(std::string& out, T value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

// Files before R13 give each code one byte; the header's $ACADVER says
// which, as it does for every reader of these files.
bool OneByteCodes(std::string_view bytes) {
    const std::size_t window = std::min<std::size_t>(bytes.size(), 1024);
    const std::size_t at = bytes.substr(0, window).find(std::string_view("$ACADVER\0", 9));
    if (at == std::string_view::npos) return true;
    // Skips the name, its NUL and a code of one byte. With one-byte codes the bytes after the NUL
    // are 01 'A' 'C', so the value starts at + 10; with two they are 01 00 'A', the byte at + 10
    // is no 'A' and the value starts at + 11.
    std::size_t value = at + 9 + 1;
    if (value < bytes.size() && bytes[value] != 'A') ++value;
    // A version cut by the end of the data counts as one-byte codes, as does a header without the
    // variable.
    if (value + 6 > bytes.size()) return true;
    return value == at + 10;
}

// A record's name as the audit can show it: bytes that are no text are
// given by their value.
std::string Printable(std::string_view name) {
    constexpr std::size_t kLongest = 40;
    std::string shown;
    for (unsigned char c : name.substr(0, kLongest)) {
        if (c >= 0x20 && c < 0x7F) {
            shown.push_back(static_cast<char>(c));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        }
    }
    // The quotes are there even for an empty name, so the result is never empty; the caller relies
    // on this to tell that a record has begun.
    return "« " + shown + (name.size() > kLongest ? "… »" : " »");
}

} // namespace

std::string TextDxfFromBinary(std::string_view bytes, bool stopAtDamage, std::string* damage) {
    // This check throws even with stopAtDamage: without the sentinel there is nothing to recover.
    if (!IsBinaryDxf(bytes)) Damaged(0, "ce n'est pas un fichier DXF binaire");
    if (damage) damage->clear();
    const bool oneByte = OneByteCodes(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    std::size_t at = kBinaryDxfSentinel.size();
    // The record begun when the damage is met is the one that cannot be
    // read: it is named, so that nothing goes without a word.
    std::string record;
    // Returns only when stopAtDamage is set; each caller must then leave the loop at once, since
    // the position of the next code is no longer known.
    auto stop = [&](std::size_t offset, const std::string& why) {
        const std::string said =
            why + (record.empty() ? std::string() : ", illisible à partir de l'enregistrement " + record);
        if (!stopAtDamage) Damaged(offset, said);
        if (damage) *damage = "DXF binaire, octet " + std::to_string(offset) + " : " + said;
    };
    auto need = [&](std::size_t n, const char* what) {
        // The subtraction cannot wrap: at starts after the checked sentinel and moves only over
        // bytes known to be present, so it never passes the size.
        if (bytes.size() - at >= n) return true;
        stop(at, std::string("fichier tronqué dans ") + what);
        return false;
    };
    while (at < bytes.size()) {
        const std::size_t tagStart = at;
        int code = 0;
        if (oneByte) {
            code = static_cast<unsigned char>(bytes[at++]);
            // 255 announces a code too large for one byte, held in the next two: FF E8 03 is code
            // 1000.
            if (code == 255) {
                if (!need(2, "un code de groupe")) break;
                code = LittleEndian<std::uint16_t>(bytes, at);
                at += 2;
            }
        } else {
            if (!need(2, "un code de groupe")) break;
            // Read as signed, so that a code of 0x8000 or more comes out negative and is refused
            // below. The wide form above is unsigned and cannot be negative.
            code = LittleEndian<std::int16_t>(bytes, at);
            at += 2;
        }
        if (code < 0) {
            stop(tagStart, "code de groupe négatif " + std::to_string(code));
            break;
        }
        std::string value;
        switch (KindOf(code)) {
        case ValueKind::Real: {
            // A break here would leave only the switch and write a pair with no value; the jump
            // leaves the loop as well.
            if (!need(8, "un réel")) goto done;
            const auto raw = LittleEndian<std::uint64_t>(bytes, at);
            double d;
            std::memcpy(&d, &raw, sizeof d);
            at += 8;
            AppendNumber(value, d);
            break;
        }
        case ValueKind::Int16:
            if (!need(2, "un entier")) goto done;
            AppendNumber(value, LittleEndian<std::int16_t>(bytes, at));
            at += 2;
            break;
        case ValueKind::Int32:
            if (!need(4, "un entier")) goto done;
            AppendNumber(value, LittleEndian<std::int32_t>(bytes, at));
            at += 4;
            break;
        case ValueKind::Int64:
            if (!need(8, "un entier")) goto done;
            AppendNumber(value, LittleEndian<std::int64_t>(bytes, at));
            at += 8;
            break;
        case ValueKind::Byte:
            if (!need(1, "un octet")) goto done;
            AppendNumber(value, static_cast<int>(static_cast<unsigned char>(bytes[at++])));
            break;
        case ValueKind::Chunk: {
            if (!need(1, "une longueur")) goto done;
            const std::size_t length = static_cast<unsigned char>(bytes[at++]);
            // A length of 0 passes and gives an empty value line. The longest chunk, 255 bytes,
            // gives 510 digits.
            if (!need(length, "des données binaires")) goto done;
            static constexpr char kHex[] = "0123456789ABCDEF";
            for (std::size_t i = 0; i < length; ++i) {
                const auto b = static_cast<unsigned char>(bytes[at + i]);
                value.push_back(kHex[b >> 4]);
                value.push_back(kHex[b & 15]);
            }
            at += length;
            break;
        }
        case ValueKind::Text: {
            const std::size_t end = bytes.find('\0', at);
            if (end == std::string_view::npos) {
                stop(at, "texte sans fin");
                goto done;
            }
            // A line break inside a value would end its line in the text
            // form: it takes the caret form the text files use.
            for (char c : bytes.substr(at, end - at)) {
                if (c == '\n') value += "^J";
                else if (c == '\r') value += "^M";
                else value.push_back(c);
            }
            at = end + 1;
            break;
        }
        }
        // The code line is written only now that its value is whole, so text returned after damage
        // ends on a complete pair.
        AppendDxfCodeLine(out, code);
        out += value;
        out.push_back('\n');
        // Set after the pair is written: damage inside a record's own name is reported against the
        // record before it.
        if (code == 0) record = Printable(value);
    }
done:
    return out;
}

std::string BinaryDxfFromText(std::string_view text) {
    auto trim = [](std::string_view s) {
        while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
            s.remove_suffix(1);
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        return s;
    };
    std::string out(kBinaryDxfSentinel);
    out.reserve(text.size());
    // Every code takes the width $ACADVER calls for, the header's first
    // codes too: it is looked for before anything is written.
    bool oneByte = true;
    {
        // In the text the value stands two lines below the name: the first line break ends the
        // name, the second ends the code 1. "AC1015" sorts after "AC1009" and gives two-byte
        // codes; without the variable, codes take one byte.
        const std::size_t var = text.substr(0, 4096).find("$ACADVER");
        if (var != std::string_view::npos) {
            std::size_t pos = text.find('\n', var);
            pos = pos == std::string_view::npos ? pos : text.find('\n', pos + 1);
            if (pos != std::string_view::npos) {
                const std::size_t end = text.find('\n', pos + 1);
                std::string_view v = text.substr(pos + 1, end == std::string_view::npos ? end : end - pos - 1);
                oneByte = trim(v) <= "AC1009";
            }
        }
    }
    std::size_t at = 0;
    long line = 0;
    // Accepts LF and CRLF ends, and a last line with no line break. It also counts the lines, so
    // that an error names the line read last: the code's or the value's.
    auto nextLine = [&](std::string_view& l) {
        if (at >= text.size()) return false;
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        l = text.substr(at, end - at);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        at = end + 1;
        ++line;
        return true;
    };
    auto bad = [&](const std::string& why) {
        throw DrawingError(ErrorCode::BadDxf, "DXF, ligne " + std::to_string(line) + " : " + why);
    };
    std::string_view codeLine, value;
    while (nextLine(codeLine)) {
        const std::string_view c = trim(codeLine);
        // A blank line at the very end is no code without its value; anywhere else a blank code
        // line is an error.
        if (c.empty() && at >= text.size()) break;
        int code = 0;
        auto r = std::from_chars(c.data(), c.data() + c.size(), code);
        // The whole line must be the number, so "10x" is refused. The upper limit is the largest
        // code the signed two-byte form can hold.
        if (r.ec != std::errc() || r.ptr != c.data() + c.size() || code < 0 || code > 32767)
            bad("code de groupe illisible");
        if (!nextLine(value)) bad("valeur manquante");
        if (oneByte) {
            // Code 255 itself takes the wide form, because that byte alone is the mark.
            if (code < 255) {
                out.push_back(static_cast<char>(code));
            } else {
                out.push_back(static_cast<char>(255));
                PutLittleEndian(out, static_cast<std::uint16_t>(code));
            }
        } else {
            PutLittleEndian(out, static_cast<std::int16_t>(code));
        }
        const ValueKind kind = KindOf(code);
        if (kind == ValueKind::Text) {
            if (value.find('\0') != std::string_view::npos) bad("caractère nul dans un texte");
            // Text is copied untrimmed, since its blanks belong to the value. A NUL inside it is
            // refused above because the reader would end the string there and take the rest for
            // codes.
            out.append(value);
            out.push_back('\0');
            continue;
        }
        const std::string_view v = trim(value);
        if (kind == ValueKind::Real) {
            double d = 0;
            auto rr = std::from_chars(v.data(), v.data() + v.size(), d);
            if (rr.ec != std::errc() || rr.ptr != v.data() + v.size()) bad("réel illisible « " + std::string(v) + " »");
            std::uint64_t raw;
            std::memcpy(&raw, &d, sizeof d);
            PutLittleEndian(out, raw);
            continue;
        }
        if (kind == ValueKind::Chunk) {
            // Two digits make a byte and the length must fit in one byte, hence an even count and
            // at most 510 digits.
            if (v.size() % 2 || v.size() / 2 > 255) bad("données binaires de longueur invalide");
            out.push_back(static_cast<char>(v.size() / 2));
            for (std::size_t i = 0; i < v.size(); i += 2) {
                unsigned b = 0;
                auto rr = std::from_chars(v.data() + i, v.data() + i + 2, b, 16);
                if (rr.ec != std::errc() || rr.ptr != v.data() + i + 2) bad("données binaires illisibles");
                out.push_back(static_cast<char>(b));
            }
            continue;
        }
        long long n = 0;
        // A number too large for 64 bits fails here, which is why the Int64 case below has no
        // range test of its own.
        auto rr = std::from_chars(v.data(), v.data() + v.size(), n);
        if (rr.ec != std::errc() || rr.ptr != v.data() + v.size()) bad("entier illisible « " + std::string(v) + " »");
        auto within = [&](long long lo, long long hi) {
            if (n < lo || n > hi) bad("entier hors limites « " + std::string(v) + " »");
        };
        switch (kind) {
        case ValueKind::Int16:
            within(std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
            PutLittleEndian(out, static_cast<std::int16_t>(n));
            break;
        case ValueKind::Int32:
            // Colours of code 420 are written unsigned by some programs.
            within(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::uint32_t>::max());
            // Going through the unsigned type keeps the bits: 4294967295 and -1 both give FF FF FF
            // FF, which TextDxfFromBinary reads back as -1.
            PutLittleEndian(out, static_cast<std::int32_t>(static_cast<std::uint32_t>(n)));
            break;
        case ValueKind::Int64:
            PutLittleEndian(out, static_cast<std::int64_t>(n));
            break;
        // Only Byte gets here: text, reals and chunks have already gone on to the next pair.
        default:
            within(0, 255);
            out.push_back(static_cast<char>(n));
            break;
        }
    }
    return out;
}

} // namespace platform::drawing
