#include "instruments/WebInterface.h"

#include "instruments/CAppareil.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/InstrumentDialogs.h"
#include "instruments/StatusMessages.h"
#include "platform/system/NetworkManager.h"
#include "platform/system/Processes.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kDefaultAccessPoint = "unkown";
constexpr const char* kDefaultAddress = "192.168.10.1";
constexpr const char* kDevicesCall = "Erreur de l'appel nmcli device";
constexpr const char* kNetworksCall = "Erreur de l'appel nmcli device wifi list";
constexpr const char* kJoinCall = "Erreur de l'appel nmcli device wifi connect";
// Time for the interface to come up on the network it joined.
constexpr std::uint32_t kJoinSettleMs = 1000;

std::string StatusText(int status) {
    const std::string text = platform::NmcliStatusText(status);
    return text.empty() ? platform::text::Format("erreur %d", status) : text;
}

// A machine without NetworkManager finds no network and only beeps: its
// absence goes to the report alone.
void Failed(const char* call, int status) {
    if (platform::IsNetworkManagerAbsent(status))
        LinkReport(platform::text::Format("%s : %s\n", call, StatusText(status).c_str()));
    else
        ReportWlanError(call, status);
}

bool Digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string_view> Labels(std::string_view text) {
    std::vector<std::string_view> labels;
    for (std::size_t from = 0;;) {
        const std::size_t dot = text.find('.', from);
        labels.push_back(text.substr(from, dot == std::string_view::npos ? dot : dot - from));
        if (dot == std::string_view::npos) return labels;
        from = dot + 1;
    }
}

} // namespace

XWebInterfaceTarget SplitWebInterface(const std::string& command) {
    const std::size_t bar = command.rfind('|');
    if (bar == std::string::npos) return {kDefaultAccessPoint, kDefaultAddress};
    return {command.substr(0, bar), command.substr(bar + 1)};
}

bool IsWebInterfaceAddress(const std::string& address) {
    if (address.empty() || address.size() > 253) return false;
    const std::vector<std::string_view> labels = Labels(address);
    const bool numeric = address.find_first_not_of("0123456789.") == std::string::npos;
    if (numeric) {
        // Only the four numbers of an IPv4 address: "10.1" or "300.1.1.1" is no address.
        return labels.size() == 4 && std::all_of(labels.begin(), labels.end(), [](std::string_view l) {
                   return Digits(l) && l.size() <= 3 && std::stoi(std::string(l)) <= 255;
               });
    }
    return std::all_of(labels.begin(), labels.end(), [](std::string_view l) {
        const auto allowed = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; };
        return !l.empty() && l.size() <= 63 && l.front() != '-' && l.back() != '-' &&
               std::all_of(l.begin(), l.end(), allowed);
    });
}

std::string WebInterfaceUrl(const std::string& address) {
    return "http://" + address + "/";
}

void ReportWlanError(const char* text, int status) {
    const std::string line =
        platform::text::Format("%s : %s\n", text ? text : "Erreur", StatusText(status).c_str());
    LinkReport(line);
    // The report's level 1: the text also in a box, with OK and Cancel.
    LinkMessage(kMbIconInformation | 1, line);
}

int ListWifiNetworks(std::vector<std::string>& names) {
    names.clear();
    std::vector<std::string> devices;
    if (const int status = platform::ListWifiDevices(devices); status != 0) {
        Failed(kDevicesCall, status);
        return 0;
    }
    for (const std::string& device : devices) {
        std::vector<platform::WifiNetwork> networks;
        if (const int status = platform::ListWifiNetworksOn(device, networks); status != 0) {
            Failed(kNetworksCall, status);
            continue;
        }
        for (const platform::WifiNetwork& network : networks)
            names.push_back(network.ssid);
    }
    return static_cast<int>(names.size());
}

bool ConnectWifiAccessPoint(const std::string& name) {
    std::vector<std::string> devices;
    if (const int status = platform::ListWifiDevices(devices); status != 0) {
        Failed(kDevicesCall, status);
        return false;
    }
    // One join at most, then one more look: an interface on the network
    // ends it, whichever interface it is.
    for (bool joined = false;;) {
        std::string seenBy;
        for (const std::string& device : devices) {
            std::vector<platform::WifiNetwork> networks;
            if (const int status = platform::ListWifiNetworksOn(device, networks); status != 0) {
                Failed(kNetworksCall, status);
                continue;
            }
            const auto it = std::find_if(networks.begin(), networks.end(),
                                         [&](const platform::WifiNetwork& n) { return n.ssid == name; });
            if (it == networks.end()) continue;
            if (it->connected) return true;
            if (seenBy.empty()) seenBy = device;
        }
        if (joined || seenBy.empty()) return false;
        joined = true;
        if (const int status = platform::JoinWifiNetwork(name, seenBy); status != 0)
            LinkReport(platform::text::Format("%s : %s\n", kJoinCall, StatusText(status).c_str()));
        platform::SleepMs(kJoinSettleMs);
    }
}

void OpenReceiverWebInterface(CAppareil& driver) {
    CRecepThreadInfo& link = *driver.m_pRecepInfo;
    std::vector<std::string> names;
    if (ListWifiNetworks(names) == 0) {
        LinkBeep(0);
        return;
    }
    XWebInterfaceTarget target = SplitWebInterface(link.CMDWebInterface);
    if (!RunWebInterfaceDialog(driver, names, target.accessPoint, target.address)) return;
    target.address = std::string(platform::text::Trim(target.address));
    if (!IsWebInterfaceAddress(target.address)) {
        LinkMessage(kMbIconInformation, FillMessage("Adresse du service Web invalide: %s", {target.address}));
        return;
    }
    // Kept before the join is tried, so that a failed join proposes them again.
    link.CMDWebInterface = target.accessPoint + "|" + target.address;
    link.WritePilotFile();
    if (!ConnectWifiAccessPoint(target.accessPoint)) {
        LinkMessage(
            kMbIconInformation,
            FillMessage("Échec de connexion à l'interface %s, essayez manuellement", {target.accessPoint}));
        return;
    }
    const std::string url = WebInterfaceUrl(target.address);
    if (!platform::OpenWithAssociatedProgram(url))
        LinkReport(platform::text::Format("Impossible d'ouvrir le navigateur sur %s\n", url.c_str()));
}
