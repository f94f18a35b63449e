// The measure with distance of a total station: the driver's "CMDmesSD"
// text, or for a LEICA that names "DEFAUT" the GeoCOM requests built in.
#include "instruments/CAppareil.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/GeoComTransactions.h"
#include "instruments/InstrumentDialogs.h"
#include "instruments/LinkKinds.h"
#include "instruments/StatusMessages.h"
#include "instruments/XLinkView.h"
#include "platform/system/Waits.h"
#include "settings/Texts.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace {

constexpr std::uint16_t kActionMesureSD = 53;
constexpr std::uint32_t kExchangeMs = 2000;
constexpr std::uint32_t kCommunicationError = 53018;
constexpr std::uintptr_t kInstrumentObservation = 12;
constexpr std::uint32_t kStateUnreadable = 52082;
constexpr std::uint32_t kNoTracking = 53014;
constexpr std::uint32_t kNoFinePointing = 53016;
constexpr std::uint32_t kNoAnswer = 53017;
constexpr unsigned kBeepExclamation = 0x30;

// The GeoCOM requests: the measure itself (distance, then the angles and
// the slope distance after at most 6 s), the continuous reading, the stop.
constexpr const char* kDoMeasure = "0xDH%R1Q,2008#GMAX#:1,10xDH0xAH";
constexpr const char* kStopMeasure = "0xDH%R1Q,2008#GMAX#:0,10xDH0xAH";
constexpr const char* kSimpleMeasure = "%R1Q,2108#GMAX#:6000,10xDH0xAH#tps#7000";
constexpr const char* kTrackingMeasure = "%R1Q,2117#GMAX#:0xDH0xAH#tps#7000";

// The number of values a GeoCOM reply carries after its return code; -1
// when the text is no GeoCOM reply.
int GeoComValueCount(const std::string& reply) {
    const auto start = reply.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || reply.compare(start, 5, "%R1P,") != 0) return -1;
    const auto colon = reply.find(':', start);
    if (colon == std::string::npos) return -1;
    return static_cast<int>(std::count(reply.begin() + static_cast<std::ptrdiff_t>(colon), reply.end(), ','));
}

// GeoCOM transactions run from 1 to 7, then again; a request still awaited
// after a minute is no longer.
constexpr std::uint8_t kGeoComTransactions = 7;
constexpr std::uint64_t kPendingGeoComMs = 60000;

// The requests awaited, by driver: sent from the interface thread, answered
// late on the link thread.
struct PendingGeoCom {
    const CAppareil* driver = nullptr;
    std::uint8_t transaction = 0;
    bool start = false; // the start of the distance, else the measure itself
    std::uint64_t ticks = 0;
};
std::mutex g_pendingLock;
std::vector<PendingGeoCom> g_pending;                             // under g_pendingLock
std::vector<std::pair<const CAppareil*, std::uint8_t>> g_sending; // under g_pendingLock

// The reply of one transaction, from its "%R1P" to its line end; empty
// when the text holds none.
std::string GeoComReplyOf(const std::string& text, std::uint8_t transaction) {
    const std::string tag = "," + std::to_string(transaction) + ":";
    for (std::size_t at = text.find("%R1P,"); at != std::string::npos; at = text.find("%R1P,", at + 5)) {
        const std::size_t comma = text.find(',', at + 5);
        if (comma == std::string::npos) break;
        if (text.compare(comma, tag.size(), tag) != 0) continue;
        const std::size_t end = text.find_first_of("\r\n", comma);
        return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    return {};
}

bool SendGeoComMeasureRequest(CAppareil& driver, const char* templ, bool start, std::string& reply);
void ReadGeoComDistance(CAppareil& driver);

// The reply from its "%R1P": what came before it (a line end, a prompt) is
// no part of it.
std::string GeoComReply(const std::string& reply) {
    const auto start = reply.find("%R1P");
    return start == std::string::npos ? reply : reply.substr(start);
}

} // namespace

void CAppareil::ReceiveReply(const std::string& reply) {
    CRecepThreadInfo& link = *m_pRecepInfo;
    link.SetRecepText(reply);
    if (ReceiveObservation()) link.Post(CRecepThreadInfo::kMsgInformation, kInstrumentObservation);
}

void CAppareil::MesureSD() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    link.CurrentAction = kActionMesureSD;
    struct ActionEnd {
        CRecepThreadInfo& link;
        ~ActionEnd() { link.CurrentAction = 0; }
    } end{link};
    const std::string command = link.Command("CMDmesSD");
    if (command.empty()) return;
    if (command == "DEFAUT") {
        switch (link.FormatFichier) {
        case links::kFamilyLeica:
            MesureGeoCom();
            return;
        case links::kFamilyGeotronics:
            MesureGeotronics();
            return;
        case links::kFamilyNikon: {
            XLinkView* view = link.pCadView.load();
            const bool fine = view && (view->GetMeasureMode() & kModeFin);
            SendSequence(fine ? "0x1HCT0x2H$MSR0x3H#BCC#0x4H0xAH0xDH" : "0x1HCT0x2H$TRK0x3H#BCC#0x4H0xAH0xDH",
                         nullptr, true, kExchangeMs, nullptr);
            return;
        }
        case links::kFamilyPendrake:
            if (link.FluxProtocol == links::kProtocolSocket) {
                link.SendJsonSync(CRecepThreadInfo::kJsonMesure, CloudMeasureSight(link.hStopEvent));
                return;
            }
            break;
        default:
            break;
        }
    } else if (link.FormatFichier == links::kFamilyPendrake && link.FluxProtocol == links::kProtocolSocket) {
        link.SendCommandText(command);
        return;
    }
    std::string reply;
    if (!SendDriverLine(kActionMesureSD, command, nullptr, true, &reply)) return;
    // A driver that writes its GeoCOM request out gets a GeoCOM reply, which
    // no line decoder of the family reads: it is read as the built-in
    // requests' reply is.
    if (link.FormatFichier == links::kFamilyLeica) {
        const int values = GeoComValueCount(reply);
        if (values == 2) {
            ReadGeoComAngles(reply);
            return;
        }
        if (values == 3) {
            ReadGeoComMeasure(reply);
            return;
        }
    }
    ReceiveReply(reply);
}

void CAppareil::MesureGeotronics() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    XLinkView* view = link.pCadView.load();
    const int mode = view ? view->GetMeasureMode() : 0;
    std::string reply;
    if (link.FluxProtocol != 3 && link.FluxProtocol != 4) {
        SendSequence("RG,320x4H", nullptr, true, kExchangeMs, nullptr);
        if (view) view->UpdateMesureStatus();
        if (SendSequence((mode & kModeContinu) ? "RG0x4H" : "PV,4=10x4H#tps#8000", nullptr, true, kExchangeMs,
                         &reply))
            ReceiveReply(reply);
        return;
    }
    if (view) view->UpdateMesureStatus();
    if (!SendSequence("RG,320x4H", "32=", true, kExchangeMs, &reply)) {
        SlatevMsg("%s", GetString(kStateUnreadable).c_str());
        return;
    }
    ReadRegister32(reply);
    if (!((link.ReflectorlessMode || (link.TargetLocked && link.MeasureReady)) && link.InstrumentReady)) {
        LinkBeep(kBeepExclamation);
        SlatevMsgText("%s", link.StatusText.c_str());
        return;
    }
    reply.clear();
    if (mode & kModeContinu) {
        if (SendSequence("RG0x4H", nullptr, true, kExchangeMs, &reply) && !reply.empty()) ReceiveReply(reply);
        return;
    }
    // Fine pointing for the measure, then tracking again.
    if ((mode & kModeNormal) && !SendSequence("PV,15=20x4H", "240", true, kExchangeMs, nullptr)) {
        SlatevMsg("%s", GetString(kNoFinePointing).c_str());
        return;
    }
    if (SendSequence("PV,32=00x4H", "8=", true, kExchangeMs, &reply)) {
        const std::string measure = reply;
        if (!(mode & kModeNormal) || SendSequence("PV,15=10x4H#tps#6000", "240", true, kExchangeMs, nullptr))
            ReceiveReply(measure);
        else
            SlatevMsg("%s", GetString(kNoTracking).c_str());
    } else {
        if (!SendSequence("PV,00x4H", nullptr, true, kExchangeMs, nullptr))
            SlatevMsg("%s", GetString(kNoAnswer).c_str());
        if (!SendSequence("PV,15=10x4H", "240", true, kExchangeMs, nullptr))
            SlatevMsg("%s", GetString(kNoTracking).c_str());
    }
    if (view) view->UpdateMesureStatus();
}

void CAppareil::MesureGeoCom() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    XLinkView* view = link.pCadView.load();
    if (!link.ReflectorlessMode) {
        ReadTrackingStatus();
        if (!link.ReflectorlessMode && !link.MeasureReady) {
            if (view) view->UpdateMesureStatus();
            return;
        }
    }
    std::string reply;
    if (link.ContinuActive && SendSequence(kTrackingMeasure, "%R1P", true, kExchangeMs, &reply)) {
        reply = GeoComReply(reply);
        const std::int32_t code = CRecepThreadInfo::GetGeoComReturnCode(reply);
        if (code == 1181 || code == 1184 || (code >= 1288 && code <= 1293)) {
            link.CheckGeoComReply(reply);
        } else if (code == 1283 || code == 1284) {
            link.CheckGeoComReply(reply);
            ReadGeoComMeasure(reply);
        } else if (code != 1285) {
            ReadGeoComMeasure(reply);
            link.CurrentAction = 0;
        }
        return;
    }
    reply.clear();
    if (!SendGeoComMeasureRequest(*this, kDoMeasure, true, reply)) return;
    if (link.CheckGeoComReply(reply))
        ReadGeoComDistance(*this);
    else if (!link.ContinuActive)
        SendSequence(kStopMeasure, "%R1P,", true, kExchangeMs, nullptr);
}

namespace {

bool SendGeoComMeasureRequest(CAppareil& driver, const char* templ, bool start, std::string& reply) {
    static std::atomic<unsigned> s_requests{0};
    const auto transaction = static_cast<std::uint8_t>(s_requests++ % kGeoComTransactions + 1);
    const std::string tag = "," + std::to_string(transaction) + ":";
    {
        std::lock_guard lock(g_pendingLock);
        g_sending.emplace_back(&driver, transaction);
    }
    std::string received;
    const bool answered = driver.SendSequence(templ, tag.c_str(), true, kExchangeMs, &received) != 0;
    const std::uint64_t now = platform::TickCount();
    std::lock_guard lock(g_pendingLock);
    std::erase(g_sending, std::pair<const CAppareil*, std::uint8_t>(&driver, transaction));
    if (answered) {
        reply = GeoComReplyOf(received, transaction);
        if (!reply.empty()) return true;
    }
    std::erase_if(g_pending, [&](const PendingGeoCom& p) {
        return (p.driver == &driver && p.transaction == transaction) || now - p.ticks > kPendingGeoComMs;
    });
    g_pending.push_back({&driver, transaction, start, now});
    SlatevMsg("%s", "L'instrument n'a pas encore répondu: la mesure sera prise à sa réponse");
    return false;
}

// The measure after its start was answered: the angles and the distance
// read, then the distance stopped unless it runs continuously. A measure
// still awaited is stopped once its reply came, however late.
void ReadGeoComDistance(CAppareil& driver) {
    CRecepThreadInfo& link = *driver.m_pRecepInfo;
    std::string measure;
    if (!SendGeoComMeasureRequest(driver, kSimpleMeasure, false, measure)) return;
    if (link.CheckGeoComReply(measure)) {
        driver.ReadGeoComMeasure(measure);
        link.CurrentAction = 0;
    }
    if (!link.ContinuActive) driver.SendSequence(kStopMeasure, "%R1P,", true, kExchangeMs, nullptr);
}

} // namespace

std::uint8_t GeoComTransactionOf(const CAppareil& driver) {
    std::lock_guard lock(g_pendingLock);
    for (auto it = g_sending.rbegin(); it != g_sending.rend(); ++it)
        if (it->first == &driver) return it->second;
    return 0;
}

void ForgetGeoComRequests(const CAppareil& driver) {
    std::lock_guard lock(g_pendingLock);
    std::erase_if(g_pending, [&](const PendingGeoCom& p) { return p.driver == &driver; });
}

bool TakeLateGeoComReply(CAppareil& driver, const std::string& text) {
    CRecepThreadInfo* link = driver.m_pRecepInfo;
    if (!link || link->FormatFichier != links::kFamilyLeica) return false;
    std::string reply;
    bool start = false;
    {
        std::lock_guard lock(g_pendingLock);
        const std::uint64_t now = platform::TickCount();
        std::erase_if(g_pending, [&](const PendingGeoCom& p) { return now - p.ticks > kPendingGeoComMs; });
        for (auto it = g_pending.begin(); it != g_pending.end(); ++it) {
            if (it->driver != &driver) continue;
            reply = GeoComReplyOf(text, it->transaction);
            if (reply.empty()) continue;
            start = it->start;
            g_pending.erase(it);
            break;
        }
    }
    if (reply.empty()) return false;
    link->CurrentAction = kActionMesureSD;
    struct ActionEnd {
        CRecepThreadInfo& link;
        ~ActionEnd() { link.CurrentAction = 0; }
    } end{*link};
    if (!link->CheckGeoComReply(reply)) {
        if (!link->ContinuActive) driver.SendSequence(kStopMeasure, "%R1P,", true, kExchangeMs, nullptr);
    } else if (start) {
        ReadGeoComDistance(driver);
    } else {
        driver.ReadGeoComMeasure(reply);
        if (!link->ContinuActive) driver.SendSequence(kStopMeasure, "%R1P,", true, kExchangeMs, nullptr);
    }
    return true;
}
