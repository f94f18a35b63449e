// What the instrument says of itself: firmware, model, service record.
#pragma once

#include <optional>
#include <string>

namespace platform::sensor {

struct SensorProperties {
    std::string firmware, model, name, serialNumber;
};
struct ServiceInfo {
    std::string nextServiceDate, runTime, runTimeLeft;
    bool serviceRequired = false;
};
class Properties {
public:
    virtual ~Properties() = default;
    virtual SensorProperties Read() = 0;
    // Empty when the instrument keeps no service record.
    virtual std::optional<ServiceInfo> ReadServiceInfo() = 0;
};

} // namespace platform::sensor
