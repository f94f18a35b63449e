// Parallels of polylines: corners joined sharp, arcs bridged or dropped,
// loops cut out, and the offset command's distance from a picked point.
#include "geodesy/XMath.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/entities/EntityFixture.h"
#include "tests/surfaces/PolylineTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using V = kst::test::PolylineRow;

std::unique_ptr<XPolyline> Make(std::initializer_list<V> list, bool closed = false) {
    return kst::test::MakePolyline(list, closed);
}

// x, y, bulge of every vertex.
std::vector<std::array<double, 3>> Rows(const XPolyline& p) {
    std::vector<std::array<double, 3>> out;
    for (const auto& v : p.GetVertexList())
        out.push_back({v->m_x, v->m_y, v->IsArc() ? v->m_bulge : 0.0});
    return out;
}

void ExpectRows(const XPolyline& p, const std::vector<std::array<double, 3>>& expected, double tol = 1e-9) {
    const auto rows = Rows(p);
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(rows[i][k], expected[i][k], tol) << "vertex " << i << " value " << k;
}

// Straight edges only: whether two edges that do not follow one another cross.
bool CrossesItself(const XPolyline& p) {
    const auto rows = Rows(p);
    const std::size_t n = rows.size();
    for (std::size_t i = 0; i + 1 < n; ++i)
        for (std::size_t j = i + 2; j + 1 < n; ++j) {
            double x, y;
            if (IntersectSegments(rows[i][0], rows[i][1], rows[i + 1][0], rows[i + 1][1], rows[j][0],
                                  rows[j][1], rows[j + 1][0], rows[j + 1][1], x, y))
                return true;
        }
    return false;
}

// A document whose numeric entry answers as told.
class AskingDocument : public kst::test::FakeDocument {
public:
    bool SaisieGenerique(const std::string& prompt, double& value) override {
        prompts.push_back(prompt);
        proposed = value;
        if (!accept) return false;
        if (answer) value = *answer;
        return true;
    }
    bool accept = true;
    std::optional<double> answer;
    double proposed = 0;
    std::vector<std::string> prompts;
};

} // namespace

TEST(PolylineOffset, StraightCornersJoinSharpOnEitherSide) {
    auto p = Make({{0, 0}, {10, 0}, {10, 10}});
    auto left = p->OffsetPolyline(2);
    ASSERT_TRUE(left);
    ExpectRows(*left, {{0, 2, 0}, {8, 2, 0}, {8, 10, 0}});
    auto right = p->OffsetPolyline(-2);
    ASSERT_TRUE(right);
    ExpectRows(*right, {{0, -2, 0}, {12, -2, 0}, {12, 10, 0}});
    EXPECT_FALSE(right->IsClosed());
    // A single vertex has no parallel.
    EXPECT_FALSE(Make({{0, 0}})->OffsetPolyline(1));
}

TEST(PolylineOffset, ClosedOutlineStaysClosedWithOneVertexPerEdge) {
    auto square = Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    auto inner = square->OffsetPolyline(1);
    ASSERT_TRUE(inner);
    EXPECT_TRUE(inner->IsClosed());
    ExpectRows(*inner, {{1, 1, 0}, {9, 1, 0}, {9, 9, 0}, {1, 9, 0}});
}

TEST(PolylineOffset, CollinearEdgesAtDifferentOffsetsAreJoinedByAStep) {
    auto p = Make({{0, 0}, {10, 0}, {20, 0}});
    std::vector<CSegment> records;
    const double a[3] = {0, 1, 0}, b[3] = {10, 1, 0}, c[3] = {10, 2, 0}, d[3] = {20, 2, 0};
    records.emplace_back(a, b);
    records.emplace_back(c, d);
    auto joined = p->BuildFromSegments(records);
    ASSERT_TRUE(joined);
    ExpectRows(*joined, {{0, 1, 0}, {10, 1, 0}, {10, 2, 0}, {20, 2, 0}});
    EXPECT_EQ(records.size(), 3u); // the step is a record of its own
}

TEST(PolylineOffset, ArcsMoveWithTheirCentreAndRadius) {
    // A counter-clockwise half circle: outwards is to the right.
    auto half = Make({{1, 0, 0, 1}, {-1, 0}});
    auto out = half->OffsetPolyline(-1);
    ASSERT_TRUE(out);
    ExpectRows(*out, {{2, 0, 1}, {-2, 0, 0}});
    EXPECT_NEAR(out->FirstVertex()->m_radius, 2, 1e-9);
    auto in = half->OffsetPolyline(0.5);
    ASSERT_TRUE(in);
    ExpectRows(*in, {{0.5, 0, 1}, {-0.5, 0, 0}});
}

TEST(PolylineOffset, LineMissingTheArcsOffsetCircleIsBridgedAboutTheCorner) {
    // East to (10,0), then a clockwise half circle of radius 3 about (13,0):
    // on the right at 2 the arc's circle (radius 1) lies beyond the line.
    auto p = Make({{0, 0}, {10, 0, 0, -1}, {16, 0}});
    auto out = p->OffsetPolyline(-2);
    ASSERT_TRUE(out);
    ExpectRows(*out, {{0, -2, 0}, {10, -2, std::tan(M_PI / 8)}, {12, 0, -1}, {14, 0, 0}});
    const XVertex* bridge = out->VertexAt(1);
    EXPECT_NEAR(bridge->m_radius, 2, 1e-9);
    EXPECT_NEAR(bridge->m_arcCentre[0], 10, 1e-9);
    EXPECT_NEAR(bridge->m_arcCentre[1], 0, 1e-9);
}

TEST(PolylineOffset, ArcCrossedByItsOffsetVanishesAndTheNeighboursJoin) {
    // A counter-clockwise half circle of radius 5 between two straight
    // runs; 6 to the left would cross its centre.
    auto p = Make({{-10, 0}, {0, 0, 0, 1}, {0, 10}, {-10, 10}});
    auto out = p->OffsetPolyline(6);
    ASSERT_TRUE(out);
    ExpectRows(*out, {{-10, 6, 0}, {0, 6, 0}, {0, 4, 0}, {-10, 4, 0}});
}

TEST(PolylineOffset, InnerSideOfAHairpinHasNoLoop) {
    auto p = Make({{0, 0}, {10, 0}, {10, 1}, {0, 3}});
    auto out = p->OffsetPolyline(0.8);
    ASSERT_TRUE(out);
    const double s = std::sqrt(104.0);
    const double cutX = 10 - (0.8 * s - 2) / 2;
    ExpectRows(*out, {{0, 0.8, 0}, {cutX, 0.8, 0}, {-2 * 0.8 / s, 3 - 10 * 0.8 / s, 0}}, 1e-9);
    EXPECT_FALSE(CrossesItself(*out));
}

TEST(PolylineOffset, ZigzagOfTightBendsGivesNoCrossingOffset) {
    // Teeth 1 wide and 10 high, offset inwards by more than half a tooth.
    auto p = std::make_unique<XPolyline>();
    for (int i = 0; i < 40; ++i) {
        p->AddVertex(std::make_unique<XVertex>(i, (i % 2) ? 10.0 : 0.0, 0));
    }
    p->UpdateExtents();
    for (double d : {0.3, -0.3, 0.7, -0.7, 1.2, -1.2}) {
        auto out = p->OffsetPolyline(d);
        ASSERT_TRUE(out);
        EXPECT_FALSE(CrossesItself(*out)) << d;
        EXPECT_GE(out->GetVertexList().size(), 2u);
    }
    // Square teeth 0.5 wide at a pitch of 1: at 2 either side, the teeth or
    // the gaps are too narrow and their loops go.
    auto teeth = std::make_unique<XPolyline>();
    for (int t = 0; t < 20; ++t)
        for (auto [x, y] : {std::pair{t + 0.0, 0.0}, {t + 0.0, 10.0}, {t + 0.5, 10.0}, {t + 0.5, 0.0}})
            teeth->AddVertex(std::make_unique<XVertex>(x, y, 0));
    teeth->UpdateExtents();
    for (double d : {2.0, -2.0}) {
        auto out = teeth->OffsetPolyline(d);
        ASSERT_TRUE(out);
        EXPECT_FALSE(CrossesItself(*out)) << d;
        EXPECT_LT(out->GetVertexList().size(), teeth->GetVertexList().size()) << d;
    }
}

TEST(PolylineOffset, SegmentOffsetIsTwoVerticesAtHeightZero) {
    auto p = Make({{0, 0, 5}, {10, 0, 7, 0.5}, {20, 0, 9}}, true);
    auto one = p->OffsetSegment(2, p->VertexAt(0), p->VertexAt(1));
    ASSERT_TRUE(one);
    ExpectRows(*one, {{0, 2, 0}, {10, 2, 0}});
    EXPECT_FALSE(one->IsClosed());
    EXPECT_EQ(one->LastVertex()->m_z, 0);
    EXPECT_EQ(one->FirstVertex()->m_z, 0);
    // The arc from (10,0) to (20,0), bulge 0.5, has radius 6.25: 7 towards its centre collapses.
    const double r = p->VertexAt(1)->m_radius;
    EXPECT_NEAR(r, 6.25, 1e-9);
    EXPECT_FALSE(p->OffsetSegment(7, p->VertexAt(1), p->VertexAt(2)));
    auto arc = p->OffsetSegment(-1, p->VertexAt(1), p->VertexAt(2));
    ASSERT_TRUE(arc);
    EXPECT_NEAR(arc->FirstVertex()->m_bulge, 0.5, 1e-12);
    EXPECT_EQ(arc->FirstVertex()->m_z, 7);
    EXPECT_NEAR(arc->FirstVertex()->m_radius, 7.25, 1e-9);
    EXPECT_FALSE(p->OffsetSegment(1, p->VertexAt(0), nullptr));
}

TEST(PolylineOffset, CommandTakesTheDistanceFromThePointAndAsks) {
    AskingDocument doc;
    XPolyline* p = kst::test::AddPolyline(doc, {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}}, false);
    const double right[2] = {5, -3};
    // Not asked: 3 to the right is -3, on the source's layer, last in the document.
    auto* made = static_cast<XPolyline*>(p->Offset(right, 0, false));
    ASSERT_TRUE(made);
    ExpectRows(*made, {{0, -3, 0}, {13, -3, 0}, {13, 10, 0}});
    EXPECT_EQ(made->m_pLayer, p->m_pLayer);
    EXPECT_EQ(doc.entities.back().get(), made);
    EXPECT_TRUE(doc.prompts.empty());

    // Asked: Cancel gives nothing.
    doc.accept = false;
    const std::size_t before = doc.entities.size();
    EXPECT_EQ(p->Offset(right, 0, true), nullptr);
    EXPECT_EQ(doc.entities.size(), before);
    ASSERT_EQ(doc.prompts.size(), 1u);
    EXPECT_EQ(doc.prompts[0], "Décalage en m");
    EXPECT_NEAR(doc.proposed, -3, 1e-9);

    // Yes to the one-segment question: a copy of the picked segment only.
    doc.accept = true;
    {
        kst::test::MessageAnswer yes(kIdYes);
        auto* one = static_cast<XPolyline*>(p->Offset(right, 0, true));
        ASSERT_TRUE(one);
        ExpectRows(*one, {{0, -3, 0}, {10, -3, 0}});
        ASSERT_EQ(yes.shown.size(), 1u);
        EXPECT_EQ(yes.shown[0], "Décalage du segment uniquement?");
    }
    // No, with another distance typed: the whole polyline at that distance.
    {
        kst::test::MessageAnswer no(kIdNo);
        doc.answer = 1;
        auto* whole = static_cast<XPolyline*>(p->Offset(right, 0, true));
        ASSERT_TRUE(whole);
        ExpectRows(*whole, {{0, 1, 0}, {9, 1, 0}, {9, 10, 0}});
    }
    // A point beside an arc: outside a counter-clockwise arc is the right.
    XPolyline* half = kst::test::AddPolyline(doc, {{1, 0, 0, 1}, {-1, 0, 0, 0}}, false);
    const double outside[2] = {0, 1.5};
    auto* ring = static_cast<XPolyline*>(half->Offset(outside, 0, false));
    ASSERT_TRUE(ring);
    ExpectRows(*ring, {{1.5, 0, 1}, {-1.5, 0, 0}});
}
