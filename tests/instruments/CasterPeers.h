// The caster side of the NTRIP peer tests: RTKLIB's str2str as the caster of
// one mount point, fed by a base station that the test plays (str2str
// connects to it, and what the caster's clients send comes back to it), a
// byte-exact tap between a client and the caster, and RTCM3 frames with
// their CRC-24Q.
#pragma once

#include "platform/io/TcpSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace kst::test {

inline constexpr const char* kCasterProgram = "/usr/bin/str2str";

inline std::uint16_t FreeLocalPort() {
    platform::io::TcpSocket probe;
    probe.Listen("127.0.0.1", 0, 1);
    return probe.LocalPort();
}

// Waits (bounded) until the descriptor can be read.
inline bool Readable(int fd, std::chrono::milliseconds limit) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(limit.count())) > 0;
}

// Starts the caster program with the arguments after its name, its
// standard input from input (or nothing) and its errors silenced; 0 when it
// could not start. closeInChild is a descriptor the child must not keep.
inline pid_t SpawnCaster(const std::vector<std::string>& arguments, int input = -1, int closeInChild = -1) {
    std::vector<std::string> args = {kCasterProgram};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (input >= 0)
        posix_spawn_file_actions_adddup2(&files, input, 0);
    else
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    if (closeInChild >= 0) posix_spawn_file_actions_addclose(&files, closeInChild);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, kCasterProgram, &files, nullptr, argv.data(), environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// str2str serving "MOUNT1" to user:secret; the base the test plays listens
// on 127.0.0.1 only. The caster's own port binds every address (str2str
// takes no address for it); the test reaches it through 127.0.0.1.
class RelayCaster {
public:
    RelayCaster() : m_port(FreeLocalPort()) { Start(); }
    // A caster that died comes back on its port, with a new base
    // connection (and the account's password given): what its clients sent
    // before is forgotten.
    bool Restart(const std::string& password = "secret") {
        Kill();
        m_password = password;
        m_base.Close();
        m_back.clear();
        Start();
        return m_ready;
    }
    ~RelayCaster() { Kill(); }
    bool Ready() const { return m_ready; }
    std::uint16_t Port() const { return m_port; }
    // The base's corrections, to every client of the mount point.
    bool Write(const std::string& bytes) { return m_base.Send(bytes.data(), bytes.size(), 30000); }
    // Waits (bounded) until what the clients sent back holds the text.
    bool WaitBack(const std::string& text, std::chrono::milliseconds limit) {
        for (const auto deadline = std::chrono::steady_clock::now() + limit;
             m_back.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline;) {
            if (!Readable(m_base.Descriptor(), std::chrono::milliseconds(100))) continue;
            char buffer[4096];
            const long n = m_base.Receive(buffer, sizeof buffer);
            if (n == 0) break;
            if (n > 0) m_back.append(buffer, static_cast<std::size_t>(n));
        }
        return m_back.find(text) != std::string::npos;
    }
    const std::string& Back() const { return m_back; }
    // Ends the caster as a crash would.
    void Kill() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        m_pid = 0;
    }

private:
    void Start() {
        using namespace std::chrono_literals;
        m_ready = false;
        if (!m_listen.IsOpen() && !m_listen.Listen("127.0.0.1", 0, 1)) return;
        m_pid = SpawnCaster({"-in", "tcpcli://127.0.0.1:" + std::to_string(m_listen.LocalPort()), "-out",
                             "ntripc://user:" + m_password + "@:" + std::to_string(m_port) +
                                 "/MOUNT1:Site;RTCM 3.2;1077(1);2;GPS;NET;FRA",
                             "-b", "1"});
        for (const auto deadline = std::chrono::steady_clock::now() + 30s;
             m_pid > 0 && !m_base.IsOpen() && std::chrono::steady_clock::now() < deadline;)
            if (Readable(m_listen.Descriptor(), 100ms)) m_listen.Accept(m_base, "127.0.0.1");
        // A port still held by the caster killed a moment ago is waited out.
        for (const auto deadline = std::chrono::steady_clock::now() + 30s;
             m_base.IsOpen() && std::chrono::steady_clock::now() < deadline;) {
            platform::io::TcpSocket p;
            if (p.Connect("127.0.0.1", m_port, 100)) {
                m_ready = true;
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
    }

    std::uint16_t m_port;
    std::string m_password = "secret";
    platform::io::TcpSocket m_listen, m_base;
    pid_t m_pid = 0;
    bool m_ready = false;
    std::string m_back;
};

// One client's connection relayed to a server, every byte kept each way;
// the end of either side ends both.
class ByteTap {
public:
    explicit ByteTap(std::uint16_t target) : m_target(target) {
        m_listen.Listen("127.0.0.1", 0, 1);
        m_thread = std::thread([this] { Run(); });
    }
    ~ByteTap() {
        m_stop = true;
        m_thread.join();
    }
    std::uint16_t Port() const { return m_listen.LocalPort(); }
    // From the server to the client, and from the client to the server.
    std::string Down() const {
        std::lock_guard lock(m_mutex);
        return m_down;
    }
    std::string Up() const {
        std::lock_guard lock(m_mutex);
        return m_up;
    }
    // Stops relaying while both connections stay open: a server gone silent.
    void Freeze() { m_frozen = true; }

private:
    void Run() {
        using namespace std::chrono_literals;
        platform::io::TcpSocket client, server;
        while (!m_stop && !client.IsOpen())
            if (Readable(m_listen.Descriptor(), 100ms)) m_listen.Accept(client, "127.0.0.1");
        if (m_stop || !server.Connect("127.0.0.1", m_target, 30000)) return;
        char buffer[65536];
        while (!m_stop) {
            pollfd p[2] = {{client.Descriptor(), POLLIN, 0}, {server.Descriptor(), POLLIN, 0}};
            if (m_frozen || ::poll(p, 2, 100) <= 0) {
                if (m_frozen) std::this_thread::sleep_for(10ms);
                continue;
            }
            bool ended = false;
            for (int side = 0; side < 2 && !ended; ++side) {
                if (!(p[side].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                platform::io::TcpSocket& from = side == 0 ? client : server;
                platform::io::TcpSocket& to = side == 0 ? server : client;
                const long n = from.Receive(buffer, sizeof buffer);
                if (n < 0 && from.Error() == EAGAIN) continue;
                if (n <= 0) {
                    ended = true;
                    break;
                }
                {
                    std::lock_guard lock(m_mutex);
                    (side == 0 ? m_up : m_down).append(buffer, static_cast<std::size_t>(n));
                }
                if (!to.Send(buffer, static_cast<std::size_t>(n), 30000)) ended = true;
            }
            if (ended) break;
        }
    }

    std::uint16_t m_target;
    platform::io::TcpSocket m_listen;
    std::atomic<bool> m_stop{false}, m_frozen{false};
    mutable std::mutex m_mutex;
    std::string m_down, m_up;
    std::thread m_thread;
};

// The CRC-24Q of RTCM3 frames (polynomial 0x1864CFB, from 0).
inline std::uint32_t Crc24q(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= static_cast<std::uint32_t>(bytes[i]) << 16;
        for (int b = 0; b < 8; ++b) {
            crc <<= 1;
            if (crc & 0x1000000) crc ^= 0x1864CFB;
        }
    }
    return crc & 0xFFFFFF;
}

// One frame: preamble, 10-bit length, a payload that opens with the
// message number 1077, its CRC-24Q.
inline std::string Rtcm3Frame(std::size_t payload, unsigned seed) {
    std::string f;
    f += '\xD3';
    f += static_cast<char>((payload >> 8) & 0x03);
    f += static_cast<char>(payload & 0xFF);
    for (std::size_t i = 0; i < payload; ++i)
        f += static_cast<char>(i == 0 ? 0x43 : i == 1 ? 0x50 : (i * 31 + seed * 17 + 0x0D) & 0xFF);
    const std::uint32_t crc = Crc24q(reinterpret_cast<const std::uint8_t*>(f.data()), f.size());
    f += static_cast<char>(crc >> 16);
    f += static_cast<char>((crc >> 8) & 0xFF);
    f += static_cast<char>(crc & 0xFF);
    return f;
}

// An epoch of 4,275 bytes: four frames of 1,000 payload bytes and one of 245.
inline std::string Rtcm3Epoch(unsigned epoch) {
    std::string e;
    for (unsigned i = 0; i < 4; ++i)
        e += Rtcm3Frame(1000, epoch * 5 + i);
    e += Rtcm3Frame(245, epoch * 5 + 4);
    return e;
}

// The first count epochs, given to the caster one after the other as a base
// sends them: each once arrived(bytes so far) says the client has all
// before it. str2str drops what a client's socket cannot take at once,
// which a burst on a loaded machine would turn into lost bytes that are
// none of the client's doing. Gives what was sent, short of the epoch that
// did not arrive.
template <class Arrived> std::string SendEpochsPaced(RelayCaster& caster, unsigned count, Arrived arrived) {
    std::string sent;
    for (unsigned epoch = 0; epoch < count; ++epoch) {
        const std::string frames = Rtcm3Epoch(epoch);
        if (!caster.Write(frames)) break;
        sent += frames;
        if (!arrived(sent.size())) break;
    }
    return sent;
}

// The number of frames when the bytes are whole valid frames end to end,
// else -1.
inline int CountRtcm3Frames(const std::string& bytes) {
    int frames = 0;
    for (std::size_t at = 0; at < bytes.size(); ++frames) {
        if (at + 6 > bytes.size() || static_cast<std::uint8_t>(bytes[at]) != 0xD3) return -1;
        const std::size_t n = ((static_cast<std::uint8_t>(bytes[at + 1]) & 0x03) << 8) |
                              static_cast<std::uint8_t>(bytes[at + 2]);
        if (at + 3 + n + 3 > bytes.size()) return -1;
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data()) + at;
        const std::uint32_t crc = (static_cast<std::uint32_t>(p[3 + n]) << 16) |
                                  (static_cast<std::uint32_t>(p[4 + n]) << 8) | p[5 + n];
        if (Crc24q(p, 3 + n) != crc) return -1;
        at += 3 + n + 3;
    }
    return frames;
}

} // namespace kst::test
