// The worker thread of one instrument link and the procedure it runs.
//
// The document starts a link by creating its thread, which waits for the
// link's start event before it does anything, so that the notification
// window, the message ids and the events are in place first. The thread
// sets the link's thread-ended event when its routine returns, also when its
// start wait failed, so a stop never waits for an event nobody will set.
//
// A stop waits a bounded time. A thread that has not ended by then is kept
// (its owner holds it until it ends) and the line is closed by the thread
// itself as it ends, never under its feet.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

class CRecepThreadInfo;

// The procedure of every link thread; returns 0. The thread that runs it
// (CLinkThread) sets the link's thread-ended event after it.
std::uint32_t RecepThreadProc(CRecepThreadInfo& link);

class CLinkThread {
public:
    // Starts RecepThreadProc on the link. The link must outlive the thread.
    explicit CLinkThread(CRecepThreadInfo& link);
    // Joins the thread: the owner stops it first.
    ~CLinkThread();
    CLinkThread(const CLinkThread&) = delete;
    CLinkThread& operator=(const CLinkThread&) = delete;

    // Waits, pumping the interface thread's messages, until the thread set
    // the link's thread-ended event; false when it had not within the time.
    bool WaitEnded(std::uint32_t milliseconds);
    bool HasEnded() const { return m_state.load() == kEnded; }
    // After a stop that did not end the thread: the thread closes the line
    // itself as it ends. True when it had ended already, and the caller
    // closes the line.
    bool Abandon() { return m_state.exchange(kAbandoned) == kEnded; }
    CRecepThreadInfo& Link() const { return m_link; }

private:
    enum { kRunning, kEnded, kAbandoned };
    CRecepThreadInfo& m_link;
    std::atomic<int> m_state{kRunning};
    std::thread m_thread;
};

// The bound of a stop's wait, in milliseconds.
inline constexpr std::uint32_t kLinkStopWaitMs = 5000;
