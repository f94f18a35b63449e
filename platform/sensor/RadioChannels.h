// The channels a receiver's internal radio hears.
#pragma once

#include <vector>

namespace platform::sensor {

struct RadioChannel {
    int id = 0;
    double frequency = 0; // MHz
    bool busy = false;
};
class RadioChannels {
public:
    virtual ~RadioChannels() = default;
    virtual std::vector<RadioChannel> ScanForChannels() = 0;
};

} // namespace platform::sensor
