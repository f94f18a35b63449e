// Program values named inside texts, replaced by their formatted values.
//
// Command templates and driver scripts write explicit markers
// "$VAR$name[format]$"; attribute descriptions of coded objects name
// variables as plain words. Both look the names up in one XDico, so what a
// name means depends on the categories bound in it at the time. The word
// reader and the delimiter test cut texts into the same words for the formula
// language.
#pragma once

#include <string>
#include <string_view>

class XDico;

// Replaces each "$VAR$name[format]$" of text by the value of name formatted
// by format ("Standard" when none is given or it gives no format). With
// decimalPoint, a formatted value holding exactly one "," gets a "." instead.
// A name that is not found shows a message and leaves it and the rest of the
// text as they stand.
void SubstituteVariables(XDico& dico, std::string_view text, std::string& result, bool decimalPoint);

// Appends text to result with every word that names a variable replaced by
// its value, formatted by the "[format]" that may follow the word.
void ExpandReferences(XDico& dico, std::string_view text, std::string& result);

// True for the characters that end a word: the space and % & ( ) * + - / ; <
// = > [ ] ^ |.
bool IsDelimiter(char c);

// Reads the word at position (blanks skipped first) into token and moves
// position to its end. With allowBracket a word that begins with "[" runs
// through the next "]" as typed; a word beginning with "SHAPE" that stops at
// "(" runs on through the next ")" and to the next delimiter. Words are cut
// to 511 characters, upper-cased when upperCase is set.
void ReadToken(std::string_view text, size_t& position, std::string& token, bool allowBracket,
               bool upperCase);
