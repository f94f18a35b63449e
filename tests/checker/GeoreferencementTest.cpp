// Georeferencing: the observations that can serve, the drawing moved by the
// inverse similarity, and the homologous points.
#include "LorvexFixture.h"
#include "checker/lorvex/Georeferencement.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CHelmert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace platform::drawing;

namespace {

// Drawing = 0.5 × a quarter turn of (projected − (1000, 2000)) + (10, 20).
void Fit(CHelmert& h) {
    const double source[4][2] = {{1000, 2000}, {1100, 2000}, {1100, 2100}, {1000, 2100}};
    for (const auto& s : source) {
        const double a = s[0] - 1000, b = s[1] - 2000;
        h.AddPoint(s[0], s[1], 10 - 0.5 * b, 20 + 0.5 * a, false);
    }
    ASSERT_TRUE(h.Compute(false));
}

void ExpectPoint(const Point3d& p, double x, double y) {
    EXPECT_NEAR(p.x(), x, 1e-6);
    EXPECT_NEAR(p.y(), y, 1e-6);
}

} // namespace

TEST(Georeferencement, UsableObservationsAreKnownInPlaneAndMeasuredByGnss) {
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
    const DgElementId line = d.Line({});
    const DgElementId cell = d.Cell("ARBRE", lorvex_test::Scaled(1, 1), {{}});
    CHelmert h;
    Fit(h);
    ASSERT_TRUE(AppliquerHelmertAuDessin(*d.db, h));
    auto moved = d.db->Open<DgLine2d>(line);
    ExpectPoint(moved->StartPoint(), 960, 2020);
    ExpectPoint(moved->EndPoint(), 962, 2018);
    auto header = d.db->Open<DgCellHeader2d>(cell);
    auto component = d.db->Open<DgLine2d>(header->Components().front());
    ExpectPoint(component->StartPoint(), 960, 2020);
    ExpectPoint(component->EndPoint(), 962, 2018);

    const auto points = CreerPointsHomologues(h, "FSPIT", "LAMBERT");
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
    CHelmert h;
    EXPECT_FALSE(AppliquerHelmertAuDessin(*d.db, h));
    ExpectPoint(d.db->Open<DgLine2d>(line)->EndPoint(), 1, 1);
}

TEST(Georeferencement, TheFitRunsFromTheProjectedGnssPositionsToTheDrawingPositions) {
    CAssociationEllipseProjection system("RGF93 - Lambert 93");
    // Drawing = 0.5 × a quarter turn of (projected − P0) + (10, 20).
    const double p0[2] = {651000, 6861000};
    const double projected[4][2] = {{651000, 6861000}, {651100, 6861000}, {651100, 6861100}, {651000, 6861150}};
    std::vector<std::unique_ptr<CVisee>> owned;
    std::vector<CVisee*> visees;
    for (const auto& p : projected) {
        auto v = std::make_unique<CVisee>();
        v->m_nFlags = CVisee::kKnownXY;
        double lambda = 0, phi = 0, h = 0;
        ASSERT_TRUE(system.PlanaireToGeographiqueWGS84(p[0], p[1], 100, lambda, phi, h));
        v->m_dLongitude = lambda;
        v->m_dLatitude = phi;
        v->m_dHauteur = h;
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
        ASSERT_TRUE(helmert.ReverseConvert(visees[i]->m_dXpt, visees[i]->m_dYpt, &x, &y));
        EXPECT_NEAR(x, projected[i][0], 1e-3);
        EXPECT_NEAR(y, projected[i][1], 1e-3);
    }
    // Without the scale factor the halved drawing cannot be matched.
    ASSERT_TRUE(CalculerHelmertGeoreferencement(helmert, system, visees, false));
    EXPECT_EQ(helmert.m_nEchelle, 0);
    EXPECT_GT(helmert.m_dEcartMax, 1.0);
}
