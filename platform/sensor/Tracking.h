// The continuous measurement of a moving target.
#pragma once

#include "platform/sensor/AsyncResult.h"
#include "platform/sensor/Observations.h"
#include "platform/sensor/Signal.h"

#include <memory>

namespace platform::sensor {

// Starting and stopping are each split into a Begin call that takes a completion and an End call
// that takes its result; observations arrive separately through the signal, as shared read-only
// objects.
class Tracking {
public:
    virtual ~Tracking() = default;
    virtual void BeginStartTracking(Completion done) = 0;
    virtual void EndStartTracking(const AsyncResult& result) = 0;
    virtual void BeginStopTracking(Completion done) = 0;
    virtual void EndStopTracking(const AsyncResult& result) = 0;
    Signal<std::shared_ptr<const Observations>> NewTrackingObservations;
};

} // namespace platform::sensor
