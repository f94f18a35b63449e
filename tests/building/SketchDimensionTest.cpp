// The zone and link searches of a sketch and the dimension of one link.
#include "SketchFixture.h"

#include "building/sketch/XSketchDimension.h"
#include "entities/XInsert.h"
#include "entities/XText.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using kst::test::FakeStyle;
using kst::test::Sketch;
using kst::test::SketchDocument;

// Two rooms 0..10 and 10..20 by 0..10 sharing the wall x = 10, and a
// dangling wall from (20, 10) to (30, 10) that closes nothing.
struct Plan {
    explicit Plan(SketchDocument& doc) : s(doc) {
        auto* a = s.Vertex(0, 0);
        auto* b = s.Vertex(10, 0);
        auto* c = s.Vertex(20, 0);
        auto* d = s.Vertex(20, 10);
        auto* e = s.Vertex(10, 10);
        auto* f = s.Vertex(0, 10);
        auto* g = s.Vertex(30, 10);
        for (auto [p, q] : std::vector<std::pair<XSommetReseau*, XSommetReseau*>>{
                 {a, b}, {b, c}, {c, d}, {d, e}, {e, f}, {f, a}, {b, e}, {d, g}})
            links.push_back(s.Add(XContrainte::kLiaison, {p, q}, 10));
    }
    Sketch s;
    std::vector<XContrainte*> links;
};

TEST(SketchZone, TheZoneHoldingThePointOrNone) {
    SketchDocument doc;
    Plan plan(doc);
    struct Case {
        double x, y;
        bool found;
        double area;
    } cases[] = {
        {5, 5, true, 100},    // the left room
        {15, 2, true, 100},   // the right room, nearest its floor
        {10.5, 5, true, 100}, // beside the shared wall
        {-5, 5, false, 0},    // outside the plan: the walk goes round the outside
        {25, 12, false, 0},   // beside the dangling wall
        {50, 50, false, 0},   // far from every link
    };
    for (const Case& c : cases) {
        const double p[2] = {c.x, c.y};
        std::vector<XSommetReseau*> vertices;
        XPolyline outline;
        ASSERT_EQ(AddConstraintsFromEntities(plan.s.network, p, vertices, outline), c.found)
            << c.x << "," << c.y;
        if (!c.found) {
            EXPECT_TRUE(vertices.empty());
            EXPECT_EQ(outline.GetVertexList().size(), 0u);
            continue;
        }
        // The vertices close on their start; the outline is closed instead
        // and holds each corner once.
        ASSERT_EQ(vertices.size(), 5u);
        EXPECT_EQ(vertices.front(), vertices.back());
        EXPECT_EQ(outline.GetVertexList().size(), 4u);
        EXPECT_TRUE(outline.IsClosed());
        EXPECT_NEAR(outline.ComputeSurface(), c.area, 1e-9);
        const double at[3] = {c.x, c.y, 0};
        EXPECT_NE(outline.IsPointInside(at), 0);
    }
}

TEST(SketchZone, LinksAreFoundWithinTheToleranceOnly) {
    SketchDocument doc;
    Plan plan(doc);
    // An angle constraint over the floor is no link.
    plan.s.Add(
        XContrainte::kAngle,
        {plan.links[0]->m_lstSommets[1], plan.links[0]->m_lstSommets[0], plan.links[5]->m_lstSommets[0]},
        100);
    struct Case {
        double x, y, tolerance;
        int link; // index in plan.links, -1 none
        double fx, fy;
    } cases[] = {
        {5, 0.05, 0.1, 0, 5, 0},
        {5, 0.2, 0.1, -1, 0, 0},
        {10.02, 5, 0.05, 6, 10, 5},
        {25, 10, 0.0001, 7, 25, 10},
        {40, 10, 1, -1, 0, 0},
        // Both the floor and the right wall within the tolerance: the nearer.
        {19.8, 0.5, 1, 2, 20, 0.5},
        {19.5, 0.2, 1, 1, 19.5, 0},
        {19.2, 0.5, 1, 1, 19.2, 0},
    };
    for (const Case& c : cases) {
        const double p[2] = {c.x, c.y};
        double out[2] = {-1, -1};
        XContrainte* found = FindLinkAt(plan.s.network, p, out, c.tolerance);
        if (c.link < 0) {
            EXPECT_EQ(found, nullptr) << c.x << "," << c.y;
            continue;
        }
        EXPECT_EQ(found, plan.links[c.link]) << c.x << "," << c.y;
        EXPECT_NEAR(out[0], c.fx, 1e-9);
        EXPECT_NEAR(out[1], c.fy, 1e-9);
    }
}

TEST(SketchDimension, TheTextGoesToTheChosenSideWithArrowsAtTheEnds) {
    SketchDocument doc;
    FakeStyle* style = doc.AddStyle("COTE", 0.25);
    Sketch s(doc);
    auto* a = s.Vertex(0, 0);
    auto* b = s.Vertex(0, 6); // northwards: its left is west
    XContrainte* link = s.Add(XContrainte::kLiaison, {a, b}, 5.95);
    kst::test::MessageLog messages; // the arrow blocks are missing from the test document
    XLinkDimension settings;
    settings.distanceLayer = doc.layers[1].get();
    settings.arrowLayer = doc.layers[0].get();
    settings.style = style;
    settings.rightArrow = "FD";
    settings.leftArrow = "FG";
    settings.offset = 0.5;
    struct Case {
        bool left, arrows, constrained;
        double x;
        const char* text;
    } cases[] = {{true, false, true, -0.5, "5.95"}, {false, true, false, 0.5, "6.00"}};
    for (const Case& c : cases) {
        settings.arrows = c.arrows;
        settings.constrained = c.constrained;
        const std::size_t before = doc.entities.size();
        DimensionLink(*link, settings, c.left);
        ASSERT_EQ(doc.entities.size(), before + (c.arrows ? 3 : 1));
        auto* text = dynamic_cast<XText*>(doc.entities.back().get());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->m_text, c.text);
        EXPECT_EQ(text->m_pLayer, doc.layers[1].get());
        // Beside the middle, offset across the link; a text that would
        // read upside down moves out by its height to stay on its side.
        EXPECT_NEAR(text->m_position[1], 3, 1e-9);
        EXPECT_EQ(text->m_position[0] < 0, c.left);
        EXPECT_GE(std::fabs(text->m_position[0]), 0.5 - 1e-9);
        if (c.arrows) {
            auto* first = dynamic_cast<XInsert*>(doc.entities[before].get());
            auto* second = dynamic_cast<XInsert*>(doc.entities[before + 1].get());
            ASSERT_TRUE(first && second);
            EXPECT_EQ(first->m_pLayer, doc.layers[0].get());
            // Backwards the walk starts at the second vertex.
            EXPECT_EQ(first->m_blockName, "FG");
            EXPECT_DOUBLE_EQ(first->m_insertion[1], 6);
            EXPECT_EQ(second->m_blockName, "FD");
            EXPECT_DOUBLE_EQ(second->m_insertion[1], 0);
        }
    }
}

} // namespace
