// Ends moved onto boundaries, splits, scan lines, segment and arc
// crossings, and a stretch replaced by another polyline.
#include "entities/XLine.h"
#include "geodesy/XCoord.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/entities/EntityFixture.h"
#include "tests/surfaces/PolylineTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace {

using V = kst::test::PolylineRow;
using Plan = std::vector<std::pair<double, double>>;

std::unique_ptr<XPolyline> Make(std::initializer_list<V> list, bool closed = false) {
    return kst::test::MakePolyline(list, closed);
}

Plan PlanOf(const XPolyline& p) {
    return kst::test::RoundedPlan(p);
}

std::unique_ptr<XLine> Line(double x1, double y1, double x2, double y2) {
    auto line = std::make_unique<XLine>(XEntityExtents{x1, y1, x2, y2, 0, 0}, 0);
    line->UpdateExtents();
    return line;
}

// An entity whose ray always meets one fixed point.
class FixedHit : public XEntity {
public:
    FixedHit(double x, double y) : x_(x), y_(y) {}
    bool GetNearestPoint(double, double, double, double* x, double* y, double* a, int) const override {
        *x = x_, *y = y_, *a = 0;
        return true;
    }

private:
    double x_, y_;
};

} // namespace

TEST(PolylineExtend, EndMovesOntoTheBoundaryAheadOrBehindIt) {
    auto p = Make({{0, 0, 1}, {10, 0, 3}});
    double out[3];
    auto far = Line(15, -5, 15, 5);
    const double nearEnd[2] = {9, 0.001};
    ASSERT_TRUE(p->ExtendToEntity(nearEnd, out, {far.get()}, 0));
    EXPECT_EQ(PlanOf(*p), (Plan{{0, 0}, {15, 0}}));
    EXPECT_EQ(p->LastVertex()->m_z, 3); // off the chain: the end keeps its height
    EXPECT_EQ(out[0], 15);
    EXPECT_EQ(out[2], 0);
    // Shortening: the hit lies on the chain and the end takes its height there.
    auto across = Line(8, -5, 8, 5);
    const double atEnd[2] = {14, 0};
    ASSERT_TRUE(p->ExtendToEntity(atEnd, out, {across.get()}, 0));
    EXPECT_EQ(PlanOf(*p), (Plan{{0, 0}, {8, 0}}));
    EXPECT_NEAR(p->LastVertex()->m_z, 1 + 2 * 8.0 / 15, 1e-9);
    // The first end, towards the west; a boundary behind the neighbour is ignored.
    auto west = Line(-4, -5, -4, 5);
    const double atStart[2] = {0.5, 0};
    ASSERT_TRUE(p->ExtendToEntity(atStart, out, {west.get()}, 0));
    EXPECT_EQ(PlanOf(*p), (Plan{{-4, 0}, {8, 0}}));
    auto behind = Line(20, -5, 20, 5);
    EXPECT_FALSE(p->ExtendToEntity(atStart, out, {behind.get()}, 0));
    EXPECT_EQ(PlanOf(*p), (Plan{{-4, 0}, {8, 0}}));

    // The boundary met is named: the nearest ahead, the first of two at one place.
    auto farther = Line(30, -5, 30, 5), nearer = Line(12, -5, 12, 5), again = Line(12, -6, 12, 6);
    XEntity* met = nullptr;
    const double nearEight[2] = {7.5, 0};
    ASSERT_TRUE(p->ExtendToEntity(nearEight, out, &met, {farther.get(), nearer.get(), again.get()}, 0));
    EXPECT_EQ(met, nearer.get());
    EXPECT_EQ(PlanOf(*p), (Plan{{-4, 0}, {12, 0}}));
    auto westOfAll = Line(-10, -5, -10, 5);
    EXPECT_FALSE(p->ExtendToEntity(nearEight, out, &met, {westOfAll.get()}, 0));
    EXPECT_EQ(met, nearer.get());
}

TEST(PolylineExtend, BoundaryDueWestCountsWhateverSideOfPiTheBearingFalls) {
    // The ray runs at pi; the hit's bearing rounds to just above -pi.
    FixedHit hit(-5, -15e-12);
    double x, y, a;
    ASSERT_TRUE(XEntity::FindExtensionTarget(10, 0, M_PI, x, y, a, {&hit}, 1));
    EXPECT_EQ(x, -5);
    FixedHit off(-5, 5); // 0.32 rad off the ray
    EXPECT_FALSE(XEntity::FindExtensionTarget(10, 0, M_PI, x, y, a, {&off}, 1));
}

TEST(PolylineExtend, EnclosingOutlineIsReachedAheadNotBehind) {
    // A closed boundary met 5 behind the neighbour and 10 ahead of the end.
    auto box = Make({{-5, -5}, {20, -5}, {20, 5}, {-5, 5}}, true);
    auto p = Make({{0, 0}, {10, 0}});
    double out[3];
    const double pick[2] = {10, 0};
    ASSERT_TRUE(p->ExtendToEntity(pick, out, {box.get()}, 0));
    EXPECT_EQ(PlanOf(*p), (Plan{{0, 0}, {20, 0}}));
}

TEST(PolylineExtend, ArcEndsMiddleVerticesAndClosedPolylinesAreRefused) {
    auto boundary = Line(15, -50, 15, 50);
    double out[3];
    struct Case {
        std::unique_ptr<XPolyline> p;
        std::array<double, 2> pick;
    };
    std::vector<Case> cases;
    cases.push_back({Make({{0, 0}, {5, 0, 0, 0.3}, {10, 0}}), {10, 0}}); // last edge an arc
    cases.push_back({Make({{0, 0, 0, 0.3}, {10, 0}}), {0, 0}});          // first edge an arc
    cases.push_back({Make({{0, 0}, {5, 0}, {10, 0}}), {5, 0}});          // a middle vertex
    cases.push_back({Make({{0, 0}, {10, 0}, {10, 10}}, true), {10, 10}});
    for (auto& c : cases) {
        const Plan before = PlanOf(*c.p);
        EXPECT_FALSE(c.p->ExtendToEntity(c.pick.data(), out, {boundary.get()}, 0));
        EXPECT_EQ(PlanOf(*c.p), before);
    }
}

TEST(PolylineRay, NearestHitWithTheDirectionOfTheElementHit) {
    // A straight edge then a counter-clockwise half circle about (10,5).
    auto p = Make({{0, 0}, {10, 0, 0, 1}, {10, 10}});
    double x, y, a;
    ASSERT_TRUE(p->GetNearestPoint(5, -5, M_PI / 2, &x, &y, &a, 0));
    EXPECT_NEAR(x, 5, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
    EXPECT_NEAR(a, 0, 1e-12);
    ASSERT_TRUE(p->GetNearestPoint(20, 5, M_PI, &x, &y, &a, 0));
    EXPECT_NEAR(x, 15, 1e-9);
    EXPECT_NEAR(y, 5, 1e-9);
    EXPECT_NEAR(a, M_PI / 2, 1e-9);
    EXPECT_FALSE(p->GetNearestPoint(-5, 20, 0, &x, &y, &a, 0));
}

TEST(PolylineSplit, TwoPiecesShareThePointAndTheSecondComesFirst) {
    kst::test::FakeDocument doc;
    XPolyline* p = kst::test::AddPolyline(doc, {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 4, 0}}, false);
    double at[2] = {10, 5};
    p->SplitAt(at);
    ASSERT_EQ(doc.entities.size(), 2u);
    auto* second = dynamic_cast<XPolyline*>(doc.entities.front().get());
    ASSERT_TRUE(second);
    EXPECT_EQ(doc.entities.back().get(), p);
    EXPECT_EQ(PlanOf(*p), (Plan{{0, 0}, {10, 0}, {10, 5}}));
    EXPECT_EQ(PlanOf(*second), (Plan{{10, 5}, {10, 10}}));
    EXPECT_EQ(p->LastVertex()->m_z, 2);
    EXPECT_EQ(second->m_pLayer, p->m_pLayer);
    // At a vertex nothing is inserted; off the polyline nothing happens.
    double vertex[2] = {10, 0};
    p->SplitAt(vertex);
    ASSERT_EQ(doc.entities.size(), 3u);
    EXPECT_EQ(PlanOf(*p), (Plan{{0, 0}, {10, 0}}));
    double away[2] = {50, 50};
    p->SplitAt(away);
    EXPECT_EQ(doc.entities.size(), 3u);
}

TEST(PolylineSplit, ClosedPolylineOpensIntoPiecesCoveringItsOutline) {
    kst::test::FakeDocument doc;
    XPolyline* p =
        kst::test::AddPolyline(doc, {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0, 10, 0, 0}}, true);
    double at[2] = {10, 5};
    p->SplitAt(at);
    ASSERT_EQ(doc.entities.size(), 2u);
    auto* second = static_cast<XPolyline*>(doc.entities.front().get());
    EXPECT_FALSE(p->IsClosed());
    EXPECT_FALSE(second->IsClosed());
    EXPECT_EQ(PlanOf(*p), (Plan{{0, 0}, {10, 0}, {10, 5}}));
    EXPECT_EQ(PlanOf(*second), (Plan{{10, 5}, {10, 10}, {0, 10}, {0, 0}}));
}

TEST(PolylineScanLine, VerticesCutOnceAndTangentsNever) {
    struct Case {
        std::unique_ptr<XPolyline> p;
        double y;
        std::vector<double> xs;
    };
    std::vector<Case> cases;
    cases.push_back({Make({{0, 0}, {5, 5}, {10, 10}}), 5, {5}});  // crossing through a vertex
    cases.push_back({Make({{0, 0}, {5, 5}, {10, 0}}), 5, {5}});   // touching from below
    cases.push_back({Make({{0, 10}, {5, 5}, {10, 10}}), 5, {5}}); // touching from above
    cases.push_back({Make({{1, 0, 0, 1}, {-1, 0}}), 1, {}});      // tangent to the arc's top
    cases.push_back({Make({{1, 0, 0, 1}, {-1, 0}}), 0.5, {std::sqrt(0.75), -std::sqrt(0.75)}});
    cases.push_back({Make({{-1, 0, 0, -1}, {1, 0}}), 0.5, {std::sqrt(0.75), -std::sqrt(0.75)}});
    cases.push_back({Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true), 5, {10, 0}}); // closing edge
    for (auto& c : cases) {
        SCOPED_TRACE(c.y);
        std::vector<double> out{99, 99, 99};
        ASSERT_EQ(c.p->IntersectHorizontal(c.y, out, false), int(c.xs.size()));
        ASSERT_EQ(out.size(), c.xs.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i], c.xs[i], 1e-9);
    }
    // Heights: interpolated on straight edges, the start's on arcs; the list form.
    auto p = Make({{0, 0, 0}, {0, 10, 10, -1}, {0, 20, 4}});
    std::vector<double> out;
    ASSERT_EQ(p->IntersectHorizontal(5, out, true), 1);
    EXPECT_EQ(out, (std::vector<double>{0, 5}));
    std::vector<XCoord> list;
    p->CollectHorizontalCrossings(15, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NEAR(list[0].x, -5, 1e-9); // the clockwise half circle bulges west
    EXPECT_EQ(list[0].y, 15);
    EXPECT_EQ(list[0].z, 10);
}

TEST(PolylineCrossings, SegmentCrossingsComeInOrderOfDistanceFromItsStart) {
    // A straight edge, then a counter-clockwise half circle about (10,5) bulging east.
    auto p = Make({{0, 0}, {10, 0, 0, 1}, {10, 10}});
    const double t = (144 - std::sqrt(144.0 * 144 - 4 * 180 * 11)) / 360;
    const XCoord onArc(16 - 12 * t, 5 - 6 * t, 0);
    const double a[2] = {16, 5}, b[2] = {4, -1};
    std::vector<XCoord> list{XCoord(-1, -1, -1)};
    ASSERT_TRUE(p->IntersectSegment(a, b, list));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], XCoord(-1, -1, -1)); // what the caller held stays first
    EXPECT_NEAR(list[1].x, onArc.x, 1e-9);
    EXPECT_NEAR(list[1].y, onArc.y, 1e-9);
    EXPECT_NEAR(list[1].z, std::hypot(12, 6) * t, 1e-9);
    EXPECT_NEAR(list[2].x, 6, 1e-9);
    EXPECT_NEAR(list[2].y, 0, 1e-9);
    list.clear();
    ASSERT_TRUE(p->IntersectSegment(b, a, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NEAR(list[0].x, 6, 1e-9);
    EXPECT_NEAR(list[1].x, onArc.x, 1e-9);
    const double c[2] = {-5, 20}, d[2] = {-5, 30};
    EXPECT_FALSE(p->IntersectSegment(c, d, list));
}

TEST(PolylineCrossings, ArcCrossingsCarryTheirAbscissaOnThePolyline) {
    auto p = Make({{-10, 0}, {10, 0}});
    // The lower half of the circle of radius 5 about (0,3), counter-clockwise from (-5,3) to (5,3).
    const double s[2] = {-5, 3}, e[2] = {5, 3}, centre[2] = {0, 3};
    std::vector<XCoord> list;
    ASSERT_TRUE(p->IntersectArc(s, e, centre, 1, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NEAR(list[0].x, -4, 1e-9);
    EXPECT_NEAR(list[0].z, 6, 1e-9);
    EXPECT_NEAR(list[1].x, 4, 1e-9);
    EXPECT_NEAR(list[1].z, 14, 1e-9);
    // The same arc drawn the other way is the upper half: it misses.
    list.clear();
    EXPECT_FALSE(p->IntersectArc(s, e, centre, -1, list));
    // Tangent to the edge: one point.
    const double ts[2] = {-3, 3}, te[2] = {3, 3}, tc[2] = {0, 3};
    ASSERT_TRUE(p->IntersectArc(ts, te, tc, 1, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NEAR(list[0].x, 0, 1e-9);
    EXPECT_NEAR(list[0].z, 10, 1e-9);
}

TEST(PolylineSection, BackwardsSectionIsInsertedReversedWithItsEndsOnTheChain) {
    auto A = Make({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    auto B = Make({{25, 0}, {15, 5}, {5, 0}});
    auto made = XPolyline::ReplaceSection(*A, *B);
    ASSERT_TRUE(made);
    EXPECT_EQ(PlanOf(*made), (Plan{{0, 0}, {5, 0}, {15, 5}, {25, 0}, {30, 0}}));
    EXPECT_EQ(PlanOf(*A), (Plan{{0, 0}, {10, 0}, {20, 0}, {30, 0}}));
    EXPECT_EQ(PlanOf(*B), (Plan{{25, 0}, {15, 5}, {5, 0}}));
    // Ends beside the chain are carried onto it.
    auto C = Make({{5, 1}, {15, 5}, {25, -1}});
    auto beside = XPolyline::ReplaceSection(*A, *C);
    ASSERT_TRUE(beside);
    EXPECT_EQ(PlanOf(*beside), (Plan{{0, 0}, {5, 0}, {5, 1}, {15, 5}, {25, -1}, {25, 0}, {30, 0}}));
    auto closed = Make({{0, 0}, {10, 0}, {10, 10}}, true);
    EXPECT_FALSE(XPolyline::ReplaceSection(*closed, *B));
    EXPECT_FALSE(XPolyline::ReplaceSection(*A, *Make({{5, 0}})));
}

TEST(PolylineCrossings, SegmentsAndContainment) {
    auto p = Make({{0, 0, 3}, {10, 0, 4, 1}, {10, 10, 5}}, true);
    std::vector<XSegment> list;
    ASSERT_EQ(p->GetSegments(list), 3);
    EXPECT_EQ(list[1].start[0], 10);
    EXPECT_EQ(list[1].end[1], 10);
    EXPECT_EQ(list[2].end[0], 0);
    EXPECT_EQ(list[0].start[2], 0);
    EXPECT_EQ(Make({{1, 1}})->GetSegments(list), 0);

    auto outline = Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    auto along = Make({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_TRUE(along->IsInsideEntity(*outline));
    auto across = Make({{0, 0}, {10, 10}});
    EXPECT_FALSE(across->IsInsideEntity(*outline));
}

TEST(PolylineSection, StretchBetweenTwoPointsOnTheChain) {
    auto open = Make({{0, 0, 0}, {10, 0, 10}, {10, 10, 20}});
    const XCoord a(2, 0, 0), b(6, 0, 0), off(5, 5, 0), end(10, 4, 0);
    auto same = open->ExtractSection(&a, &b);
    ASSERT_TRUE(same);
    EXPECT_EQ(PlanOf(*same), (Plan{{2, 0}, {6, 0}}));
    EXPECT_NEAR(same->FirstVertex()->m_z, 2, 1e-12);
    EXPECT_NEAR(same->LastVertex()->m_z, 6, 1e-12);
    auto across = open->ExtractSection(&a, &end);
    ASSERT_TRUE(across);
    EXPECT_EQ(PlanOf(*across), (Plan{{2, 0}, {10, 0}, {10, 4}}));
    auto whole = open->ExtractSection(nullptr, nullptr);
    ASSERT_TRUE(whole);
    EXPECT_EQ(PlanOf(*whole), (Plan{{0, 0}, {10, 0}, {10, 10}}));
    EXPECT_FALSE(open->ExtractSection(&off, &b));

    // From after to on a closed polyline: round through the closing edge.
    auto square = Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    auto round = square->ExtractSection(&b, &a);
    ASSERT_TRUE(round);
    EXPECT_FALSE(round->IsClosed());
    EXPECT_EQ(PlanOf(*round), (Plan{{6, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {2, 0}}));

    // On an arc the first vertex's arc is cut to run from the point.
    auto half = Make({{1, 0, 0, 1}, {-1, 0}});
    const XCoord from(std::sqrt(0.5), std::sqrt(0.5), 0);
    auto piece = half->ExtractSection(&from, nullptr);
    ASSERT_TRUE(piece);
    ASSERT_EQ(piece->GetVertexList().size(), 2u);
    EXPECT_NEAR(piece->FirstVertex()->m_bulge, std::tan(3 * M_PI / 16), 1e-12);
    EXPECT_NEAR(piece->LastVertex()->m_x, -1, 1e-12);
}
