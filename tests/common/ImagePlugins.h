// Whether this process has mapped one of Qt's image-format plugins.
#pragma once

#include <fstream>
#include <string>

namespace kst::test {

inline bool ImagePluginsLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/imageformats/") != std::string::npos) return true;
    return false;
}

} // namespace kst::test
