// The line of a group code in a text DXF file, shared by the text writer and
// the binary reader that turns a binary file back into text.
#pragma once

#include <charconv>
#include <string>

namespace platform::drawing {

// Group codes are right-aligned in three columns, as most writers do.
inline void AppendDxfCodeLine(std::string& out, int code) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, code);
    for (int pad = 3 - int(r.ptr - buf); pad > 0; --pad)
        out.push_back(' ');
    out.append(buf, r.ptr);
    out.push_back('\n');
}

} // namespace platform::drawing
