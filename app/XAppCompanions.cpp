/*
 * Starts the companion programs and opens a web page whose address is stored in the settings. Each
 * of these actions returns true on success and otherwise shows a message itself, so callers need
 * not report the failure. The page goes through a replaceable opener, after its server has been
 * worked out of the address and found reachable.
 */
#include "app/XAppCompanions.h"

#include "platform/system/Processes.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsStore.h"
#include "ui/XMessageBox.h"

#include <cstdlib>

namespace {

constexpr unsigned kMbInformation = 64;

// Returned by reference so that SetPageOpener can replace the one shared opener, which is created
// at first use.
XPageOpener& PageOpener() {
    static XPageOpener opener = [](const std::string& address) {
        return platform::OpenWithAssociatedProgram(address);
    };
    return opener;
}

} // namespace

bool StartImbrosia() {
    // An instance already running counts as success and no second one is started.
    if (platform::FindProcessId("Imbrosia") != 0) return true;
    std::string folder;
    if (ReadKeyString("Software\\Quorvane\\Imbrosia\\PathName", folder, 1024, "EMPTY",
                      settings::kCurrentUser)) {
        if (!folder.empty() && folder.back() != '/') folder += '/';
        if (platform::StartProgram(folder + "Imbrosia", {}) != 0) return true;
    }
    XMessageBox(
        kMbInformation, "%s",
        "Impossible de lancer Imbrosia: vérifiez la présence de Imbrosia dans le répertoire de Kestrane "
        "ou lancez Imbrosia manuellement");
    return false;
}

bool StartRemoteSupport() {
    const std::string folder = GetModulePath();
    if (!folder.empty() && platform::StartProgram(folder + "AnyDesk", {}) != 0) return true;
    // Said, so that the user does not wait for a support that never comes.
    XMessageBox(kMbInformation, "%s", "Impossible de lancer la maintenance à distance");
    return false;
}

// Splits an address into host and port: "name:8080/page" gives "name" and 8080. Without a port it
// is 80 for http and 443 otherwise. On failure host is left alone, though port may have changed.
bool AddressServer(std::string_view address, std::string& host, int& port) {
    port = 443;
    std::string_view rest = address;
    if (const auto scheme = rest.find("://"); scheme != std::string_view::npos) {
        if (rest.substr(0, scheme) == "http") port = 80;
        rest = rest.substr(scheme + 3);
    }
    // The path is cut off first, so that an "@" or ":" in it is not taken for user information or
    // a port.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    // A bracketed IPv6 host keeps its colons.
    std::string_view name = rest, portText;
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        if (close == std::string_view::npos) return false;
        name = rest.substr(1, close - 1);
        if (close + 1 < rest.size() && rest[close + 1] == ':') portText = rest.substr(close + 2);
    } else if (const auto colon = rest.rfind(':'); colon != std::string_view::npos) {
        name = rest.substr(0, colon);
        portText = rest.substr(colon + 1);
    }
    if (!portText.empty()) {
        int n = 0;
        for (char c : portText) {
            // Testing n before it grows keeps it from overflowing on long digit strings: 999999 is
            // refused at its sixth digit, while 99999 passes the loop and fails the range test
            // below.
            if (c < '0' || c > '9' || n > 65535) return false;
            n = n * 10 + (c - '0');
        }
        if (n <= 0 || n > 65535) return false;
        port = n;
    }
    if (name.empty()) return false;
    host = std::string(name);
    return true;
}

bool OpenMakerPage(const char* setting) {
    std::string address, host;
    int port = 0;
    // Each step needs the one before it, and an empty opener is tested before it is called.
    // Whichever step fails, the user gets the same message.
    if (ReadKeyString(setting, address, 2048, "", settings::kCurrentUser) &&
        AddressServer(address, host, port) && IsInternetConnected(host, port) && PageOpener() &&
        PageOpener()(address))
        return true;
    XMessageBox(kMbInformation, "%s",
                "Le site QUORVANE n'est pas disponible - vérifiez votre connexion internet");
    return false;
}

XPageOpener SetPageOpener(XPageOpener opener) {
    // The previous opener is handed back so that the caller can restore it later.
    XPageOpener previous = std::move(PageOpener());
    PageOpener() = std::move(opener);
    return previous;
}
