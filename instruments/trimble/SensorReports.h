// The records a sensor-library link posts with its information message.
// Each post carries a copy of its own, made with new: the handler of the
// message takes it over (and deletes it), so a second report never
// overwrites one the view has not read yet.
#pragma once

#include <cstdint>
#include <string>

// What a failed operation of the instrument reported (information code 14).
struct CSensorStatut {
    std::int32_t code = 0;
    std::string message;
};

// The instrument's description (information code 23).
struct GenericSensorProperties {
    std::string firmware, model, name, serialNumber;
    std::string nextServiceDate, runTime, runTimeLeft;
    std::uint8_t serviceRequired = 0;
};
