// The tooltip of a ribbon command from the command's text: "description\n
// tooltip". In the tooltip a mnemonic "&" is dropped and "&&" shows as "&".
#pragma once

#include <string>
#include <utility>

// {description, tooltip}; both empty for an empty text, the tooltip empty
// for a text without a line break.
std::pair<std::string, std::string> SplitCommandText(const std::string& text);
