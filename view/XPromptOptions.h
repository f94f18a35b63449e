// The options a tool offers at its prompt, named as its context menu names
// them ("&Clore", "&Courbe 3 points", "&Quitter..."), and the one a typed
// text picks: the whole name; else, for one letter, the option marked by
// that letter when it is the only one; else the option whose name alone
// starts with the text. Case and accents do not count.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct XPromptOption {
    int id = 0;
    std::string text; // the menu's text, its marked letter after '&'
};

enum class XOptionMatch { None, One, Ambiguous };

// The option picked (id), or the names that the text could mean.
XOptionMatch MatchPromptOption(const std::vector<XPromptOption>& options, std::string_view typed, int& id,
                               std::vector<std::string>* candidates = nullptr);
// Whether the text is the option's whole name.
bool IsOptionName(const XPromptOption& option, std::string_view typed);
// The name the user reads: without its marker, its trailing dots and blanks.
std::string PromptOptionName(std::string_view text);
// Whether a typed text may name an option: it starts with a letter, so
// that coordinates, distances and angles never do.
bool MayNameOption(std::string_view typed);
