#include "instruments/CLinkThread.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/CTsmLink.h"
#include "instruments/DistoBleLink.h"
#include "instruments/LinkHooks.h"
#include "instruments/LinkKinds.h"
#include "instruments/LinkStartNotices.h"
#include "instruments/PositionSourceLink.h"
#include "instruments/StatusMessages.h"
#include "platform/system/Waits.h"
#include "settings/XMessageHook.h"

#include <cstdio>
#include <utility>

namespace {

SensorLinkRunner& SensorRunner() {
    static SensorLinkRunner runner;
    return runner;
}

// The sensor library of that family is driven by a layer above this one;
// without it the link says so and its thread ends.
std::uint32_t RecepThreadProcTrimbleSDK(CRecepThreadInfo& link) {
    if (const SensorLinkRunner& runner = SensorRunner()) return runner(link);
    LinkMessage(
        kMbOk | kMbIconInformation,
        "Impossible d'initialiser l'interface Trimble, vérifier que le SDK Précision a bien été installé");
    return 0;
}

} // namespace

void SetSensorLinkRunner(SensorLinkRunner runner) {
    SensorRunner() = std::move(runner);
}

const SensorLinkRunner& GetSensorLinkRunner() {
    return SensorRunner();
}

std::uint32_t RecepThreadProc(CRecepThreadInfo& link) {
    link.NotifyByMessage = 1;
    if (static_cast<std::int16_t>(link.Port.ReadTimeOut[2]) <= 0) link.Port.ReadTimeOut[2] = 100;
    if (!link.hStartEvent ||
        platform::WaitForObjectPumping(*link.hStartEvent, platform::kInfinite) != platform::kWaitObject0) {
        // The thread's end still sets the ended event, so that a stop does
        // not wait for it.
        std::fprintf(stderr, "kestrane: the start wait of the link on %s failed\n",
                     link.Port.PortName.c_str());
        return 0;
    }
    if (link.Tsm.IsOpen())
        RunTsmPipeLoop(link);
    else if (link.FormatFichier == links::kFamilyTrimbleSdk)
        RecepThreadProcTrimbleSDK(link);
    else if (link.FluxProtocol == links::kProtocolGpsSensor)
        links::RunPositionSourceLoop(link);
    else if (link.FormatFichier == links::kFamilyGeotronics && link.FluxProtocol == links::kProtocolLogiciel)
        RunRelayPipeLoop(link);
    else if (link.LinkKind != CRecepThreadInfo::kLinkDisto)
        link.RunDriver();
    else if (links::IsBlePort(link.Port.PortName))
        links::RunDistoBleLoop(link);
    else
        link.RunByteLoop();
    return 0;
}

CLinkThread::CLinkThread(CRecepThreadInfo& link) : m_link(link) {
    NoteLinkStart(link);
    m_thread = std::thread([this] {
        RecepThreadProc(m_link);
        // The line is closed here only when the owner gave up waiting: its
        // stop could not close it while this thread still used it.
        if (m_state.exchange(kEnded) == kAbandoned) m_link.CloseTransport();
        if (m_link.hThreadEndedEvent) m_link.hThreadEndedEvent->Set();
    });
}

CLinkThread::~CLinkThread() {
    if (m_thread.joinable()) m_thread.join();
}

bool CLinkThread::WaitEnded(std::uint32_t milliseconds) {
    if (!m_link.hThreadEndedEvent) return HasEnded();
    const std::uint64_t start = platform::TickCount();
    for (;;) {
        const std::uint64_t spent = platform::TickCount() - start;
        if (spent >= milliseconds) return HasEnded();
        if (platform::WaitForObjectPumping(*m_link.hThreadEndedEvent,
                                           static_cast<std::uint32_t>(milliseconds - spent)) ==
                platform::kWaitObject0 &&
            HasEnded())
            return true;
        if (HasEnded()) return true;
    }
}
