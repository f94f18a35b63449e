#include "settings/TextSubstitution.h"

#include "settings/Texts.h"
#include "settings/XDico.h"
#include "settings/XFormat.h"
#include "settings/XMessageHook.h"

#include <algorithm>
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

constexpr std::uint32_t kVariableNotFound = 54357;

// The value of a looked-up variable in its format: the definition, else
// "Standard". False when no format renders it.
bool FormatVariable(const XDicoVariable& v, std::string_view definition, std::string& out) {
    const bool isStringObject = v.m_nType == kVtString && v.m_nDecimals == -1;
    XFormat format;
    if (format.Create(definition.empty() ? "Standard" : definition, v.m_nType))
        return format.FormatValue(v.m_nType, v.m_pAddress, out, isStringObject) != 0;
    XFormat standard;
    return standard.Create("Standard", v.m_nType) &&
           standard.FormatValue(v.m_nType, v.m_pAddress, out, isStringObject) != 0;
}

} // namespace

void SubstituteVariables(XDico& dico, std::string_view text, std::string& result, bool decimalPoint) {
    static constexpr std::string_view kMarker = "$VAR$";
    result.clear();
    size_t pending = 0;
    size_t p = text.find(kMarker);
    XDicoVariable record;
    while (p != std::string_view::npos) {
        const size_t nameStart = p + kMarker.size();
        const size_t close = text.find('$', nameStart);
        if (close == std::string_view::npos) break;
        const size_t open = text.find('[', nameStart);
        std::string_view definition;
        bool withFormat = false;
        if (open != std::string_view::npos && open < close) {
            const size_t q = text.find("]$", open);
            if (q != std::string_view::npos && open < q && q < close) {
                definition = text.substr(open + 1, q - open - 1);
                withFormat = true;
            }
        }
        const std::string name(text.substr(nameStart, (withFormat ? open : close) - nameStart));
        if (!dico.GetVariable(name, record)) {
            XShowMessage(kMbIconInformation, FillMessage(GetString(kVariableNotFound), {name}));
            break;
        }
        result.append(text.substr(pending, p - pending));
        std::string value;
        if (FormatVariable(record, definition, value)) {
            if (decimalPoint && std::count(value.begin(), value.end(), ',') == 1)
                std::replace(value.begin(), value.end(), ',', '.');
            result += value;
        }
        pending = close + 1;
        p = text.find(kMarker, pending);
    }
    result.append(text.substr(pending));
}

void ExpandReferences(XDico& dico, std::string_view text, std::string& result) {
    XDicoVariable record;
    size_t i = 0;
    while (true) {
        while (i < text.size() && IsDelimiter(text[i])) result += text[i++];
        while (i < text.size() && text[i] == '\t') ++i;
        if (i >= text.size()) return;
        const size_t end = WordEnd(text, i);
        const std::string_view word = text.substr(i, end - i);
        i = end;
        if (dico.GetVariable(CutToChars(std::string(word), kMaxWord), record)) {
            std::string_view definition;
            if (end < text.size() && text[end] == '[') {
                if (const size_t close = text.find(']', end); close != std::string_view::npos) {
                    definition = text.substr(end + 1, close - end - 1);
                    i = close + 1;
                }
            }
            std::string value;
            if (FormatVariable(record, definition, value)) result += value;
        } else if (!word.starts_with("SHAPE.")) {
            // an unresolved attribute reference yields nothing; other words stand
            result.append(word);
        }
    }
}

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
