// The words of the formula language and the small lookups around them: the
// token kinds, the keyword table, the entity kind words and the choice lists
// that text comparisons and the formula editors read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum XFormulaToken : int {
    kTokEnd = 0,
    kTokNumber,
    kTokEq, // "="
    kTokNe, // "<>"
    kTokLe, // "<="
    kTokGe, // ">="
    kTokLt, // "<"
    kTokGt, // ">"
    kTokPlus,
    kTokMinus,
    kTokStar,
    kTokSlash,
    kTokCaret,
    kTokPercent,
    kTokAnd, // "&" or ET
    kTokOr,  // "|" or OU
    kTokOpen,
    kTokClose,
    kTokSemicolon,
    kTokOpenBracket, // "[" and "]" are read but no rule takes them
    kTokCloseBracket,
    kTokSi, // SI, ALORS, SINON
    kTokAbs,
    kTokPapier,
    kTokExp,
    kTokLn,
    kTokLog,
    kTokRacine,
    kTokCos,
    kTokSin,
    kTokTan,
    kTokMod,
    kTokMin,
    kTokMax,
    kTokArrondi, // reserved: no rule takes the four rounding words
    kTokEntier,
    kTokEntierP,
    kTokEntierG,
};

// Entity kind of a word (POLYLIGNE 4, LIGNE 0, ARC 2, CERCLE 5, SOLIDE 8,
// POINT 3, TEXTE 1, ATTRIBUT 10, SYMBOLE 6), case-insensitive; 65535 for any
// other word.
std::uint16_t GetEntityKindCode(std::string_view word);

// True and the token when the word is a keyword of the language
// (case-insensitive).
bool FindFormulaKeyword(std::string_view word, XFormulaToken& token);

// True when the text just before position ends with a keyword
// (case-insensitive); position then moves back over it.
bool FindFormulaKeywordBefore(std::string_view text, size_t& position);

// Reads one item of a choice list "[a|b|c]" from position: opening brackets
// and spaces are skipped, the item ends at "|" or "]". Returns the position
// after that character, or npos when the text ends first (the missing "]" is
// then shown).
size_t ReadChoiceListItem(std::string_view text, size_t position, std::string& item);

// The message for a choice list that ends before its "]".
void ShowUnterminatedChoiceList();

// Whether a text value matches the literal of a text comparison: a word
// (upper case) when equal to it; a word holding "%" signs, once they are
// removed, when the text holds any of its characters; a list "[a|b]" when the
// text equals one of its items. An unterminated list matches nothing.
bool TextMatchesLiteral(std::string_view text, std::string_view literal);
