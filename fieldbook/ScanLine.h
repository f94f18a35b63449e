// Reads the items of a text line the way the C scanf family does, under the C
// locale whatever the process locale: the text lines of the field book and of
// the stations are read with their historical scanf formats.
#pragma once

#include <string>
#include <string_view>

// A text item ("%s") lands in a buffer as long as the line, so no item can
// overrun it. The result is the number of items converted (scanf's count,
// 0 rather than EOF for an empty line).
int ScanLine(std::string_view line, const char* format, ...) __attribute__((format(scanf, 2, 3)));

// A buffer for one "%s" item of the given line.
class ScanBuffer {
public:
    explicit ScanBuffer(std::string_view line) : m_text(line.size() + 1, '\0') {}
    char* data() { return m_text.data(); }
    std::string str() const { return std::string(m_text.c_str()); }

private:
    std::string m_text;
};
