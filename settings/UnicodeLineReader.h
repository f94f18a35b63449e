// Lines of a UTF-16 little-endian text file (the ".reg" files), one at a time.
#pragma once

#include <istream>
#include <string>

// Reads the next line, without its terminator, as a program text: each 16-bit
// unit becomes one character of Windows-1252 ("?" for one the code page lacks,
// and for each half of a surrogate pair). A line feed, or a carriage return
// and a line feed, ends the line; any other carriage return is a character of
// the line, and lines of any length come whole. False only when the end of
// the file comes before any character of the line; other read errors throw.
bool ReadUnicodeLine(std::istream& in, std::string& line);
