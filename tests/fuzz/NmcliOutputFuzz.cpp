// What nmcli prints, from any bytes: read as an interface listing and as a
// network listing. A field never holds the separator it was cut at unless
// escaped, and a network is listed once.
#include "platform/system/NetworkManager.h"

#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& device : platform::ReadWifiDevices(text))
        if (device.empty() || device.find('\n') != std::string::npos) __builtin_trap();
    std::set<std::string> seen;
    for (const platform::WifiNetwork& network : platform::ReadWifiNetworks(text))
        if (!seen.insert(network.ssid).second || network.ssid.find('\n') != std::string::npos)
            __builtin_trap();
    const auto fields = platform::SplitTerseLine(text);
    std::size_t length = 0;
    for (const std::string& f : fields)
        length += f.size();
    if (fields.empty() || length > text.size()) __builtin_trap();
    return 0;
}
