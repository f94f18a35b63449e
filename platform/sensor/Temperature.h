// The air temperature the instrument reads.
#pragma once

namespace platform::sensor {

class Temperature {
public:
    virtual ~Temperature() = default;
    virtual double Read() = 0; // °C
};

} // namespace platform::sensor
