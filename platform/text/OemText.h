// The DOS code page of French installations (850) at the boundary of the
// files that ask for it, beside Windows-1252: every one of its 256 bytes is a
// character of its own, so a text read from it and written back gives the
// same bytes.
#pragma once

#include <string>
#include <string_view>

namespace platform::text {

// Code page 850 bytes to UTF-8. Bytes below 0x80 are ASCII (the controls stay
// controls, as the system converters take them).
std::string FromCp850(std::string_view bytes);
// UTF-8 to code page 850. A character the code page lacks becomes "?", counted
// in *unmapped when given; malformed UTF-8 bytes are taken as Windows-1252.
std::string ToCp850(std::string_view utf8, int* unmapped = nullptr);
// The code point of one byte, and the byte of one code point (-1 when none).
char32_t CodePointFromCp850(unsigned char byte);
int Cp850FromCodePoint(char32_t cp);

} // namespace platform::text
