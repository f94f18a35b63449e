/*
 * Waits on an event in short slices and runs the installed pump between them when the caller is
 * the interface thread; elsewhere the whole wait is left to the event. The thread id and the pump
 * are shared under one mutex, the count of pumping waits is atomic. The rest are clock and sleep
 * helpers.
 */
#include "platform/system/Waits.h"

#include "platform/system/Event.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
std::thread::id g_uiThread;
std::function<void()> g_pump;
std::atomic<int> g_pumping{0};

// How often a pumping wait looks at the interface's messages.
constexpr std::chrono::milliseconds kPumpSlice(10);

} // namespace

void SetMessagePump(std::thread::id uiThread, std::function<void()> pump) {
    std::lock_guard lock(g_mutex);
    g_uiThread = uiThread;
    g_pump = std::move(pump);
}

bool IsUiThread() {
    std::lock_guard lock(g_mutex);
    // Needs a pump as well as the matching id, whereas IsOffUiThread goes by the id alone.
    return g_pump && std::this_thread::get_id() == g_uiThread;
}

bool IsOffUiThread() {
    std::lock_guard lock(g_mutex);
    return g_uiThread != std::thread::id() && std::this_thread::get_id() != g_uiThread;
}

std::uint32_t WaitForObjectPumping(Event& event, std::uint32_t milliseconds) {
    // The pump is copied and later called without the lock, since handlers it runs may call
    // IsUiThread, which takes the same non-recursive mutex.
    std::function<void()> pump;
    {
        std::lock_guard lock(g_mutex);
        if (std::this_thread::get_id() == g_uiThread) pump = g_pump;
    }
    const bool unlimited = milliseconds == kInfinite;
    if (!pump)
        return event.Wait(std::chrono::milliseconds(unlimited ? -1 : static_cast<long long>(milliseconds)))
                   ? kWaitObject0
                   : kWaitTimeout;
    ++g_pumping;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::uint32_t result = kWaitTimeout;
    for (;;) {
        auto slice = kPumpSlice;
        if (!unlimited) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                // One last look without waiting, so a signal set during the last pump call still
                // counts. A wait of 0 ms comes straight here and never pumps.
                if (event.Wait(std::chrono::milliseconds(0))) result = kWaitObject0;
                break;
            }
            // With 25 ms to wait, the slices are at most 10, 10 and 5 ms.
            slice = std::min(slice, left);
        }
        if (event.Wait(slice)) {
            result = kWaitObject0;
            break;
        }
        pump();
    }
    --g_pumping;
    return result;
}

bool IsPumpingWait() {
    return g_pumping.load() > 0;
}

void WaitTicks(std::uint32_t milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
    }
}

void SleepMs(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::uint64_t TickCount() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

} // namespace platform
