#include "settings/FieldFormula.h"

#include "settings/TextSubstitution.h"
#include "settings/Texts.h"
#include "settings/XFormat.h"
#include "settings/XFormuleContext.h"
#include "settings/XValueType.h"

#include <vector>

namespace {

// The segments of a formula text: each introducer with its text, up to the
// next introducer outside quotes, brackets and parentheses.
std::vector<std::pair<char, std::string_view>> Segments(std::string_view text) {
    std::vector<std::pair<char, std::string_view>> out;
    bool quoted = false;
    int brackets = 0, parentheses = 0;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\0';
        if (i < text.size()) {
            if (c == '"' && text[i - 1] != '\\') quoted = !quoted;
            if (quoted) continue;
            if (c == '[') ++brackets;
            if (c == ']' && brackets > 0) --brackets;
            if (c == '(') ++parentheses;
            if (c == ')' && parentheses > 0) --parentheses;
            if ((c != '=' && c != '?') || brackets || parentheses) continue;
        }
        out.emplace_back(text[start], text.substr(start + 1, i - start - 1));
        start = i;
    }
    return out;
}

std::string_view Trimmed(std::string_view s) {
    const std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

} // namespace

std::string& EvaluateFieldFormula(XFormuleContext& context, std::string_view text, std::string& result,
                                  bool& shapeFieldUsed) {
    if (text.empty() || (text[0] != '=' && text[0] != '?')) {
        result.append(text);
        return result;
    }
    shapeFieldUsed = false;
    for (auto [introducer, segment] : Segments(text)) {
        std::string_view body = segment, format;
        if (!segment.empty() && segment.back() == ']') {
            if (const std::size_t open = segment.find('['); open != std::string_view::npos) {
                body = segment.substr(0, open);
                format = segment.substr(open + 1, segment.size() - open - 2);
                format.remove_prefix(std::min(format.find_first_not_of(' '), format.size()));
            }
        }
        if (!body.empty() && body.front() == '"') {
            // A literal, its closing quote optional.
            body.remove_prefix(1);
            if (const std::size_t close = body.rfind('"'); close != std::string_view::npos && close > 0 &&
                                                           body[close - 1] != '\\')
                body = body.substr(0, close);
            else if (!body.empty() && body.back() == '"')
                body.remove_suffix(1);
            result.append(body);
        } else if (introducer == '=') {
            // A field reference, which the dictionary formats by its own
            // "[format]" when one follows.
            std::string reference(Trimmed(body));
            if (!format.empty()) reference += "[" + std::string(format) + "]";
            ExpandReferences(context.m_dico, reference, result);
        } else {
            std::int16_t count = 0;
            const std::vector<double> values = context.EvaluateList(body, count);
            if (count <= 0 || values.empty()) continue;
            XFormat shown;
            if (format.empty() || !shown.Create(format, kVtDouble)) shown.Create(GetString(33365), kVtDouble);
            std::string value;
            if (shown.FormatValue(kVtDouble, &values.front(), value, false)) result += value;
            shapeFieldUsed = true;
        }
    }
    return result;
}
