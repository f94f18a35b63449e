/*
 * Matches what a user types at a prompt against a list of options. Both sides are first brought to
 * one form: the menu text loses its marker and tail through PromptOptionName, the typed text its
 * outer blanks through Trimmed, and Fold then evens out case and accents. MatchPromptOption runs
 * its tests from strictest to loosest and keeps no state between calls.
 */
#include "view/XPromptOptions.h"

#include <cctype>

namespace {

// Lower case without the accents of French; other bytes as they are.
std::string Fold(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The accented letters handled here are two UTF-8 bytes led by 0xC3, so "Été", five bytes
        // long, folds to the three letters "ete".
        if (c == 0xC3 && i + 1 < text.size()) {
            const auto n = static_cast<unsigned char>(text[i + 1]) | 0x20; // É and é alike
            char base = 0;
            if (n >= 0xA0 && n <= 0xA5)
                base = 'a';
            else if (n == 0xA7)
                base = 'c';
            else if (n >= 0xA8 && n <= 0xAB)
                base = 'e';
            else if (n >= 0xAC && n <= 0xAF)
                base = 'i';
            else if (n >= 0xB2 && n <= 0xB6)
                base = 'o';
            else if (n >= 0xB9 && n <= 0xBC)
                base = 'u';
            if (base) {
                out += base;
                ++i;
                continue;
            }
        }
        out += static_cast<char>(std::tolower(c));
    }
    return out;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The marked letter, folded; empty when none.
std::string Marker(std::string_view text) {
    const std::size_t at = text.find('&');
    if (at == std::string_view::npos || at + 1 >= text.size()) return {};
    // A byte from 0xC0 up leads a multi-byte letter, and Fold needs both bytes: the marker of
    // "&Étirer" is then "e".
    const std::size_t length = static_cast<unsigned char>(text[at + 1]) >= 0xC0 ? 2 : 1;
    return Fold(text.substr(at + 1, length));
}

} // namespace

std::string PromptOptionName(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '&') out += c;
    while (!out.empty() && (out.back() == '.' || out.back() == ' '))
        out.pop_back();
    return out;
}

bool IsOptionName(const XPromptOption& option, std::string_view typed) {
    return Fold(PromptOptionName(option.text)) == Fold(Trimmed(typed));
}

bool MayNameOption(std::string_view typed) {
    typed = Trimmed(typed);
    if (typed.empty()) return false;
    const auto c = static_cast<unsigned char>(typed.front());
    // An accented initial arrives as a lead byte from 0xC0 up, which isalpha need not accept.
    return std::isalpha(c) || c >= 0xC0;
}

XOptionMatch MatchPromptOption(const std::vector<XPromptOption>& options, std::string_view typed, int& id,
                               std::vector<std::string>* candidates) {
    const std::string text = Fold(Trimmed(typed));
    if (text.empty()) return XOptionMatch::None;
    // Whole names are tried first, so a name that also begins a longer one can still be picked.
    for (const XPromptOption& o : options)
        if (Fold(PromptOptionName(o.text)) == text) {
            id = o.id;
            return XOptionMatch::One;
        }
    std::vector<const XPromptOption*> marked, started;
    for (const XPromptOption& o : options) {
        if (Marker(o.text) == text) marked.push_back(&o);
        if (Fold(PromptOptionName(o.text)).starts_with(text)) started.push_back(&o);
    }
    // The marker list goes first: a letter marking one option picks it even when several names
    // start with it.
    for (const auto* list : {&marked, &started})
        if (list->size() == 1) {
            id = list->front()->id;
            return XOptionMatch::One;
        }
    if (started.empty() && marked.empty()) return XOptionMatch::None;
    // Names are appended to what the list already holds, and id keeps its value.
    if (candidates)
        for (const XPromptOption* o : started.empty() ? marked : started)
            candidates->push_back(PromptOptionName(o->text));
    return XOptionMatch::Ambiguous;
}
