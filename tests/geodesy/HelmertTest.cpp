/*
 * Checks the four-parameter plane fit (rotation, scale, translation) of CHelmert against point
 * pairs whose answer is known beforehand. Pairs go in through AddPoint, Compute derives the
 * parameters and leaves each pair's residual in the z of its target point, and the conversions and
 * reverse matrix then use that result. The printed report is caught through a global hook, so a
 * capture has to exist before the Compute(true) it listens to. The archive tests write a fit, read
 * it back, and also feed in altered or shortened bytes.
 */
#include "geodesy/CHelmert.h"
#include "geodesy/GeodesyServices.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {
constexpr double kPi = std::numbers::pi;

// Collects report text for as long as it lives. The hook holds a pointer to this very object, so
// the object must stay where it was built and put the earlier hook back before it goes. One
// capture gathers the output of several fits unless its text is cleared between them.
struct ReportCapture {
    ReportCapture() {
        previous = SetGeodesyReportHook([this](const std::string& s) { text += s; });
    }
    ~ReportCapture() { SetGeodesyReportHook(previous); }
    std::string text;
    GeodesyReportHook previous;
};

// Source points and their images under rotation theta (the fit's sense),
// scale k and translation (tx, ty).
CHelmert Fitted(double theta, double k, double tx, double ty) {
    // Four pairs give eight equations for four unknowns, and the points do not lie on one line.
    // Exact images therefore leave no residual, while one altered target does.
    const double src[][2] = {{1000, 2000}, {1100, 2050}, {1040, 2200}, {950, 2120}};
    CHelmert h;
    for (const auto& p : src) {
        const double a = k * std::cos(theta), b = k * std::sin(theta);
        h.AddPoint(p[0], p[1], a * p[0] + b * p[1] + tx, -b * p[0] + a * p[1] + ty, false);
    }
    return h;
}
} // namespace

TEST(Helmert, ExactPointsRecoverRotationScaleTranslation) {
    // The cases cover a turn without scaling, scaling without a turn, both at once with a negative
    // angle, and a pure translation.
    struct Case {
        double theta, k;
    } cases[] = {{0.3, 1.0}, {0.0, 2.0}, {-1.2, 0.9995}, {0.0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theta);
        CHelmert h = Fitted(c.theta, c.k, 500, -300);
        ASSERT_TRUE(h.Compute(false));
        EXPECT_NEAR(h.m_a, c.k * std::cos(c.theta), 1e-12);
        EXPECT_NEAR(h.m_b, c.k * std::sin(c.theta), 1e-12);
        EXPECT_NEAR(h.m_dEcartMax, 0, 1e-9);
        EXPECT_NEAR(h.m_dEMQ, 0, 1e-9);
        // After Compute, z of a target point is no height: it holds the length of that pair's
        // residual.
        for (const XCoord& t : h.GetTargetPoints())
            EXPECT_NEAR(t.z, 0, 1e-9);
        EXPECT_NEAR(h.m_dEchelleX, c.k, 1e-12);
        EXPECT_NEAR(h.m_dEchelleY, c.k, 1e-12);
        // The alteration is counted in mm per metre from the inverse of the scale: k = 2 gives
        // (0.5 - 1) * 1000 = -500, and k = 0.9995 gives about +0.50025.
        EXPECT_NEAR(h.m_dAlterationLineaire, (1 / c.k - 1) * 1000, 1e-9);
        EXPECT_NEAR(XMath::CadrerRadianEx(h.m_dAngle - c.theta), 0, 1e-12);
        double X, Y, x, y;
        ASSERT_TRUE(h.Convert(1000, 2000, &X, &Y));
        const double a = c.k * std::cos(c.theta), b = c.k * std::sin(c.theta);
        EXPECT_NEAR(X, a * 1000 + b * 2000 + 500, 1e-8);
        EXPECT_NEAR(Y, -b * 1000 + a * 2000 - 300, 1e-8);
        ASSERT_TRUE(h.ReverseConvert(X, Y, &x, &y));
        EXPECT_NEAR(x, 1000, 1e-8);
        EXPECT_NEAR(y, 2000, 1e-8);
        XMatrix m;
        AllocMatrix(m, 3, 3);
        ASSERT_TRUE(h.GetReverseMatrix(m));
        // The matrix is applied to the column (X, Y, 1), so its third column holds the translation
        // back to the source system and its last element must be exactly 1.
        EXPECT_NEAR(m.At(0, 0) * X + m.At(0, 1) * Y + m.At(0, 2), 1000, 1e-8);
        EXPECT_NEAR(m.At(1, 0) * X + m.At(1, 1) * Y + m.At(1, 2), 2000, 1e-8);
        EXPECT_EQ(m.At(2, 2), 1.0);
    }
}

TEST(Helmert, ReportLinesScaledForm) {
    // A translation by (10, 20) with residuals that carry no rotation nor scale.
    CHelmert h;
    // The X errors +0.25, -0.25, +0.25, -0.25 sum to zero, and also do so when weighted by the
    // centred x or y of the square's corners. The fit thus stays at (10, 20), and the report shows
    // fitted minus given: 10 - 10.25 = -0.250.
    h.AddPoint(0, 0, 10.25, 20, false);
    h.AddPoint(100, 0, 109.75, 20, false);
    h.AddPoint(100, 100, 110.25, 120, false);
    h.AddPoint(0, 100, 9.75, 120, false);
    ReportCapture report;
    ASSERT_TRUE(h.Compute(true));
    const std::string expected = "\nTransformation de HELMERT\n   Liste des points pour la transformation\n"
                                 "    0.000 0.000 => 10.250 20.000 : ecarts X-0.250 Y0.000 D0.250\n"
                                 "    100.000 0.000 => 109.750 20.000 : ecarts X0.250 Y0.000 D0.250\n"
                                 "    100.000 100.000 => 110.250 120.000 : ecarts X-0.250 Y0.000 D0.250\n"
                                 "    0.000 100.000 => 9.750 120.000 : ecarts X0.250 Y0.000 D0.250\n"
                                 "\n    altération linéaire:         0.000 mm/m\n"
                                 "    écart planimétrique maximum: 0.250 m\n"
                                 "    écart planimétrique moyen:   0.250 m\n"
                                 "    angle de rotation:           0.00000 gr\n"
                                 "    EMQ:                         0.250 \n\n";
    EXPECT_EQ(report.text, expected);
    // Quarters are exact in binary, which lets the translation be compared without a tolerance.
    EXPECT_EQ(h.GetTranslationX(), 10);
    EXPECT_EQ(h.GetTranslationY(), 20);
}

TEST(Helmert, RotationOnlyFormDropsTheScale) {
    CHelmert h = Fitted(0.0, 2.0, 0, 0);
    // Zero selects the form without scale and has to be set before Compute, which picks the
    // equations and the report wording from it.
    h.m_nEchelle = 0;
    ReportCapture report;
    ASSERT_TRUE(h.Compute(true));
    // The space after "ecart" matters: it keeps this search from matching the "ecarts X... Y..."
    // lines of the scaled form.
    EXPECT_NE(report.text.find(" : ecart "), std::string::npos);
    EXPECT_EQ(report.text.find("ecarts"), std::string::npos);
    EXPECT_NE(report.text.find("altération linéaire:         0.000 mm/m"), std::string::npos);
    // A least-squares fit maps centroid to centroid, here from (1022.5, 2092.5). The third source
    // point lies 17.5 and 107.5 away from it, so doubling its offset while the fit keeps it leaves
    // an error of about 108.9.
    EXPECT_GT(h.m_dEcartMax, 100); // the scale error stays in the residuals
    EXPECT_EQ(h.m_dAlterationLineaire, 0);
    double X, Y, x, y;
    ASSERT_TRUE(h.Convert(1234, 2345, &X, &Y));
    ASSERT_TRUE(h.ReverseConvert(X, Y, &x, &y));
    EXPECT_NEAR(x, 1234, 1e-9);
    EXPECT_NEAR(y, 2345, 1e-9);
    // Unit scale: the distance between two converted points is kept.
    double X2, Y2;
    // Only x differs from the first point, by 100. A scale of 2 left in the conversion would give
    // 200 here.
    h.Convert(1334, 2345, &X2, &Y2);
    EXPECT_NEAR(std::hypot(X2 - X, Y2 - Y), 100, 1e-9);
}

TEST(Helmert, DegenerateAndEmptyFits) {
    CHelmert none;
    ReportCapture report;
    EXPECT_FALSE(none.Compute(true));
    EXPECT_EQ(report.text, "");
    // The starting values tell the two failures apart: Convert returns false but still copies its
    // input to the output, whereas ReverseConvert leaves the output as it was.
    double X = 0, Y = 0, x = -7, y = -7;
    EXPECT_FALSE(none.Convert(3, 4, &X, &Y));
    EXPECT_EQ(X, 3);
    EXPECT_FALSE(none.ReverseConvert(3, 4, &x, &y));
    EXPECT_EQ(x, -7);
    XMatrix m;
    AllocMatrix(m, 3, 3);
    EXPECT_FALSE(none.GetReverseMatrix(m));

    // A single pair fixes only a translation, 110 - 10 = 100 in X, so the fit succeeds with no
    // rotation and a scale of 1.
    CHelmert one;
    one.AddPoint(10, 20, 110, 220, false);
    ASSERT_TRUE(one.Compute(false));
    EXPECT_EQ(one.m_a, 1);
    EXPECT_EQ(one.m_b, 0);
    EXPECT_EQ(one.m_dAlterationLineaire, 0);
    EXPECT_EQ(one.m_dEchelleX, 1.0);
    EXPECT_EQ(one.GetTranslationX(), 100);
    EXPECT_EQ(one.GetScale(), 1.0);

    // Two equal source points have no extent from which to derive an angle or a scale. Compute
    // fails after the report heading is out, but a translation between the means remains: targets
    // average 2.5, so the way back adds 10 - 2.5 = 7.5.
    CHelmert same;
    same.AddPoint(10, 20, 0, 0, false);
    same.AddPoint(10, 20, 5, 5, false);
    report.text.clear();
    EXPECT_FALSE(same.Compute(true));
    EXPECT_EQ(report.text, "\nTransformation de HELMERT\n   Liste des points pour la transformation\n");
    ASSERT_TRUE(same.GetReverseMatrix(m));
    EXPECT_DOUBLE_EQ(m.At(0, 2), 10 - 2.5);
    EXPECT_EQ(m.At(0, 0), 1.0);

    // A vertical line of source points: scale Y measured along it.
    CHelmert line;
    // The source has no extent in X at all. Both scales still come out as 20 / 10 = 2, without a
    // division by the zero width.
    line.AddPoint(0, 0, 0, 0, false);
    line.AddPoint(0, 10, 0, 20, false);
    ASSERT_TRUE(line.Compute(false));
    EXPECT_NEAR(line.m_dEchelleX, 2, 1e-12);
    EXPECT_NEAR(line.m_dEchelleY, 2, 1e-12);
}

TEST(Helmert, APointNamedTwiceInTheArchiveIsReadTwice) {
    CHelmert h;
    h.AddPoint(1000, 2000, 1010, 2020, false);
    platform::Archive out;
    out.WriteObject(&h);
    // The target point written as a back-reference to the source point (the
    // object numbered 4, after the two classes and the record itself).
    platform::Archive point;
    const XCoord a(1, 2, 3), b(4, 5, 6);
    point.WriteObject(&a);
    const std::size_t first = point.Bytes().size();
    point.WriteObject(&b);
    const std::size_t again = point.Bytes().size() - first;
    std::string bytes = out.Bytes().substr(0, out.Bytes().size() - again);
    // The length is given because the literal holds a zero byte, at which a plain C string would
    // end.
    bytes += std::string("\x04\x00", 2);
    platform::Archive in(bytes);
    std::unique_ptr<CHelmert> read = in.ReadObject<CHelmert>();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->GetCount(), 1u);
    // The stored target was (1010, 2020), so reading 1000 and 2000 shows that the reference was
    // followed to the source point.
    EXPECT_EQ(read->GetTargetPoints()[0].x, 1000);
    EXPECT_EQ(read->GetTargetPoints()[0].y, 2000);
}

TEST(Helmert, EditingPairsAndArchive) {
    CHelmert h = Fitted(0.2, 1.001, 10, 20);
    h.AddPoint(1200, 2300, 0, 0, false); // an outlier
    ASSERT_TRUE(h.Compute(false));
    EXPECT_GT(h.m_dEcartMax, 100);
    // The outlier was added fifth and so has index 4. Index 99 is past the end and must change
    // nothing.
    h.RemovePoint(4);
    h.RemovePoint(99);
    ASSERT_EQ(h.GetCount(), 4u);
    ASSERT_TRUE(h.Compute(false));
    EXPECT_NEAR(h.m_dEcartMax, 0, 1e-8);
    XCoord s, t;
    EXPECT_FALSE(h.GetPoint(4, s, t));
    ASSERT_TRUE(h.GetPoint(0, s, t));
    EXPECT_EQ(s.x, 1000);
    h.SetTargetPoint(9, XCoord(1, 1, 1));

    h.SetTargetPoint(1, XCoord(t.x + 0.05, t.y, 0)); // a small residual to keep
    h.SetTargetPoint(0, XCoord(t.x, t.y, 0));
    ASSERT_TRUE(h.Compute(false));
    platform::Archive out;
    out.WriteObject(&h);
    platform::Archive in(out.Bytes());
    std::unique_ptr<CHelmert> read = in.ReadObject<CHelmert>();
    ASSERT_TRUE(read);
    const CHelmert& r = *read;
    // Nothing may be left over: a reader that stops short would misplace whatever object follows
    // in an archive.
    EXPECT_EQ(in.Remaining(), 0u);
    ASSERT_EQ(r.GetCount(), h.GetCount());
    for (size_t i = 0; i < h.GetCount(); ++i)
        EXPECT_DOUBLE_EQ(r.GetTargetPoints()[i].z, h.GetTargetPoints()[i].z);
    EXPECT_DOUBLE_EQ(r.m_dEMQ, h.m_dEMQ);
    double X1, Y1, X2, Y2;
    h.Convert(1500, 2500, &X1, &Y1);
    r.Convert(1500, 2500, &X2, &Y2);
    EXPECT_DOUBLE_EQ(X1, X2);
    EXPECT_DOUBLE_EQ(Y1, Y2);

    // Bytes that end inside the record raise an exception instead of yielding a half-filled fit.
    platform::Archive truncated(out.Bytes().substr(0, out.Bytes().size() - 5));
    EXPECT_THROW(truncated.ReadObject<CHelmert>(), platform::ArchiveError);

    h.Reset();
    EXPECT_EQ(h.GetCount(), 0u);
    EXPECT_EQ(h.GetTranslationX(), 0.0);
}
