// A signal one thread raises and another waits for: the events of the
// instrument links and the cancel signal of long operations.
//
// An auto-reset event releases one waiter and falls back to unsignalled; a
// manual-reset event stays signalled until Reset. Any thread may call any
// operation; the owner destroys the event once no thread waits on it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

class Event {
public:
    explicit Event(bool manualReset = false, bool initiallySet = false)
        : m_manualReset(manualReset), m_set(initiallySet) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // True when the event was signalled within the time-out; an auto-reset
    // event is unsignalled again on return.
    bool Wait(std::chrono::milliseconds timeout);
    void Wait();
    bool IsSet() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    const bool m_manualReset;
    bool m_set;
};

} // namespace platform
