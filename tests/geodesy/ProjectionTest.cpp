#include "geodesy/CEllipse.h"
#include "geodesy/CProjection.h"
#include "geodesy/CTransformationGeodesique.h"
#include "geodesy/GeodesicRoutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;
const CEllipse kGrs80("GRS 80", 6378137.0, 0.08181919106, false);

CProjection Cc42() {
    return CProjection("Lambert CC42", 6378137.0, 0.08181919106, 3 * kDeg, 42 * kDeg, 41.25 * kDeg,
                       42.75 * kDeg, 1700000, 1200000, false);
}
} // namespace

TEST(Projection, ConicConstantsFromStandardParallels) {
    const CProjection p = Cc42();
    EXPECT_EQ(p.m_nType, CProjection::kConique);
    EXPECT_NEAR(p.m_N, 0.6691500007, 1e-10);
    EXPECT_NEAR(p.m_C, 12153633.058, 1e-3);
    EXPECT_NEAR(p.m_Ys, 8293467.503, 1e-3);
    EXPECT_EQ(p.m_Xs, 1700000);

    double x, y, z;
    ASSERT_TRUE(ProjectionForward(kGrs80, p, 3 * kDeg, 42 * kDeg, 12.5, x, y, z));
    EXPECT_NEAR(x, 1700000, 1e-6);
    EXPECT_NEAR(y, 1200000, 1e-6);
    EXPECT_EQ(z, 12.5);
}

TEST(Projection, ForwardThenInverseRoundTripsBothKinds) {
    CProjection utm31, utm58s;
    utm31.InitFuseau("UTM NORD 31", 31, true, false);
    utm58s.InitFuseau("UTM SUD 58", 58, false, false);
    CProjection lambert93;
    lambert93.InitConstantes("Lambert 93", 700000.0, 12655612.05, 11754255.426, 0.725607765, 3 * kDeg, false);
    struct Case {
        const CProjection* p;
        double lonMin, lonMax, latMin, latMax;
    } cases[] = {{&lambert93, -5, 10, 41, 52}, {&utm31, 0, 6, -10, 80}, {&utm58s, 162, 168, -40, -1}};
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        std::uniform_real_distribution<double> lon(c.lonMin, c.lonMax), lat(c.latMin, c.latMax);
        for (int i = 0; i < 500; ++i) {
            const double l = lon(rng) * kDeg, f = lat(rng) * kDeg;
            double x, y, z, l2, f2, h2;
            ASSERT_TRUE(ProjectionForward(kGrs80, *c.p, l, f, 321.0, x, y, z)) << c.p->m_strNom;
            ASSERT_TRUE(ProjectionInverse(kGrs80, *c.p, x, y, z, l2, f2, h2)) << c.p->m_strNom;
            EXPECT_NEAR(l2, l, 1e-11) << c.p->m_strNom;
            EXPECT_NEAR(f2, f, 1e-11) << c.p->m_strNom;
            EXPECT_EQ(h2, 321.0);
        }
    }
}

TEST(Projection, InversesRefuseCoordinatesOutsideTheirDomain) {
    CProjection utm31, utm58s;
    utm31.InitFuseau("UTM NORD 31", 31, true, false);
    utm58s.InitFuseau("UTM SUD 58", 58, false, false);
    CProjection lambert93;
    lambert93.InitConstantes("Lambert 93", 700000.0, 12655612.05, 11754255.426, 0.725607765, 3 * kDeg, false);
    const CProjection cc42 = Cc42();
    CProjection narrow;
    narrow.InitConstantes("Conique étroite", 700000.0, 12655612.05, 11754255.426, 0.3, 3 * kDeg, false);
    struct Case {
        const CProjection* p;
        double x, y;
        bool inside;
    } cases[] = {
        // Past a pole the northing would fold back to a latitude near the equator.
        {&utm31, 500000, 1e8, false},
        {&utm31, 500000, 10010000, false},
        {&utm31, 500000, -10010000, false},
        {&utm58s, 500000, 1e8, false},
        {&utm58s, 500000, -1e8, false},
        // Far across the meridian the series no longer hold.
        {&utm31, 1e8, 5000000, false},
        {&utm31, -3e7, 5000000, false},
        // A narrow cone beyond its apex: more than a turn from the meridian.
        {&narrow, 700000, 2e7, false},
        {&narrow, 2e6, 1.5e7, false},
        // Points of the domain, near its edges.
        {&utm31, 500000, 9990000, true},
        {&utm31, 500000, -9990000, true},
        {&utm31, 3000000, 500000, true},
        {&utm58s, 500000, 10000, true},
        {&lambert93, 700000, 12600000, true},
        {&lambert93, -5e6, 1e6, true},
        // Past the apex, where the one-argument arctangent folded the point
        // back: the cone's own angle gives the point that projects there.
        {&lambert93, 5e6, 1.3e7, true},
        {&lambert93, 700000, 2e7, true},
        {&cc42, 1700000, 9e6, true},
        {&narrow, 700000, 1e7, true},
        {&cc42, 1700000, -2e6, true},
    };
    for (const Case& c : cases) {
        double l = 0, f = 0, h = 0;
        EXPECT_EQ(ProjectionInverse(kGrs80, *c.p, c.x, c.y, 1.0, l, f, h), c.inside)
            << c.p->m_strNom << ' ' << c.x << ' ' << c.y << " gave " << l / kDeg << ' ' << f / kDeg;
        if (!c.inside) continue;
        // A point of the domain comes back where it was.
        double x = 0, y = 0, z = 0;
        ASSERT_TRUE(ProjectionForward(kGrs80, *c.p, l, f, h, x, y, z));
        EXPECT_NEAR(x, c.x, 1e-4) << c.p->m_strNom;
        EXPECT_NEAR(y, c.y, 1e-4) << c.p->m_strNom;
    }

    // The many-at-once form says the same point by point.
    const double xs[] = {500000, 500000, 1e8}, ys[] = {5000000, 1e8, 5000000}, zs[] = {0, 0, 0};
    double l[3], f[3], h[3];
    std::uint8_t ok[3];
    ProjectionInverse(XProjectionTerms(kGrs80, utm31), 3, xs, ys, zs, l, f, h, ok);
    EXPECT_EQ(ok[0], 1);
    EXPECT_EQ(ok[1], 0);
    EXPECT_EQ(ok[2], 0);

    // Seventy degrees across the meridian on the equator is still in reach.
    double x = 0, y = 0, z = 0, l2 = 0, f2 = 0, h2 = 0;
    ASSERT_TRUE(ProjectionForward(kGrs80, utm31, 68 * kDeg, 2 * kDeg, 0, x, y, z));
    ASSERT_TRUE(ProjectionInverse(kGrs80, utm31, x, y, z, l2, f2, h2));
    EXPECT_NEAR(l2, 68 * kDeg, 1e-8);
    EXPECT_NEAR(f2, 2 * kDeg, 1e-8);
}

TEST(Projection, TransverseMercatorZonesAndHemispheres) {
    CProjection north, south;
    north.InitFuseau("N", 31, true, false);
    south.InitFuseau("S", 31, false, false);
    EXPECT_NEAR(north.CentralMeridian(), 3 * kDeg, 1e-15);
    double x, y, z, xs, ys;
    ASSERT_TRUE(ProjectionForward(kGrs80, north, 3 * kDeg, 45 * kDeg, 0, x, y, z));
    EXPECT_NEAR(x, 500000.0, 1e-6); // on the central meridian
    ASSERT_TRUE(ProjectionForward(kGrs80, south, 3 * kDeg, 45 * kDeg, 0, xs, ys, z));
    EXPECT_NEAR(ys - y, 10000000.0, 1e-6);
    EXPECT_EQ(xs, x);
}

TEST(Projection, GeocentricRoundTripAndIterationBound) {
    double x, y, z, l, f, h;
    ASSERT_TRUE(GeographiqueToGeocentrique(kGrs80, 2.35 * kDeg, 48.85 * kDeg, 85.0, x, y, z));
    ASSERT_TRUE(GeocentriqueToGeographique(kGrs80, x, y, z, l, f, h));
    EXPECT_NEAR(l, 2.35 * kDeg, 1e-12);
    EXPECT_NEAR(f, 48.85 * kDeg, 1e-11);
    EXPECT_NEAR(h, 85.0, 1e-6);

    // Inputs that never settle fail instead of hanging the caller.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(GeocentriqueToGeographique(kGrs80, nan, 1, 1, l, f, h));
    EXPECT_FALSE(LatitudeFromIsometric(nan, 0.08, f));
    CProjection p = Cc42();
    EXPECT_FALSE(ProjectionInverse(kGrs80, p, nan, 1e6, 0, l, f, h));
    // The pole of the cone: the logarithm of 0 is a range error.
    EXPECT_FALSE(ProjectionInverse(kGrs80, p, p.m_Xs, p.m_Ys, 0, l, f, h));
}

TEST(Projection, TransformationArcSecondsAndReverseSimilarity) {
    CTransformationGeodesique t;
    t.Init("IAG", 0.7696, -0.8692, -12.0631, 2.829e-07, 1, 1, 1, true);
    EXPECT_NEAR(t.GetRx(), 4.84813681109536e-06, 1e-20);
    EXPECT_NEAR(t.GetRz(), 4.84813681109536e-06, 1e-20);
    EXPECT_EQ(t.GetNom(), "IAG");
    t.SetTranslations(1, 2, 3, 0, 0, 0, 0);
    EXPECT_EQ(t.GetNom(), "");

    CTransformationGeodesique m;
    m.Init("M", 0.7696, -0.8692, -12.0631, 2.829e-07, -0.32511, -0.21041, -0.0239, true);
    double x, y, z, x1, y1, z1, x2, y2, z2;
    ASSERT_TRUE(GeographiqueToGeocentrique(kGrs80, -61 * kDeg, 14.6 * kDeg, 0, x, y, z));
    ASSERT_TRUE(ApplySimilarity(m, false, x, y, z, x1, y1, z1));
    ASSERT_TRUE(ApplySimilarity(m, true, x1, y1, z1, x2, y2, z2));
    const double residual = std::hypot(x2 - x, y2 - y, z2 - z);
    EXPECT_GT(residual, 0.0); // first order only
    EXPECT_LT(residual, 1e-4);
}

// Ellipsoids that differ by a rounding of their constants: the first-order
// change lands where the geocentric round trip does, to the trip's own
// rounding (a few nanometres, more near the poles, where it divides by the
// cosine of the latitude); a wrong sign or factor would show in millimetres.
TEST(Projection, SmallEllipsoidChangeMatchesTheGeocentricTrip) {
    const XEllipseTerms from(kGrs80);
    struct Change {
        double da, de2;
    };
    const Change changes[] = {{0, -3.3e-12}, {0.008, 0}, {0, 8e-10}, {-0.008, -8e-10}, {0.004, 6e-10}};
    for (const Change& change : changes) {
        const CEllipse to("", kGrs80.m_a + change.da, std::sqrt(from.e2 + change.de2), false);
        const XEllipseTerms toTerms(to);
        ASSERT_TRUE(IsSmallEllipsoidChange(from, toTerms));
        for (double lat : {-80.0, -45.0, 0.0, 30.0, 48.85, 80.0}) {
            for (double h : {-100.0, 0.0, 4800.0}) {
                SCOPED_TRACE(testing::Message() << change.da << " " << change.de2 << " " << lat << " " << h);
                double x, y, z, l, f, hh;
                ASSERT_TRUE(GeographiqueToGeocentrique(kGrs80, 1.5 * kDeg, lat * kDeg, h, x, y, z));
                ASSERT_TRUE(GeocentriqueToGeographique(to, x, y, z, l, f, hh));
                double dphi, dh;
                EllipsoidChange(from, toTerms.a - from.a, toTerms.e2 - from.e2, std::sin(lat * kDeg),
                                std::cos(lat * kDeg), h, dphi, dh);
                EXPECT_NEAR((lat * kDeg + dphi - f) * kGrs80.m_a, 0.0, 1e-8);
                EXPECT_NEAR(h + dh - hh, 0.0, 1e-8);
            }
        }
    }
    // Different datums are not a rounding.
    EXPECT_FALSE(IsSmallEllipsoidChange(from, XEllipseTerms(CEllipse("", 6378388.0, 0.08199188998, false))));
    EXPECT_FALSE(IsSmallEllipsoidChange(from, XEllipseTerms(CEllipse("", 6378137.02, 0.08181919106, false))));
}

namespace {
// The two latitude iterations written out on the angle itself, step by step
// as the formulas read, to hold the routines' cheaper forms against.
bool AngleLatitudeFromIsometric(double l, double e, double& phi) {
    const double expL = std::exp(l);
    double p = 2 * std::atan(expL) - std::numbers::pi / 2;
    for (int i = 0; i < 1000; ++i) {
        const double es = e * std::sin(p);
        const double next = 2 * std::atan(std::pow((1 + es) / (1 - es), e / 2) * expL) - std::numbers::pi / 2;
        if (std::fabs(next - p) < 1e-11) {
            phi = next;
            return true;
        }
        p = next;
    }
    return false;
}

bool AngleGeocentricLatitude(const CEllipse& el, double x, double y, double z, double& phi, double& h) {
    const double a = el.m_a, e2 = el.m_e * el.m_e;
    const double b = a * std::sqrt(1 - e2), p = std::hypot(x, y);
    // Bowring's start, as the routine has it: another start stops elsewhere
    // within the threshold.
    const double theta = std::atan2(z * a, p * b);
    const double st = std::sin(theta), ct = std::cos(theta);
    double f = std::atan2(z + e2 / (1 - e2) * b * st * st * st, p - e2 * a * ct * ct * ct);
    for (int i = 0; i < 1000; ++i) {
        const double s = std::sin(f);
        const double next = std::atan((z / p) / (1 - a * e2 * std::cos(f) / (p * std::sqrt(1 - e2 * s * s))));
        if (std::fabs(next - f) < 1e-11) {
            f = next;
            const double sf = std::sin(f);
            phi = f;
            h = p / std::cos(f) - a / std::sqrt(1 - e2 * sf * sf);
            return true;
        }
        f = next;
    }
    return false;
}
} // namespace

// Both iterations land where the angle forms do, to the rounding of their
// last step (a few nanometres); stopping a step early or late would show in
// micrometres. Near the poles the height divides by the cosine of the
// latitude, so it is held to the latitude's effect on it.
TEST(Projection, LatitudeIterationsLandWhereTheAngleFormsDo) {
    const CEllipse ellipsoids[] = {kGrs80, CEllipse("Clarke 1880 IGN", 6378249.2, 0.08248325676, false),
                                   CEllipse("Hayford", 6378388.0, 0.08199188998, false),
                                   CEllipse("Sphere", 6371000.0, 0.0, false)};
    const double lats[] = {-89.9, -60.0, -45.3, -10.0, 0.0, 1e-7, 12.7, 41.3, 46.5, 51.1, 70.0, 89.9};
    for (const CEllipse& el : ellipsoids) {
        for (double lat : lats) {
            SCOPED_TRACE(testing::Message() << el.m_strNom << " " << lat);
            const double f = lat * kDeg;
            double got, want;
            const double l = IsometricLatitude(f, el.m_e);
            ASSERT_TRUE(LatitudeFromIsometric(l, el.m_e, got));
            ASSERT_TRUE(AngleLatitudeFromIsometric(l, el.m_e, want));
            EXPECT_NEAR((got - want) * el.m_a, 0.0, 1e-8);
            for (double h : {-100.0, 0.0, 3000.0, 9000.0}) {
                double x, y, z, gl, gf, gh, wf, wh;
                ASSERT_TRUE(GeographiqueToGeocentrique(el, -61.0 * kDeg, f, h, x, y, z));
                ASSERT_TRUE(GeocentriqueToGeographique(el, x, y, z, gl, gf, gh));
                ASSERT_TRUE(AngleGeocentricLatitude(el, x, y, z, wf, wh));
                EXPECT_NEAR(gl, -61.0 * kDeg, 1e-15);
                EXPECT_NEAR((gf - wf) * el.m_a, 0.0, 1e-8);
                EXPECT_NEAR(gh - wh, 0.0, 1e-8 + el.m_a * std::fabs(std::tan(f)) * std::fabs(gf - wf));
            }
        }
    }
    // Far beyond the last rounding the latitude is a pole.
    double phi;
    ASSERT_TRUE(LatitudeFromIsometric(60.0, 0.08, phi));
    EXPECT_EQ(phi, std::numbers::pi / 2);
    ASSERT_TRUE(LatitudeFromIsometric(-std::numeric_limits<double>::infinity(), 0.08, phi));
    EXPECT_EQ(phi, -std::numbers::pi / 2);
}

// The conic projection of a latitude lands where the isometric latitude,
// worked out in extended precision, puts it: from pole to pole on every
// ellipsoid, and past the poles as the closed form folds it.
TEST(Projection, ConicForwardLandsWhereTheClosedFormDoes) {
    const CEllipse ellipsoids[] = {kGrs80, CEllipse("Clarke 1880 IGN", 6378249.2, 0.08248325676, false),
                                   CEllipse("Hayford", 6378388.0, 0.08199188998, false),
                                   CEllipse("Sphere", 6371000.0, 0.0, false)};
    const double lats[] = {-100.0, -90.0, -89.999, -60.0, -10.0, 0.0,       1e-9, 12.7,
                           41.3,   46.5,  51.1,    70.0,  89.9,  89.999999, 90.0, 95.0};
    for (const CEllipse& el : ellipsoids) {
        const CProjection cc("Lambert", el.m_a, el.m_e, 3 * kDeg, 46.5 * kDeg, 46 * kDeg, 47 * kDeg, 700000,
                             6600000, false);
        const XProjectionTerms terms(el, cc);
        for (double lat : lats) {
            SCOPED_TRACE(testing::Message() << el.m_strNom << " " << lat);
            const double lam = 7.5 * kDeg, phi = lat * kDeg;
            const long double sl = std::sin(static_cast<long double>(phi)), el2 = el.m_e;
            const long double isometric =
                std::fabs(phi) < std::numbers::pi / 2
                    ? std::asinh(std::tan(static_cast<long double>(phi))) - el2 * std::atanh(el2 * sl)
                    : static_cast<long double>(IsometricLatitude(phi, el.m_e));
            const double r = double(terms.c * std::exp(-terms.n * isometric));
            const double gamma = terms.n * (lam - terms.lambda0);
            const double wantX = terms.xs + r * std::sin(gamma), wantY = terms.ys - r * std::cos(gamma);
            double x = 0, y = 0, z = 0;
            const bool ok = ProjectionForward(terms, lam, phi, 12.5, x, y, z);
            if (!std::isfinite(wantX) || !std::isfinite(wantY)) {
                EXPECT_FALSE(ok);
                continue;
            }
            ASSERT_TRUE(ok);
            // Far south of the cone's apex the radius is thousands of
            // kilometres long: its last digits are its own rounding.
            const double tolerance = 1e-8 + 1e-14 * std::fabs(r);
            EXPECT_NEAR(x, wantX, tolerance);
            EXPECT_NEAR(y, wantY, tolerance);
            EXPECT_EQ(z, 12.5);
        }
    }
}

// Values converted many at once, across chunks and with some that fail or sit
// at a pole among them, come out as each does alone.
TEST(Projection, LatitudesManyAtOnceAsEachAlone) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> lat(-89.0, 89.0);
    std::vector<double> l;
    for (int i = 0; i < 700; ++i)
        l.push_back(IsometricLatitude(lat(rng) * kDeg, 0.08181919106));
    const double inf = std::numeric_limits<double>::infinity();
    for (size_t at : {0u, 255u, 256u, 257u, 511u, 699u})
        l[at] = std::numeric_limits<double>::quiet_NaN();
    l[100] = 55.0;
    l[300] = -inf;
    std::vector<double> phi(l.size(), -7.0);
    std::vector<std::uint8_t> ok(l.size(), 9);
    LatitudesFromIsometric(l.size(), l.data(), 0.08181919106, 0.08181919106 / 2, phi.data(), ok.data());
    for (size_t i = 0; i < l.size(); ++i) {
        SCOPED_TRACE(i);
        double one = -7.0;
        const bool alone = LatitudeFromIsometric(l[i], 0.08181919106, one);
        ASSERT_EQ(ok[i], alone ? 1 : 0);
        if (alone) {
            EXPECT_EQ(phi[i], one);
        }
    }
    EXPECT_EQ(ok[255], 0);
    EXPECT_EQ(phi[100], std::numbers::pi / 2);
    EXPECT_EQ(phi[300], -std::numbers::pi / 2);
}
