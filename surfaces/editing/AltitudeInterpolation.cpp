#include "surfaces/editing/AltitudeInterpolation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Levels computed from a quotient land a hair off the exact multiple
// (12.5 / 2.5 is not always 5): a relative slack keeps an altitude that sits
// exactly on a level among the levels.
double LevelSlack(double value, double step) {
    return 1e-9 * std::max({1.0, std::fabs(value / step)});
}

} // namespace

std::vector<double> InterpolationLevels(double za, double zb, double base, double step) {
    std::vector<double> levels;
    if (!(step > 0.0) || !std::isfinite(za) || !std::isfinite(zb) || za == zb) return levels;
    const double high = std::max(za, zb);
    const double low = std::min(za, zb);
    const double qHigh = (high - base) / step;
    const double qLow = (low - base) / step;
    const double kHigh = std::floor(qHigh + LevelSlack(high - base, step));
    const double kLow = std::ceil(qLow - LevelSlack(low - base, step));
    if (kHigh < kLow) return levels;
    levels.reserve(static_cast<std::size_t>(kHigh - kLow) + 1);
    for (double k = kHigh; k >= kLow; k -= 1.0) {
        double h = k * step + base;
        // The slack may admit a level a rounding away from an end: it is that end.
        h = std::clamp(h, low, high);
        if (h == 0.0) h = 0.0; // never "-0.00" on a label
        levels.push_back(h);
    }
    return levels;
}

std::vector<XInterpolatedPoint> InterpolateAltitudes(const std::vector<XAltitudePoint3>& points,
                                                     const XInterpolationOptions& options) {
    std::vector<XInterpolatedPoint> out;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const XAltitudePoint3& a = points[i];
        const XAltitudePoint3& b = points[i + 1];
        for (double h : InterpolationLevels(a.z, b.z, options.base, options.step)) {
            const double t = (h - a.z) / (b.z - a.z);
            XInterpolatedPoint p;
            p.position.x = a.x + t * (b.x - a.x);
            p.position.y = a.y + t * (b.y - a.y);
            if (h == a.z) {
                p.position.x = a.x;
                p.position.y = a.y;
            } else if (h == b.z) {
                p.position.x = b.x;
                p.position.y = b.y;
            }
            p.position.z = options.point3d ? h : 0.0;
            p.level = h;
            p.pair = i;
            p.labelX = p.position.x + options.labelDx;
            p.labelY = p.position.y + options.labelDy;
            char text[64];
            std::snprintf(text, sizeof text, "%.2lf", h);
            p.label = text;
            out.push_back(std::move(p));
        }
        if (options.nombre == 1) break;
    }
    return out;
}
