// The records the CHC library's item readers fill, only the fields the program
// reads: those of the GNSS messages (group 1).
#pragma once

#include <cstddef>
#include <cstdint>

struct ChcEBubbleInfo {
    std::int32_t status = -1;
    std::int32_t angles[3] = {}; // arc seconds
    std::int32_t sensorState = 0;
};
struct ChcIOEnable {
    bool radio = false, network = false, serial = false;
};
struct ChcBaseParams {
    std::int32_t stationMode = 0, outputIO = 0, differentialData = 0, elevationMask = 0, pdopMask = 0;
    double latitude = 0, longitude = 0, height = 0;
    std::int32_t baudRate = 0, frequency = 0;
};
struct ChcIOData {
    static constexpr std::size_t kFlags = 43;
    std::uint32_t outputPort = 0;
    std::uint8_t flags[kFlags] = {};
};
struct ChcNmeaOutput {
    std::int32_t type = 0, frequency = 0;
};
