// Where the instrument takes its power from, and how much is left.
#pragma once

#include "platform/sensor/Signal.h"

namespace platform::sensor {

struct PowerSource {
    enum Kind { Battery, External, RadioBattery } kind = Battery;
    int level = 0;
};
class Power {
public:
    virtual ~Power() = default;
    virtual PowerSource CurrentPowerSource() = 0;
    Signal<PowerSource> CurrentPowerSourceChanged;
};

} // namespace platform::sensor
