// The correction stream of a GNSS link: a worker that reads what the caster
// sends on the link's NTRIP socket and writes it, framed for the receiver,
// to the receiver's port (the link's own or the gateway port), sends the
// receiver's position to the caster when asked, and tells the drawing view
// through NtripNotifyWnd (0x414 sent, 0x416 overflow, 0x417 failure).
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

class CRecepThreadInfo;

// Messages posted to the link's NtripNotifyWnd.
inline constexpr std::uint32_t kNtripMsgSent = 0x414;
inline constexpr std::uint32_t kNtripMsgOverflow = 0x416;
inline constexpr std::uint32_t kNtripMsgError = 0x417;
// A stream that reconnects says, with 0x417, the wait before its next
// attempt (wParam, ms; 0 when it does not reconnect) and the attempts failed
// since the caster went (lParam); once connected again, its first
// corrections forwarded are told by this message.
inline constexpr std::uint32_t kNtripMsgRestored = 0x41B;
inline constexpr std::uint32_t kNtripRetryFirstMs = 1000;
inline constexpr std::uint32_t kNtripRetryLastMs = 30000;
// The wait before the attempt that follows failed ones: doubled from
// kNtripRetryFirstMs with each, never over kNtripRetryLastMs.
std::uint32_t NtripRetryDelayMs(std::uint32_t failed);
// The NTRIP events of a link, by index.
enum NtripEvent { kNtripStart, kNtripStop, kNtripEnded, kNtripSend, kNtripUnused, kNtripClosed };

// The procedure of the stream; returns 0 after setting the ended event.
std::uint32_t NtripThreadProc(CRecepThreadInfo& link);

// The thread that runs NtripThreadProc on a link that outlives it.
class CNtripThread {
public:
    explicit CNtripThread(CRecepThreadInfo& link);
    // Stops the stream (if its owner has not) and joins its thread.
    ~CNtripThread();
    CNtripThread(const CNtripThread&) = delete;
    CNtripThread& operator=(const CNtripThread&) = delete;
    CRecepThreadInfo& Link() const { return m_link; }

private:
    CRecepThreadInfo& m_link;
    std::thread m_thread;
};
