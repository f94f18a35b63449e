// One measurement of angles and distance.
#pragma once

#include "platform/sensor/AsyncResult.h"
#include "platform/sensor/Observations.h"

#include <memory>
#include <optional>

namespace platform::sensor {

struct PrecisionLimits {
    double minimum = 0, maximum = 0;
};
struct MeasurementSettings {
    int mode = 1;
    // The distance standard deviation (parameter kind 0), when set.
    std::optional<double> standardDeviation;
};

class Measurement {
public:
    virtual ~Measurement() = default;
    virtual PrecisionLimits DistancePrecisionLimits() = 0;
    virtual void BeginMeasure(const MeasurementSettings& settings, Completion done) = 0;
    virtual std::shared_ptr<const Observations> EndMeasure(const AsyncResult& result) = 0;
    virtual void BeginCancelMeasure(Completion done) = 0;
    virtual void EndCancelMeasure(const AsyncResult& result) = 0;
};

} // namespace platform::sensor
