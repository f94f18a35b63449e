// The French names of the sixteen standard colours that colour fields show,
// and the eight colour words of the display formats, both from the string
// table. Kept beside the formats, which need the words without the dialog kit.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kColourNameCount = 16;
inline constexpr unsigned kFormatColourCount = 8;

// The sixteen standard colours, RGB with red in the low byte, in the order
// of their names.
extern const std::uint32_t kStandardColours[kColourNameCount];

// Loads the sixteen names and the eight words (again after a translation
// table is loaded). The start-up calls it before any format is parsed; the
// first use of either table loads them too. Returns true.
bool LoadColourNames();
// Name of index 0 to 15; "" outside.
const std::string& GetColourName(int index);
// Word of a format colour code 1 to 8 ("Noir" ... "Blanc"); "" outside.
const std::string& FormatColourWord(unsigned code);
