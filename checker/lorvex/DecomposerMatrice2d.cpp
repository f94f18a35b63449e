#include "checker/lorvex/DecomposerMatrice2d.h"

#include <cmath>
#include <numbers>

XEchellesRotation DecomposerMatrice2d(const std::array<double, 9>& t) {
    constexpr double kTwoPi = 2 * std::numbers::pi;
    const double m00 = t[0], m01 = t[1], m10 = t[3], m11 = t[4];
    XEchellesRotation r;
    r.xScale = std::sqrt(m00 * m00 + m10 * m10);
    r.yScale = std::sqrt(m01 * m01 + m11 * m11);
    if (r.xScale <= 1e-4 || r.yScale <= 1e-4 || std::fabs(m00 / r.xScale) > 1 ||
        std::fabs(m10 / r.xScale) > 1)
        return r;
    double a = std::acos(m00 / r.xScale), b = std::asin(m10 / r.xScale);
    if (a < 0) a += kTwoPi;
    if (b < 0) b += kTwoPi;
    double c = kTwoPi - a, d = std::numbers::pi - b;
    if (c < 0) c += kTwoPi;
    if (d < 0) d += kTwoPi;
    r.rotation = (std::fabs(a - b) < 1e-4 || std::fabs(a - d) < 1e-4) ? a : c;
    const double xs = r.xScale, ys = r.yScale;
    if (std::fabs(std::cos(r.rotation) * xs - m00) > 1e-4) r.xScale = -r.xScale;
    if (std::fabs(std::sin(r.rotation) * ys + m01) > 1e-4) r.yScale = -r.yScale;
    // The sign tests above read only one term of each column, so a cell
    // mirrored along x without a turn would come out as a half turn with two
    // positive scales: the determinant tells the mirror, the x scale takes it.
    if (m00 * m11 - m01 * m10 < 0 && r.xScale > 0 && r.yScale > 0) {
        r.xScale = -r.xScale;
        r.rotation -= std::numbers::pi;
        if (r.rotation < 0) r.rotation += kTwoPi;
    }
    return r;
}
