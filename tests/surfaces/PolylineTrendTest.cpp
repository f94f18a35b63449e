// The nearest ray crossing, the arriving direction at a vertex and the runs
// of rising and falling height that the code offsets ask for.
#include "surfaces/entities/XPolyline.h"
#include "tests/surfaces/PolylineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Heights in vertex order, enough to tell a run and its direction at a glance.
std::vector<double> Heights(const XPolyline& p) {
    std::vector<double> out;
    for (const auto& v : p.GetVertexList())
        out.push_back(v->m_z);
    return out;
}

} // namespace

// Equal heights do not end a run, and a chain with no change at all counts as rising.
TEST(PolylineTrend, LevelChainIsOneRisingRun) {
    auto p = kst::test::MakePolyline({{0, 0, 5}, {10, 0, 5}, {20, 0, 5}});
    std::vector<std::unique_ptr<XPolyline>> rising, falling;
    EXPECT_EQ(p->SplitByHeightTrend(rising, falling), 1);
    ASSERT_EQ(rising.size(), 1u);
    EXPECT_TRUE(falling.empty());
    EXPECT_EQ(rising[0]->GetVertexList().size(), 3u);
    auto single = kst::test::MakePolyline({{0, 0, 5}});
    // A single vertex has no edge and gives 0, yet a polyline of that one vertex is still added.
    // The lists are not cleared between calls: the second entry joins the one from the level
    // chain, so a caller that wants fresh results passes empty lists.
    EXPECT_EQ(single->SplitByHeightTrend(rising, falling), 0);
    ASSERT_EQ(rising.size(), 2u);
    ASSERT_TRUE(rising[1]);
    EXPECT_EQ(rising[1]->GetVertexList().size(), 1u);
}

TEST(PolylineTrend, ClosedSquareFallsBackThroughItsClosingEdge) {
    auto p = kst::test::MakePolyline({{0, 0, 0}, {10, 0, 1}, {10, 10, 2}, {0, 10, 1}}, true);
    std::vector<std::unique_ptr<XPolyline>> rising, falling;
    EXPECT_EQ(p->SplitByHeightTrend(rising, falling), 2);
    ASSERT_EQ(rising.size(), 1u);
    ASSERT_EQ(falling.size(), 1u);
    // The top vertex, at height 2, ends the rising run and starts the falling one, so it is in
    // both.
    EXPECT_EQ(Heights(*rising[0]), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(Heights(*falling[0]), (std::vector<double>{2, 1, 0}));
    // The closing edge from height 1 down to 0 belongs to the falling run, which therefore ends on
    // a repeat of the first vertex.
    EXPECT_EQ(falling[0]->LastVertex()->m_x, 0);
    EXPECT_EQ(falling[0]->LastVertex()->m_y, 0);
    EXPECT_FALSE(falling[0]->IsClosed());
    EXPECT_FALSE(rising[0]->IsClosed());
}

TEST(PolylineTrend, BearingArrivingAtAVertex) {
    auto half = kst::test::MakePolyline({{1, 0, 0, 1}, {-1, 0}});
    // The half circle reaches (-1, 0) heading straight down, so the bearing is that of the arc's
    // tangent, 3 pi / 2, and not pi, that of the chord.
    EXPECT_NEAR(half->GetBearingAtVertex(half->LastVertex()), 3 * M_PI / 2, 1e-12);
    auto square = kst::test::MakePolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    // The first vertex gives 0 even on a closed polyline; the closing edge, which arrives heading
    // down, is not used. A vertex of another polyline gives 0 as well, so 0 does not tell due east
    // from no answer.
    EXPECT_EQ(square->GetBearingAtVertex(square->FirstVertex()), 0);
    EXPECT_NEAR(square->GetBearingAtVertex(square->VertexAt(3)), M_PI, 1e-12);
    XVertex stranger(1, 1, 1);
    EXPECT_EQ(square->GetBearingAtVertex(&stranger), 0);
}

TEST(PolylineTrend, RayKeepsTheFirstCrossingAtASharedVertex) {
    // The ray from (5,-5) northwards meets the chain at its middle vertex (5,0), on both edges.
    auto p = kst::test::MakePolyline({{0, 0}, {5, 0}, {10, 5}});
    p->LastVertex()->m_bulge = 0.5; // starts no edge
    // Starts at 9 so that each coordinate is seen to be written, the height of 0 included.
    double hit[3] = {9, 9, 9};
    const double origin[2] = {5, -5};
    ASSERT_EQ(p->IntersectRayNearest(origin, M_PI / 2, hit), 1);
    EXPECT_NEAR(hit[0], 5, 1e-12);
    EXPECT_NEAR(hit[1], 0, 1e-12);
    EXPECT_EQ(hit[2], 0);
    // The call itself clears the bulge of an open polyline's last vertex, so it changes the
    // polyline it queries.
    EXPECT_EQ(p->LastVertex()->m_bulge, 0);
    // An arc: the counter-clockwise half circle about the origin, met from below.
    auto half = kst::test::MakePolyline({{1, 0, 0, 1}, {-1, 0}});
    const double below[2] = {0.5, -3};
    ASSERT_EQ(half->IntersectRayNearest(below, M_PI / 2, hit), 1);
    // At x = 0.5 the full circle would be met first at y = -0.866, but the arc covers the upper
    // half alone, so the crossing is at sqrt(1 - 0.25).
    EXPECT_NEAR(hit[1], std::sqrt(0.75), 1e-12);
    const double aside[2] = {5, -3};
    EXPECT_EQ(half->IntersectRayNearest(aside, M_PI / 2, hit), 0);
}
