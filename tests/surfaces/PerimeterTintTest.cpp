// The band that shades an outline: its width, colour and the two ways of
// drawing it.
#include "surfaces/editing/PerimeterTint.h"

#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Checks the tint geometry on small outlines whose results can be worked out by hand. The helper
// builds an outline at height 0 in the order given, and that order matters: the band and the
// solids are laid to the left of the direction of travel. One test covers the width and colour
// rules; the others feed outlines to the two builders and look at the vertices or corners that
// come back.
std::unique_ptr<XPolyline> Outline(const std::vector<std::pair<double, double>>& points, bool closed) {
    auto polyline = std::make_unique<XPolyline>();
    for (const auto& p : points)
        polyline->AddVertex(std::make_unique<XVertex>(p.first, p.second, 0.0));
    polyline->SetClosed(closed);
    return polyline;
}

const std::vector<std::pair<double, double>> kSquareCcw = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST(PerimeterTint, WidthFollowsTheScaleAndColoursRunFromMinusOneTo255) {
    // The width is scale x width / 1000, here 500 x 2.5 / 1000 = 1.25.
    EXPECT_DOUBLE_EQ(TintBandWidth(500.0, 2.5), 1.25);
    EXPECT_DOUBLE_EQ(TintBandWidth(1000.0, 2.5), 2.5);
    for (int ok : {-1, 0, 7, 255})
        EXPECT_TRUE(IsTintColourValid(ok)) << ok;
    for (int bad : {-2, 256, 1000, -300})
        EXPECT_FALSE(IsTintColourValid(bad)) << bad;
}

TEST(PerimeterTint, TheBandLiesInsideACounterClockwiseSquareAndOutsideAClockwiseOne) {
    const double w = TintBandWidth(500.0, 2.5);
    for (const bool ccw : {true, false}) {
        auto points = kSquareCcw;
        if (!ccw)
            std::reverse(points.begin(), points.end());
        auto outline = Outline(points, true);
        auto band = BuildTintPolyline(*outline, w);
        ASSERT_TRUE(band);
        EXPECT_TRUE(band->IsClosed());
        EXPECT_DOUBLE_EQ(band->m_startWidth, w);
        EXPECT_DOUBLE_EQ(band->m_endWidth, w);
        ASSERT_EQ(band->GetVertexList().size(), 4u);
        // With w = 1.25 the vertices have coordinates 0.625 or 9.375 when inside, -0.625 or 10.625
        // when outside. The distances below drop the sign, so the inside test is what tells the
        // two cases apart.
        const double offset = ccw ? w / 2.0 : -w / 2.0;
        for (const auto& v : band->GetVertexList()) {
            const double dx = std::min(std::fabs(v->m_x - 0.0), std::fabs(v->m_x - 10.0));
            const double dy = std::min(std::fabs(v->m_y - 0.0), std::fabs(v->m_y - 10.0));
            EXPECT_NEAR(dx, std::fabs(offset), 1e-9);
            EXPECT_NEAR(dy, std::fabs(offset), 1e-9);
            const bool inside = v->m_x > 0 && v->m_x < 10 && v->m_y > 0 && v->m_y < 10;
            EXPECT_EQ(inside, ccw);
        }
    }
}

TEST(PerimeterTint, SolidsOneASideAtTheAltitudeTheClosingSideWhenClosed) {
    const std::vector<std::pair<double, double>> three = {{0, 0}, {10, 0}, {10, 10}};
    for (const bool closed : {false, true}) {
        auto outline = Outline(three, closed);
        std::vector<XTintSolid> solids;
        ASSERT_TRUE(BuildTintSolids(*outline, 1.0, -2.0, solids));
        // Three points have two sides when open; closing adds the side from (10,10) back to (0,0).
        ASSERT_EQ(solids.size(), closed ? 3u : 2u);
        for (const XTintSolid& s : solids)
            for (const auto& c : s.corners)
                EXPECT_EQ(c[2], -2.0);
        // The first side's corners: A, B on the outline, A', B' one unit to its left.
        EXPECT_NEAR(solids[0].corners[0][0], 0.0, 1e-9);
        EXPECT_NEAR(solids[0].corners[1][0], 10.0, 1e-9);
        EXPECT_NEAR(solids[0].corners[2][1], 1.0, 1e-9);
        EXPECT_NEAR(solids[0].corners[3][1], 1.0, 1e-9);
        if (closed) {
            // Corner 1 is the end of a side, so on the closing side it must be the outline's first
            // point again.
            EXPECT_NEAR(solids[2].corners[1][0], 0.0, 1e-9);
            EXPECT_NEAR(solids[2].corners[1][1], 0.0, 1e-9);
        }
    }
}

TEST(PerimeterTint, AnOutlineOfOnePointGivesNoBand) {
    auto outline = Outline({{3, 4}}, false);
    EXPECT_FALSE(BuildTintPolyline(*outline, 1.0));
    // The list starts with two entries, so finding it empty shows that the builder clears what the
    // caller passed in.
    std::vector<XTintSolid> solids(2);
    BuildTintSolids(*outline, 1.0, 0.0, solids);
    EXPECT_TRUE(solids.empty());
}

}  // namespace
