#include "geodesy/GeodesicRoutines.h"

#include "geodesy/CEllipse.h"
#include "geodesy/CProjection.h"
#include "geodesy/CTransformationGeodesique.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kK0 = 0.9996;
constexpr double kFalseEasting = 500000.0;
// The transverse Mercator inverse's reach across the meridian: v of a point
// 70 degrees from it on the equator, far past any zone's use, where the
// series still return the point the forward projection was given.
constexpr double kTmMaxV = 1.7354;

bool Finite(double a, double b, double c) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

XTmSeries MakeSeries(double e) {
    const double e2 = e * e, e4 = e2 * e2, e6 = e4 * e2, e8 = e4 * e4;
    XTmSeries s;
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

// Single-point conversions prepare the terms of the same ellipsoid over and over.
const XTmSeries& SeriesFor(double e) {
    thread_local double cachedE = -1;
    thread_local XTmSeries cached;
    if (e != cachedE) {
        cached = MakeSeries(e);
        cachedE = e;
    }
    return cached;
}

// Transverse Mercator from the longitude from the central meridian and the isometric latitude.
void TransverseMercatorForward(const XProjectionTerms& p, double dl, double l, double& x, double& y) {
    const XTmSeries& s = p.series;
    const double phiS = std::asin(std::sin(dl) / std::cosh(l));
    const double lamS = std::atan(std::sinh(l) / std::cos(dl));
    const double ls = std::log(std::tan(kPi / 4 + phiS / 2));
    // The harmonics 2k ls and 2k lamS by recurrence from the first: two
    // calls instead of sixteen. The terms are below 1e-3 of the first, so
    // the few units in the last place that the recurrence adds weigh
    // nothing in metres.
    const double ep2 = std::exp(2 * ls), em2 = 1 / ep2;
    const double s2 = std::sin(2 * lamS), c2 = std::cos(2 * lamS);
    double ep = 1, em = 1, ck = 1, sk = 0;
    double sx = s.c[0] * ls, sy = s.c[0] * lamS;
    for (int k = 1; k <= 4; ++k) {
        ep *= ep2;
        em *= em2;
        const double c = ck * c2 - sk * s2;
        sk = sk * c2 + ck * s2;
        ck = c;
        sx += s.c[k] * ((ep - em) / 2) * ck;
        sy += s.c[k] * ((ep + em) / 2) * sk;
    }
    x = kFalseEasting + p.ka * sx;
    y = p.falseNorthing + p.ka * sy;
}
} // namespace

XEllipseTerms::XEllipseTerms(const CEllipse& ellipse)
    : a(ellipse.m_a), e(ellipse.m_e), e2(e * e), oneMinusE2(1 - e2), halfE(e / 2), b(a * std::sqrt(1 - e2)),
      bowring((e2 / (1 - e2)) * b), e2a(e2 * a) {}

XProjectionTerms::XProjectionTerms(const CEllipse& ellipse, const CProjection& projection)
    : conic(projection.m_nType == CProjection::kConique), e(ellipse.m_e), halfE(e / 2) {
    if (conic) {
        c = projection.m_C;
        n = projection.m_N;
        xs = projection.m_Xs;
        ys = projection.m_Ys;
        lambda0 = projection.m_Lambda0;
    } else {
        series = SeriesFor(e);
        ka = kK0 * ellipse.m_a;
        kac0 = ka * series.c[0];
        lambdaC = projection.CentralMeridian();
        falseNorthing = projection.m_bNord ? 0.0 : 10000000.0;
    }
}

XSimilarityTerms::XSimilarityTerms(const CTransformationGeodesique& t, bool reverse) {
    const double sg = reverse ? -1.0 : 1.0;
    k = 1 + sg * t.GetEchelle();
    tx = sg * t.GetTx();
    ty = sg * t.GetTy();
    tz = sg * t.GetTz();
    rx = sg * t.GetRx();
    ry = sg * t.GetRy();
    rz = sg * t.GetRz();
}

bool XSimilarityTerms::IsNull() const {
    return k == 1 && tx == 0 && ty == 0 && tz == 0 && rx == 0 && ry == 0 && rz == 0;
}

double IsometricLatitude(double phi, double e) {
    return IsometricLatitude(phi, e, e / 2);
}

double IsometricLatitude(double phi, double e, double halfE) {
    const double es = e * std::sin(phi);
    return std::log(std::tan(kPi / 4 + phi / 2) * std::pow((1 - es) / (1 + es), halfE));
}

double PrimeVerticalRadius(double a, double e, double phi) {
    const double s = std::sin(phi);
    return a / std::sqrt(1 - e * e * s * s);
}

bool LatitudeFromIsometric(double l, double e, double& phi) {
    return LatitudeFromIsometric(l, e, e / 2, phi);
}

bool LatitudeFromIsometric(double l, double e, double halfE, double& phi) {
    std::uint8_t ok;
    LatitudesFromIsometric(1, &l, e, halfE, &phi, &ok);
    return ok;
}

void LatitudesFromIsometric(std::size_t n, const double* l, double e, double halfE, double* phi,
                            std::uint8_t* ok) {
    // The fixed-point iteration phi' = 2 atan(q) - pi/2, run on q itself: the
    // next step needs only sin phi = (q^2 - 1) / (q^2 + 1), and successive
    // latitudes differ by 2 atan((q' - q) / (1 + q q')), which is that
    // quotient to far below the threshold. One power a step instead of a
    // power, a sine and an arctangent. The latitude comes from the last q as
    // it did from the angle, the same to the rounding of that last step.
    //
    // The points of a chunk take their steps side by side, one round over
    // those still going after another: the steps of different points do not
    // wait on each other, where one point's steps do.
    constexpr std::size_t kChunk = 256;
    double q[kChunk], expL[kChunk];
    std::uint16_t going[kChunk];
    for (std::size_t start = 0; start < n; start += kChunk) {
        const std::size_t m = std::min(kChunk, n - start);
        std::size_t count = 0;
        for (std::size_t i = start; i < start + m; ++i) {
            // Beyond this the latitude rounds to a pole, where the iteration
            // starts and stays.
            if (std::fabs(l[i]) > 40) {
                phi[i] = std::copysign(kPi / 2, l[i]);
                ok[i] = 1;
                continue;
            }
            ok[i] = 0;
            q[i - start] = expL[i - start] = std::exp(l[i]);
            going[count++] = std::uint16_t(i - start);
        }
        for (int round = 0; round < kMaxIterations && count > 0; ++round) {
            std::size_t still = 0;
            for (std::size_t j = 0; j < count; ++j) {
                const std::size_t k = going[j];
                const double qk = q[k], q2 = qk * qk;
                const double es = e * ((q2 - 1) / (q2 + 1));
                const double next = std::pow((1 + es) / (1 - es), halfE) * expL[k];
                const double change = 2 * (next - qk), scale = 1 + qk * next;
                q[k] = next;
                if (!std::isfinite(change) || !std::isfinite(scale)) continue;
                if (std::fabs(change) < kLatitudeThreshold * scale) {
                    const double f = 2 * std::atan(next) - kPi / 2;
                    phi[start + k] = f;
                    ok[start + k] = std::isfinite(f);
                    continue;
                }
                going[still++] = std::uint16_t(k);
            }
            count = still;
        }
    }
}

bool ProjectionForward(const CEllipse& ellipse, const CProjection& projection, double lambda, double phi,
                       double h, double& x, double& y, double& z) {
    return ProjectionForward(XProjectionTerms(ellipse, projection), lambda, phi, h, x, y, z);
}

bool ProjectionForward(const XProjectionTerms& p, double lambda, double phi, double h, double& x, double& y,
                       double& z) {
    std::uint8_t ok;
    ProjectionForward(p, 1, &lambda, &phi, &h, &x, &y, &z, &ok);
    return ok;
}

namespace {
// The isometric latitude as atanh(sin phi) - e atanh(e sin phi), with
// atanh(sin phi) = log((1 + |sin phi|) / cos phi), signed, which keeps its
// digits up to the poles: one sine and cosine and one logarithm, the second
// term by its series, where the tangent, the power and the logarithm of the
// closed form cost two calls more. For latitudes strictly between the poles
// and the eccentricities of the Earth (e sin phi below 0.1, where the
// series' terms after the last one kept fall below 1e-19); the closed form
// otherwise.
double FastIsometricLatitude(double phi, double s, double c, double e, double halfE) {
    if (!(std::fabs(phi) < kPi / 2) || !(e >= 0 && e < 0.1)) return IsometricLatitude(phi, e, halfE);
    const double t = e * s, t2 = t * t;
    const double series =
        t *
        (1 +
         t2 * (1.0 / 3 +
               t2 * (1.0 / 5 +
                     t2 * (1.0 / 7 +
                           t2 * (1.0 / 9 + t2 * (1.0 / 11 + t2 * (1.0 / 13 + t2 * (1.0 / 15 + t2 / 17))))))));
    const double atanhSin = std::log((1 + std::fabs(s)) / c);
    return (s < 0 ? -atanhSin : atanhSin) - e * series;
}
} // namespace

void ProjectionForward(const XProjectionTerms& p, std::size_t n, const double* lambda, const double* phi,
                       const double* h, double* x, double* y, double* z, std::uint8_t* ok) {
    ProjectionForward(p, n, lambda, phi, nullptr, nullptr, h, x, y, z, ok);
}

void ProjectionForward(const XProjectionTerms& p, std::size_t n, const double* lambda, const double* phi,
                       const double* sinPhi, const double* cosPhi, const double* h, double* x, double* y,
                       double* z, std::uint8_t* ok) {
    // Each step in a loop of its own over a chunk: the calls of different
    // points do not wait on each other, where one point's calls do.
    constexpr std::size_t kChunk = 256;
    double l[kChunk], r[kChunk];
    for (std::size_t start = 0; start < n; start += kChunk) {
        const std::size_t m = std::min(kChunk, n - start);
        const double* lam = lambda + start;
        double* xs = x + start;
        double* ys = y + start;
        if (p.conic)
            for (std::size_t j = 0; j < m; ++j)
                l[j] = sinPhi ? FastIsometricLatitude(phi[start + j], sinPhi[start + j], cosPhi[start + j],
                                                      p.e, p.halfE)
                              : FastIsometricLatitude(phi[start + j], std::sin(phi[start + j]),
                                                      std::cos(phi[start + j]), p.e, p.halfE);
        else
            for (std::size_t j = 0; j < m; ++j)
                l[j] = IsometricLatitude(phi[start + j], p.e, p.halfE);
        if (p.conic) {
            for (std::size_t j = 0; j < m; ++j)
                r[j] = p.c * std::exp(-p.n * l[j]);
            for (std::size_t j = 0; j < m; ++j) {
                const double gamma = p.n * (lam[j] - p.lambda0);
                xs[j] = p.xs + r[j] * std::sin(gamma);
                ys[j] = p.ys - r[j] * std::cos(gamma);
            }
        } else {
            for (std::size_t j = 0; j < m; ++j)
                TransverseMercatorForward(p, lam[j] - p.lambdaC, l[j], xs[j], ys[j]);
        }
        for (std::size_t j = 0; j < m; ++j) {
            const std::size_t i = start + j;
            z[i] = h[i];
            ok[i] = Finite(x[i], y[i], z[i]);
        }
    }
}

bool ProjectionInverse(const CEllipse& ellipse, const CProjection& projection, double x, double y, double z,
                       double& lambda, double& phi, double& h) {
    return ProjectionInverse(XProjectionTerms(ellipse, projection), x, y, z, lambda, phi, h);
}

bool ProjectionInverse(const XProjectionTerms& p, double x, double y, double z, double& lambda, double& phi,
                       double& h) {
    std::uint8_t ok;
    ProjectionInverse(p, 1, &x, &y, &z, &lambda, &phi, &h, &ok);
    return ok;
}

void ProjectionInverse(const XProjectionTerms& p, std::size_t n, const double* x, const double* y,
                       const double* z, double* lambda, double* phi, double* h, std::uint8_t* ok) {
    constexpr std::size_t kChunk = 256;
    double l[kChunk];
    std::uint8_t good[kChunk], inside[kChunk];
    for (std::size_t start = 0; start < n; start += kChunk) {
        const std::size_t m = std::min(kChunk, n - start);
        for (std::size_t j = 0; j < m; ++j) {
            const std::size_t i = start + j;
            if (p.conic) {
                const double dx = x[i] - p.xs;
                // The angle at the apex over the whole turn: the one-argument
                // arctangent would fold a point past the apex back inside.
                // The cone's radii point the way C's sign gives.
                const double side = p.c < 0 ? -1.0 : 1.0;
                lambda[i] = p.lambda0 + std::atan2(side * dx, side * (p.ys - y[i])) / p.n;
                const double r = std::sqrt(dx * dx + (y[i] - p.ys) * (y[i] - p.ys));
                l[j] = -std::log(std::fabs(r / p.c)) / p.n;
                // A narrow cone's angle may stand for more than a turn of
                // longitude: no position is that far from the meridian.
                inside[j] = std::fabs(lambda[i] - p.lambda0) <= 2 * kPi;
            } else {
                const XTmSeries& s = p.series;
                const double u = (y[i] - p.falseNorthing) / p.kac0;
                const double v = (x[i] - kFalseEasting) / p.kac0;
                // Past a pole the sine folds the northing back towards the
                // equator; far across the meridian the series no longer hold.
                inside[j] = std::fabs(u) <= kPi / 2 + 1e-12 && std::fabs(v) <= kTmMaxV;
                double up = u, vp = v;
                for (int k = 1; k <= 4; ++k) {
                    const double mk = 2.0 * k;
                    up -= s.d[k - 1] * std::sin(mk * u) * std::cosh(mk * v);
                    vp -= s.d[k - 1] * std::cos(mk * u) * std::sinh(mk * v);
                }
                lambda[i] = p.lambdaC + std::atan(std::sinh(vp) / std::cos(up));
                const double phiS = std::asin(std::sin(up) / std::cosh(vp));
                l[j] = std::log(std::tan(kPi / 4 + phiS / 2));
            }
        }
        LatitudesFromIsometric(m, l, p.e, p.halfE, phi + start, good);
        for (std::size_t j = 0; j < m; ++j) {
            const std::size_t i = start + j;
            h[i] = z[i];
            ok[i] = inside[j] && good[j] && std::isfinite(l[j]) && std::isfinite(lambda[i]) &&
                    std::isfinite(h[i]);
        }
    }
}

bool GeographiqueToGeocentrique(const CEllipse& ellipse, double lambda, double phi, double h, double& x,
                                double& y, double& z) {
    return GeographiqueToGeocentrique(XEllipseTerms(ellipse), lambda, phi, h, x, y, z);
}

bool GeographiqueToGeocentrique(const XEllipseTerms& ellipse, double lambda, double phi, double h, double& x,
                                double& y, double& z) {
    const double sp = std::sin(phi), cp = std::cos(phi);
    const double n = ellipse.a / std::sqrt(1 - ellipse.e2 * sp * sp);
    x = (n + h) * cp * std::cos(lambda);
    y = (n + h) * cp * std::sin(lambda);
    z = (n * ellipse.oneMinusE2 + h) * sp;
    return Finite(x, y, z);
}

bool GeocentriqueToGeographique(const CEllipse& ellipse, double x, double y, double z, double& lambda,
                                double& phi, double& h) {
    return GeocentriqueToGeographique(XEllipseTerms(ellipse), x, y, z, lambda, phi, h);
}

bool GeocentriqueToGeographique(const XEllipseTerms& ellipse, double x, double y, double z, double& lambda,
                                double& phi, double& h) {
    const double a = ellipse.a, e2 = ellipse.e2;
    lambda = std::atan2(y, x);
    const double p = std::sqrt(x * x + y * y);
    // The iteration starts from Bowring's closed form, already within about
    // 1e-10 rad of the fixed point; any start reaches the same latitude. It
    // runs on the tangent of the latitude, whose sine and cosine follow by
    // square roots, and successive latitudes differ by the arctangent of
    // (t' - t) / (1 + t t'), which is that quotient to far below the
    // threshold: one arctangent at the end instead of an arctangent, a sine
    // and a cosine a step, and the same latitude to the rounding of the last.
    const double za = z * a, pb = p * ellipse.b;
    const double r = std::sqrt(za * za + pb * pb);
    const double st = za / r, ct = pb / r;
    const double den = p - ellipse.e2a * ct * ct * ct;
    // A point near the axis deep inside the ellipsoid puts Bowring's centre
    // beyond it; the latitude of the surface point above the axis will do.
    double t = den > 0 ? (z + ellipse.bowring * st * st * st) / den : z / (p * ellipse.oneMinusE2);
    bool converged = false;
    for (int i = 0; i < kMaxIterations; ++i) {
        const double c2 = 1 / (1 + t * t); // cosine squared
        const double next =
            (z / p) / (1 - ellipse.e2a * std::sqrt(c2) / (p * std::sqrt(1 - e2 * t * t * c2)));
        const double step = (next - t) / (1 + t * next);
        if (!std::isfinite(step)) return false;
        t = next;
        if (std::fabs(step) < kLatitudeThreshold) {
            converged = true;
            break;
        }
    }
    if (!converged) return false;
    const double f = std::atan(t);
    phi = f;
    const double sf = std::sin(f);
    h = p / std::cos(f) - a / std::sqrt(1 - e2 * sf * sf);
    return Finite(lambda, phi, h);
}

bool ApplySimilarity(const CTransformationGeodesique& t, bool reverse, double x, double y, double z,
                     double& xo, double& yo, double& zo) {
    return ApplySimilarity(XSimilarityTerms(t, reverse), x, y, z, xo, yo, zo);
}

bool ApplySimilarity(const XSimilarityTerms& t, double x, double y, double z, double& xo, double& yo,
                     double& zo) {
    xo = t.k * x + t.tx + t.ry * z - t.rz * y;
    yo = t.k * y + t.ty + t.rz * x - t.rx * z;
    zo = t.k * z + t.tz + t.rx * y - t.ry * x;
    return Finite(xo, yo, zo);
}

bool IsSmallEllipsoidChange(const XEllipseTerms& from, const XEllipseTerms& to) {
    return std::fabs(to.a - from.a) <= 0.01 && std::fabs(to.e2 - from.e2) <= 1e-9;
}
