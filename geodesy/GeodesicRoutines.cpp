#include "geodesy/GeodesicRoutines.h"

#include "geodesy/CEllipse.h"
#include "geodesy/CProjection.h"
#include "geodesy/CTransformationGeodesique.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kK0 = 0.9996;
constexpr double kFalseEasting = 500000.0;

bool Finite(double a, double b, double c) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

// Series coefficients of the transverse Mercator projection for one eccentricity.
struct TmSeries {
    double c[5];
    double d[4];
};

TmSeries MakeSeries(double e) {
    const double e2 = e * e, e4 = e2 * e2, e6 = e4 * e2, e8 = e4 * e4;
    TmSeries s;
    s.c[0] = 1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256 - 175 * e8 / 16384;
    s.c[1] = e2 / 8 - e4 / 96 - 9 * e6 / 1024 - 901 * e8 / 184320;
    s.c[2] = 13 * e4 / 768 + 17 * e6 / 5120 - 311 * e8 / 737280;
    s.c[3] = 61 * e6 / 15360 + 899 * e8 / 430080;
    s.c[4] = 49561 * e8 / 41287680;
    s.d[0] = e2 / 8 + e4 / 48 + 7 * e6 / 2048 + e8 / 61440;
    s.d[1] = e4 / 768 + 3 * e6 / 1280 + 559 * e8 / 368640;
    s.d[2] = 17 * e6 / 30720 + 283 * e8 / 430080;
    s.d[3] = 4397 * e8 / 41287680;
    return s;
}

// The chains call the projection with the same ellipsoid over and over.
const TmSeries& SeriesFor(double e) {
    thread_local double cachedE = -1;
    thread_local TmSeries cached;
    if (e != cachedE) {
        cached = MakeSeries(e);
        cachedE = e;
    }
    return cached;
}

double FalseNorthing(const CProjection& p) {
    return p.m_bNord ? 0.0 : 10000000.0;
}
} // namespace

double IsometricLatitude(double phi, double e) {
    const double es = e * std::sin(phi);
    return std::log(std::tan(kPi / 4 + phi / 2) * std::pow((1 - es) / (1 + es), e / 2));
}

double PrimeVerticalRadius(double a, double e, double phi) {
    const double s = std::sin(phi);
    return a / std::sqrt(1 - e * e * s * s);
}

bool LatitudeFromIsometric(double l, double e, double& phi) {
    const double expL = std::exp(l);
    double p = 2 * std::atan(expL) - kPi / 2;
    for (int i = 0; i < kMaxIterations; ++i) {
        const double es = e * std::sin(p);
        const double next = 2 * std::atan(std::pow((1 + es) / (1 - es), e / 2) * expL) - kPi / 2;
        if (!std::isfinite(next)) return false;
        if (std::fabs(next - p) < kLatitudeThreshold) {
            phi = next;
            return true;
        }
        p = next;
    }
    return false;
}

bool ProjectionForward(const CEllipse& ellipse, const CProjection& projection, double lambda, double phi,
                       double h, double& x, double& y, double& z) {
    const double e = ellipse.m_e;
    const double l = IsometricLatitude(phi, e);
    if (projection.m_nType == CProjection::kConique) {
        const double r = projection.m_C * std::exp(-projection.m_N * l);
        const double gamma = projection.m_N * (lambda - projection.m_Lambda0);
        x = projection.m_Xs + r * std::sin(gamma);
        y = projection.m_Ys - r * std::cos(gamma);
    } else {
        const TmSeries& s = SeriesFor(e);
        const double dl = lambda - projection.CentralMeridian();
        const double phiS = std::asin(std::sin(dl) / std::cosh(l));
        const double lamS = std::atan(std::sinh(l) / std::cos(dl));
        const double ls = std::log(std::tan(kPi / 4 + phiS / 2));
        double sx = s.c[0] * ls, sy = s.c[0] * lamS;
        for (int k = 1; k <= 4; ++k) {
            const double m = 2.0 * k;
            sx += s.c[k] * std::sinh(m * ls) * std::cos(m * lamS);
            sy += s.c[k] * std::cosh(m * ls) * std::sin(m * lamS);
        }
        const double ka = kK0 * ellipse.m_a;
        x = kFalseEasting + ka * sx;
        y = FalseNorthing(projection) + ka * sy;
    }
    z = h;
    return Finite(x, y, z);
}

bool ProjectionInverse(const CEllipse& ellipse, const CProjection& projection, double x, double y, double z,
                       double& lambda, double& phi, double& h) {
    const double e = ellipse.m_e;
    double l;
    if (projection.m_nType == CProjection::kConique) {
        const double dx = x - projection.m_Xs;
        lambda = projection.m_Lambda0 + std::atan(dx / (projection.m_Ys - y)) / projection.m_N;
        const double r = std::sqrt(dx * dx + (y - projection.m_Ys) * (y - projection.m_Ys));
        l = -std::log(std::fabs(r / projection.m_C)) / projection.m_N;
    } else {
        const TmSeries& s = SeriesFor(e);
        const double b = kK0 * ellipse.m_a * s.c[0];
        const double u = (y - FalseNorthing(projection)) / b;
        const double v = (x - kFalseEasting) / b;
        double up = u, vp = v;
        for (int k = 1; k <= 4; ++k) {
            const double m = 2.0 * k;
            up -= s.d[k - 1] * std::sin(m * u) * std::cosh(m * v);
            vp -= s.d[k - 1] * std::cos(m * u) * std::sinh(m * v);
        }
        lambda = projection.CentralMeridian() + std::atan(std::sinh(vp) / std::cos(up));
        const double phiS = std::asin(std::sin(up) / std::cosh(vp));
        l = std::log(std::tan(kPi / 4 + phiS / 2));
    }
    if (!std::isfinite(l) || !std::isfinite(lambda) || !LatitudeFromIsometric(l, e, phi)) return false;
    h = z;
    return std::isfinite(h);
}

bool GeographiqueToGeocentrique(const CEllipse& ellipse, double lambda, double phi, double h, double& x,
                                double& y, double& z) {
    const double e2 = ellipse.m_e * ellipse.m_e;
    const double sp = std::sin(phi), cp = std::cos(phi);
    const double n = ellipse.m_a / std::sqrt(1 - e2 * sp * sp);
    x = (n + h) * cp * std::cos(lambda);
    y = (n + h) * cp * std::sin(lambda);
    z = (n * (1 - e2) + h) * sp;
    return Finite(x, y, z);
}

bool GeocentriqueToGeographique(const CEllipse& ellipse, double x, double y, double z, double& lambda,
                                double& phi, double& h) {
    const double a = ellipse.m_a, e2 = ellipse.m_e * ellipse.m_e;
    lambda = std::atan2(y, x);
    const double p = std::sqrt(x * x + y * y);
    // The iteration starts from Bowring's closed form, already within about
    // 1e-10 rad of the fixed point; any start reaches the same latitude.
    const double b = a * std::sqrt(1 - e2);
    const double theta = std::atan2(z * a, p * b);
    const double st = std::sin(theta), ct = std::cos(theta);
    double f = std::atan2(z + (e2 / (1 - e2)) * b * st * st * st, p - e2 * a * ct * ct * ct);
    bool converged = false;
    for (int i = 0; i < kMaxIterations; ++i) {
        const double sf = std::sin(f);
        const double next =
            std::atan((z / p) / (1 - a * e2 * std::cos(f) / (p * std::sqrt(1 - e2 * sf * sf))));
        if (!std::isfinite(next)) return false;
        const bool done = std::fabs(next - f) < kLatitudeThreshold;
        f = next;
        if (done) {
            converged = true;
            break;
        }
    }
    if (!converged) return false;
    phi = f;
    const double sf = std::sin(f);
    h = p / std::cos(f) - a / std::sqrt(1 - e2 * sf * sf);
    return Finite(lambda, phi, h);
}

bool ApplySimilarity(const CTransformationGeodesique& t, bool reverse, double x, double y, double z,
                     double& xo, double& yo, double& zo) {
    const double sg = reverse ? -1.0 : 1.0;
    const double k = 1 + sg * t.GetEchelle();
    const double tx = sg * t.GetTx(), ty = sg * t.GetTy(), tz = sg * t.GetTz();
    const double rx = sg * t.GetRx(), ry = sg * t.GetRy(), rz = sg * t.GetRz();
    xo = k * x + tx + ry * z - rz * y;
    yo = k * y + ty + rz * x - rx * z;
    zo = k * z + tz + rx * y - ry * x;
    return Finite(xo, yo, zo);
}
