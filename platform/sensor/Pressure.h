// The air pressure the instrument reads.
#pragma once

namespace platform::sensor {

class Pressure {
public:
    virtual ~Pressure() = default;
    virtual double Read() = 0; // mbar
};

} // namespace platform::sensor
