// The display-format holder and its text utilities.
//
// The splitting utilities cut a line into fields for the readers of
// instrument replies and exchange files, which rely on each one's exact
// treatment of blanks, empty fields and the last field, and on its result.
// Every one empties the array first and leaves the text unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class XFormat {
public:
    using Fields = std::vector<std::string>;

    // Fields between separators; with trim, blanks around fields are removed
    // and empty fields dropped. Result: index of the last field, -1 for none.
    static int SplitOnChar(Fields& fields, std::string_view text, char separator, bool trim);
    static int SplitOnByte(Fields& fields, std::string_view text, char separator, bool trim);
    // Runs of spaces separate; leading spaces are skipped; the last field
    // counts only when the text began with a space or held a separator.
    // Result: the count.
    static int SplitOnSpaces(Fields& fields, std::string_view text);
    static int SplitOnSpaceBytes(Fields& fields, std::string_view text);
    // "," (or the tab when useTab) separates; blanks around fields removed,
    // empty fields kept, the last field only when a separator was seen.
    // Result: count - 1.
    static int SplitOnCommaOrTab(Fields& fields, std::string_view text, bool useTab);
    static int SplitOnCommaOrTabBytes(Fields& fields, std::string_view text, bool useTab);

    // The text with every single quote doubled.
    static std::string DoubleQuotes(std::string_view text);
};

// A web-service reply to a program text: characters that Windows-1252 lacks
// become "?", and every "\uXXXX" becomes the character of that hexadecimal
// code (again "?" when the code page lacks it).
void DecodeUnicodeEscapes(std::string& out, std::string_view text);
