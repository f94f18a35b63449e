// The compensator calibration some stations run when they connect.
#pragma once

#include "platform/sensor/AsyncResult.h"
#include "platform/sensor/Signal.h"

namespace platform::sensor {

class Calibration {
public:
    virtual ~Calibration() = default;
    virtual void BeginRunCalibration(Completion done) = 0;
    virtual void EndRunCalibration(const AsyncResult& result) = 0;
    virtual void ConfirmStep() = 0;
    Signal<int> StepChanged;
};

} // namespace platform::sensor
