// The cut of a closed polyline by a line and the searches of a parcel of a
// requested area, on outlines whose answers are known in closed form.
#include "settings/Texts.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/surfaces/PolylineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using kst::test::MakePolyline;
using kst::test::MessageAnswer;

const XVertex* Nth(const XPolyline& p, std::size_t k) {
    return p.VertexAt(k);
}

double MinY(const XPolyline& p) {
    double y = INFINITY;
    for (const auto& v : p.GetVertexList())
        y = std::min(y, v->m_y);
    return y;
}

double MaxY(const XPolyline& p) {
    double y = -INFINITY;
    for (const auto& v : p.GetVertexList())
        y = std::max(y, v->m_y);
    return y;
}

TEST(PolylineDivision, ParallelCutOfASquareMeetsTheAreaAndLeavesTheSquare) {
    auto square = MakePolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    std::unique_ptr<XPolyline> rest;
    auto parcel = square->DivideByParallelLine(Nth(*square, 0), 40, 0, rest);
    ASSERT_TRUE(parcel);
    ASSERT_TRUE(rest);
    EXPECT_NEAR(parcel->ComputeSurface(), 40, 0.0005);
    EXPECT_NEAR(rest->ComputeSurface(), 60, 0.0005);
    EXPECT_NEAR(MinY(*parcel), 0, 1e-12);
    EXPECT_NEAR(MaxY(*parcel), 4.0, 0.00005);
    EXPECT_NEAR(MinY(*rest), 4.0, 0.00005);
    EXPECT_TRUE(parcel->IsClosed());
    EXPECT_EQ(parcel->GetVertexList().size(), 4u);
    EXPECT_EQ(parcel->m_pLayer, nullptr);
    // The divided outline is untouched.
    EXPECT_EQ(kst::test::RoundedPlan(*square),
              (std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

TEST(PolylineDivision, ParallelCutOfAnLShapeCrossesBothArms) {
    auto l = MakePolyline({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, true);
    std::unique_ptr<XPolyline> rest;
    auto parcel = l->DivideByParallelLine(Nth(*l, 0), 250, 0, rest);
    ASSERT_TRUE(parcel);
    EXPECT_NEAR(parcel->ComputeSurface(), 250, 0.0005);
    EXPECT_NEAR(MaxY(*parcel), 15, 0.0001);
    EXPECT_NEAR(rest->ComputeSurface(), 50, 0.0005);
}

TEST(PolylineDivision, PerpendicularAndClockwiseOutlinesMoveFromTheVertexInwards) {
    // Clockwise square, the cut perpendicular to its bottom side from (10, 0).
    auto square = MakePolyline({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true);
    std::unique_ptr<XPolyline> rest;
    auto parcel = square->DivideByParallelLine(Nth(*square, 3), 30, M_PI / 2, rest);
    ASSERT_TRUE(parcel);
    EXPECT_NEAR(parcel->ComputeSurface(), 30, 0.0005);
    for (const auto& v : parcel->GetVertexList())
        EXPECT_GE(v->m_x, 7 - 0.0001);
}

TEST(PolylineDivision, PivotOnATriangleTurnsAboutTheNearerEnd) {
    auto triangle = MakePolyline({{0, 0}, {10, 0}, {0, 10}}, true);
    std::unique_ptr<XPolyline> rest;
    auto parcel = triangle->DivideByPivotLine(Nth(*triangle, 0), Nth(*triangle, 1), 20, rest);
    ASSERT_TRUE(parcel);
    const auto plan = kst::test::RoundedPlan(*parcel);
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_NEAR(plan[0].first, 0, 1e-9);
    EXPECT_NEAR(plan[0].second, 0, 1e-9);
    EXPECT_NEAR(plan[1].first, 10, 1e-9);
    EXPECT_NEAR(plan[1].second, 0, 1e-9);
    EXPECT_NEAR(plan[2].first, 6, 0.0002);
    EXPECT_NEAR(plan[2].second, 4, 0.0002);
    EXPECT_NEAR(rest->ComputeSurface(), 30, 0.0005);

    // The picked side running to the previous vertex: the parcel holds it.
    auto other = triangle->DivideByPivotLine(Nth(*triangle, 0), Nth(*triangle, 2), 20, rest);
    ASSERT_TRUE(other);
    EXPECT_NEAR(other->ComputeSurface(), 20, 0.0005);
    bool holdsApex = false;
    for (const auto& v : other->GetVertexList())
        holdsApex = holdsApex || (std::fabs(v->m_x) < 1e-9 && std::fabs(v->m_y - 10) < 1e-9);
    EXPECT_TRUE(holdsApex);
}

TEST(PolylineDivision, HalfDiscCutParallelToItsDiameterKeepsTheArc) {
    // The diameter from (-10, 0) to (10, 0), two quarter arcs back over the top.
    const double quarter = std::tan(M_PI / 8);
    auto disc = MakePolyline({{-10, 0}, {10, 0, 0, quarter}, {0, 10, 0, quarter}}, true);
    std::unique_ptr<XPolyline> rest;
    auto parcel = disc->DivideByParallelLine(Nth(*disc, 0), 50, 0, rest);
    ASSERT_TRUE(parcel);
    EXPECT_NEAR(parcel->ComputeSurface(), 50, 0.0005);
    // h·sqrt(100 - h²) + 100·asin(h/10) = 50, solved by bisection.
    double lo = 0, hi = 10;
    for (int k = 0; k < 200; ++k) {
        const double h = (lo + hi) / 2;
        (h * std::sqrt(100 - h * h) + 100 * std::asin(h / 10) < 50 ? lo : hi) = h;
    }
    EXPECT_NEAR(MaxY(*parcel), lo, 1e-4);
    int arcs = 0;
    for (const XPolyline* piece : {parcel.get(), rest.get()})
        for (const auto& v : piece->GetVertexList())
            if (v->IsArc()) {
                ++arcs;
                EXPECT_NEAR(v->m_arcCentre[0], 0, 1e-9);
                EXPECT_NEAR(v->m_arcCentre[1], 0, 1e-9);
                EXPECT_NEAR(v->m_radius, 10, 1e-9);
            }
    // An arc stretch on either side below the cut, the cap's two above.
    EXPECT_EQ(arcs, 4);
    EXPECT_NEAR(parcel->ComputeSurface() + rest->ComputeSurface(), M_PI * 50, 0.001);
}

TEST(PolylineDivision, ACapCutTwiceFromOneArcIsOnePiece) {
    // A square whose top side is an arc bulging up; the line y = 11 cuts the arc twice.
    auto shape = MakePolyline({{0, 0}, {10, 0}, {10, 10, 0, 0.4}, {0, 10}}, true);
    const double point[2] = {0, 11};
    std::unique_ptr<XPolyline> second;
    auto first = shape->SplitByLine(Nth(*shape, 0), point, 0, true, second);
    ASSERT_TRUE(first && second);
    // What the cap takes off: the circular segment above the chord at y = 11.
    const XVertex& arc = *shape->VertexAt(2);
    const double r = arc.m_radius, h = 11 - arc.m_arcCentre[1], c = 2 * std::sqrt(r * r - h * h);
    const double cap = r * r * std::asin(c / (2 * r)) - h * c / 2;
    EXPECT_NEAR(first->ComputeSurface(), shape->ComputeSurface() - cap, 1e-9);
    // The cap: an arc from the first crossing to the second, then straight back.
    ASSERT_EQ(second->GetVertexList().size(), 2u);
    EXPECT_TRUE(second->FirstVertex()->IsArc());
    EXPECT_FALSE(second->LastVertex()->IsArc());
    EXPECT_NEAR(second->FirstVertex()->m_y, 11, 1e-9);
    EXPECT_NEAR(second->LastVertex()->m_y, 11, 1e-9);
}

TEST(PolylineDivision, ACutThroughTheStartVertexStartsBothPieces) {
    auto square = MakePolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    const double point[2] = {0, 0};
    std::unique_ptr<XPolyline> second;
    auto first = square->SplitByLine(Nth(*square, 0), point, M_PI / 4, true, second);
    ASSERT_TRUE(first && second);
    for (const XPolyline* piece : {first.get(), second.get()}) {
        EXPECT_NEAR(piece->FirstVertex()->m_x, 0, 1e-12);
        EXPECT_NEAR(piece->FirstVertex()->m_y, 0, 1e-12);
        EXPECT_EQ(piece->GetVertexList().size(), 3u);
        EXPECT_NEAR(piece->ComputeSurface(), 50, 1e-9);
    }
}

TEST(PolylineDivision, RefusalsCreateNothing) {
    auto square = MakePolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    std::unique_ptr<XPolyline> rest;
    MessageAnswer answer(kIdOk);
    // An area not below the outline's.
    EXPECT_FALSE(square->DivideByParallelLine(Nth(*square, 0), 100, 0, rest));
    EXPECT_FALSE(square->DivideByPivotLine(Nth(*square, 0), Nth(*square, 1), 100, rest));
    EXPECT_TRUE(answer.shown.empty());
    // A diagonal line through the corner, moved away from it: the corner's
    // side never holds less than half the square.
    bool missed = false;
    EXPECT_FALSE(square->DivideByParallelLine(Nth(*square, 0), 30, M_PI / 4, rest, &missed));
    EXPECT_TRUE(missed);
    ASSERT_EQ(answer.shown.size(), 1u);
    EXPECT_EQ(answer.shown[0], GetString(54332));
    EXPECT_FALSE(rest);
    // A start vertex of another polyline.
    XVertex stranger(0, 0, 0);
    const double point[2] = {5, 5};
    std::unique_ptr<XPolyline> second;
    EXPECT_FALSE(square->SplitByLine(&stranger, point, 0, true, second));
    EXPECT_FALSE(second);
    EXPECT_EQ(answer.shown.back(), GetString(57462));
}

} // namespace
