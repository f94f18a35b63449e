#include "instruments/NtripStream.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "instruments/LinkTrace.h"
#include "instruments/NtripClient.h"
#include "instruments/NtripFraming.h"
#include "instruments/StatusMessages.h"
#include "instruments/XChcLibrary.h"
#include "platform/system/Event.h"
#include "platform/system/Waits.h"
#include "platform/system/WindowPost.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

void Notify(const CRecepThreadInfo& link, std::uint32_t message, std::uintptr_t wParam = 0,
            std::intptr_t lParam = 0) {
    if (link.NtripNotifyWnd) platform::PostToWindow(link.NtripNotifyWnd, message, wParam, lParam);
}

// Sends the position waiting in NtripTexts[1], kept in last for a later
// connection. While the caster is gone the position is only kept.
bool SendPosition(CRecepThreadInfo& link, std::string& last, bool connected) {
    std::string text;
    {
        std::lock_guard lock(link.NtripLock);
        text = std::exchange(link.NtripTexts[1], {});
    }
    if (text.empty()) return false;
    last = text;
    if (!connected) return false;
    if (IsLinkTrace()) LinkReport(">>>> " + text + "\n");
    // The sentence as it stands, its CR LF last: a byte after it would be
    // read by the caster as the start of a broken sentence.
    const bool sent = link.NtripSocket.Send(text.data(), text.size());
    link.NtripCounters[2] = sent ? 0 : static_cast<std::uint32_t>(link.NtripSocket.Error());
    Notify(link, sent ? kNtripMsgSent : kNtripMsgError);
    return sent;
}

// A CHC receiver takes its corrections only as commands its maker's library
// builds; without the library they cannot reach it, which the trace says.
std::vector<std::string> ChcCommands(const CRecepThreadInfo& link, std::string_view data) {
    std::vector<std::string> frames;
    XChcLibrary& library = GetChcLibrary();
    std::vector<CHC_tagCMD> commands;
    if (library.CHCGetCmdSendDiffDataToOEM(link.ChcHandle, data.data(), data.size(), commands) == 0) {
        for (CHC_tagCMD& command : commands)
            if (!command.bytes.empty()) frames.push_back(command.bytes);
    } else if (IsLinkTrace()) {
        LinkReport("<<<< " + std::to_string(data.size()) +
                   " octets de corrections non transmis: la bibliothèque du récepteur les refuse\n");
    }
    library.CHCReleaseLPCMD(commands);
    return frames;
}

// The corrections not forwarded while a command awaited its reply, told to
// the trace once the wait is over.
void TellHeld(CRecepThreadInfo& link, bool ending = false) {
    if (link.NtripHeldBytes == 0 || (link.WaitingReply && !ending)) return;
    const std::uint64_t held = link.NtripHeldBytes.exchange(0);
    if (IsLinkTrace())
        LinkReport("<<<< " + std::to_string(held) +
                   " octets de corrections non transmis pendant l'attente d'une réponse\n");
}

void Forward(CRecepThreadInfo& link, std::string_view data) {
    const std::vector<std::string> frames = link.FluxProtocol == links::kProtocolGpsChc
                                                ? ChcCommands(link, data)
                                                : FrameCorrections(link.FluxProtocol, data);
    for (const std::string& frame : frames) {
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

std::uint32_t NtripRetryDelayMs(std::uint32_t failed) {
    std::uint64_t delay = kNtripRetryFirstMs;
    for (std::uint32_t i = 0; i < failed && delay < kNtripRetryLastMs; ++i)
        delay *= 2;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(delay, kNtripRetryLastMs));
}

std::uint32_t NtripThreadProc(CRecepThreadInfo& link) {
    platform::Event* start = link.GetNtripEvent(kNtripStart);
    platform::Event* stop = link.GetNtripEvent(kNtripStop);
    platform::Event* ended = link.GetNtripEvent(kNtripEnded);
    platform::Event* send = link.GetNtripEvent(kNtripSend);
    platform::Event* closed = link.GetNtripEvent(kNtripClosed);
    if (start && stop) {
        start->Wait();
        // Each read is one block the receiver's framing takes whole. A read
        // that fills the buffer is still told (0x416), as the view has always
        // been told of one, but it is forwarded like any other.
        std::vector<char> buffer(CorrectionReadSize(link.FluxProtocol));
        link.NtripCounters[0] = 0;
        link.NtripHeldBytes = 0;
        // The receiver's latest position: the request of a new connection
        // ends with it, so that a VRS mount point answers at once.
        std::string position;
        {
            std::lock_guard lock(link.NtripLock);
            position = link.NtripTexts[2];
        }
        // A caster owes an answer once it has a position (in the request or
        // sent since) or has begun sending: a VRS mount point is silent until
        // then, and that silence is no fault.
        bool expecting = !position.empty();
        std::uint64_t lastHeard = platform::TickCount();
        // A caster that goes is told once and, when the stream knows where
        // it is, asked again after a wait that doubles with each refusal, up
        // to kNtripRetryLastMs, until it answers or the stream is stopped.
        const XNtripCasterAddress caster = link.NtripCaster;
        const bool reconnects = !caster.host.empty();
        bool casterGone = false;
        bool restoring = false; // connected again, no correction forwarded yet
        std::uint32_t failedAttempts = 0;
        std::uint64_t nextAttempt = 0;
        auto lose = [&](std::uint32_t why) {
            link.NtripCounters[0] = why;
            casterGone = true;
            restoring = false;
            failedAttempts = 0;
            std::uint32_t delay = 0;
            if (reconnects) {
                // Its socket goes now: a caster that comes back must not
                // find the old connection's bytes in the new one.
                link.NtripSocket.Close();
                delay = NtripRetryDelayMs(0);
                nextAttempt = platform::TickCount() + delay;
            }
            Notify(link, kNtripMsgError, delay, 0);
        };
        bool refused = false; // the caster answered no: asking again is no use
        auto attempt = [&] {
            std::string why;
            if (ReopenCasterConnection(link.NtripSocket, caster, position, stop->Descriptor(), why,
                                       &refused)) {
                casterGone = false;
                restoring = true;
                expecting = !position.empty();
                lastHeard = platform::TickCount();
                if (closed) closed->Reset();
                if (IsLinkTrace()) LinkReport("<<<< caster " + caster.host + " joint à nouveau\n");
                return;
            }
            ++failedAttempts;
            if (refused) {
                link.NtripCounters[0] = kCasterRefused;
                LinkReport("<<<< caster " + caster.host + ": " + why + "\n");
                Notify(link, kNtripMsgError, 0, static_cast<std::intptr_t>(failedAttempts));
                return;
            }
            const std::uint32_t delay = NtripRetryDelayMs(failedAttempts);
            nextAttempt = platform::TickCount() + delay;
            if (IsLinkTrace()) LinkReport("<<<< caster " + caster.host + ": " + why + "\n");
            Notify(link, kNtripMsgError, delay, static_cast<std::intptr_t>(failedAttempts));
        };
        for (;;) {
            platform::Event* const events[] = {stop, send, closed};
            const int fd = casterGone ? -1 : link.NtripSocket.Descriptor();
            auto wait = std::chrono::milliseconds(1000);
            if (casterGone && reconnects && !refused) {
                const std::uint64_t now = platform::TickCount();
                wait = std::chrono::milliseconds(
                    nextAttempt > now ? std::min<std::uint64_t>(nextAttempt - now, 1000) : 0);
            }
            const int which = platform::WaitForEvents(events, fd, wait);
            if (which == 0 || which == platform::kWaitFailed) break;
            if (which == 1) {
                if (SendPosition(link, position, !casterGone) && !expecting) {
                    expecting = true;
                    lastHeard = platform::TickCount();
                }
            } else if (which == 2) {
                if (!casterGone) lose(kCasterClosed);
            } else if (which == 3) {
                const long n = link.NtripSocket.Receive(buffer.data(), buffer.size());
                if (n < 0 && link.NtripSocket.Error() == EAGAIN) continue;
                if (n <= 0) {
                    const auto error = n < 0 ? static_cast<std::uint32_t>(link.NtripSocket.Error()) : 0u;
                    link.NtripCounters[1] = error;
                    lose(error != 0 ? error : kCasterClosed);
                } else {
                    lastHeard = platform::TickCount();
                    expecting = true;
                    if (static_cast<std::size_t>(n) == buffer.size()) Notify(link, kNtripMsgOverflow);
                    if (link.WaitingReply) {
                        link.NtripHeldBytes += static_cast<std::uint64_t>(n);
                    } else {
                        TellHeld(link);
                        Forward(link, std::string_view(buffer.data(), static_cast<std::size_t>(n)));
                        if (restoring) {
                            // The view tells the user the corrections flow again.
                            restoring = false;
                            link.NtripCounters[0] = 0;
                            link.NtripCounters[1] = 0;
                            Notify(link, kNtripMsgRestored);
                        }
                    }
                }
            }
            TellHeld(link);
            if (!casterGone && expecting && platform::TickCount() - lastHeard >= kCasterSilenceMs)
                lose(kCasterSilent);
            if (casterGone && reconnects && !refused && platform::TickCount() >= nextAttempt &&
                !stop->IsSet())
                attempt();
        }
    }
    TellHeld(link, true);
    link.NtripSocket.Close();
    if (ended) ended->Set();
    return 0;
}

CNtripThread::CNtripThread(CRecepThreadInfo& link)
    : m_link(link), m_thread([&link] { NtripThreadProc(link); }) {}

CNtripThread::~CNtripThread() {
    // An owner that did not stop the stream (an early return) would wait
    // here for ever: the stream is told to stop, and waked if it never started.
    if (platform::Event* stop = m_link.GetNtripEvent(kNtripStop)) stop->Set();
    if (platform::Event* start = m_link.GetNtripEvent(kNtripStart)) start->Set();
    if (m_thread.joinable()) m_thread.join();
}
