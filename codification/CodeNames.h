// The rule for the names of codes: a name also names the code's icon file
// beside the codification, so only plain letters, digits and '_' are kept.
#pragma once

#include <string>
#include <string_view>

// Not empty, and every character a letter A to Z or a to z, a digit or '_'.
bool IsValidCodeName(std::string_view name);

// A name that may stand as one file name inside a folder: not empty, not
// "." or "..", no '/', '\\' or ':' and no control character. Every place
// that builds a path from a code's name asks this first.
bool IsPlainFileName(std::string_view name);

// The name check of the code dialogs on OK: the trailing blanks are removed
// from the name, then 0 when it passes, 53256 when it holds a separator or
// comment mark of the observation code text (a double quote, a blank, '=',
// '&', '/' or a capital W), 53368 when it cannot name a file.
unsigned CheckCodeDialogName(std::string& name);
