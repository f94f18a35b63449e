// The inertial unit of a receiver.
#pragma once

namespace platform::sensor {

class InertialNavigation {
public:
    virtual ~InertialNavigation() = default;
    virtual void SetMode(int mode) = 0;
    // 3 when the unit failed.
    virtual int State() = 0;
};

} // namespace platform::sensor
