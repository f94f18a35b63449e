// A robotic station driven by hand: it turns in a preset direction until
// told to stop.
#pragma once

#include "platform/sensor/Servo.h"

namespace platform::sensor {

class Joystick {
public:
    virtual ~Joystick() = default;
    virtual double MaximumSpeed() = 0; // rad/s
    virtual void StartJoystick(const TurnParameter& turn) = 0;
    virtual void StopJoystick() = 0;
};

} // namespace platform::sensor
