// The pattern elements that the date, time and text languages share.
#include "platform/text/Text.h"
#include "settings/FormatBase.h"
#include "settings/XFormatStore.h"

namespace {
// The end of the quoted part that opens at i (the closing quote, or the end).
size_t QuoteEnd(std::string_view s, size_t i) {
    size_t j = i + 1;
    // A backslash takes the next character with it, so an escaped quote does not end the text. The
    // bound check keeps the result from passing the end of s.
    while (j < s.size() && s[j] != '"')
        j += s[j] == '\\' && j + 1 < s.size() ? 2 : 1;
    return j;
}
} // namespace

// Returns 1 when an element was stored and i moved past it, 0 when the character is not one of its
// own, and -1 when the definition is invalid. The caller owns star: FormatNombre clears it for
// each section.
int ParseTextElement(std::string_view def, size_t& i, std::string& pattern, bool& star) {
    const char c = def[i];
    switch (c) {
    case '"': {
        const size_t j = QuoteEnd(def, i);
        if (j >= def.size()) return -1;
        // Quotes and escapes are stored as written; PrintCommonElement removes them and
        // DefineCommonElement copies them back.
        pattern += def.substr(i, j + 1 - i);
        i = j + 1;
        return 1;
    }
    case '*':
    case '_':
    case '\\': {
        if (c == '*') {
            // One fill per pattern or section; a second makes the definition invalid.
            if (star) return -1;
            star = true;
        }
        if (i + 1 >= def.size()) {
            pattern += c; // trailing: nothing to print
            ++i;
            return 1;
        }
        // Measures the whole character, so one of several bytes is not split from its marker.
        const size_t n = CharLength(def, i + 1);
        pattern += c == '*' ? kFillMarker : (c == '_' ? kBlankMarker : '\\');
        pattern += def.substr(i + 1, n);
        i += 1 + n;
        return 1;
    }
    default:
        return 0;
    }
}

// Uses the same return values as ParseTextElement. FormatNombre calls that one directly, because
// its brackets can also hold conditions.
int ParseCommonElement(std::string_view def, size_t& i, XPatternState& st) {
    if (const int r = ParseTextElement(def, i, st.pattern, st.star); r != 0) return r;
    const char c = def[i];
    switch (c) {
    case '[': {
        const size_t close = def.find(']', i + 1);
        if (close == std::string_view::npos) return -1;
        size_t length = 0;
        st.colour = FindColourWord(def.substr(i + 1, close - i - 1), length);
        // 0 means no colour, so an unknown word fails. When several colours are given, the last
        // one wins.
        if (st.colour == 0) return -1;
        i = close + 1;
        return 1;
    }
    case '<':
    case '>':
        st.right = c == '>';
        ++i;
        return 1;
    default:
        return 0;
    }
}

// Expects i inside the pattern and moves it past the element when the result is true.
bool PrintCommonElement(std::string_view pattern, size_t& i, std::string& out) {
    const char c = pattern[i];
    if (c == '"') {
        for (++i; i < pattern.size() && pattern[i] != '"'; ++i) {
            if (pattern[i] == '\\' && i + 1 < pattern.size()) ++i;
            out += pattern[i];
        }
        ++i;
        return true;
    }
    if (c == kFillMarker || c == kBlankMarker) {
        const size_t n = i + 1 < pattern.size() ? CharLength(pattern, i + 1) : 0;
        // The marker stays in the output together with its character, unlike quotes and
        // backslashes, which are dropped.
        out += pattern.substr(i, 1 + n);
        i += 1 + n;
        return true;
    }
    if (c == '\\' || c == '*' || c == '_') {
        // A marker at the very end has nothing to print.
        const size_t n = i + 1 < pattern.size() ? CharLength(pattern, i + 1) : 0;
        out += pattern.substr(i + 1, n);
        i += 1 + n;
        return true;
    }
    return false;
}

// The reverse of ParseTextElement. A bare * or _ left at the end of a pattern is not handled here,
// and PatternDefinition copies it as it is.
bool DefineCommonElement(std::string_view pattern, size_t& i, std::string& out) {
    const char c = pattern[i];
    if (c == '"') {
        const size_t j = QuoteEnd(pattern, i);
        out += pattern.substr(i, j + 1 - i);
        i = j + 1;
        return true;
    }
    if (c == kFillMarker || c == kBlankMarker || c == '\\') {
        const size_t n = i + 1 < pattern.size() ? CharLength(pattern, i + 1) : 0;
        out += c == kFillMarker ? '*' : (c == kBlankMarker ? '_' : '\\');
        out += pattern.substr(i + 1, n);
        i += 1 + n;
        return true;
    }
    return false;
}

std::string PatternDefinition(std::string_view pattern, char keyword, std::string_view keywordText) {
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        // Quoted and escaped text is taken first, so a keyword letter inside it is not expanded.
        if (DefineCommonElement(pattern, i, out)) continue;
        const char c = pattern[i];
        if (c == keyword) {
            out += keywordText;
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Standard stands for the entry under standardName; other text is tried as a stored name and, if
// there is none, used as the definition itself. The stored text is not looked up again.
std::string ResolveDefinition(std::string_view definition, std::string_view standardName) {
    std::string stored;
    if (platform::text::EqualsNoCase(definition, "Standard")) {
        if (GetFormatDefinition(standardName, stored)) return stored;
    } else if (GetFormatDefinition(definition, stored)) {
        return stored;
    }
    return std::string(definition);
}
