#include "instruments/NtripStream.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkTrace.h"
#include "instruments/NtripFraming.h"
#include "instruments/StatusMessages.h"
#include "platform/system/Event.h"
#include "platform/system/Waits.h"
#include "platform/system/WindowPost.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace {

void Notify(const CRecepThreadInfo& link, std::uint32_t message) {
    if (link.NtripNotifyWnd) platform::PostToWindow(link.NtripNotifyWnd, message, 0, 0);
}

void SendPosition(CRecepThreadInfo& link) {
    std::string text;
    {
        std::lock_guard lock(link.NtripLock);
        text = std::exchange(link.NtripTexts[1], {});
    }
    if (IsLinkTrace()) LinkReport(">>>> " + text + "\n");
    // The caster takes the text with its terminating NUL.
    const bool sent = link.NtripSocket.Send(text.c_str(), text.size() + 1);
    link.NtripCounters[2] = sent ? 0 : static_cast<std::uint32_t>(link.NtripSocket.Error());
    Notify(link, sent ? kNtripMsgSent : kNtripMsgError);
}

void Forward(CRecepThreadInfo& link, std::string_view data) {
    for (const std::string& frame : FrameCorrections(link.FluxProtocol, data)) {
        std::uint32_t written = 0;
        const auto count = static_cast<std::uint32_t>(frame.size());
        const bool ok = link.CMDNTRIPCOMShared == 1
                            ? link.WritePort(frame.data(), count, &written) != 0
                            : link.NtripPort.Write(frame.data(), count, &written) != 0;
        if (ok && written == count) {
            link.NtripLastDataTicks = platform::TickCount();
        } else {
            link.NtripCounters[1] = static_cast<std::uint32_t>(errno);
            Notify(link, kNtripMsgError);
        }
    }
}

} // namespace

std::uint32_t NtripThreadProc(CRecepThreadInfo& link) {
    platform::Event* start = link.GetNtripEvent(kNtripStart);
    platform::Event* stop = link.GetNtripEvent(kNtripStop);
    platform::Event* ended = link.GetNtripEvent(kNtripEnded);
    platform::Event* send = link.GetNtripEvent(kNtripSend);
    platform::Event* closed = link.GetNtripEvent(kNtripClosed);
    if (start && stop) {
        start->Wait();
        std::array<char, 4096> buffer;
        // The stream waits on its events and the socket rather than asking
        // the socket in a loop, and tells of a caster that went away once.
        bool casterGone = false;
        for (;;) {
            platform::Event* const events[] = {stop, send, closed};
            const int fd = casterGone ? -1 : link.NtripSocket.Descriptor();
            const int which = platform::WaitForEvents(events, fd, std::chrono::milliseconds(1000));
            if (which == 0 || which == platform::kWaitFailed) break;
            if (which == 1) {
                SendPosition(link);
            } else if (which == 2) {
                if (!casterGone) Notify(link, kNtripMsgError);
                casterGone = true;
            } else if (which == 3) {
                const long n = link.NtripSocket.Receive(buffer.data(), buffer.size());
                if (n <= 0) {
                    link.NtripCounters[1] = n < 0 ? static_cast<std::uint32_t>(link.NtripSocket.Error()) : 0;
                    Notify(link, kNtripMsgError);
                    casterGone = true;
                } else if (static_cast<std::size_t>(n) == buffer.size()) {
                    Notify(link, kNtripMsgOverflow);
                } else if (!link.WaitingReply) {
                    Forward(link, std::string_view(buffer.data(), static_cast<std::size_t>(n)));
                }
            }
        }
    }
    link.NtripSocket.Close();
    if (ended) ended->Set();
    return 0;
}

CNtripThread::CNtripThread(CRecepThreadInfo& link)
    : m_link(link), m_thread([&link] { NtripThreadProc(link); }) {}

CNtripThread::~CNtripThread() {
    if (m_thread.joinable()) m_thread.join();
}
