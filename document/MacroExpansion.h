// The macro codes of a code text written out: each token whose code is a
// macro code becomes the macro's text for that token's link, operators and
// parameters; every other token stays as typed.
#pragma once

#include <string>

class CKestDoc;

// True when every macro token was expanded; a macro that fails is left out
// of the text, with the separator that joined it, and the other tokens and
// the comment stay.
// With code interpretation off the text is left as it is.
bool ExpandMacroCodes(CKestDoc& doc, std::string& text);
