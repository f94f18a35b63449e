// The display-format holder and its text utilities.
//
// A holder owns at most one parsed format, made for a value type code from a
// definition or the name of a stored format; the rest of the program writes
// and draws values through it (DrawValue falls back to "Standard" when a
// definition does not parse).
//
// The splitting utilities cut a line into fields for the readers of
// instrument replies and exchange files, which rely on each one's exact
// treatment of blanks, empty fields and the last field, and on its result.
// Every one empties the array first and leaves the text unchanged.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FormatBase;
class QPainter;
class QRect;

class XFormat {
public:
    using Fields = std::vector<std::string>;

    XFormat();
    ~XFormat();
    XFormat(const XFormat&) = delete;
    XFormat& operator=(const XFormat&) = delete;

    // Makes the format class of the type code and parses the definition with
    // it; 0 when it does not parse (the object stays held but must not be
    // used: the holder then writes and draws nothing) and, with the holder
    // left empty, for code 8 and codes outside 1..10.
    int Create(std::string_view definition, int typeCode);
    // The text of the value, markers included. Codes 1 to 4 are taken as
    // numbers; code 5 is a std::string when isStringObject, else a
    // NUL-terminated buffer. 0 for code 8, codes outside 1..10, an empty
    // holder and a bitmap format.
    int FormatValue(int typeCode, const void* value, std::string& out, bool isStringObject) const;
    // Draws the value into the rectangle; 0 when the holder is empty.
    int Draw(QPainter& dc, int typeCode, const void* value, const QRect& rect,
             QPainter* measure = nullptr) const;
    // Draws with a temporary holder made from the definition, or from
    // "Standard" when that fails; 0 when both fail.
    static int DrawValue(QPainter& dc, int typeCode, const void* value, std::string_view definition,
                         const QRect& rect, QPainter* measure = nullptr);
    FormatBase* GetFormat() const { return m_pFormat.get(); }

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

private:
    std::unique_ptr<FormatBase> m_pFormat;
    bool m_bParsed = false;
};

// A web-service reply to a program text: characters that Windows-1252 lacks
// become "?", and every "\uXXXX" becomes the character of that hexadecimal
// code (again "?" when the code page lacks it).
void DecodeUnicodeEscapes(std::string& out, std::string_view text);
