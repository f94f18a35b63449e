// An edge given an arc of a signed radius, a run of vertices given a
// constant slope, and the nearest vertex removed.
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

std::unique_ptr<XPolyline> Line(std::initializer_list<std::array<double, 3>> points, bool closed = false) {
    auto p = std::make_unique<XPolyline>();
    for (const auto& q : points)
        p->AddVertex(std::make_unique<XVertex>(q[0], q[1], q[2]));
    p->SetClosed(closed);
    p->UpdateExtents();
    return p;
}

TEST(VertexArcRadius, SignedRadiusTurnsLeftOrRightOnTheMinorArc) {
    struct Case {
        double radius;
        bool made;
        double centreY; // of the arc from (0, 0) to (6, 0)
    } cases[] = {{5, true, 4}, {-5, true, -4}, {2, false, 0}, {3, false, 0}};
    for (const Case& c : cases) {
        auto p = Line({{0, 0, 0}, {6, 0, 0}});
        XVertex& v = *p->FirstVertex();
        EXPECT_EQ(v.SetArcRadius(c.radius), c.made) << c.radius;
        if (!c.made) {
            EXPECT_EQ(v.m_bulge, 0) << "nothing changed";
            continue;
        }
        EXPECT_NEAR(v.m_arcCentre[0], 3, 1e-12);
        EXPECT_NEAR(v.m_arcCentre[1], c.centreY, 1e-12);
        EXPECT_NEAR(v.m_radius, 5, 1e-12);
        // Left turn: the bulge is positive; the minor arc: below a half turn.
        EXPECT_EQ(v.m_bulge > 0, c.radius > 0);
        EXPECT_LT(std::fabs(v.m_bulge), 1);
        const auto middle = v.GetVertex(2);
        EXPECT_NEAR(middle[1], c.radius > 0 ? -1 : 1, 1e-9) << "sagitta 5 - 4";
    }
    auto p = Line({{0, 0, 0}, {6, 0, 0}});
    ASSERT_TRUE(p->FirstVertex()->SetArcRadius(5));
    EXPECT_TRUE(p->FirstVertex()->SetArcRadius(0));
    EXPECT_FALSE(p->FirstVertex()->IsArc());
    // The last vertex of an open polyline has no edge; of a closed one, the closing edge.
    EXPECT_FALSE(p->LastVertex()->SetArcRadius(5));
    p->SetClosed(true);
    EXPECT_TRUE(p->LastVertex()->SetArcRadius(5));
    XVertex alone(0, 0, 0);
    EXPECT_FALSE(alone.SetArcRadius(5));
}

TEST(VertexSlope, ConstantSlopeToTheEndAndTheRestFollows) {
    auto p = Line({{0, 0, 50}, {10, 0, 7}, {30, 0, 9}, {40, 0, 20}, {50, 0, 30}});
    XVertex* third = p->VertexAt(2);
    p->FirstVertex()->ApplySlope(0.02, third);
    EXPECT_NEAR(p->VertexAt(1)->m_z, 50.2, 1e-12);
    EXPECT_NEAR(third->m_z, 50.6, 1e-12);
    // The third rose by 41.6: so do the ones after it.
    EXPECT_NEAR(p->VertexAt(3)->m_z, 61.6, 1e-12);
    EXPECT_NEAR(p->VertexAt(4)->m_z, 71.6, 1e-12);

    // A vertex doubled on the way goes; an end not in the owner stops at the list's end.
    auto q = Line({{0, 0, 0}, {10, 0, 1}, {10, 0, 5}, {20, 0, 3}});
    XVertex* last = q->LastVertex();
    q->FirstVertex()->ApplySlope(0.1, last);
    ASSERT_EQ(q->GetVertexList().size(), 3u);
    EXPECT_NEAR(q->VertexAt(1)->m_z, 5, 1e-12) << "kept its height";
    EXPECT_NEAR(last->m_z, 6, 1e-12);
}

TEST(VertexDelete, NearestVertexOfTheEdgeUnderThePoint) {
    auto p = Line({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    const double onVertex[3] = {10, 0, 0}, near[3] = {13, 0.01, 0};
    EXPECT_FALSE(p->DeleteNearestVertex(onVertex, 0.1));
    EXPECT_TRUE(p->DeleteNearestVertex(near, 0.1));
    ASSERT_EQ(p->GetVertexList().size(), 2u);
    EXPECT_EQ(p->LastVertex()->m_x, 20);
    EXPECT_FALSE(p->DeleteNearestVertex(near, 0.1)) << "two vertices stay";
}

} // namespace
