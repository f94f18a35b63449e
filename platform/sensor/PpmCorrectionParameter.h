// What the atmospheric correction of distances needs of the instrument.
#pragma once

namespace platform::sensor {

class PpmCorrectionParameter {
public:
    virtual ~PpmCorrectionParameter() = default;
    virtual double CarrierWaveLength() = 0;
    virtual double RefractiveIndex() = 0;
};

} // namespace platform::sensor
