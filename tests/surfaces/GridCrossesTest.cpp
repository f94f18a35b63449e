// The grid of crosses inside a frame, its ticks and coordinate labels.
#include "surfaces/editing/GridCrosses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::vector<XGridPoint> kSquare = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};

// Scale 1/1000: step 10 mm, crosses 1 mm, a style 2.5 high (h = 2, m = 15).
XGridOptions SquareOptions(bool interieur) {
    XGridOptions o;
    o.step = 10.0;
    o.crossWidth = 1.0;
    o.styleHeight = 2.5;
    o.interieur = interieur;
    return o;
}

std::set<std::pair<double, double>> CrossCentres(const XGridDrawing& d) {
    std::set<std::pair<double, double>> centres;
    for (std::size_t i = 0; i + 1 < d.crosses.size(); i += 2) {
        const XGridSegment& across = d.crosses[i];
        centres.insert({(across.from.x + across.to.x) / 2.0, across.from.y});
    }
    return centres;
}

TEST(GridCrosses, SquareFrameGetsTheNodesClearOfItsSidesAndNineTicksASide) {
    for (const bool ccwInput : {true, false}) {
        std::vector<XGridPoint> frame = kSquare;
        if (!ccwInput) std::reverse(frame.begin(), frame.end());
        const XGridDrawing d = BuildGridCrosses(frame, SquareOptions(true));
        std::set<std::pair<double, double>> expected;
        for (int x = 20; x <= 80; x += 10)
            for (int y = 20; y <= 80; y += 10)
                expected.insert({x, y});
        EXPECT_EQ(d.crosses.size(), 2 * expected.size());
        EXPECT_EQ(CrossCentres(d), expected);
        for (const XGridSegment& c : d.crosses)
            EXPECT_NEAR(std::hypot(c.to.x - c.from.x, c.to.y - c.from.y), 1.0, 1e-12);

        ASSERT_EQ(d.ticks.size(), 36u);
        ASSERT_EQ(d.labels.size(), 36u);
        for (const XGridSegment& t : d.ticks) {
            // None at the corners, every one inside the frame.
            const bool corner = (t.from.x == 0 || t.from.x == 100) && (t.from.y == 0 || t.from.y == 100);
            EXPECT_FALSE(corner);
            EXPECT_GE(t.to.x, 0.0);
            EXPECT_LE(t.to.x, 100.0);
            EXPECT_GE(t.to.y, 0.0);
            EXPECT_LE(t.to.y, 100.0);
        }
        int bottom = 0;
        for (const XGridSegment& t : d.ticks)
            if (t.from.y == 0.0) {
                ++bottom;
                EXPECT_NEAR(t.to.y, 0.5, 1e-12);
            }
        EXPECT_EQ(bottom, 9);
    }
}

TEST(GridCrosses, OutsideTicksPointAwayAndLabelsCarryTheirCoordinate) {
    const XGridDrawing d = BuildGridCrosses(kSquare, SquareOptions(false));
    ASSERT_EQ(d.ticks.size(), 36u);
    int bottom = 0;
    for (std::size_t i = 0; i < d.ticks.size(); ++i) {
        const XGridSegment& t = d.ticks[i];
        if (t.from.y != 0.0) continue;
        ++bottom;
        EXPECT_NEAR(t.to.y, -0.5, 1e-12);
        const XGridLabel& label = d.labels[i];
        char text[32];
        std::snprintf(text, sizeof text, "%.2lf", t.from.x);
        EXPECT_EQ(label.text, text);
        // Below the side by w/2 + h, read upwards and ending there.
        EXPECT_NEAR(label.anchor.y, -2.5, 1e-12);
        EXPECT_TRUE(label.rightAligned);
        EXPECT_NEAR(label.anchor.x, t.from.x + 1.0, 1e-12);
        // Moved back along its reading direction by its characters times h.
        EXPECT_NEAR(label.position.y, label.anchor.y - 2.0 * label.text.size(), 1e-9);
        EXPECT_NEAR(label.height, 2.5, 1e-12);
    }
    EXPECT_EQ(bottom, 9);
}

// A frame across the origin ticks every step of its sides, the negative ones
// included.
TEST(GridCrosses, SidesWithNegativeCoordinatesTickEveryStep) {
    const std::vector<XGridPoint> frame = {{-15, -15}, {15, -15}, {15, 15}, {-15, 15}};
    const XGridDrawing d = BuildGridCrosses(frame, SquareOptions(true));
    std::vector<double> bottom;
    for (const XGridSegment& t : d.ticks)
        if (t.from.y == -15.0) bottom.push_back(t.from.x);
    std::sort(bottom.begin(), bottom.end());
    ASSERT_EQ(bottom.size(), 3u);
    EXPECT_NEAR(bottom[0], -10, 1e-12);
    EXPECT_NEAR(bottom[1], 0, 1e-12);
    EXPECT_NEAR(bottom[2], 10, 1e-12);
}

TEST(GridCrosses, PointInPointListCountsOnlySidesStraddlingTheAbscissa) {
    const std::vector<XGridPoint> triangle = {{0, 0}, {10, 0}, {5, 10}};
    EXPECT_TRUE(IsPointInPointList(4, 3, triangle));
    // Above a convex frame within its x range: outside.
    EXPECT_FALSE(IsPointInPointList(4, 11, triangle));
    EXPECT_FALSE(IsPointInPointList(4, -1, triangle));
    // Under the apex only the base straddles x: the sum does not balance.
    EXPECT_FALSE(IsPointInPointList(5, 3, triangle));
    EXPECT_FALSE(IsPointInPointList(20, 3, triangle));
    // On a vertex's abscissa only the sides strictly across count.
    EXPECT_FALSE(IsPointInPointList(0, 0.0, kSquare));
    EXPECT_FALSE(IsPointInPointList(1, 1, {{0, 0}, {10, 0}}));
}

TEST(GridCrosses, DegenerateInputDrawsNothing) {
    EXPECT_TRUE(BuildGridCrosses({{0, 0}, {100, 0}}, SquareOptions(true)).crosses.empty());
    XGridOptions noStep = SquareOptions(true);
    noStep.step = 0.0;
    const XGridDrawing a = BuildGridCrosses(kSquare, noStep);
    EXPECT_TRUE(a.crosses.empty() && a.ticks.empty() && a.labels.empty());
    XGridOptions noWidth = SquareOptions(true);
    noWidth.crossWidth = 0.0;
    EXPECT_TRUE(BuildGridCrosses(kSquare, noWidth).ticks.empty());
}

TEST(GridCrosses, ASideAtAQuarterTurnIsVertical) {
    // A diamond: every side runs at exactly ±π/4 or ±3π/4, so every tick is
    // horizontal and every label carries an ordinate.
    const std::vector<XGridPoint> diamond = {{50, 0}, {100, 50}, {50, 100}, {0, 50}};
    const XGridDrawing d = BuildGridCrosses(diamond, SquareOptions(true));
    ASSERT_FALSE(d.ticks.empty());
    for (std::size_t i = 0; i < d.ticks.size(); ++i) {
        EXPECT_EQ(d.ticks[i].from.y, d.ticks[i].to.y);
        char text[32];
        std::snprintf(text, sizeof text, "%.2lf", d.ticks[i].from.y);
        EXPECT_EQ(d.labels[i].text, text);
    }
}

// The crosses are found a column at a time; they must be the nodes whose
// four clearance corners the point-by-point rule puts inside, on a frame
// with notches, vertices on grid abscissas and a side on a grid row.
TEST(GridCrosses, ColumnSearchFindsTheNodesThePointRuleFinds) {
    const std::vector<XGridPoint> frame = {{0, 0},   {60, 0},   {60, 30}, {40, 30}, {40, 50},
                                           {75, 45}, {90, 90},  {50, 70}, {20, 95}, {25, 40},
                                           {5, 60},  {-13, 33}, {-20, 10}};
    XGridOptions options;
    options.step = 5;
    options.crossWidth = 0.5;
    options.styleHeight = 0.5;
    const XGridDrawing drawing = BuildGridCrosses(frame, options);
    const double h = 0.4, m = (std::string("90.00").size() + 1) * h + 0.5;
    std::set<std::pair<double, double>> expected, found;
    for (double x = -20; x < 90; x += 5)
        for (double y = 0; y < 95; y += 5)
            if (IsPointInPointList(x - m, y - m, frame) && IsPointInPointList(x - m, y + m, frame) &&
                IsPointInPointList(x + m, y - m, frame) && IsPointInPointList(x + m, y + m, frame))
                expected.insert({x, y});
    for (std::size_t k = 0; k < drawing.crosses.size(); k += 2)
        found.insert({(drawing.crosses[k].from.x + drawing.crosses[k].to.x) / 2, drawing.crosses[k].from.y});
    EXPECT_GT(expected.size(), 50u);
    EXPECT_EQ(found, expected);
}

} // namespace
