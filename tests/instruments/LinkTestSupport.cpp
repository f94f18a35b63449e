/*
 * Gives link tests their counterparts: a host and a window that record what the links send them, a
 * socat process joining two pseudo-terminals, and a thread that plays the instrument on the far
 * one. Recordings arrive on whatever thread calls in, so each recorder keeps them behind a mutex
 * and hands out copies. Waits on a recording go through WaitPumping, which keeps the Qt event loop
 * turning on the application's thread. The terminal pair must be ready before an emulator opens
 * its far end.
 */
#include "tests/instruments/LinkTestSupport.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>

#include <fcntl.h>

#include <QCoreApplication>
#include <QThread>

#include <filesystem>
#include <thread>

extern char** environ;

namespace kst::test {

namespace {

// A wait on the interface thread turns its event loop meanwhile: the links
// hand their filing to that loop when an application object exists, and
// would otherwise wait for it until the test's own wait ran out.
template <class Ready>
bool WaitPumping(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                 std::chrono::milliseconds timeout, Ready ready) {
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object, or on another thread, no event loop depends on this caller,
    // so a plain timed wait is enough.
    if (!app || QThread::currentThread() != app->thread()) return cv.wait_for(lock, timeout, ready);
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the deadline, so a zero timeout still succeeds when it
    // already holds.
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        // Events run unlocked: a handler may post to the very window being waited on, whose
        // callback takes this mutex, and one thread cannot lock a std::mutex twice.
        lock.unlock();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        lock.lock();
        cv.wait_for(lock, std::chrono::milliseconds(2), ready);
    }
    return true;
}

} // namespace

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        std::mutex mutex;
        std::condition_variable cv;
        std::unique_lock lock(mutex);
        return WaitPumping(lock, cv, limit, done);
    }
    // Nobody notifies this wait and no event loop turns: the condition is polled, or the wait would last its whole
    // limit even once the condition came true.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

RecordingLinkHost::RecordingLinkHost() {
    SetLinkHost(this);
}
RecordingLinkHost::~RecordingLinkHost() {
    // Leaves no host installed, even if another was set before this one, so two recorders must not
    // overlap.
    SetLinkHost(nullptr);
}
void RecordingLinkHost::PrintReport(const std::string& text) {
    std::lock_guard lock(m_mutex);
    m_reports.push_back(text);
}
void RecordingLinkHost::PostStatusText(const std::string& text, bool popup) {
    std::lock_guard lock(m_mutex);
    m_statuses.push_back((popup ? "popup: " : "bar: ") + text);
}
int RecordingLinkHost::ShowMessage(unsigned int style, const std::string& text) {
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(text);
    }
    // Runs after the lock is released, so an answer may itself call Messages(), which already
    // holds this text.
    return answer ? answer(style, text) : 1;
}
std::vector<std::string> RecordingLinkHost::Messages() const {
    std::lock_guard lock(m_mutex);
    return m_messages;
}
std::vector<std::string> RecordingLinkHost::Statuses() const {
    std::lock_guard lock(m_mutex);
    return m_statuses;
}
std::vector<std::string> RecordingLinkHost::Reports() const {
    std::lock_guard lock(m_mutex);
    return m_reports;
}

RecordingWindow::RecordingWindow() {
    m_handle =
        platform::RegisterWindow([this](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
            // onPost runs before the post is recorded and outside the lock: it may call Posts(),
            // and a waiter sees the post only once onPost has returned.
            if (onPost) onPost(message, wParam);
            std::lock_guard lock(m_mutex);
            m_posts.push_back({message, wParam, std::chrono::steady_clock::now(), lParam});
            m_cv.notify_all();
        });
}
RecordingWindow::~RecordingWindow() {
    platform::UnregisterWindow(m_handle);
}
std::vector<PostedMessage> RecordingWindow::Posts() const {
    std::lock_guard lock(m_mutex);
    return m_posts;
}
bool RecordingWindow::WaitFor(std::uint32_t message, std::chrono::milliseconds timeout,
                              std::uintptr_t wParam) {
    std::unique_lock lock(m_mutex);
    // Looks through the posts kept since construction and removes none, so a post that came before
    // the call also counts.
    return WaitPumping(lock, m_cv, timeout, [&] {
        for (const auto& p : m_posts)
            if (p.message == message && (wParam == ~std::uintptr_t(0) || p.wParam == wParam)) return true;
        return false;
    });
}

bool RecordingWindow::WaitForPost(const std::function<bool(const PostedMessage&)>& test,
                                  std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    // The test runs with m_mutex held, so it must not call Posts() or wait on this window.
    return WaitPumping(lock, m_cv, timeout, [&] {
        for (const auto& p : m_posts)
            if (test(p)) return true;
        return false;
    });
}

PtyPair::PtyPair() {
    const std::string near = "pty,raw,echo=0,link=" + Near();
    const std::string far = "pty,raw,echo=0,link=" + Far();
    const char* argv[] = {"socat", near.c_str(), far.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // posix_spawnp returns an error number on failure and m_pid is then unspecified; zero marks
    // that there is no process to end.
    if (posix_spawnp(&m_pid, "socat", &actions, nullptr, const_cast<char**>(argv), environ) != 0) m_pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!m_pid) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        // exists() follows the links socat makes, so both terminals must be there, not just their
        // names.
        if (std::filesystem::exists(Near()) && std::filesystem::exists(Far())) {
            m_ready = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

PtyPair::~PtyPair() {
    Break();
}

void PtyPair::Break() {
    // Zero must not reach kill(), which would signal the whole process group. waitpid() reaps
    // socat, and the reset to zero makes the destructor's call harmless after a test has already
    // broken the pair.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    m_pid = 0;
}

InstrumentEmulator::InstrumentEmulator(const std::string& device, Responder respond)
    : m_respond(std::move(respond)) {
    if (!m_port.Open(device)) return;
    termios tio{};
    cfmakeraw(&tio);
    tio.c_cflag |= CREAD | CLOCAL;
    m_port.Apply(tio, false, false);
    m_thread = std::thread([this] { Run(); });
}

InstrumentEmulator::~InstrumentEmulator() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

void InstrumentEmulator::Send(const std::string& bytes) {
    std::size_t written = 0;
    m_port.Write(bytes.data(), bytes.size(), std::chrono::milliseconds(5000), &written);
}

std::string InstrumentEmulator::Received() const {
    std::lock_guard lock(m_mutex);
    return m_received;
}

bool InstrumentEmulator::WaitReceived(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return WaitPumping(lock, m_cv, timeout, [&] { return m_received.size() >= count; });
}

void InstrumentEmulator::Run() {
    char buffer[4096];
    while (!m_stop) {
        pollfd p{m_port.Descriptor(), POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        long n = m_port.Read(buffer, sizeof buffer);
        if (n <= 0) continue;
        // A chunk is whatever one read gave, perhaps part of a request or several; respond sees it
        // alone, not the text gathered so far.
        std::string chunk(buffer, static_cast<std::size_t>(n));
        {
            // Recorded before the reply goes out, so a test that sees the effect of a reply finds
            // its request in Received().
            std::lock_guard lock(m_mutex);
            m_received += chunk;
            m_cv.notify_all();
        }
        if (m_respond) {
            std::string answer = m_respond(chunk);
            if (!answer.empty()) Send(answer);
        }
    }
}

} // namespace kst::test
