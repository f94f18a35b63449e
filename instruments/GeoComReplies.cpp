// GeoCOM replies: the texts of their return codes and the observations of
// the angle and the angle-and-distance requests.
#include "fieldbook/CVisee.h"
#include "instruments/CAppareil.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/StatusMessages.h"
#include "instruments/XLinkView.h"
#include "platform/system/Waits.h"
#include "settings/Texts.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <numbers>

namespace {

// The codes the instruments' reference describes, as ranges.
constexpr std::pair<int, int> kCodes[] = {
    {1, 10},        {12, 18},     {20, 29},       {257, 261},     {266, 280},     {300, 309},
    {512, 519},     {522, 525},   {527, 530},     {533, 533},     {536, 539},     {769, 791},
    {800, 800},     {802, 804},   {808, 808},     {818, 821},     {823, 823},     {1283, 1285},
    {1290, 1294},   {1792, 1800}, {2305, 2314},   {2316, 2316},   {2318, 2321},   {3072, 3083},
    {3085, 3087},   {3090, 3090}, {3093, 3095},   {3099, 3099},   {3100, 3100},   {3103, 3109},
    {8704, 8722},   {9217, 9217}, {12544, 12544}, {13056, 13056}, {13058, 13058}, {13059, 13059},
    {13060, 13060},
};

bool InTable(int code) {
    return std::any_of(std::begin(kCodes), std::end(kCodes),
                       [&](const auto& r) { return code >= r.first && code <= r.second; });
}

// String-table id of a return code's text.
constexpr std::uint32_t kGeoComTextBase = 65536;
constexpr unsigned kBeepError = 0x10;
constexpr std::uint32_t kDistanceNotMeasured = 52103;
constexpr std::uint32_t kFlagGeoCom = 0x200;
constexpr std::uintptr_t kInstrumentObservation = 12;

// The values of a GeoCOM reply after its return code: horizontal angle,
// vertical angle and, for a measure, the slope distance (the rest of the
// line). False when a comma is missing.
bool GeoComValues(const std::string& reply, bool withDistance, double& hz, double& v, double& distance) {
    const auto colon = reply.find(':');
    const auto first = reply.find(',', colon);
    if (first == std::string::npos) return false;
    const auto second = reply.find(',', first + 1);
    if (second == std::string::npos) return false;
    hz = std::atof(reply.c_str() + first + 1);
    v = std::atof(reply.c_str() + second + 1);
    distance = 0.0;
    if (!withDistance) return true;
    const auto third = reply.find(',', second + 1);
    if (third == std::string::npos) return false;
    distance = std::atof(reply.c_str() + third + 1);
    return true;
}

double RadiansToGon(double radians) {
    return radians * 200.0 / std::numbers::pi;
}

} // namespace

std::int32_t CRecepThreadInfo::GetGeoComReturnCode(const std::string& reply) {
    if (reply.compare(0, 5, "%R1P,") != 0) return -1;
    auto colon = reply.find(':');
    if (colon == std::string::npos) return -1;
    return static_cast<std::int32_t>(std::strtol(reply.c_str() + colon + 1, nullptr, 10));
}

std::int32_t CRecepThreadInfo::CheckGeoComReply(const std::string& reply) {
    if (reply.compare(0, 5, "%R1P,") != 0 || reply.find(':') == std::string::npos) return 1;
    return ShowGeoComError(GetGeoComReturnCode(reply));
}

std::int32_t CRecepThreadInfo::ShowGeoComError(std::int32_t code) {
    if (code == 0 || !InTable(code)) return 1;
    if (code == 517) MeasureReady = 0;
    if (code == 1285) {
        TargetLocked = 0;
        MeasureReady = 0;
    }
    const bool informational = code == 1283 || code == 1284;
    const std::string& text = GetString(kGeoComTextBase + static_cast<std::uint32_t>(code));
    if (!text.empty()) {
        if (informational)
            SlatevMsgText("%s", text.c_str());
        else
            SlatevMsg("%s", text.c_str());
    }
    LinkBeep(kBeepError);
    return informational ? 1 : 0;
}

void CAppareil::ReadGeoComAngles(const std::string& reply) {
    ReadGeoComObservation(reply, false);
}

void CAppareil::ReadGeoComMeasure(const std::string& reply) {
    ReadGeoComObservation(reply, true);
}

void CAppareil::ReadGeoComObservation(const std::string& reply, bool withDistance) {
    CRecepThreadInfo& link = *m_pRecepInfo;
    const auto start = reply.find("%R1P");
    if (start == std::string::npos || reply.find(':', start) == std::string::npos) return;
    // Whatever came before the reply (a prompt, a line end) is no part of it.
    const std::string text = reply.substr(start);
    if (!link.CheckGeoComReply(text)) return;
    double hz = 0.0, v = 0.0, distance = 0.0;
    if (!GeoComValues(text, withDistance, hz, v, distance)) return;
    if (withDistance && distance <= 0.0) {
        link.ErrorPending = 1;
        SlatevMsgText("%s", GetString(kDistanceNotMeasured).c_str());
        if (XLinkView* view = link.pCadView.load()) view->UpdateMesureStatus();
        return;
    }
    CVisee observation;
    observation.InitMesures();
    observation.m_dAz = RadiansToGon(hz);
    observation.m_dDz = RadiansToGon(v);
    observation.m_dDsp = distance;
    observation.m_nFlags |= CVisee::kAnglesOnly;
    observation.UpdateMirror();
    observation.m_nFlags |= kFlagGeoCom;
    observation.UpdateMirror();
    if (withDistance)
        observation.m_nFlags |= CVisee::kWithDistance;
    else
        observation.m_nFlags &= ~std::uint32_t{CVisee::kWithDistance};
    observation.UpdateMirror();
    link.SetVisee(observation);
    link.ErrorPending = 0;
    link.MeasureReady = 1;
    link.Post(CRecepThreadInfo::kMsgInformation, kInstrumentObservation);
    link.LastReplyTicks = platform::TickCount();
}
