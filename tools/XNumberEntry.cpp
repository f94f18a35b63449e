#include "tools/XNumberEntry.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <cctype>

namespace number_entry {

void TypeKey(std::string& text, int& caret, int selStart, int selEnd, char key) {
    const int start = std::min(selStart, selEnd), end = std::max(selStart, selEnd);
    if (!text.empty() && end > start && start >= 0 && end <= static_cast<int>(text.size())) {
        text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
        caret = start;
    }
    caret = std::clamp(caret, 0, static_cast<int>(text.size()));
    const auto at = static_cast<std::size_t>(caret);
    if (key == kDelete) {
        if (at < text.size()) text.erase(at, 1);
    } else if (key == kBackspace) {
        if (caret > 0) {
            text.erase(at - 1, 1);
            --caret;
        }
    } else if (key == '-') {
        if (text.empty()) return;
        if (text[0] == '-') {
            text.erase(0, 1);
            caret = std::max(0, caret - 1);
        } else {
            text.insert(text.begin(), '-');
            ++caret;
        }
    } else {
        text.insert(at, 1, key);
        ++caret;
    }
}

std::optional<double> Parse(const std::string& text, bool integer) {
    std::size_t i = 0, end = text.size();
    while (i < end && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    const std::string s = text.substr(i, end - i);
    std::size_t k = 0;
    if (k < s.size() && (s[k] == '-' || s[k] == '+')) ++k;
    int digits = 0, points = 0;
    for (; k < s.size(); ++k) {
        if (std::isdigit(static_cast<unsigned char>(s[k])))
            ++digits;
        else if (s[k] == '.' && !integer && ++points == 1)
            continue;
        else
            return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    return platform::text::ToDouble(s);
}

} // namespace number_entry
