#include "tools/XPolyValeur.h"

#include "platform/text/Text.h"
#include "settings/XOptionSections.h"
#include "tools/XNumberEntry.h"

#include <cmath>

namespace poly_valeur {

namespace {
constexpr const char* kDegrees[8] = {"0", "45", "90", "135", "180", "-135", "-90", "-45"};
constexpr const char* kGrads[8] = {"0", "50", "100", "150", "200", "-150", "-100", "-50"};
} // namespace

const char* const* AnglePresets(std::uint16_t flags) {
    return (flags & kAngleDecimalDegrees) ? kDegrees : kGrads;
}

double NearestAnglePreset(double d, std::uint16_t flags) {
    const double eighth = M_PI / 8;
    int index = 0;
    if (d <= eighth || d >= 15 * eighth)
        index = 0;
    else
        // (2k - 1) pi/8 < d <= (2k + 1) pi/8 gives preset k.
        for (int k = 1; k < 8; ++k)
            if (d <= (2 * k + 1) * eighth) {
                index = k;
                break;
            }
    const double unit = (flags & kAngleDecimalDegrees) ? 45 : 50;
    double value = index <= 4 ? index * unit : (index - 8) * unit;
    if (!(flags & kAngleCounterClockwise)) value = -value;
    return value == 0 ? 0 : value;
}

std::string ProposedAngle(const double last[2], const double* previous, const double click[2],
                          std::uint16_t flags) {
    constexpr double kEps = 0.00001;
    if (!previous || (std::fabs(last[0] - previous[0]) <= kEps && std::fabs(last[1] - previous[1]) <= kEps) ||
        (std::fabs(click[0] - last[0]) <= kEps && std::fabs(click[1] - last[1]) <= kEps))
        return "0";
    double d = std::atan2(click[1] - last[1], click[0] - last[0]) -
               std::atan2(last[1] - previous[1], last[0] - previous[0]);
    while (d < 0)
        d += 2 * M_PI;
    while (d > 2 * M_PI)
        d -= 2 * M_PI;
    return platform::text::Format("%.3lf", NearestAnglePreset(d, flags));
}

std::optional<double> TypedAngleToRadians(const std::string& text, std::uint16_t flags) {
    // Read as a real number: the fraction is kept (90.7 stays 90.7).
    std::optional<double> a = number_entry::Parse(text, false);
    if (!a) return std::nullopt;
    double value = *a;
    if (!(flags & kAngleCounterClockwise)) value = -value;
    return value * M_PI / ((flags & kAngleDecimalDegrees) ? 180.0 : 200.0);
}

} // namespace poly_valeur
