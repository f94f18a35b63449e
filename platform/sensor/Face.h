// The change of face of a station.
#pragma once

#include "platform/sensor/AsyncResult.h"

namespace platform::sensor {

class Face {
public:
    virtual ~Face() = default;
    virtual void BeginChangeFace(Completion done) = 0;
    // The face now in use: 1 or 2.
    virtual int EndChangeFace(const AsyncResult& result) = 0;
};

} // namespace platform::sensor
