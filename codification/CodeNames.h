// The rule for the names of codes: a name also names the code's icon file
// beside the codification, so only plain letters, digits and '_' are kept.
#pragma once

#include <string_view>

// Not empty, and every character a letter A to Z or a to z, a digit or '_'.
bool IsValidCodeName(std::string_view name);
