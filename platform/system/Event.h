// A signal one thread raises and another waits for: the events of the
// instrument links and the cancel signal of long operations.
//
// An auto-reset event releases one waiter and falls back to unsignalled; a
// manual-reset event stays signalled until Reset. Each event is an eventfd,
// so that one thread can wait on several events and a device at once
// (WaitForEvents). Any thread may call any operation; the owner destroys the
// event once no thread waits on it.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>

namespace platform {

class Event {
public:
    explicit Event(bool manualReset = false, bool initiallySet = false);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // True when the event was signalled within the time-out; an auto-reset
    // event is unsignalled again on return.
    bool Wait(std::chrono::milliseconds timeout);
    void Wait();
    bool IsSet() const;

    // The descriptor that polls readable while the event is signalled.
    int Descriptor() const { return m_fd; }
    bool IsManualReset() const { return m_manualReset; }
    // Takes the signal of an auto-reset event that polled readable; false
    // when another waiter took it first. A manual-reset event stays set.
    bool TryTake();

private:
    int m_fd = -1;
    const bool m_manualReset;
};

// Results of WaitForEvents besides an event's index.
inline constexpr int kWaitTimedOut = -1;
inline constexpr int kWaitFailed = -2;

// Waits for the first of the events to be signalled, or for extraFd (a
// device, -1 for none) to be readable, for at most timeout (negative: no
// limit). When several are ready, the earliest in the list wins, as the
// links rank their events; its signal is taken as Wait would take it. An
// event may be null (a link without that event): it is never signalled.
// Returns the event's index, events.size() for extraFd, kWaitTimedOut or
// kWaitFailed.
int WaitForEvents(std::span<Event* const> events, int extraFd, std::chrono::milliseconds timeout);

} // namespace platform
