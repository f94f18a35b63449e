/*
 * Runs nmcli as a child process and turns its terse output into devices and networks. The public
 * calls hand an argument list to RunNmcli, which blocks the calling thread while nmcli runs and
 * gives back its text and a status. The two list calls read the text only when the status is 0 and
 * otherwise leave the caller's list empty. One int carries nmcli's exit code or a negative number
 * for a failure in running it, and NmcliStatusText and IsNetworkManagerAbsent take either kind.
 */
#include "platform/system/NetworkManager.h"

#include "platform/system/Processes.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

using namespace std::chrono_literals;

// nmcli lists in well under a second; a join may wait for the network's
// authentication, which NetworkManager bounds by 90 s itself.
constexpr auto kListLimit = 30s;
constexpr auto kJoinLimit = 120s;
// More than any list of networks nmcli prints.
constexpr std::size_t kMaxOutput = 1 << 20;

// The environment of nmcli: the caller's, in the C locale.
std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view v(*e);
        // The caller's LC_ALL is taken out rather than left beside the new one, since with two
        // entries of one name the program may read the first.
        if (v.rfind("LC_ALL=", 0) == 0 || v.rfind("LANGUAGE=", 0) == 0) continue;
        env.emplace_back(v);
    }
    env.emplace_back("LC_ALL=C");
    return env;
}

// Turns the child's end into a result. With ended true, status comes from a waitpid that has
// already collected the child, and a second wait would fail; with ended false, the wait is made
// here and goes on through interrupting signals.
int Collect(pid_t pid, bool ended, int status) {
    if (!ended) {
        while (waitpid(pid, &status, 0) < 0)
            if (errno != EINTR) return kNmcliFailed;
    }
    // A child ended by a signal has no exit code to read. Exit codes lie between 0 and 255, so
    // they cannot collide with the negative results.
    if (!WIFEXITED(status)) return kNmcliFailed;
    // posix_spawnp reports a program it cannot execute as exit 127.
    return WEXITSTATUS(status) == 127 ? kNmcliNotStarted : WEXITSTATUS(status);
}

// Runs nmcli with the arguments; what it writes on its standard output goes
// into output (at most kMaxOutput bytes), its errors are dropped.
int RunNmcli(const std::vector<std::string>& arguments, std::chrono::milliseconds limit,
             std::string& output) {
    output.clear();
    int pipeFds[2];
    // Close-on-exec keeps both ends out of programs that other threads start meanwhile: a write
    // end left open in one of them would hold back the end of output. The copy that adddup2 makes
    // for the child does not carry the flag.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return kNmcliNotStarted;
    static const std::string program = "nmcli";
    std::vector<char*> argv = ArgumentVector(program, arguments);
    std::vector<std::string> env = ChildEnvironment();
    std::vector<char*> envp;
    // The pointers lead into the strings of env, which must stay unchanged until the spawn is
    // done.
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // This process's own write end has to go before the reading starts; while it is open, read
    // would wait instead of reporting the end of output.
    close(pipeFds[1]);
    if (failed != 0) {
        close(pipeFds[0]);
        return kNmcliNotStarted;
    }

    // One deadline covers both the reading and the wait for the exit that follows it.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool timedOut = false;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        // With 250 ms left the poll waits 250 ms, with 30 s left only one second before the time
        // is looked at again; the cap also keeps the value within an int.
        const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // end of output: nmcli has closed it, normally by ending
        // Past the limit the bytes are still read but dropped, so that nmcli does not block on a
        // full pipe. With 1,048,000 bytes held, 576 more are kept at most.
        if (output.size() < kMaxOutput)
            output.append(buffer,
                          std::min<std::size_t>(static_cast<std::size_t>(n), kMaxOutput - output.size()));
    }
    close(pipeFds[0]);
    if (!timedOut) {
        // The output is closed; the process ends at once or is ended at the limit.
        for (;;) {
            int status = 0;
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) return Collect(pid, true, status);
            if (done < 0 && errno != EINTR) return kNmcliFailed;
            if (std::chrono::steady_clock::now() >= deadline) break;
            usleep(5000);
        }
    }
    // Reached only when the deadline has passed. The child is collected after the signal so that
    // no zombie stays behind; its own status is ignored, the result being the time-out.
    kill(pid, SIGTERM);
    Collect(pid, false, 0);
    return kNmcliTimedOut;
}

// Returns views into text, which must outlive them. A last line without a newline counts, and a
// final newline adds no empty line: "a\n\nb\n" gives "a", an empty line and "b".
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

} // namespace

std::vector<std::string> SplitTerseLine(std::string_view line) {
    // Starting with one field makes the count one more than the separating colons: an empty line
    // gives a single empty field, and "no:" gives "no" and an empty one.
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Only an escaped colon or backslash loses its backslash; before another character, or at
        // the end of the line, it is kept. So "yes:a\:b" gives "yes" and "a:b".
        if (c == '\\' && i + 1 < line.size() && (line[i + 1] == ':' || line[i + 1] == '\\')) {
            fields.back() += line[++i];
        } else if (c == ':') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::vector<std::string> ReadWifiDevices(std::string_view output) {
    std::vector<std::string> devices;
    for (std::string_view line : Lines(output)) {
        const std::vector<std::string> f = SplitTerseLine(line);
        if (f.size() == 2 && f[1] == "wifi" && !f[0].empty()) devices.push_back(f[0]);
    }
    return devices;
}

std::vector<WifiNetwork> ReadWifiNetworks(std::string_view output) {
    std::vector<WifiNetwork> networks;
    for (std::string_view line : Lines(output)) {
        std::vector<std::string> f = SplitTerseLine(line);
        // An SSID may be empty and is then kept like another, so that the lines without a name
        // share one entry.
        if (f.size() != 2 || (f[0] != "yes" && f[0] != "no")) continue;
        const bool active = f[0] == "yes";
        auto same = std::find_if(networks.begin(), networks.end(),
                                 [&](const WifiNetwork& n) { return n.ssid == f[1]; });
        // "yes:Home" followed by "no:Home" leaves one connected Home: a later inactive access
        // point does not undo an active one, and the place in the list is that of the first line.
        if (same != networks.end())
            same->connected = same->connected || active;
        else
            networks.push_back({std::move(f[1]), active});
    }
    return networks;
}

int ListWifiDevices(std::vector<std::string>& devices) {
    std::string output;
    const int status = RunNmcli({"-t", "-f", "DEVICE,TYPE", "device"}, kListLimit, output);
    devices = status == 0 ? ReadWifiDevices(output) : std::vector<std::string>{};
    return status;
}

int ListWifiNetworksOn(const std::string& device, std::vector<WifiNetwork>& networks) {
    std::string output;
    const int status =
        RunNmcli({"-t", "-f", "ACTIVE,SSID", "device", "wifi", "list", "ifname", device}, kListLimit, output);
    networks = status == 0 ? ReadWifiNetworks(output) : std::vector<WifiNetwork>{};
    return status;
}

int JoinWifiNetwork(const std::string& ssid, const std::string& device) {
    std::string output;
    // What nmcli prints is not used; the status alone tells how the join went.
    return RunNmcli({"device", "wifi", "connect", ssid, "ifname", device}, kJoinLimit, output);
}

std::string NmcliStatusText(int status) {
    switch (status) {
    case 0:
        return "Succès";
    case 1:
        return "Erreur inconnue";
    case 2:
        return "Appel de nmcli invalide";
    case 3:
        return "Délai d'attente dépassé";
    case 4:
        return "Échec de l'activation de la connexion";
    case 5:
        return "Échec de la désactivation de la connexion";
    case 6:
        return "Échec de la déconnexion de l'interface";
    case 7:
        return "Échec de la suppression de la connexion";
    case 8:
        return "NetworkManager n'est pas lancé";
    case 10:
        return "Connexion, interface ou point d'accès inexistant";
    case kNmcliNotStarted:
        return "nmcli est introuvable (paquet network-manager)";
    case kNmcliTimedOut:
        return "nmcli ne répond pas";
    case kNmcliFailed:
        return "nmcli s'est arrêté anormalement";
    default:
        return {};
    }
}

// A time-out is not absence: nmcli was started then but did not end.
bool IsNetworkManagerAbsent(int status) {
    return status == kNmcliNotStarted || status == 8;
}

} // namespace platform
