#include "platform/sensor/SensorRegistry.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

namespace platform::sensor {
namespace {

std::string Folded(std::string_view name) {
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::mutex g_mutex;
std::map<std::string, DriverFactory>& Factories() {
    static std::map<std::string, DriverFactory> factories;
    return factories;
}

} // namespace

void RegisterDriver(const std::string& name, DriverFactory factory) {
    std::lock_guard lock(g_mutex);
    if (factory)
        Factories()[Folded(name)] = std::move(factory);
    else
        Factories().erase(Folded(name));
}

bool IsBareDriverName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::unique_ptr<Driver> CreateDriver(const std::string& name) {
    if (!IsBareDriverName(name)) throw SensorError(ErrorKind::Driver, "Nom de driver invalide: " + name);
    DriverFactory factory;
    {
        std::lock_guard lock(g_mutex);
        const auto found = Factories().find(Folded(name));
        if (found != Factories().end()) factory = found->second;
    }
    if (!factory) throw SensorError(ErrorKind::Driver, "Driver non disponible: " + name);
    auto driver = factory();
    if (!driver) throw SensorError(ErrorKind::Driver, "Driver non disponible: " + name);
    return driver;
}

} // namespace platform::sensor
