// The cameras of a station, by number.
#pragma once

#include "platform/sensor/Camera.h"

#include <vector>

namespace platform::sensor {

class Vision {
public:
    virtual ~Vision() = default;
    // The instrument's camera numbers (0 the overview camera, 3 the
    // strongest telescope camera).
    virtual std::vector<int> Cameras() = 0;
    // Null for a number the instrument lacks.
    virtual Camera* GetCamera(int number) = 0;
};

} // namespace platform::sensor
