// The records the CHC library's item readers fill, only the fields the program
// reads: those of the radio and network messages (group 4).
#pragma once

#include <cstdint>
#include <string>

struct ChcRadioChannel {
    float frequency = 0;
    std::int32_t property = 0;
};
struct ChcCorsInfo {
    std::string user, password, source;
};
struct ChcGprsInfo {
    std::int32_t protocol = 0;
    std::uint16_t port = 0;
    bool canUseDomain = false;
    std::string address, baseId;
};
