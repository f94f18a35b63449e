// Georeferencing: the observations that can serve, the drawing moved by the
// inverse similarity, and the homologous points.
#include "LorvexFixture.h"
#include "checker/lorvex/Georeferencement.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CHelmert.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <memory>
#include <vector>

using namespace platform::drawing;

namespace {

// Drawing = 0.5 × a quarter turn of (projected − (1000, 2000)) + (10, 20).
void Fit(CHelmert& h) {
    // A square of side 100 in projected coordinates. Its corners follow an exact rule, so the fit
    // has no residual of its own to blur the checks.
    const double source[4][2] = {{1000, 2000}, {1100, 2000}, {1100, 2100}, {1000, 2100}};
    for (const auto& s : source) {
        // The corner (1100, 2100) gives a = b = 100 and so the drawing point (-40, 70): the
        // quarter turn sends (a, b) to (-b, a) before halving.
        const double a = s[0] - 1000, b = s[1] - 2000;
        h.AddPoint(s[0], s[1], 10 - 0.5 * b, 20 + 0.5 * a, false);
    }
    // A failed ASSERT leaves this helper only, and the calling test goes on. The macro also
    // requires the function to return void.
    ASSERT_TRUE(h.Compute(false));
}

void ExpectPoint(const Point3d& p, double x, double y) {
    EXPECT_NEAR(p.x(), x, 1e-6);
    EXPECT_NEAR(p.y(), y, 1e-6);
}

} // namespace

TEST(Georeferencement, UsableObservationsAreKnownInPlaneAndMeasuredByGnss) {
    // A point qualifies when it is known in plane and has both angles set. A zero latitude or
    // longitude counts as not measured, and the extra bit 0x8000 rules a point out even when the
    // rest fits.
    const struct {
        std::uint32_t flags;
        double latitude, longitude;
        bool usable;
    } cases[] = {
        {CVisee::kKnownXY, 0.8, 0.04, true},  {0x2, 0.8, 0.04, true},
        {CVisee::kKnownXY, 0.0, 0.04, false}, {CVisee::kKnownXY, 0.8, 0.0, false},
        {CVisee::kKnownXY | 0x8000, 0.8, 0.04, false}, {0, 0.8, 0.04, false},
    };
    for (const auto& c : cases) {
        CVisee v;
        v.m_nFlags = c.flags;
        v.m_dLatitude = c.latitude;
        v.m_dLongitude = c.longitude;
        EXPECT_EQ(EstViseeGeoreferencable(v), c.usable) << c.flags << " " << c.latitude << " " << c.longitude;
    }
}

TEST(Georeferencement, EveryElementMovesByTheInverseSimilarityOnce) {
    lorvex_test::Drawing d;
    // The default line runs from (0, 0) to (1, 1), and the cell holds the same line. Both must
    // therefore end at the same coordinates.
    const DgElementId line = d.Line({});
    const DgElementId cell = d.Cell("ARBRE", lorvex_test::Scaled(1, 1), {{}});
    CHelmert h;
    Fit(h);
    ASSERT_TRUE(AppliquerHelmertAuDessin(*d.db, h));
    auto moved = d.db->Open<DgLine2d>(line);
    // Solving 10 - 0.5b = 0 and 20 + 0.5a = 0 gives b = 20 and a = -40, so the drawing's origin
    // goes to (960, 2020). The point (1, 1) gives b = 18 and a = -38, so (962, 2018).
    ExpectPoint(moved->StartPoint(), 960, 2020);
    ExpectPoint(moved->EndPoint(), 962, 2018);
    auto header = d.db->Open<DgCellHeader2d>(cell);
    auto component = d.db->Open<DgLine2d>(header->Components().front());
    // The component lies inside the cell. Had it been moved once with its header and once more by
    // itself, it would not match the free line.
    ExpectPoint(component->StartPoint(), 960, 2020);
    ExpectPoint(component->EndPoint(), 962, 2018);

    const auto points = CreerPointsHomologues(h, "FSPIT", "LAMBERT");
    // Four pairs give eight points, with the reference position at even indices and the drawing
    // position brought back at odd ones. Index 6 is therefore the reference of the fourth pair,
    // and index 7 its counterpart.
    ASSERT_EQ(points.size(), 8u);
    EXPECT_EQ(points[0]->m_strPoint, "LB001");
    EXPECT_EQ(points[0]->m_strCode, "FSPIT");
    EXPECT_EQ(points[1]->m_strPoint, "PC001");
    EXPECT_EQ(points[1]->m_strCode, "LAMBERT");
    EXPECT_EQ(points[7]->m_strPoint, "PC004");
    EXPECT_NEAR(points[6]->m_dXpt, 1000, 1e-9);
    EXPECT_NEAR(points[6]->m_dYpt, 2100, 1e-9);
    // An exact fit: each drawing point comes back onto its GNSS position.
    EXPECT_NEAR(points[7]->m_dXpt, 1000, 1e-6);
    EXPECT_NEAR(points[7]->m_dYpt, 2100, 1e-6);
    for (const auto& p : points) EXPECT_TRUE(p->IsKnownXY());
}

TEST(Georeferencement, ADegenerateFitLeavesTheDrawingAlone) {
    lorvex_test::Drawing d;
    const DgElementId line = d.Line({});
    // Nothing was added to this fit and nothing computed, so it has no inverse to apply. The call
    // must refuse before it touches any element.
    CHelmert h;
    EXPECT_FALSE(AppliquerHelmertAuDessin(*d.db, h));
    ExpectPoint(d.db->Open<DgLine2d>(line)->EndPoint(), 1, 1);
}

TEST(Georeferencement, TheFitRunsFromTheProjectedGnssPositionsToTheDrawingPositions) {
    CAssociationEllipseProjection system("RGF93 - Lambert 93");
    // Drawing = 0.5 × a quarter turn of (projected − P0) + (10, 20).
    const double p0[2] = {651000, 6861000};
    // The last corner is 50 further north than a square would have it, which makes the four points
    // unsymmetrical.
    const double projected[4][2] = {{651000, 6861000}, {651100, 6861000}, {651100, 6861100}, {651000, 6861150}};
    std::vector<std::unique_ptr<CVisee>> owned;
    std::vector<CVisee*> visees;
    for (const auto& p : projected) {
        auto v = std::make_unique<CVisee>();
        v->m_nFlags = CVisee::kKnownXY;
        double lambda = 0, phi = 0, h = 0;
        // The output order is longitude, then latitude, then height, which is easy to swap when
        // storing them below.
        ASSERT_TRUE(system.PlanaireToGeographiqueWGS84(p[0], p[1], 100, lambda, phi, h));
        v->m_dLongitude = lambda;
        v->m_dLatitude = phi;
        v->m_dHauteur = h;
        // The fourth point is 150 north of P0, so it is drawn at (10 - 75, 20) = (-65, 20).
        v->m_dXpt = 10 - 0.5 * (p[1] - p0[1]);
        v->m_dYpt = 20 + 0.5 * (p[0] - p0[0]);
        visees.push_back(v.get());
        owned.push_back(std::move(v));
    }
    CHelmert helmert;
    helmert.AddPoint(0, 0, 1, 1, false); // a fit starts again from nothing
    ASSERT_TRUE(CalculerHelmertGeoreferencement(helmert, system, visees, true));
    ASSERT_EQ(helmert.GetCount(), 4u);
    EXPECT_LT(helmert.m_dEcartMax, 1e-3);
    for (std::size_t i = 0; i < visees.size(); ++i) {
        double x = 0, y = 0;
        // Going back from the drawing position must give the projected position again, which
        // checks the direction of the fit as well as its size.
        ASSERT_TRUE(helmert.ReverseConvert(visees[i]->m_dXpt, visees[i]->m_dYpt, &x, &y));
        EXPECT_NEAR(x, projected[i][0], 1e-3);
        EXPECT_NEAR(y, projected[i][1], 1e-3);
    }
    // Without the scale factor the halved drawing cannot be matched.
    ASSERT_TRUE(CalculerHelmertGeoreferencement(helmert, system, visees, false));
    EXPECT_EQ(helmert.m_nEchelle, 0);
    // Sides of 100 in projection face sides of 50 in the drawing. At a fixed scale of one, no turn
    // or shift can close that gap.
    EXPECT_GT(helmert.m_dEcartMax, 1.0);
}

// The reference points stand where PROJ puts the GNSS positions in Lambert 93.
TEST(Georeferencement, TheReferencePointsAgreeWithCs2cs) {
    if (!std::filesystem::exists("/usr/bin/cs2cs")) GTEST_SKIP() << "cs2cs (proj-bin) absent";
    // Latitude comes first, as EPSG:4326 defines its axes and as cs2cs expects to read them.
    const double places[4][2] = {{48.80, 2.30}, {48.81, 2.32}, {48.79, 2.33}, {48.82, 2.29}}; // degrees
    kst::test::TempDir dir;
    const std::filesystem::path input = dir / "wgs84.txt";
    {
        std::ofstream out(input);
        out.precision(15);
        for (const auto& p : places) out << p[0] << ' ' << p[1] << '\n';
    }
    // Six decimals leave the rounding of the text far below the millimetre tolerance used in the
    // comparison. The quotes keep a path with spaces in one piece.
    const std::string command = "/usr/bin/cs2cs -f %.6f EPSG:4326 EPSG:2154 < '" + input.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::array<double, 2>> expected;
    double e = 0, n = 0, z = 0;
    while (std::fscanf(pipe, "%lf %lf %lf", &e, &n, &z) == 3) expected.push_back({e, n});
    // The exit status is known only once the pipe is closed. It is checked before the values, so a
    // failed command is not mistaken for a wrong projection.
    ASSERT_EQ(::pclose(pipe), 0);
    ASSERT_EQ(expected.size(), 4u);

    CAssociationEllipseProjection system("RGF93 - Lambert 93");
    std::vector<std::unique_ptr<CVisee>> owned;
    std::vector<CVisee*> visees;
    for (int i = 0; i < 4; ++i) {
        auto v = std::make_unique<CVisee>();
        v->m_nFlags = CVisee::kKnownXY;
        // Observations hold their angles in radians, so 48.80 degrees is stored as about 0.8517.
        v->m_dLatitude = places[i][0] * std::numbers::pi / 180;
        v->m_dLongitude = places[i][1] * std::numbers::pi / 180;
        // Arbitrary drawing positions, not on one line. They do not match the places, but the
        // reference points compared below come from the GNSS side and do not depend on how well
        // the fit closes.
        v->m_dXpt = 100.0 * i;
        v->m_dYpt = 37.0 * i * i;
        visees.push_back(v.get());
        owned.push_back(std::move(v));
    }
    CHelmert helmert;
    ASSERT_TRUE(CalculerHelmertGeoreferencement(helmert, system, visees, true));
    const auto points = CreerPointsHomologues(helmert, "FSPIT", "LAMBERT");
    ASSERT_EQ(points.size(), 8u);
    for (int i = 0; i < 4; ++i) {
        const CVisee& lb = *points[2 * i];
        EXPECT_EQ(lb.m_strCode, "FSPIT");
        EXPECT_NEAR(lb.m_dXpt, expected[i][0], 1e-3) << lb.m_strPoint;
        EXPECT_NEAR(lb.m_dYpt, expected[i][1], 1e-3) << lb.m_strPoint;
    }
}
