/*
 * Holds the conversions behind the dialogs: values become list or title texts, stored settings and
 * arrows become usable numbers, and a channel's id is read back from its text. ChannelEntry and
 * ChannelIdOf are a pair, so the id must stay the first thing before the first slash. Nothing here
 * changes shared state; the two lists are built on their first call and then only read.
 */
#include "instruments/trimble/TrimbleManual.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace trimble {

const std::vector<std::string>& CorrectionFormats() {
    static const std::vector<std::string> formats = {
        "RTCM21", "RTCM22",  "RTCM23", "RTCM30", "RTCM32",  "RTCMVRS",
        "RTCMFKP", "CMR",    "CMRPLUS", "CMRX",  "CMRVRS", "CMRXVRS"};
    return formats;
}

const std::vector<std::string>& RadioProtocols() {
    static const std::vector<std::string> protocols = {"SATEL", "4FSK", "GMSK", "TrimTalk"};
    return protocols;
}

// An empty list also gives 0, which is no valid index there.
int DefaultFormatIndex(const std::vector<std::string>& formats) {
    auto it = std::find(formats.begin(), formats.end(), "CMRPLUS");
    return it == formats.end() ? 0 : static_cast<int>(it - formats.begin());
}

std::string ChannelEntry(int id, double frequency, bool busy) {
    char text[96];
    std::snprintf(text, sizeof text, "%d / %.3lf / %s", id, frequency, busy ? "Occupé" : "Libre");
    return text;
}

std::optional<int> ChannelIdOf(const std::string& entry) {
    std::size_t slash = entry.find('/');
    // Without a slash, find gives npos and substr takes the whole text. "12 / 461.025 / Libre"
    // leaves "12 " and yields 12.
    std::string head = entry.substr(0, slash);
    std::size_t i = 0;
    while (i < head.size() && std::isspace(static_cast<unsigned char>(head[i]))) ++i;
    bool negative = i < head.size() && head[i] == '-';
    if (negative) ++i;
    long value = 0;
    std::size_t digits = 0;
    for (; i < head.size() && std::isdigit(static_cast<unsigned char>(head[i])); ++i, ++digits) {
        value = value * 10 + (head[i] - '0');
        // Stopping past 1000000 keeps a long run of digits from overflowing; 1000000 itself still
        // passes.
        if (value > 1000000) return std::nullopt;
    }
    if (digits == 0) return std::nullopt; // "Scan en cours..." holds no channel
    return static_cast<int>(negative ? -value : value);
}

std::string QualityText(int code) {
    switch (code) {
    case 1: return "AUTO";
    case 3: return "FLOAT";
    case 4: return "FIXED";
    case 9: return "XFILL";
    default: return {};
    }
}

std::string ReceiverFileEntry(const std::string& name, int day, int month, int year,
                              std::uint32_t size) {
    char tail[64];
    std::snprintf(tail, sizeof tail, "  %02d/%02d/%d %u", day, month, year, size);
    return name + tail;
}

int JoystickSpeed(int stored) {
    return stored >= 1 && stored <= 100 ? stored : 70;
}

int JoystickDirection(int arrow, bool horizontalDirection) {
    if (horizontalDirection) return arrow;
    // Exchanged arrows add up to 8 (6 and 2, 5 and 3, 7 and 1); the others pass unchanged.
    switch (arrow) {
    case 6: return 2;
    case 2: return 6;
    case 5: return 3;
    case 3: return 5;
    case 7: return 1;
    case 1: return 7;
    default: return arrow;
    }
}

bool IsJoystick5600(const std::string& driverName) {
    return driverName.size() > 1 && driverName.find('5', 1) != std::string::npos;
}

double SearchAngle(int grads, double minimum, double maximum) {
    constexpr double kPi = 3.14159265358979323846;
    double angle = grads * kPi / 200.0;
    // std::clamp is undefined when the lower limit exceeds the upper one, so reversed limits are
    // put in order first.
    if (maximum < minimum) std::swap(minimum, maximum);
    return std::clamp(angle, minimum, maximum);
}

std::string LevelTitle(double trunnion, double sighting, int state) {
    char text[128];
    // Angles are shown in thousandths of a radian, sighting first although it is the second
    // parameter: 0.0015 reads 1.500.
    std::snprintf(text, sizeof text, "Sighting: %.3lf: Trunnion: %.3f: State %s", sighting * 1000,
                  trunnion * 1000, state == 0 ? "OK" : "NotOK");
    return text;
}

std::string LevelValueText(double radians) {
    char text[64];
    // Whole millionths of a radian: 0.0000123 reads "12".
    std::snprintf(text, sizeof text, "%.0f", radians * 1000000);
    return text;
}

} // namespace trimble
