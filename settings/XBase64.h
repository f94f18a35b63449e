// The Base64 coder of RFC 4648 (standard alphabet, '=' padding).
//
// Each call replaces the coder's buffer with its result, which stays valid
// until the next call or the coder's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class XBase64 {
public:
    // The NUL-terminated Base64 text of the data; a length of 0 takes the
    // data as a NUL-terminated text.
    const char* Encode(const void* data, std::size_t length);
    // The decoded bytes, their count in *length. Line ends are skipped; any
    // other character outside the alphabet, misplaced padding or a text that
    // does not end on a whole group gives a count of 0, never a partial
    // result. The buffer holds a NUL after the bytes.
    const std::uint8_t* Decode(const char* text, std::size_t* length);

private:
    std::vector<std::uint8_t> m_buffer;
};
