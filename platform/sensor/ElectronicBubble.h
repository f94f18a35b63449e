// The tilt an electronic bubble streams.
#pragma once

#include "platform/sensor/AsyncResult.h"
#include "platform/sensor/Signal.h"

namespace platform::sensor {

class ElectronicBubble {
public:
    virtual ~ElectronicBubble() = default;
    virtual void BeginStartStreamingTiltValues(Completion done) = 0;
    virtual void EndStartStreamingTiltValues(const AsyncResult& result) = 0;
    // Tilt about X and Y, radians.
    Signal<double, double> TiltValuesChanged;
};

} // namespace platform::sensor
