// The reception of a line that no command waited for: the reply filter
// takes status lines, the document's dispatcher decodes the rest into a
// station, filed at once, or an observation, handed to the view. Deciding
// runs on the link thread; filing runs on the interface thread, which alone
// touches the document and its views, while the link thread waits.
#include "instruments/CAppareil.h"

#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GeoComTransactions.h"
#include "instruments/InterfaceCall.h"
#include "instruments/LinkHooks.h"
#include "instruments/LinkKinds.h"
#include "instruments/LinkTrace.h"
#include "instruments/StatusMessages.h"
#include "instruments/XChcLibrary.h"
#include "instruments/XLinkHost.h"
#include "instruments/XLinkView.h"
#include "platform/system/Waits.h"
#include "settings/Texts.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// One reception at a time across all links; lines arriving meanwhile are
// counted and dropped.
std::atomic<std::uint16_t> g_receptions{0};
std::atomic<std::uint32_t> g_untaken{0};
std::atomic<std::uint64_t> g_lastBeep{0};
std::atomic<bool> g_everBeeped{false};

InstrumentErrorDecoder g_errorDecoder;

struct ReceptionRelease {
    ~ReceptionRelease() { g_receptions = 0; }
};

} // namespace

void SetInstrumentErrorDecoder(InstrumentErrorDecoder decoder) {
    g_errorDecoder = std::move(decoder);
}

std::int32_t DecodeInstrumentError(const std::string& item, std::string* textOut) {
    if (textOut) textOut->clear();
    return g_errorDecoder ? g_errorDecoder(item, textOut) : 0;
}

bool CAppareil::ReceiveObservation() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    link.Port.Acknowledge(&link);
    if (IsLinkTrace()) link.Post(CRecepThreadInfo::kMsgInformation, 31, 0);
    std::string text;
    link.GetRecepText(text, true);
    if (TakeLateGeoComReply(*this, text)) return false;
    if (!FilterReply(text)) return false;

    std::uint16_t idle = 0;
    if (!g_receptions.compare_exchange_strong(idle, 1)) {
        const std::uint16_t count = ++g_receptions;
        const bool streams = !link.Command("CMDcontinu").empty() || link.FormatFichier == links::kFamilyTsm ||
                             link.FluxProtocol == links::kProtocolStreaming;
        if (count > 10 && streams) link.ContinuActive = 1;
        if (IsLinkTrace()) LinkReport("<< Message ignoré\n");
        // Read whole, never decoded: part of what a flood costs.
        // A last line without its end is a message too.
        link.CountLostMessages(static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) +
                               (text.empty() || text.back() == '\n' ? 0 : 1));
        link.ReplyErrorText.clear();
        link.ReplyErrorCode = 0;
        return false;
    }
    ReceptionRelease release;

    const auto first = text.find_first_not_of(" \t\r\n");
    text.erase(0, first == std::string::npos ? text.size() : first);
    if (link.FluxProtocol != links::kProtocolGpsHiTarget) {
        const auto last = text.find_last_not_of(" \t\r\n");
        text.erase(last == std::string::npos ? 0 : last + 1);
    }
    if (text.empty()) return false;

    bool handed = false;
    if (!RunOnInterfaceThread([&] { handed = FileReceivedLine(text); }, link.hStopEvent)) return false;
    return handed;
}

bool CAppareil::FileReceivedLine(const std::string& text) {
    CRecepThreadInfo& link = *m_pRecepInfo;
    XReceptionTarget* target = link.pReceptionTarget;
    XLinkView* view = link.pCadView;
    auto clearError = [&link] {
        link.ReplyErrorText.clear();
        link.ReplyErrorCode = 0;
    };
    auto station = std::make_unique<CStationVavo>();
    CVisee observation;
    const int result =
        target ? target->DispatchReceivedLine(text, *station, observation, link) : XReceptionTarget::kNothing;
    switch (result) {
    case XReceptionTarget::kNothing:
        clearError();
        if (view && !view->IsProcessingMeasure()) view->UpdateMesureStatus();
        return false;
    case XReceptionTarget::kStation: {
        if (station->m_strNumSt.empty()) {
            SlatevMsg("%s", GetString(53113).c_str());
            return false;
        }
        CStationVavo* filed = target->FileReceivedStation(station);
        if (view && filed) view->SetCurStation(filed);
        target->CountModification();
        clearError();
        return false;
    }
    case XReceptionTarget::kObservation: {
        if (target->IsReceptionBeepOn()) {
            const std::uint64_t now = platform::TickCount();
            if (!g_everBeeped.exchange(true) || now - g_lastBeep.load() >= 500) {
                g_lastBeep = now;
                LinkBeep(0);
            }
        }
        if (view && !view->IsProcessingMeasure()) {
            view->PrepareReceivedVisee(link, observation, text);
            link.SetVisee(observation);
            link.LastReplyTicks = platform::TickCount();
            return true;
        }
        if (view && link.IsGPS()) view->ApplyLocalisation(observation);
        if (view) link.CountLostMessages(1);
        if (!link.ContinuActive && ++g_untaken > 10) {
            link.ContinuActive = 1;
            if (view) view->ChangeMeasureButton(6517, 2268);
            g_untaken = 0;
        }
        return false;
    }
    default:
        clearError();
        return false;
    }
}

bool CAppareil::ParseChcData(std::string& line) {
    CRecepThreadInfo& link = *m_pRecepInfo;
    XChcLibrary& chc = GetChcLibrary();
    chc.CHCReceiveData(link.ChcHandle, line.data(), line.size());
    // A received block is bounded in messages: a library that never stops
    // reporting one cannot hold the link thread.
    bool replaced = false;
    for (int guard = 0; guard < 4096 && chc.CHCParseData(link.ChcHandle); ++guard) {
        std::uint32_t group = 0, items = 0;
        chc.CHCGetMessageInfo(link.ChcHandle, group, items);
        switch (group) {
        case 1:
            if (OnChcGnssMessage(items, line)) replaced = true;
            break;
        case 2:
            OnChcReceiverMessage(items);
            break;
        case 3:
            OnChcCommMessage(items);
            break;
        case 4:
            OnChcRadioMessage(items);
            break;
        default:
            break;
        }
    }
    return replaced;
}
