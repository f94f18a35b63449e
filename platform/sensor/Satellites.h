// The satellites a receiver tracks, streamed.
#pragma once

#include "platform/sensor/AsyncResult.h"
#include "platform/sensor/Signal.h"

#include <vector>

namespace platform::sensor {

struct SatelliteInfo {
    int number = 0;
    int type = 0; // 2 GLONASS
    bool enabled = false;
    double azimuth = 0, elevation = 0; // degrees
    double snr1 = 0, snr2 = 0;
    bool used = false;
};
class Satellites {
public:
    virtual ~Satellites() = default;
    virtual void BeginStartSatelliteStreaming(Completion done) = 0;
    virtual void EndStartSatelliteStreaming(const AsyncResult& result) = 0;
    Signal<std::vector<SatelliteInfo>> SatellitesUpdate;
};

} // namespace platform::sensor
