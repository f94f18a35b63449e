// The sensor back-ends of the process, by driver name. A driver file names
// the back-end it wants; nothing is loaded from disk, so a driver file can
// only choose among what the program registered.
#pragma once

#include "platform/sensor/Sensor.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform::sensor {

using DriverFactory = std::function<std::unique_ptr<Driver>()>;

// A null factory removes the name.
void RegisterDriver(const std::string& name, DriverFactory factory);
// A bare file name: not empty, no folder separator, not "." or "..".
bool IsBareDriverName(std::string_view name);
// The driver of that name (case ignored); SensorError of kind Driver for a
// name that is not bare or not registered.
std::unique_ptr<Driver> CreateDriver(const std::string& name);

} // namespace platform::sensor
