// The line of a group code in a text DXF file, shared by the text writer and
// the binary reader that turns a binary file back into text.
#pragma once

#include <charconv>
#include <string>

namespace platform::drawing {

// Group codes are right-aligned in three columns, as most writers do.
// Writes the line at out (at most 13 characters) and returns its end.
inline char* DxfCodeLine(char* out, int code) {
    // Nearly every code has three digits at most.
    if (code >= 0 && code < 1000) {
        out[0] = code >= 100 ? char('0' + code / 100) : ' ';
        out[1] = code >= 10 ? char('0' + code / 10 % 10) : ' ';
        out[2] = char('0' + code % 10);
        out[3] = '\n';
        return out + 4;
    }
    char buf[12];
    auto r = std::to_chars(buf, buf + sizeof buf, code);
    for (int pad = 3 - int(r.ptr - buf); pad > 0; --pad)
        *out++ = ' ';
    for (const char* c = buf; c != r.ptr; ++c)
        *out++ = *c;
    *out++ = '\n';
    return out;
}

// The same at the end of a text, in one piece: millions of them make a file.
inline void AppendDxfCodeLine(std::string& out, int code) {
    char line[16];
    out.append(line, DxfCodeLine(line, code));
}

} // namespace platform::drawing
