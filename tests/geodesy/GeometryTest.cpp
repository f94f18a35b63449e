/*
 * Checks the plane and 3D geometry routines and the linear solver, mostly against small inputs
 * whose answers can be worked out by hand. Many routines return a bool or a count and write their
 * points through reference arguments, so a test asserts the return value first and reads the
 * outputs afterwards. Several arguments are both input and output (segment ends, angles, a
 * radius), and the tests reuse such variables, so they must be set again before the next call. The
 * clipping routine gets a second check: a plain reference clip in this file must agree with it
 * exactly on fixed and pseudo-random segments.
 */
#include "geodesy/XMath.h"
#include "tests/geodesy/GeodesyTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {
constexpr double kPi = std::numbers::pi;
}

TEST(Geometry, AnglesAndBearings) {
    // Bearings are in gon, clockwise from the +Y axis: (0, 1) gives 0, (1, 0) gives 100 and (1, 1)
    // gives 50. Two identical points have no direction, and 100 is the value expected for them.
    struct Bearing {
        double x2, y2, gon;
    } bearings[] = {{1, 0, 100}, {0, 1, 0}, {-1, 0, 300}, {0, -1, 200}, {0, 0, 100}, {1, 1, 50}};
    for (const auto& b : bearings)
        EXPECT_NEAR(CalculGisement(0, 0, b.x2, b.y2), b.gon, 1e-12) << b.x2 << " " << b.y2;

    // Cadrer folds its argument in place into [0, 400): 400 itself becomes 0, and 1234.5 loses
    // three turns to give 34.5.
    double g = -0.0001;
    XMath::Cadrer(g);
    EXPECT_NEAR(g, 399.9999, 1e-9);
    g = 400;
    XMath::Cadrer(g);
    EXPECT_EQ(g, 0);
    g = 1234.5;
    XMath::Cadrer(g);
    EXPECT_NEAR(g, 34.5, 1e-9);

    // The two radian folds differ at a full turn: the in-place one leaves 2π as it is, while
    // CadrerRadian turns it into 0.
    double a = 2 * kPi;
    CadrerRadianInPlace(a);
    EXPECT_EQ(a, 2 * kPi);
    EXPECT_EQ(XMath::CadrerRadian(2 * kPi), 0.0);
    // This fold works on the closed range -π to π, so both ends come back unchanged rather than
    // one being mapped to the other.
    EXPECT_EQ(XMath::CadrerRadianEx(kPi), kPi);
    EXPECT_EQ(XMath::CadrerRadianEx(-kPi), -kPi);
    EXPECT_NEAR(XMath::CadrerRadianEx(1.5 * kPi), -0.5 * kPi, 1e-15);
    // Huge finite angles (a damaged file) fold at once instead of turn by turn.
    for (double huge : {1e20, -1e20, 1e300, -1e300, 5e8}) {
        // Just the range is checked. Near 1e20 neighbouring doubles are 16384 apart, so no
        // particular angle could be expected.
        const double ex = XMath::CadrerRadianEx(huge);
        EXPECT_TRUE(ex >= -kPi && ex <= kPi) << huge;
        double in = huge;
        CadrerRadianInPlace(in);
        EXPECT_TRUE(in >= 0 && in <= 2 * kPi) << huge;
    }
    // A million turns plus 0.25. Doubles of this size are about 1e-9 apart, hence a tolerance much
    // wider than for the small angles.
    EXPECT_NEAR(XMath::CadrerRadianEx(1e6 * 2 * kPi + 0.25), 0.25, 1e-6);

    // The arguments are angle, start, end. An arc from 6.0 to 0.5 runs through zero, so 0.1 is
    // inside and 3.0 is not.
    EXPECT_TRUE(IsAngleInArc(0.1, 6.0, 0.5));
    EXPECT_FALSE(IsAngleInArc(3.0, 6.0, 0.5));
    EXPECT_TRUE(IsAngleInArc(1.0, 0.5, 2.0));

    EXPECT_TRUE(IsPointInDirection(0, 0, kPi / 4, 3, 3));
    EXPECT_FALSE(IsPointInDirection(0, 0, kPi / 4, -3, -3)); // behind the start
    // The point lies exactly along the direction but only 1e-6 from the start, which is too close
    // to count.
    EXPECT_FALSE(IsPointInDirection(0, 0, 0, 1e-6, 0));

    // The ties 0.5, 2.5 and -2.5 must give 0, 2 and -2, where std::round would give 1, 3 and -3.
    struct Round {
        double v;
        int r;
    } rounds[] = {{-0.6, -1}, {0.5, 0}, {2.5, 2}, {-2.5, -2}, {2.51, 3}, {-0.4, 0}};
    for (const auto& r : rounds)
        EXPECT_EQ(RoundToInt(r.v), r.r) << r.v;
}

TEST(Geometry, PlanePointOperations) {
    double x = 2, y = 1;
    // A quarter turn counterclockwise about (1, 1): the offset (1, 0) becomes (0, 1), so the point
    // lands on (1, 2).
    RotatePoint(1, 1, kPi / 2, x, y);
    EXPECT_NEAR(x, 1, 1e-15);
    EXPECT_NEAR(y, 2, 1e-15);
    double z = 5;
    x = 3;
    y = 3;
    // Scaling by 2 about (1, 1, 1) includes the height: 1 + 2 * (3 - 1) = 5 and 1 + 2 * (5 - 1) =
    // 9.
    ScalePoint(1, 1, 1, 2, x, y, z);
    EXPECT_EQ(std::tie(x, y, z), std::make_tuple(5.0, 5.0, 9.0));
    PointOnCircleToward(0, 0, 5, 30, 40, x, y);
    EXPECT_NEAR(x, 3, 1e-12);
    EXPECT_NEAR(y, 4, 1e-12);
    ProjectPointOnLine(0, 0, kPi / 4, 2, 0, x, y);
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 1, 1e-12);
    EXPECT_NEAR(InterpolateZOnSegment(0, 0, 10, 10, 0, 20, 2.5, 0), 12.5, 1e-12);
    // Both ends share the same position, so there is no length to interpolate over and the first
    // height is returned.
    EXPECT_EQ(InterpolateZOnSegment(1, 1, 10, 1, 1, 20, 5, 5), 10);

    const std::vector<XCoord> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<XCoord> reversed(square.rbegin(), square.rend());
    // The area carries no sign, so the winding order does not matter. Fewer than three points give
    // 0.
    EXPECT_DOUBLE_EQ(PolygonAreaXCoord(square), 1);
    EXPECT_DOUBLE_EQ(PolygonAreaXCoord(reversed), 1);
    EXPECT_EQ(PolygonAreaXCoord({{0, 0, 0}, {1, 0, 0}}), 0);

    const double b1[4] = {0, 0, 2, 2}, b2[4] = {5, 1, 6, 2}, b3[4] = {1, 1, 3, 3};
    // Boxes are {min x, min y, max x, max y}. These two are 3 apart along X, yet the result is -1
    // because their Y ranges overlap, so -1 does not mean that the boxes touch.
    EXPECT_DOUBLE_EQ(BoxGap(b1, b2), -1); // overlap along Y
    EXPECT_DOUBLE_EQ(BoxGap(b1, b3), -1);

    // Offsets: a segment moved sideways by 1 at both ends stays parallel on its left.
    double x1 = 0, y1 = 0, x2 = 10, y2 = 0;
    ASSERT_TRUE(ComputeExcentrement(x1, y1, 1, x2, y2, 1, false));
    EXPECT_NEAR(y1, 1, 1e-12);
    EXPECT_NEAR(y2, 1, 1e-12);
    EXPECT_NEAR(x1, 0, 1e-12);
    geotest::MessageCapture messages;
    x1 = 0, y1 = 0, x2 = 1, y2 = 0;
    // The offsets 0 and 5 differ by more than the segment's length of 1, which no straight line
    // can satisfy. The capture is created beforehand so that it is in place when the message is
    // sent.
    EXPECT_FALSE(ComputeExcentrement(x1, y1, 0, x2, y2, 5, true));
    ASSERT_TRUE(messages.HasId(54514));
    EXPECT_EQ(messages.Messages().back().style, kGeoStyleWarning);
    EXPECT_EQ(messages.Messages().back().text, "Excentrement perpendiculaire non possible!!!");
}

TEST(Geometry, LineAndSegmentIntersections) {
    double x, y;
    EXPECT_FALSE(IntersectLinesBearing(0, 0, 0, 0, 1, 1e-7, x, y)); // parallel
    // Start points 1 m apart, meeting 2000 m ahead: too far; 2000 m behind: accepted.
    const double a = std::atan2(1, 2000);
    EXPECT_FALSE(IntersectLinesBearing(0, 0, a, 0, 1, 0, x, y));
    ASSERT_TRUE(IntersectLinesBearing(0, 0, a + kPi, 0, 1, kPi, x, y));
    EXPECT_NEAR(x, 2000, 1e-6);
    EXPECT_NEAR(y, 1, 1e-9);
    // Far coordinates scale their equation, not the result.
    ASSERT_TRUE(IntersectLinesBearing(600000, 6000000, 0, 600010, 5999990, kPi / 2, x, y));
    EXPECT_NEAR(x, 600010, 1e-6);
    EXPECT_NEAR(y, 6000000, 1e-6);

    // Each line is a, b, c with ax + by = c: x + y = 3 and x - y = 1 meet at (2, 1).
    ASSERT_TRUE(IntersectLinesEquations(1, 1, 3, 1, -1, 1, x, y));
    EXPECT_NEAR(x, 2, 1e-12);
    EXPECT_NEAR(y, 1, 1e-12);
    EXPECT_FALSE(IntersectLinesEquations(1, 1, 3, 2, 2, 1, x, y));

    ASSERT_TRUE(IntersectSegments(0, 0, 2, 2, 0, 2, 2, 0, x, y));
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_FALSE(IntersectSegments(0, 0, 1, 1, 3, 0, 3, 5, x, y)); // beyond the first segment

    double dir;
    // The integer before the outputs selects what is accepted: a crossing behind the start is
    // refused with 1 and accepted with 2. The last output is the segment's own direction, here π/2
    // from (5, -1) up to (5, 1).
    ASSERT_TRUE(IntersectRaySegment(0, 0, 0, 5, -1, 5, 1, 0, x, y, dir));
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_NEAR(dir, kPi / 2, 1e-12);
    EXPECT_FALSE(IntersectRaySegment(0, 0, 0, 5, 1, 5, 2, 0, x, y, dir));    // outside the segment
    EXPECT_FALSE(IntersectRaySegment(0, 0, 0, -5, -1, -5, 1, 1, x, y, dir)); // behind the ray
    EXPECT_TRUE(IntersectRaySegment(0, 0, 0, -5, -1, -5, 1, 2, x, y, dir));

    EXPECT_TRUE(IsPointInSegmentBox(0, 0, 10, 0, 5, 0));
    // An error of 1e-6 is tolerated next to an end point, but the same distance sideways at
    // mid-length is refused further down.
    EXPECT_TRUE(IsPointInSegmentBox(0, 0, 10, 0, 10.000001, 0.000001));
    EXPECT_FALSE(IsPointInSegmentBox(0, 0, 10, 0, 5, 0.1));
    // Rounding off a vertical or horizontal segment keeps the point in.
    EXPECT_TRUE(IsPointInSegmentBox(0, 0, 0, 10, 6e-16, 5));
    // Doubles just above 2 and up to 4 are about 4.4e-16 apart, so this y is the first value below
    // 3.
    EXPECT_TRUE(IsPointInSegmentBox(0, 3, 10, 3, 5, 3 - 4e-16));
    EXPECT_FALSE(IsPointInSegmentBox(0, 0, 0, 10, 1e-6, 5));

    const double box[4] = {0, 0, 10, 10};
    double x1 = -5, y1 = 5, x2 = 15, y2 = 5;
    ASSERT_TRUE(ClipSegmentToRect(box, x1, y1, x2, y2));
    EXPECT_NEAR(x1, 0, 1e-9);
    EXPECT_NEAR(x2, 10, 1e-9);
    x1 = 15, y1 = 5, x2 = 5, y2 = 5; // direction kept: larger x first
    ASSERT_TRUE(ClipSegmentToRect(box, x1, y1, x2, y2));
    EXPECT_NEAR(x1, 10, 1e-9);
    EXPECT_NEAR(x2, 5, 1e-9);
    // The whole segment lies beyond the box, so there is nothing to keep.
    x1 = 20, y1 = 20, x2 = 30, y2 = 20;
    EXPECT_FALSE(ClipSegmentToRect(box, x1, y1, x2, y2));

    std::vector<XCoord> crossings;
    // Levels 10, 11 and 12 lie between the two heights and are stored from the lowest up, not in
    // the direction of travel. Level 10 is reached after 2.3 of the 2.6 m drop, at x = 8.846.
    AddContourCrossings({0, 0, 12.3}, {10, 0, 9.7}, 1, crossings);
    ASSERT_EQ(crossings.size(), 3u);
    EXPECT_NEAR(crossings[0].z, 10, 1e-12);
    EXPECT_NEAR(crossings[0].x, 10 * (1 - 0.3 / 2.6), 1e-9);
    EXPECT_EQ(crossings[2].z, 12);
    // A level segment adds nothing even when it lies on a contour height. Results are appended, so
    // the three earlier crossings remain.
    AddContourCrossings({0, 0, 1}, {1, 0, 1}, 1, crossings);
    EXPECT_EQ(crossings.size(), 3u);
}

namespace {

// Every side's crossing asked of IntersectSegments, the first two kept in
// the order of the segment: the clip's answer, whatever sides it skips.
bool ClipAskingEverySide(const double box[4], double& x1, double& y1, double& x2, double& y2) {
    // The edges count as inside, so an end lying exactly on one is kept without asking for a
    // crossing.
    auto in = [&](double x, double y) { return x >= box[0] && x <= box[2] && y >= box[1] && y <= box[3]; };
    std::vector<std::array<double, 2>> kept;
    if (in(x1, y1)) kept.push_back({x1, y1});
    if (in(x2, y2)) kept.push_back({x2, y2});
    if (kept.size() == 2) return true;
    const double corners[4][2] = {{box[0], box[1]}, {box[0], box[3]}, {box[2], box[3]}, {box[2], box[1]}};
    // The sides from the lower left corner up, along, then from the upper right.
    const int sides[4][2] = {{0, 1}, {0, 3}, {2, 3}, {2, 1}};
    for (const auto& side : sides) {
        double x, y;
        const double *a = corners[side[0]], *b = corners[side[1]];
        // Collecting stops at two points. A segment through a corner can meet more than two sides,
        // so the order of the sides decides which crossings are kept and is part of the expected
        // answer.
        if (kept.size() < 2 && IntersectSegments(x1, y1, x2, y2, a[0], a[1], b[0], b[1], x, y))
            kept.push_back({x, y});
    }
    // The arguments are left untouched when nothing is kept.
    if (kept.size() < 2) return false;
    // Inside ends were collected before crossings, so the pair may run backwards. For (15, 5) to
    // (5, 5), kept holds x = 5 then 10 while the input runs down in x, so they are swapped. Only x
    // is compared: with equal x the collected order stands.
    const bool swap = (x1 > x2) != (kept[0][0] > kept[1][0]);
    const auto& first = kept[swap ? 1 : 0];
    const auto& second = kept[swap ? 0 : 1];
    x1 = first[0], y1 = first[1], x2 = second[0], y2 = second[1];
    return true;
}

} // namespace

// The clip gives what asking every side gives, to the bit: segments cut at
// one edge, at two, through corners, along an edge, ending within the
// crossings' tolerance of one, or far beyond the box.
TEST(Geometry, ClippedSegmentsAsEverySideCutsThem) {
    // The fixed seed repeats the same segments on every run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> near(-3, 13), tiny(-0.02, 0.02);
    const double box[4] = {0, 0, 10, 10};
    std::vector<std::array<double, 4>> segments = {{-5, 5, 15, 5},
                                                   {5, -5, 5, 15},
                                                   {-1, -1, 11, 11},
                                                   {0, -3, 0, 13},
                                                   {-3, 10, 13, 10},
                                                   {10.004, 2, 12, 3},
                                                   {9.996, 2, 12, 3},
                                                   {-0.003, -0.003, -2, 4},
                                                   {5, 5, 1e13, 5},
                                                   {-1e13, 3, 4, 4},
                                                   {10.003, 5, 10.0031, 5.00005},
                                                   {10.003, 10.0025, 10.0031, 10.0026},
                                                   {-0.002, -0.003, -0.0021, -0.0031},
                                                   {-0.0031, 4, 0.0031, 4.0001},
                                                   {4, 10.0031, 4.0001, 9.9969}};
    for (int i = 0; i < 20000; ++i) {
        // Ends on or near the edges and corners as often as within.
        auto coordinate = [&] {
            const double v = near(random);
            // When i is a multiple of 3, the coordinate snaps to 0 or 10 and moves by at most
            // 0.02: a draw of 7.2 becomes 10 plus that small shift.
            return i % 3 ? v : std::round(v / 10) * 10 + tiny(random);
        };
        segments.push_back({coordinate(), coordinate(), coordinate(), coordinate()});
    }
    for (const auto& s : segments) {
        // Both clips overwrite their arguments, so each needs its own copy.
        double a[4] = {s[0], s[1], s[2], s[3]}, b[4] = {s[0], s[1], s[2], s[3]};
        const bool clipped = ClipSegmentToRect(box, a[0], a[1], a[2], a[3]);
        ASSERT_EQ(clipped, ClipAskingEverySide(box, b[0], b[1], b[2], b[3]))
            << s[0] << " " << s[1] << " " << s[2] << " " << s[3];
        // After a refusal the coordinates are not compared, so their content is left open.
        if (!clipped) continue;
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(a[k], b[k]) << s[0] << " " << s[1] << " " << s[2] << " " << s[3];
    }
}

TEST(Geometry, CirclesAndArcs) {
    double x1, y1, x2, y2;
    ASSERT_TRUE(IntersectCircles(0, 0, 1, 2, 0, 1, x1, y1, x2, y2)); // touching
    EXPECT_NEAR(x1, 1, 1e-12);
    EXPECT_NEAR(x2, 1, 1e-12);
    EXPECT_NEAR(y1, y2, 1e-12);
    EXPECT_FALSE(IntersectCircles(0, 0, 1, 0, 0, 2, x1, y1, x2, y2)); // concentric
    // Centres 8 apart with radii 5 cross halfway at x = 4, where the height is sqrt(25 - 16) = 3.
    // The order of the two points is left open, hence the absolute value.
    ASSERT_TRUE(IntersectCircles(0, 0, 5, 8, 0, 5, x1, y1, x2, y2));
    EXPECT_NEAR(x1, 4, 1e-12);
    EXPECT_NEAR(std::fabs(y1), 3, 1e-12);

    // The line passes 1e-7 inside the top of the circle. At radius 1 the half chord is about
    // 4.5e-4 and counts as tangency. At radius 100 the same gap gives about 4.5e-3 and two
    // distinct points.
    ASSERT_TRUE(IntersectLineCircle(-5, 1 - 1e-7, 0, 0, 0, 1, x1, y1, x2, y2));
    EXPECT_EQ(x1, x2); // tangency
    ASSERT_TRUE(IntersectLineCircle(-500, 100 - 1e-7, 0, 0, 0, 100, x1, y1, x2, y2));
    EXPECT_NE(x1, x2);
    EXPECT_FALSE(IntersectLineCircle(-5, 2, 0, 0, 0, 1, x1, y1, x2, y2));

    double cx, cy;
    ASSERT_TRUE(CircleCentreFrom3Points(1, 0, 0, 1, -1, 0, cx, cy));
    EXPECT_NEAR(cx, 0, 1e-12);
    EXPECT_NEAR(cy, 0, 1e-12);

    // Upper half of the unit circle, from (1, 0) to (-1, 0).
    EXPECT_EQ(IntersectLineArc(-5, 0.5, 0, 0, 0, 1, 0, -1, 0, x1, y1, x2, y2), 2);
    EXPECT_EQ(IntersectLineArc(-5, -0.5, 0, 0, 0, 1, 0, -1, 0, x1, y1, x2, y2), 0);
    // The line x = 0.5 meets the circle at y = ±0.866 but only the upper point is on the arc. A
    // single hit is written to both output points.
    EXPECT_EQ(IntersectLineArc(0.5, -5, kPi / 2, 0, 0, 1, 0, -1, 0, x1, y1, x2, y2), 1);
    EXPECT_EQ(std::tie(x1, y1), std::tie(x2, y2));
    EXPECT_EQ(IntersectSegmentArc(0, 0.5, 5, 0.5, 0, 0, 1, 0, -1, 0, x1, y1, x2, y2), 1);
    EXPECT_NEAR(x1, std::sqrt(0.75), 1e-12);
    // A vertical segment through the top of the arc.
    EXPECT_EQ(IntersectSegmentArc(0, -5, 0, 5, 0, 0, 1, 0, -1, 0, x1, y1, x2, y2), 1);
    EXPECT_NEAR(y1, 1, 1e-12);
    EXPECT_EQ(IntersectSegmentArc(0.3, -5, 0.3, 5, 0, 0, 1, 0, -1, 0, x1, y1, x2, y2), 1);

    double x, y, tangent;
    ASSERT_TRUE(IntersectRayArc(0, 0, kPi / 2, 0, 0, 1, 0, -1, 0, x, y, tangent));
    EXPECT_NEAR(y, 1, 1e-12);
    // The tangent follows the arc counterclockwise, so at the top it points towards -X.
    EXPECT_NEAR(tangent, kPi, 1e-12);
    EXPECT_FALSE(IntersectRayArc(0, 0, -kPi / 2, 0, 0, 1, 0, -1, 0, x, y, tangent));

    // Two quarter arcs of radius 5 whose circles cross at (4, +-3).
    EXPECT_EQ(IntersectArcs(5, 0, 0, 5, 0, 0, 8, 5, 3, 0, 8, 0, x1, y1, x2, y2), 1);
    // (4, -3) lies on neither quarter, which leaves one crossing.
    EXPECT_NEAR(x1, 4, 1e-12);
    EXPECT_NEAR(y1, 3, 1e-12);
}

TEST(Geometry, ThreeDimensionalRoutines) {
    XCoord v(3, 0, 4);
    ASSERT_TRUE(NormalizeVector3d(v));
    EXPECT_NEAR(v.z, 0.8, 1e-15);
    XCoord tiny(1e-6, 0, 0);
    // A vector this short is refused and keeps its value instead of being divided by a tiny
    // length.
    EXPECT_FALSE(NormalizeVector3d(tiny));
    EXPECT_EQ(tiny.x, 1e-6);

    // The direction has length 2, and the foot must still be right: it need not be a unit vector.
    const XCoord foot = ProjectPointOnLine3d({0, 0, 0}, {0, 0, 2}, {1, 2, 3});
    EXPECT_EQ(foot, XCoord(0, 0, 3));
    XCoord f;
    EXPECT_NEAR(DistancePointLine3d({0, 0, 0}, {0, 0, 1}, {3, 4, 7}, &f), 5, 1e-12);
    EXPECT_NEAR(f.z, 7, 1e-12);
    // This routine takes two points of the line, whereas the previous one takes a point and a
    // direction. When both points coincide, 0 is expected.
    EXPECT_NEAR(DistanceXCoordToLine({0, 0, 0}, {10, 0, 0}, {4, 3, 0}, &f), 3, 1e-12);
    EXPECT_NEAR(f.x, 4, 1e-12);
    EXPECT_EQ(DistanceXCoordToLine({1, 1, 1}, {1, 1, 1}, {4, 3, 0}), 0);

    XCoord a, b;
    EXPECT_NEAR(ClosestPointsLines3d({0, 0, 0}, {1, 0, 0}, {0, 0, 5}, {0, 1, 0}, &a, &b), 5, 1e-12);
    EXPECT_EQ(b, XCoord(0, 0, 5));

    XCoord out;
    ASSERT_TRUE(IntersectLines3d({0, 0, 1}, {1, 0, 1}, {5, -5, 0}, {0, 1, 0}, out));
    EXPECT_NEAR(out.x, 5, 1e-12);
    EXPECT_NEAR(out.z, 6, 1e-12); // z along line 1
    ASSERT_TRUE(IntersectLines3d({0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {-2, 0, 0}, out));
    EXPECT_EQ(out, XCoord(0, 0, 0));
    EXPECT_FALSE(IntersectLines3d({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, out));

    ASSERT_TRUE(IntersectLinesSlope3d({0, 0, 10}, 0, std::atan(0.1), {5, -5, 0}, kPi / 2, 0, out));
    EXPECT_NEAR(out.x, 5, 1e-9);
    EXPECT_NEAR(out.z, 10.5, 1e-9);

    ASSERT_TRUE(IntersectLinePlane({0, 0, -5}, {0, 0, 1}, {0, 0, 2}, {0, 0, 1}, out));
    EXPECT_NEAR(out.z, 2, 1e-12);
    // The line would reach z = 2 going down, but it runs against the plane's normal, and this case
    // is refused.
    EXPECT_FALSE(IntersectLinePlane({0, 0, 5}, {0, 0, -1}, {0, 0, 2}, {0, 0, 1}, out));

    double pa, pb, pc, pd;
    ASSERT_TRUE(PlaneFrom3Points({0, 0, 1}, {1, 0, 1}, {0, 1, 1}, pa, pb, pc, pd));
    EXPECT_EQ(std::tie(pa, pb, pc, pd), std::make_tuple(0.0, 0.0, 1.0, -1.0));
    EXPECT_FALSE(PlaneFrom3Points({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, pa, pb, pc, pd));

    // The matrix is stored row by row: 2x = 4, 3y = 9 and x + z = 5 give (2, 3, 3).
    const double m[9] = {2, 0, 0, 0, 3, 0, 1, 0, 1}, r[3] = {4, 9, 5};
    double x, y, z;
    ASSERT_TRUE(Solve3x3(m, r, x, y, z));
    EXPECT_EQ(std::tie(x, y, z), std::make_tuple(2.0, 3.0, 3.0));
    const double singular[9] = {1, 2, 3, 2, 4, 6, 0, 0, 1};
    EXPECT_FALSE(Solve3x3(singular, r, x, y, z));

    XCoord end(10, 10, 0);
    // The end is replaced by the foot of (3, 0, 4) on the line: 30 / 200 = 0.15 of the way along,
    // hence x = 1.5.
    ASSERT_TRUE(MoveToFootOnLine3d({0, 0, 0}, end, {3, 0, 4}));
    EXPECT_NEAR(end.x, 1.5, 1e-12);
    // The flag selects plan or true area: ignoring heights gives 4 * 3 / 2 = 6, and with them the
    // second side is 5 long, giving 10.
    EXPECT_NEAR(TriangleArea({0, 0, 0}, {4, 0, 0}, {0, 3, 7}, false), 6, 1e-12);
    EXPECT_NEAR(TriangleArea({0, 0, 0}, {4, 0, 0}, {0, 3, 4}, true), 10, 1e-12);

    XCoord points[2], feet[2];
    double radius = 1;
    ASSERT_EQ(IntersectLineCylinder({-5, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, radius, points, feet), 2);
    EXPECT_NEAR(std::fabs(points[0].x), 1, 1e-12);
    // The radius is also an output. On a miss it receives the closest distance to the axis, here
    // 3, and the first point and foot are still filled, so it has to be reset before each call.
    radius = 1;
    ASSERT_EQ(IntersectLineCylinder({-5, 3, 2}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, radius, points, feet), 0);
    EXPECT_NEAR(points[0].x, 0, 1e-12); // closest approach
    EXPECT_NEAR(radius, 3, 1e-12);
    EXPECT_EQ(feet[0], XCoord(0, 0, 2));

    // A quarter arc of radius 10 climbing 5 m over its sweep.
    const double d = DistanceToSlopedArc({0, 0, 0}, {0, 0, 1}, 10, {10, 0, 0}, {0, 10, 5}, kPi / 2,
                                         {10 * std::cos(kPi / 4), 10 * std::sin(kPi / 4), 2.5}, 0.01, &f);
    EXPECT_NEAR(d, 0, 1e-9);
    EXPECT_NEAR(f.z, 2.5, 1e-9);
    // This point is outside the arc's sweep, and -1 stands for no distance.
    EXPECT_EQ(
        DistanceToSlopedArc({0, 0, 0}, {0, 0, 1}, 10, {10, 0, 0}, {0, 10, 5}, kPi / 2, {-10, -1, 0}, 0.01),
        -1);
}

TEST(Geometry, LinearSolver) {
    XMatrix m;
    AllocMatrix(m, 2, 2);
    // The zero in the first pivot position forces the solver to cope with row order.
    m.values = {0, 1, 1, 0};
    std::vector<double> b = {2, 3}, x;
    ASSERT_TRUE(SolveLinearSystem(m, b, x));
    EXPECT_EQ(x, (std::vector<double>{3, 2}));

    m.values = {1, 2, 2, 4};
    b = {1, 1};
    EXPECT_FALSE(SolveLinearSystem(m, b, x));
    // The same singular matrix succeeds with a zero right-hand side and yields zeros, so a true
    // result does not prove that the matrix is regular.
    m.values = {1, 2, 2, 4};
    b = {0, 0};
    ASSERT_TRUE(SolveLinearSystem(m, b, x));
    EXPECT_EQ(x, (std::vector<double>{0, 0}));

    XMatrix rect;
    AllocMatrix(rect, 2, 3);
    EXPECT_FALSE(SolveLinearSystem(rect, b, x));

    // Normal equations of y = 2x + 1 observed at x = 0, 1, 2 (rows: x, 1, -y).
    XMatrix rows;
    AllocMatrix(rows, 3, 3);
    rows.values = {0, 1, -1, 1, 1, -3, 2, 1, -5};
    XMatrix n;
    std::vector<double> rhs;
    // Two unknowns and three rows give the matrix {5, 3, 3, 3} and the right-hand side {13, 9},
    // which slope 2 and intercept 1 satisfy: 5 * 2 + 3 = 13 and 3 * 2 + 3 = 9.
    ComputeNormalMatrix(n, rows, 2, 3, rhs);
    ASSERT_TRUE(SolveLinearSystem(n, rhs, x));
    EXPECT_NEAR(x[0], 2, 1e-12);
    EXPECT_NEAR(x[1], 1, 1e-12);

    XMatrix small;
    AllocMatrix(small, 1, 2);
    // The squared coefficient sums to 5e-9, and a sum this small must come out as exactly 0.
    small.values = {std::sqrt(5e-9), 1};
    ComputeNormalMatrix(n, small, 1, 1, rhs);
    EXPECT_EQ(n.At(0, 0), 0.0);
}
