// A session bus of the test's own (dbus-daemon) and a monitor of the dock
// button's launcher-entry signals on it (dbus-monitor), as a dock reads them.
#pragma once

#include "platform/system/Processes.h"
#include "tests/common/PeerCommand.h"

#include <csignal>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kst::test {

class SessionBus {
public:
    // Starts the bus and the monitor and points DBUS_SESSION_BUS_ADDRESS at
    // the bus; Ok() tells whether both run.
    explicit SessionBus(const std::filesystem::path& folder) : m_output(folder / "moniteur.txt") {
        if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) m_saved = old;
        const PeerResult r = RunCommand("dbus-daemon --session --fork --print-address=1 --print-pid=1");
        std::istringstream lines(r.output);
        std::string pid;
        if (r.status != 0 || !std::getline(lines, m_address) || !std::getline(lines, pid)) return;
        m_daemon = static_cast<pid_t>(std::atoi(pid.c_str()));
        setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
        m_monitor = platform::StartProgram(
            "/bin/sh", {"-c", "exec dbus-monitor --address '" + m_address +
                                  "' \"type='signal',interface='com.canonical.Unity.LauncherEntry'\" > '" +
                                  m_output.string() + "'"});
        // The monitor says it is there with its first signal of the bus.
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             std::chrono::steady_clock::now() < end && Text().empty();)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~SessionBus() {
        if (m_monitor > 0) ::kill(m_monitor, SIGTERM);
        if (m_daemon > 0) ::kill(m_daemon, SIGTERM);
        if (m_saved)
            setenv("DBUS_SESSION_BUS_ADDRESS", m_saved->c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    bool Ok() const { return m_daemon > 0 && m_monitor > 0 && !Text().empty(); }
    const std::string& Address() const { return m_address; }

    std::string Text() const {
        std::ifstream in(m_output);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Each "Update" signal seen: its desktop entry and its properties as
    // dbus-monitor prints their values ("double 0.1", "boolean true").
    struct Update {
        std::string entry;
        std::map<std::string, std::string> properties;
    };
    std::vector<Update> Updates() const {
        std::vector<Update> updates;
        std::istringstream lines(Text());
        std::string line, key;
        bool inUpdate = false;
        while (std::getline(lines, line)) {
            if (line.rfind("signal ", 0) == 0) {
                inUpdate = line.find("member=Update") != std::string::npos;
                if (inUpdate) updates.emplace_back();
                key.clear();
                continue;
            }
            if (!inUpdate) continue;
            const std::size_t s = line.find("string \"");
            const std::size_t v = line.find("variant");
            if (v != std::string::npos) {
                std::string value = line.substr(v + 7);
                value.erase(0, value.find_first_not_of(' '));
                updates.back().properties[key] = value;
            } else if (s != std::string::npos) {
                const std::string text = line.substr(s + 8, line.rfind('"') - s - 8);
                if (updates.back().entry.empty())
                    updates.back().entry = text;
                else
                    key = text;
            }
        }
        return updates;
    }

    // Waits until at least count updates were seen.
    std::vector<Update> WaitForUpdates(std::size_t count) const {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             std::chrono::steady_clock::now() < end && Updates().size() < count;)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Updates();
    }

    // The number of connections the bus has now.
    std::size_t Connections() const {
        const PeerResult r = RunCommand("dbus-send --address='" + m_address +
                                        "' --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                                        "org.freedesktop.DBus.ListNames");
        std::size_t n = 0;
        for (std::size_t at = r.output.find("string \":"); at != std::string::npos;
             at = r.output.find("string \":", at + 1))
            ++n;
        return n;
    }

private:
    std::filesystem::path m_output;
    std::string m_address;
    std::optional<std::string> m_saved;
    pid_t m_daemon = 0;
    pid_t m_monitor = 0;
};

} // namespace kst::test
