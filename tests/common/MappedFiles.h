// Whether this process has mapped a file whose path holds a text (a shared
// library, a plugin folder): what the tests of loading on first use ask.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace kst::test {

inline bool Mapped(const char* part) {
    std::ifstream maps("/proc/self/maps");
    const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    return text.find(part) != std::string::npos;
}

} // namespace kst::test
