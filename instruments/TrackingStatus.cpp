// The lock state of a robotic instrument, read between measurements.
#include "instruments/CAppareil.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "instruments/XLinkView.h"
#include "platform/system/Waits.h"

#include <atomic>
#include <cstdlib>

namespace {
constexpr std::uint32_t kPowerPeriodMs = 120000;
constexpr std::uint32_t kMsgBattery = 0x419;

// One time stamp for every link: the battery is asked at most once in two
// minutes whichever instrument asks.
std::atomic<std::uint64_t> g_lastPowerRequest{0};
std::atomic<bool> g_powerAsked{false};

// The number after the first comma that follows the first colon of a
// GeoCOM reply ("%R1P,0,0:0,1"); -1 when there is none.
long GeoComValue(const std::string& reply) {
    const auto colon = reply.find(':');
    if (colon == std::string::npos) return -1;
    const auto comma = reply.find(',', colon);
    if (comma == std::string::npos) return -1;
    char* end = nullptr;
    const long value = std::strtol(reply.c_str() + comma + 1, &end, 10);
    return end == reply.c_str() + comma + 1 ? -1 : value;
}

} // namespace

std::uint32_t CAppareil::ReadTrackingStatus() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    std::string reply;
    if (link.FormatFichier == links::kFamilyGeotronics &&
        (link.FluxProtocol == 3 || link.FluxProtocol == 4)) {
        if (!SendSequence("RG,320x4H", "32=", true, 2000, &reply)) return 0;
        if (XLinkView* view = link.pCadView.load()) view->DecodeRegister32(reply, link.StatusText);
        return 1;
    }
    if (link.FormatFichier != links::kFamilyLeica || link.Command("CMDmesSD") != "DEFAUT") return 0;
    if (!SendSequence("0xDH%R1Q,6021#GMAX#:0xDH0xAH", "%R1P,", true, 2000, &reply)) return 0;
    const bool locked = GeoComValue(reply) == 1;
    link.TargetLocked = locked ? 1 : 0;
    link.MeasureReady = locked ? 1 : 0;
    const std::uint64_t now = platform::TickCount();
    if (!g_powerAsked || now - g_lastPowerRequest >= kPowerPeriodMs) {
        g_powerAsked = true;
        g_lastPowerRequest = now;
        reply.clear();
        if (SendSequence("0xDH%R1Q,5039#GMAX#:0xDH0xAH", "%R1P,", true, 2000, &reply)) {
            const long power = GeoComValue(reply);
            if (power >= 0 && power != link.BatteryPercent) {
                link.BatteryPercent = static_cast<std::int32_t>(power);
                if (link.hNotifyWnd) platform::PostToWindow(link.hNotifyWnd, kMsgBattery);
            }
        }
    }
    return 1;
}
