// One command the CHC receiver library built, as the bytes to write: up to
// 516 of them.
#pragma once

#include <cstddef>
#include <string>

struct CHC_tagCMD {
    static constexpr std::size_t kMaxBytes = 516;
    std::string bytes;
};
