// The positions a GNSS receiver streams.
#pragma once

#include "platform/sensor/AsyncResult.h"
#include "platform/sensor/Observations.h"
#include "platform/sensor/Signal.h"

#include <memory>
#include <optional>

namespace platform::sensor {

class Positioning {
public:
    virtual ~Positioning() = default;
    virtual void BeginStartPositioning(Completion done) = 0;
    virtual void EndStartPositioning(const AsyncResult& result) = 0;
    // The height of an antenna of the receiver; empty without antennas.
    virtual std::optional<double> AntennaHeight(int index) = 0;
    Signal<std::shared_ptr<const Observations>> NewPositioningObservations;
};

} // namespace platform::sensor
