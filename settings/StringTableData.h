// The program's own string table, compiled from settings/strings/*.txt.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kst::strings {

struct StringEntry {
    std::uint32_t id;
    const char* text; // UTF-8
};

// Sorted by id.
extern const StringEntry kOwnTable[];
extern const std::size_t kOwnTableSize;

} // namespace kst::strings
