// GeoCOM replies and the texts of their return codes.
#include "instruments/CRecepThreadInfo.h"
#include "instruments/StatusMessages.h"
#include "settings/Texts.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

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
