#include "settings/TextSubstitution.h"

#include "settings/XMessageHook.h"

#include <cstring>

namespace {

constexpr size_t kMaxWord = 511;

// The end of a word starting at start: the next delimiter or the end; the
// first character counts whatever it is.
size_t WordEnd(std::string_view text, size_t start) {
    size_t end = start;
    if (end < text.size()) ++end;
    while (end < text.size() && !IsDelimiter(text[end]))
        ++end;
    // "SHAPE.TABLE(2,NOM DESC).CHAMP" is one word.
    if (end < text.size() && text[end] == '(' && text.substr(start, end - start).starts_with("SHAPE")) {
        const size_t close = text.find(')', end);
        if (close == std::string_view::npos) return text.size();
        end = close + 1;
        while (end < text.size() && !IsDelimiter(text[end]))
            ++end;
    }
    return end;
}

} // namespace

bool IsDelimiter(char c) {
    return c != '\0' && std::strchr(" %&()*+-/;<=>[]^|", c) != nullptr;
}

void ReadToken(std::string_view text, size_t& position, std::string& token, bool allowBracket,
               bool upperCase) {
    size_t pos = std::min(position, text.size());
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    size_t end;
    if (allowBracket && pos < text.size() && text[pos] == '[') {
        const size_t close = text.find(']', pos);
        end = close == std::string_view::npos ? text.size() : close + 1;
        upperCase = false;
    } else {
        end = WordEnd(text, pos);
    }
    token = CutToChars(std::string(text.substr(pos, end - pos)), kMaxWord);
    if (upperCase)
        for (char& c : token)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    position = end;
}
