// How long a station follows a target it lost.
#pragma once

namespace platform::sensor {

struct FollowTime {
    double value = 0, minimum = 0, maximum = 0;
};
class TargetAiming {
public:
    virtual ~TargetAiming() = default;
    virtual bool SupportsParameter(int kind) = 0;
    virtual FollowTime GetLostTargetFollowTime() = 0;
    virtual void SetLostTargetFollowTime(double value) = 0;
};

} // namespace platform::sensor
