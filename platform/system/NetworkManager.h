// The wireless networks of the machine, through NetworkManager's command-line
// client nmcli (package network-manager).
//
// nmcli is always started from an argument vector, never through a shell, in
// the C locale so that its terse fields are not translated; what it prints
// is read with the bounded readers below, which take any bytes. Each call
// waits for nmcli within a time limit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One wireless network seen by an interface, and whether the interface is
// on it now.
struct WifiNetwork {
    std::string ssid;
    bool connected = false;
    bool operator==(const WifiNetwork&) const = default;
};

// The results of the calls: nmcli's exit status (0 success), or one of these.
inline constexpr int kNmcliNotStarted = -1; // nmcli is not installed or could not run
inline constexpr int kNmcliTimedOut = -2;   // nmcli did not end within the limit (it is then ended)
inline constexpr int kNmcliFailed = -3;     // nmcli ended by a signal

// The wireless interfaces ("wlan0"), from "nmcli -t -f DEVICE,TYPE device".
int ListWifiDevices(std::vector<std::string>& devices);
// The networks an interface sees, from "nmcli -t -f ACTIVE,SSID device wifi
// list ifname <device>"; each network once, however many of its access
// points are in range, in nmcli's order.
int ListWifiNetworksOn(const std::string& device, std::vector<WifiNetwork>& networks);
// Joins the network of that name on that interface ("nmcli device wifi
// connect <name> ifname <device>").
int JoinWifiNetwork(const std::string& ssid, const std::string& device);
// What an exit status of nmcli means, in French; empty for a status that
// has no meaning of its own.
std::string NmcliStatusText(int status);
// Whether the status says NetworkManager cannot be reached at all (nmcli
// missing, or the service not running).
bool IsNetworkManagerAbsent(int status);

// The readers of nmcli's terse output. A line is cut at its colons, "\:"
// standing for a colon and "\\" for a backslash inside a field.
std::vector<std::string> SplitTerseLine(std::string_view line);
// The devices of type "wifi" of DEVICE,TYPE lines.
std::vector<std::string> ReadWifiDevices(std::string_view output);
// The networks of ACTIVE,SSID lines, each SSID once (connected when any of
// its lines is active); lines of another form are skipped.
std::vector<WifiNetwork> ReadWifiNetworks(std::string_view output);

} // namespace platform
