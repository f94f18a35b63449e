// An instrument link over a pseudo-terminal pair: 10,000 lines of 100 bytes
// from the instrument to the link's reader, and one command exchange (a
// command written, its reply awaited and matched).
#include "instruments/CRecepThreadInfo.h"
#include "platform/system/WindowPost.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

// The master side plays the instrument, while the link opens the slave side by name like a serial
// port. A driver thread runs the link, and its received message leads to the window callback,
// which counts the bytes and wakes the benchmark.
struct PtyLink {
    PtyLink() {
        // The settings of a scratch folder: the benchmark never touches the user's.
        static const std::string home = [] {
            // mkdtemp overwrites the X's in place, so the template must be a writable array. Being
            // static, one folder serves all links of the process.
            char dir[] = "/tmp/kst-bench-link-XXXXXX";
            return std::string(::mkdtemp(dir));
        }();
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        char name[128];
        termios raw{};
        // Raw mode lets bytes cross unchanged: no echo, and no turning of "\r" into "\n".
        cfmakeraw(&raw);
        ::openpty(&master, &slave, name, &raw, nullptr);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        link.CreateEvents(0x7FFF, false);
        link.Port.PortName = name;
        link.Port.Dcb.BaudRate = 115200;
        // Handles only the message number given to the link below as its received message; the two
        // must stay equal. The count changes under the mutex because the benchmark thread waits on
        // it.
        window = platform::RegisterWindow([this](std::uint32_t message, std::uintptr_t, std::intptr_t) {
            if (message != 0x402) return;
            std::string text;
            link.GetRecepText(text, true);
            std::lock_guard lock(mutex);
            received += text.size();
            cv.notify_all();
        });
        link.hNotifyWnd = window;
        link.MsgIds[CRecepThreadInfo::kMsgReceived] = 0x402;
        ok = link.Port.Open(false, &link);
        link.m_bRunning = true;
        // Started last, once the port, window and message number it works with are set.
        driver = std::thread([this] { link.RunDriver(); });
        // The constructor returns only when the driver has set pAppareil, so start-up stays out of
        // the timed loops.
        while (!link.pAppareil.load())
            std::this_thread::yield();
    }
    ~PtyLink() {
        // The driver must be stopped and joined before the port is closed and the window
        // unregistered, as it may use both until then.
        link.hStopEvent->Set();
        driver.join();
        link.Port.Close();
        platform::UnregisterWindow(window);
        ::close(master);
        ::close(slave);
    }
    // The master is non-blocking, so a write may take only part of the bytes or fail when the
    // buffer is full. It then waits up to 100 ms for room and goes on from what was already sent.
    void WriteAll(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            pollfd p{master, POLLOUT, 0};
            ::poll(&p, 1, 100);
        }
    }

    int master = -1, slave = -1;
    bool ok = false;
    CRecepThreadInfo link;
    platform::WindowHandle window = 0;
    std::thread driver;
    std::mutex mutex;
    std::condition_variable cv;
    std::size_t received = 0;
};

void BM_TenThousandLines(benchmark::State& state) {
    PtyLink pty;
    if (!pty.ok) {
        state.SkipWithError("the pseudo-terminal could not be opened");
        return;
    }
    std::string lines;
    // 99 letters and a "\r" make 100 bytes a line, 1,000,000 bytes in all.
    for (int i = 0; i < 10000; ++i)
        lines += std::string(99, static_cast<char>('a' + i % 26)) + "\r";
    for (auto _ : state) {
        {
            // Reset before the writer starts, so that no byte of this iteration is lost from the
            // count.
            std::lock_guard lock(pty.mutex);
            pty.received = 0;
        }
        // Writing needs its own thread: the text is far larger than the terminal's buffer, and
        // this thread has to wait for the reader.
        std::thread writer([&] { pty.WriteAll(lines); });
        std::unique_lock lock(pty.mutex);
        // The wait releases the mutex so the callback can add to the count, and returns at once if
        // everything has already arrived.
        pty.cv.wait(lock, [&] { return pty.received >= lines.size(); });
        lock.unlock();
        writer.join();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(BM_TenThousandLines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CommandExchange(benchmark::State& state) {
    PtyLink pty;
    if (!pty.ok) {
        state.SkipWithError("the pseudo-terminal could not be opened");
        return;
    }
    std::atomic<bool> stop{false};
    // The instrument answers every command at once.
    std::thread instrument([&] {
        char buffer[256];
        while (!stop) {
            pollfd p{pty.master, POLLIN, 0};
            // The 20 ms limit brings the thread back to look at stop even when no command comes.
            if (::poll(&p, 1, 20) <= 0) continue;
            if (::read(pty.master, buffer, sizeof buffer) > 0) pty.WriteAll("OK\r");
        }
    });
    for (auto _ : state)
        if (!pty.link.SendCommandStr("A#tps#2000#wait#OK#")) state.SkipWithError("the exchange failed");
    // The thread uses the master descriptor, so it must end before pty is destroyed.
    stop = true;
    instrument.join();
}
BENCHMARK(BM_CommandExchange)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
