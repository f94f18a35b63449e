// The angles a station reads between measurements.
#pragma once

#include "platform/sensor/Observations.h"

#include <optional>

namespace platform::sensor {

class IdleAngles {
public:
    virtual ~IdleAngles() = default;
    virtual std::optional<Angles> GetIdleAngles() = 0;
};

} // namespace platform::sensor
