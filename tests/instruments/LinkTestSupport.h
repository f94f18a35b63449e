// The peers of the link tests: a host that records what the links show, a
// window that records what they post, and an instrument emulator on the far
// side of a socat pseudo-terminal pair.
#pragma once

#include "instruments/XLinkHost.h"
#include "platform/io/SerialPort.h"
#include "platform/system/WindowPost.h"
#include "tests/common/TempDir.h"

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kst::test {

// Waits (bounded) until done holds, turning the interface thread's event
// loop meanwhile when called on it: the links hand their filing to that loop
// once an application object exists. False on time-out.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

class RecordingLinkHost : public XLinkHost {
public:
    RecordingLinkHost();
    ~RecordingLinkHost() override;
    void PrintReport(const std::string& text) override;
    void PostStatusText(const std::string& text, bool popup) override;
    void KeepStatusNotice(const std::string& text) override {
        if (!text.empty()) PostStatusText(text, true);
    }
    int ShowMessage(unsigned int style, const std::string& text) override;
    void Beep(unsigned int type) override { ++beeps; }

    std::vector<std::string> Messages() const;
    // "popup: text" or "bar: text".
    std::vector<std::string> Statuses() const;
    std::vector<std::string> Reports() const;
    std::atomic<int> beeps{0};
    // Answers a box when set (else 1, OK), on the caller's thread.
    std::function<int(unsigned int style, const std::string& text)> answer;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_messages, m_statuses, m_reports;
};

struct PostedMessage {
    std::uint32_t message;
    std::uintptr_t wParam;
    std::chrono::steady_clock::time_point when;
    std::intptr_t lParam = 0;
};

class RecordingWindow {
public:
    RecordingWindow();
    ~RecordingWindow();
    platform::WindowHandle Handle() const { return m_handle; }
    std::vector<PostedMessage> Posts() const;
    // Waits (bounded) until a post of that message arrived; false on time-out.
    bool WaitFor(std::uint32_t message, std::chrono::milliseconds timeout,
                 std::uintptr_t wParam = ~std::uintptr_t(0));
    // Waits (bounded) until a post satisfies the test; false on time-out.
    bool WaitForPost(const std::function<bool(const PostedMessage&)>& test,
                     std::chrono::milliseconds timeout);
    // Runs on the poster's thread for each post.
    std::function<void(std::uint32_t, std::uintptr_t)> onPost;

private:
    platform::WindowHandle m_handle = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<PostedMessage> m_posts;
};

// A socat pair of pseudo-terminals: the link opens Near(), the emulator Far().
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    bool Ready() const { return m_ready; }
    // Ends socat: the near side hangs up under the link.
    void Break();
    std::string Near() const { return (m_dir / "near").string(); }
    std::string Far() const { return (m_dir / "far").string(); }

private:
    TempDir m_dir;
    pid_t m_pid = 0;
    bool m_ready = false;
};

// The instrument's answers: the first rule whose text the received bytes
// hold gives the reply; none, no reply.
// A GeoCOM instrument's reply to a request: the request's transaction
// ("%R1Q,<rpc>,<id>:") echoed in the reply's ("%R1P,<code>,<id>:"), as the
// instrument does; other texts pass unchanged.
inline std::string GeoComEcho(const std::string& request, std::string reply) {
    const std::size_t q = request.find("%R1Q,");
    const std::size_t p = reply.find("%R1P,");
    if (q == std::string::npos || p == std::string::npos) return reply;
    const std::size_t qComma = request.find_first_of(",:", q + 5);
    const std::size_t qColon = request.find(':', q + 5);
    if (qComma == std::string::npos || qColon == std::string::npos || request[qComma] != ',') return reply;
    const std::string id = request.substr(qComma + 1, qColon - qComma - 1);
    const std::size_t pComma = reply.find(',', p + 5);
    const std::size_t pColon = reply.find(':', p + 5);
    if (pComma == std::string::npos || pColon == std::string::npos || pComma > pColon) return reply;
    return reply.replace(pComma + 1, pColon - pComma - 1, id);
}

class Answers {
public:
    void Set(std::vector<std::pair<std::string, std::string>> rules) {
        std::lock_guard lock(m_mutex);
        m_rules = std::move(rules);
    }
    std::string operator()(const std::string& in) {
        std::lock_guard lock(m_mutex);
        for (const auto& [text, reply] : m_rules)
            if (in.find(text) != std::string::npos) return GeoComEcho(in, reply);
        return {};
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<std::string, std::string>> m_rules;
};

// The instrument: reads what the link writes and answers through respond.
class InstrumentEmulator {
public:
    using Responder = std::function<std::string(const std::string& received)>;
    explicit InstrumentEmulator(const std::string& device, Responder respond = {});
    ~InstrumentEmulator();
    bool IsOpen() const { return m_port.IsOpen(); }
    void Send(const std::string& bytes);
    // Everything received so far.
    std::string Received() const;
    // Waits (bounded) until at least count bytes arrived.
    bool WaitReceived(std::size_t count, std::chrono::milliseconds timeout);

private:
    void Run();
    platform::io::SerialPort m_port;
    Responder m_respond;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::string m_received;
    std::thread m_thread;
};

} // namespace kst::test
