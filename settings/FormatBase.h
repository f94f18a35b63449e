// The base of the display formats, and what their definition languages and
// their drawing share: the locale characters, the colour words, the two
// marker forms of compiled patterns and the drawing of a formatted text.
//
// A format is parsed once from its definition and then writes or draws any
// number of values; XFormat holds one and chooses its class by type code.
#pragma once

#include <QtGui/QColor>

#include <cstdint>
#include <string>
#include <string_view>

class QPainter;
class QRect;

// Two-byte markers in compiled patterns and formatted texts: the character
// after a fill marker is repeated to fill the free width; the character after
// a blank marker leaves a gap as wide as itself.
inline constexpr char kFillMarker = '\x01';
inline constexpr char kBlankMarker = '\x02';

// Definitions of numbers, dates, times and texts are shorter than this.
inline constexpr size_t kMaxDefinitionLength = 128;

// Process-wide characters that the formatters insert, one character each
// except the currency (up to 4) and the time separator (up to 3). UTF-8.
struct XFormatLocale {
    std::string thousands = " ";
    std::string decimal = ",";
    std::string plus = "+";
    std::string minus = "-";
    std::string date = "/";
    std::string currency = "F";
    std::string time = ":";
};
XFormatLocale& FormatLocale();

// The colour code (1 to 8) of the colour word that begins text, compared
// without case over the word's length; 0 and length 0 when none does.
unsigned FindColourWord(std::string_view text, size_t& length);
// The word of code index + 1 for index 1 to 7, else the word of code 1.
const std::string& GetColourWord(int index);
// The text colour of a colour code 1 to 8 (invalid for 0).
QColor ColourOfCode(unsigned code);

// Length in bytes of the UTF-8 character at pos (1 at least).
size_t CharLength(std::string_view text, size_t pos);

// Draws a formatted text into the rectangle: markers expanded, vertically
// centred, left aligned or against the right edge, in the colour of the code
// when it is not 0. measure gives the extents (dc when null).
void DrawFormattedText(QPainter& dc, const QRect& rect, std::string_view text, unsigned colourCode,
                       bool leftAligned, QPainter* measure);

// Quoted text, the "*" fill, the "_" blank or the "\" escape at def[i] into
// pattern, advancing i; star tells whether a fill was read already (a second
// one is invalid). Returns 1 when it read one, 0 when the character is none of
// them, -1 when the definition is invalid.
int ParseTextElement(std::string_view def, size_t& i, std::string& pattern, bool& star);

// The elements that the date, time and text languages share: quoted text,
// "\" escapes, "_" blanks, one "*" fill, "[colour]", "<" and ">". Reads one
// at def[i] into the pattern and advances i. Returns 1 when it read one, 0
// when the character is none of them, -1 when the definition is invalid.
struct XPatternState {
    std::string pattern;
    unsigned colour = 0;
    bool right = false;
    bool star = false;
};
int ParseCommonElement(std::string_view def, size_t& i, XPatternState& state);
// Prints the shared element at pattern[i] (quoted text, markers, escapes)
// and advances i; false when the character is none of them.
bool PrintCommonElement(std::string_view pattern, size_t& i, std::string& out);
// Writes the shared element at pattern[i] back in its definition form
// (quoted text, "*c", "_c", escapes) and advances i; false when the
// character is none of them.
bool DefineCommonElement(std::string_view pattern, size_t& i, std::string& out);
// The definition form of a compiled pattern's markers ("*c", "_c").
std::string PatternDefinition(std::string_view pattern, char keyword, std::string_view keywordText);
// The stored definition that a definition names: "Standard" (any case) the
// standard format of the kind, another stored name its definition; else the
// definition itself.
std::string ResolveDefinition(std::string_view definition, std::string_view standardName);

class FormatBase {
public:
    virtual ~FormatBase() = default;
    virtual bool Parse(std::string_view definition);
    virtual bool GetDefinition(std::string& out) const;
    virtual bool Draw(QPainter& dc, const QRect& rect, int typeCode, const void* value,
                      QPainter* measure) const;
};
