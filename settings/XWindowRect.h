// A window rectangle in screen pixels, as the settings keep window places.
#pragma once

#include <cstdint>

struct XWindowRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool operator==(const XWindowRect&) const = default;
};
