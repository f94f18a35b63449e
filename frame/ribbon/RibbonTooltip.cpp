/*
 * Splits a command's text at its first line break and unescapes mnemonics in the tooltip half
 * only: "Open\nOpen && &close" gives "Open" and "Open & close".
 */
#include "frame/ribbon/RibbonTooltip.h"

std::pair<std::string, std::string> SplitCommandText(const std::string& text) {
    const std::size_t cut = text.find('\n');
    if (cut == std::string::npos) return {text, {}};
    std::string tooltip;
    const std::string raw = text.substr(cut + 1);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            tooltip += raw[i];
        } else if (i + 1 < raw.size() && raw[i + 1] == '&') {
            tooltip += '&';
            ++i;
        }
    }
    return {text.substr(0, cut), tooltip};
}
