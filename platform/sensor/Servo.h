// The motors of a robotic station.
#pragma once

namespace platform::sensor {

struct TurnParameter {
    int kind = 0; // 0 both angles, 1 a preset direction, 2 vertical angle only
    double horizontal = 0, vertical = 0;
    int direction = 0; // preset: 0 up, then clockwise by eighths to 7 up-left
    double speed = 0;  // rad/s, for a preset direction
};
class Servo {
public:
    virtual ~Servo() = default;
    virtual void TurnTo(const TurnParameter& parameter) = 0;
    virtual void CancelTurnTo() = 0;
};

} // namespace platform::sensor
