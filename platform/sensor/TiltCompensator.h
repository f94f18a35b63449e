// A total station's tilt compensator and the tilt it reads.
#pragma once

#include "platform/sensor/Signal.h"

namespace platform::sensor {

struct TiltReading {
    double trunnion = 0, sighting = 0; // radians
    int state = 0;                     // 0 levelled
};
class TiltCompensator {
public:
    virtual ~TiltCompensator() = default;
    virtual bool IsCompensatorEnabled() = 0;
    virtual void SetCompensatorEnabled(bool enabled) = 0;
    virtual TiltReading ReadTilt() = 0;
    virtual void StartStreamingTiltValues() = 0;
    virtual void StopStreamingTiltValues() = 0;
    Signal<TiltReading> TiltChanged;
};

} // namespace platform::sensor
