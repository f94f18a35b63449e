#include "compute/TriangleSolver.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

constexpr double kGonToRad = std::numbers::pi / 200.0;

bool AngleFromSides(double opposite, double s1, double s2, double& angle) {
    const double c = (s1 * s1 + s2 * s2 - opposite * opposite) / (2.0 * s1 * s2);
    if (!(c >= -1.0 && c <= 1.0)) return false;
    angle = std::acos(c) / kGonToRad;
    return true;
}

// The three angles from the three sides.
bool FromSides(XTriangle& t) {
    if (t.a == 0.0 || t.b == 0.0 || t.c == 0.0) return false;
    XTriangle r = t;
    if (!AngleFromSides(t.a, t.b, t.c, r.alpha) || !AngleFromSides(t.b, t.a, t.c, r.beta) ||
        !AngleFromSides(t.c, t.a, t.b, r.gamma))
        return false;
    t = r;
    return true;
}

// The side opposite gamma from a, b and gamma (gon).
bool ThirdSide(double a, double b, double gamma, double& c) {
    const double c2 = a * a + b * b - 2.0 * a * b * std::cos(gamma * kGonToRad);
    if (!(c2 > 0.0)) return false;
    c = std::sqrt(c2);
    return true;
}

// b and c from a and the three angles, by the sine rule. Every angle must
// be strictly between 0 and 200: otherwise there is no triangle, and the
// rule would divide by zero or give negative sides.
bool FromSideAndAngles(XTriangle& t) {
    if (t.a == 0.0) return false;
    for (double angle : {t.alpha, t.beta, t.gamma})
        if (!(angle > 0.0 && angle < 200.0)) return false;
    const double k = t.a / std::sin(t.alpha * kGonToRad);
    t.b = k * std::sin(t.beta * kGonToRad);
    t.c = k * std::sin(t.gamma * kGonToRad);
    return true;
}

} // namespace

bool SolveTriangle(int kase, XTriangle& t) {
    XTriangle r = t;
    switch (kase) {
    case 0:
        if (!FromSides(r)) return false;
        break;
    case 1:
        if (r.a == 0.0 || r.b == 0.0 || !(r.gamma < 200.0)) return false;
        if (!ThirdSide(r.a, r.b, r.gamma, r.c)) return false;
        {
            const double gamma = r.gamma;
            if (!FromSides(r)) return false;
            r.gamma = gamma;
        }
        break;
    case 2: {
        if (r.a == 0.0 || r.b == 0.0 || !(r.alpha < 200.0)) return false;
        const double x = r.b * std::sin(r.alpha * kGonToRad) / r.a;
        if (!(std::fabs(x) <= 1.0)) return false;
        r.beta = std::fabs(std::asin(x)) / kGonToRad;
        r.gamma = 200.0 - r.alpha - r.beta;
        if (!ThirdSide(r.a, r.b, r.gamma, r.c)) return false;
        break;
    }
    case 3:
        if (!(r.alpha < 200.0 && r.beta < 200.0)) return false;
        r.gamma = 200.0 - r.alpha - r.beta;
        if (!FromSideAndAngles(r)) return false;
        break;
    case 4:
        if (!(r.beta < 200.0 && r.gamma < 200.0)) return false;
        r.alpha = 200.0 - r.beta - r.gamma;
        if (!FromSideAndAngles(r)) return false;
        break;
    default:
        return false;
    }
    t = r;
    return true;
}
