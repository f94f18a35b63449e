// Text conversions at the program's boundaries.
//
// Program texts are UTF-8. Files, archives and links that are 8-bit by
// definition hold Windows-1252; these functions convert at that edge. Numbers
// always travel with "." as the decimal separator, whatever the process locale.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

namespace platform::text {

// Windows-1252 bytes to UTF-8. Every byte maps to a character (the five
// bytes that Windows-1252 leaves undefined map to the C1 controls of the
// same value, as the system conversion does), so the round trip is lossless.
std::string FromCp1252(std::string_view bytes);

// Bytes of a Windows code page (874, 932, 936, 949, 950, 1250 to 1258) to
// UTF-8, through the system's converter. Windows-1252 for any other code
// page; a byte sequence the code page does not define is taken as
// Windows-1252 too, so nothing is lost.
std::string FromCodePage(std::string_view bytes, int codePage);
// Whether FromCodePage knows that code page (any other reads as Windows-1252).
bool KnownCodePage(int codePage);

// UTF-8 to Windows-1252. A character the code page lacks becomes "?"; the
// count of such characters is added to *unmapped when given. Malformed UTF-8
// bytes are taken as Windows-1252 bytes of their own.
std::string ToCp1252(std::string_view utf8, int* unmapped = nullptr);

// Only 7-bit bytes: the text is the same in UTF-8 and in Windows-1252, and
// crosses the boundary unconverted.
bool IsAscii(std::string_view bytes);

// The Windows-1252 byte of one Unicode code point, or -1 when it has none.
int Cp1252FromCodePoint(char32_t cp);
char32_t CodePointFromCp1252(unsigned char byte);

// Decodes one code point from UTF-8 at pos and advances pos. A malformed
// sequence yields its first byte as a Windows-1252 character.
char32_t NextCodePoint(std::string_view utf8, size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);

// Length of a UTF-8 text in characters (what an 8-bit buffer must hold).
size_t CharCount(std::string_view utf8);

// printf-style formatting into a string, under the C locale for numbers.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* fmt, va_list args);

// Number to text under the C locale, as the settings store writes them.
std::string FromInt(long value);                        // "%ld"
std::string FromDouble(double value, int decimals = 6); // "%.<decimals>lf"

// Text to number the way atof/atol read: leading blanks skipped, reading stops
// at the first character that cannot continue the number, 0 when none does.
// The decimal separator is "." whatever the locale: "12,5" reads 12.
double ToDouble(std::string_view text);
long ToLong(std::string_view text);

// Blanks (space, tab, CR, LF) removed at both ends.
std::string_view Trim(std::string_view text);

// "\n", "\t" and "\\" to a line feed, a tab and a backslash; any other
// escaped character stands for itself. The form of the string-table files.
std::string UnescapeBackslashes(std::string_view text);

// Case folding of ASCII letters only, as key names compare.
bool EqualsNoCase(std::string_view a, std::string_view b);

} // namespace platform::text
