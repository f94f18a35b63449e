// A stub of the data collector on its two pipes: it records each command
// the link writes on the command pipe and answers it on the message pipe.
#pragma once

#include "instruments/CTsmLink.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kst::test {

// Sequenced-packet sockets keep message boundaries, so one recv yields one whole command. A socket
// file left by an earlier run is unlinked first, since bind fails on an existing path. Returns -1
// on failure.
inline int Listen(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    ::unlink(path.c_str());
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 1) != 0)
        return -1;
    return fd;
}

// The data collector: answers each command written on its command pipe
// through its message pipe (nothing for an empty answer).
class DataCollectorStub {
public:
    using Answer = std::function<std::string(const std::string& command)>;
    // Both sockets listen before the thread starts, so a link may connect as soon as the
    // constructor returns. A failed socket shows only through Ready().
    explicit DataCollectorStub(Answer answer) : m_answer(std::move(answer)) {
        m_msgServer = Listen(LinkPipePath("TSM"));
        m_cmdServer = Listen(LinkPipePath("TSMCmd"));
        m_thread = std::thread([this] { Run(); });
    }
    // The thread is joined before the descriptors are closed, because Run still polls them until
    // it sees m_stop.
    ~DataCollectorStub() {
        m_stop = true;
        m_thread.join();
        for (int fd : {m_msg.load(), m_cmd, m_msgServer, m_cmdServer})
            if (fd >= 0) ::close(fd);
    }
    bool Ready() const { return m_msgServer >= 0 && m_cmdServer >= 0; }
    std::vector<std::string> Commands() const {
        std::lock_guard lock(m_mutex);
        return m_commands;
    }
    // Written on the message pipe as the data collector's own message.
    void Say(const std::string& text) {
        // Blocks the caller until the link has opened the message pipe, which Run accepts on its
        // own thread.
        while (m_msg < 0 && !m_stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::send(m_msg, text.data(), text.size(), MSG_NOSIGNAL);
    }

private:
    void Run() {
        while (!m_stop) {
            // The third entry counts only once a command connection exists; otherwise poll is
            // given two entries and its revents stays 0. The 20 ms limit lets the loop notice
            // m_stop when nothing arrives.
            pollfd fds[3] = {{m_msgServer, POLLIN, 0}, {m_cmdServer, POLLIN, 0}, {m_cmd, POLLIN, 0}};
            if (::poll(fds, m_cmd >= 0 ? 3 : 2, 20) <= 0) continue;
            if (fds[0].revents & POLLIN) m_msg = ::accept(m_msgServer, nullptr, nullptr);
            if (fds[1].revents & POLLIN) m_cmd = ::accept(m_cmdServer, nullptr, nullptr);
            if (m_cmd >= 0 && (fds[2].revents & POLLIN)) {
                char buffer[4096];
                const ssize_t n = ::recv(m_cmd, buffer, sizeof buffer, 0);
                // Zero means the link closed its end. Going back to -1 takes the pipe out of the
                // poll, and a later connection can be accepted.
                if (n <= 0) {
                    ::close(m_cmd);
                    m_cmd = -1;
                    continue;
                }
                const std::string command(buffer, static_cast<std::size_t>(n));
                {
                    // The lock ends before m_answer runs, so an answer may itself call Commands()
                    // without deadlock. Recording first also means that whoever has received the
                    // reply finds its command listed.
                    std::lock_guard lock(m_mutex);
                    m_commands.push_back(command);
                }
                const std::string reply = m_answer(command);
                if (!reply.empty() && m_msg >= 0) ::send(m_msg, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
        }
    }

    Answer m_answer;
    int m_msgServer = -1, m_cmdServer = -1;
    // Atomic because Run sets it while Say reads it from the test's thread; m_cmd is touched by
    // Run alone until the join.
    std::atomic<int> m_msg{-1};
    int m_cmd = -1;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_commands;
    std::thread m_thread;
};

} // namespace kst::test
