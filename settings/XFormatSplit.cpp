#include "settings/XFormat.h"

#include "platform/text/Text.h"

using platform::text::Trim;

// Separators here are ASCII, and no byte of a multibyte UTF-8 character is,
// so the character search and the byte search find the same places.

int XFormat::SplitOnChar(Fields& fields, std::string_view text, char separator, bool trim) {
    fields.clear();
    // With trim, "a, ,b" gives "a" and "b" and the result 1; without it the blank field stays and
    // the result is 2.
    auto add = [&](std::string_view field) {
        if (trim) field = Trim(field);
        if (!trim || !field.empty()) fields.emplace_back(field);
    };
    size_t start = 0;
    for (size_t cut; (cut = text.find(separator, start)) != std::string_view::npos; start = cut + 1)
        add(text.substr(start, cut - start));
    // The rest after the last separator is a field too, so without trim an empty text gives one
    // empty field and the result 0.
    add(text.substr(start));
    return static_cast<int>(fields.size()) - 1;
}

int XFormat::SplitOnByte(Fields& fields, std::string_view text, char separator, bool trim) {
    return SplitOnChar(fields, text, separator, trim);
}

int XFormat::SplitOnSpaces(Fields& fields, std::string_view text) {
    fields.clear();
    const bool leadingSpace = !text.empty() && text.front() == ' ';
    bool sawSeparator = false;
    size_t pos = text.find_first_not_of(' ');
    while (pos != std::string_view::npos) {
        const size_t cut = text.find(' ', pos);
        if (cut == std::string_view::npos) {
            // "abc" alone yields nothing and " abc" one field; "abc " also yields one, but through
            // the cut below, since its space ends the word.
            if (leadingSpace || sawSeparator) fields.emplace_back(text.substr(pos));
            break;
        }
        fields.emplace_back(text.substr(pos, cut - pos));
        sawSeparator = true;
        pos = text.find_first_not_of(' ', cut);
    }
    return static_cast<int>(fields.size());
}

int XFormat::SplitOnSpaceBytes(Fields& fields, std::string_view text) { return SplitOnSpaces(fields, text); }

int XFormat::SplitOnCommaOrTab(Fields& fields, std::string_view text, bool useTab) {
    fields.clear();
    const char separator = useTab ? '\t' : ',';
    size_t start = 0;
    bool sawSeparator = false;
    for (size_t cut; (cut = text.find(separator, start)) != std::string_view::npos; start = cut + 1) {
        fields.emplace_back(Trim(text.substr(start, cut - start)));
        sawSeparator = true;
    }
    if (sawSeparator) fields.emplace_back(Trim(text.substr(start)));
    return static_cast<int>(fields.size()) - 1;
}

int XFormat::SplitOnCommaOrTabBytes(Fields& fields, std::string_view text, bool useTab) {
    return SplitOnCommaOrTab(fields, text, useTab);
}

std::string XFormat::DoubleQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

namespace {

void AppendInCodePage(std::string& out, char32_t cp) {
    platform::text::AppendUtf8(out, platform::text::Cp1252FromCodePoint(cp) < 0 ? U'?' : cp);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

void DecodeUnicodeEscapes(std::string& out, std::string_view text) {
    out.clear();
    for (size_t pos = 0; pos < text.size();) {
        // The length test keeps the four digits inside the text. A shorter or malformed escape
        // falls through, and its backslash is copied like any other character.
        if (text.compare(pos, 2, "\\u") == 0 && pos + 6 <= text.size()) {
            char32_t cp = 0;
            bool hex = true;
            for (size_t i = pos + 2; i < pos + 6 && hex; ++i) {
                const int d = HexDigit(text[i]);
                hex = d >= 0;
                // A bad digit spoils cp, but hex is then false and cp is dropped. For "00e9" the
                // steps are 0, 0, 14 and 233.
                cp = cp * 16 + static_cast<char32_t>(d);
            }
            if (hex) {
                AppendInCodePage(out, cp);
                pos += 6;
                continue;
            }
        }
        // NextCodePoint moves pos on; the loop has no step of its own.
        AppendInCodePage(out, platform::text::NextCodePoint(text, pos));
    }
}
