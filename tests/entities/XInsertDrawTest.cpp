/*
 * Checks how a block reference places its members when it is drawn, picked, listed as vertices,
 * tested against a rectangle or cut by a window. Placement runs through one shared
 * InsertTransform: each ComposeInsertTransform call adds a reference to the current transform, and
 * ApplyInsertTransform then maps a point through the result. Tests that compose directly hold an
 * InsertTransformScope and go back to its saved value before starting afresh. The window test also
 * depends on the current document, which it sets and clears itself.
 */
#include "BlockFixture.h"
#include "entities/InsertTransform.h"
#include "entities/XClipWindow.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "geodesy/XCoord.h"

#include <gtest/gtest.h>

#include <cmath>

using kst::test::BlockDocument;

namespace {

XPoint* Point(double x, double y) {
    return new XPoint(XEntityExtents{x, y, x, y, 0, 0}, 0);
}

// The scale is left as XInsert sets it, and the expected values count on that being 1. The caller
// owns the result.
XInsert* Reference(BlockDocument& doc, const std::string& block, double x, double y, double rotation) {
    auto* reference = new XInsert;
    reference->m_pDoc = &doc;
    reference->m_blockName = block;
    reference->m_insertion[0] = x;
    reference->m_insertion[1] = y;
    reference->m_rotation = rotation;
    return reference;
}

TEST(XInsertDraw, NestedReferencesComposeTheirPlacements) {
    InsertTransformScope scope;
    BlockDocument doc;
    doc.NewBlock("INNER")->AddEntity(Point(1, 0));
    std::unique_ptr<XInsert> inner(Reference(doc, "INNER", 10, 20, M_PI / 2));
    std::unique_ptr<XInsert> outer(Reference(doc, "OUTER", 100, 0, M_PI / 2));

    inner->ComposeInsertTransform(XInsert::Compose::kDraw);
    double p[3] = {1, 0, 0};
    // The quarter turn takes (1,0) to (0,1), and the insertion then moves it to (10,21).
    ApplyInsertTransform(p);
    EXPECT_NEAR(p[0], 10, 1e-9);
    EXPECT_NEAR(p[1], 21, 1e-9);

    // Without going back to the saved transform, the inner placement from above would still be in
    // force beneath the outer one.
    InsertTransform::Current() = scope.Saved();
    // Composition runs from the outside in. The inner reference gives (10,21) as before; the outer
    // turn makes that (-21,10), and its shift by (100,0) gives (79,10).
    outer->ComposeInsertTransform(XInsert::Compose::kDraw);
    inner->ComposeInsertTransform(XInsert::Compose::kDraw);
    double q[3] = {1, 0, 0};
    ApplyInsertTransform(q);
    EXPECT_NEAR(q[0], 79, 1e-9);
    EXPECT_NEAR(q[1], 10, 1e-9);
}

TEST(XInsertDraw, ComposingTakesTheBasePointOffAndSetsTheHeightByUse) {
    InsertTransformScope scope;
    BlockDocument doc;
    XBlock* block = doc.NewBlock("B");
    block->m_basePoint[0] = 1;
    block->m_basePoint[2] = 2;
    std::unique_ptr<XInsert> reference(Reference(doc, "B", 10, 0, 0));
    reference->m_insertion[2] = 5;
    reference->m_scaleX = 3;
    reference->m_nColor = 4;
    reference->SetOwnerBlock(block);
    // The uses differ in height and colour, starting from a height of 0.5 and block colour 7.
    // Drawing replaces the height with 5 - 2 = 3, picking leaves 0.5 alone, and JSON adds to it
    // for 3.5. Picking also keeps colour 7, while the others take the reference's 4.
    struct Case {
        XInsert::Compose form;
        double tz;
        std::uint16_t color;
    } cases[] = {{XInsert::Compose::kDraw, 5 - 2, 4},
                 {XInsert::Compose::kPick, 0.5, 7},
                 {XInsert::Compose::kJson, 0.5 + 5 - 2, 4}};
    for (const Case& c : cases) {
        // Each case needs a fresh start, since composing builds on whatever is current.
        InsertTransform::Current() = scope.Saved();
        InsertTransform::Current().translation[2] = 0.5;
        InsertTransform::Current().blockColor = 7;
        reference->ComposeInsertTransform(c.form);
        const InsertTransform& t = InsertTransform::Current();
        EXPECT_EQ(t.translation[0], 7) << int(c.form); // 10 less base 1 x scale 3
        EXPECT_EQ(t.translation[2], c.tz) << int(c.form);
        EXPECT_EQ(t.scaleX, 3);
        EXPECT_EQ(t.blockColor, c.color) << int(c.form);
    }
}

TEST(XInsertDraw, HitTestKeepsTheMemberHitNearestInPlan) {
    BlockDocument doc;
    // Both points lie within the 0.5 tolerance, at 10.3 and 9.9 for a pick at 10. Running both
    // orders shows that the distance decides and not the place in the list.
    for (bool nearFirst : {false, true}) {
        XBlock* block = doc.NewBlock(nearFirst ? "NEAR_FIRST" : "FAR_FIRST");
        XPoint* far = Point(0.3, 0);
        XPoint* near = Point(-0.1, 0);
        block->AddEntity(nearFirst ? near : far);
        block->AddEntity(nearFirst ? far : near);
        block->UpdateExtents();
        std::unique_ptr<XInsert> reference(Reference(doc, block->m_name, 10, 0, 0));
        reference->m_insertion[2] = 4;
        reference->UpdateExtents();
        // All members lie on one line, so their box has no height; widening it keeps the box from
        // deciding the outcome.
        reference->m_extents.xmin -= 1;
        reference->m_extents.xmax += 1;
        reference->m_extents.ymin -= 1;
        reference->m_extents.ymax += 1;
        const double pick[3] = {10, 0, 0};
        double result[3] = {0, 0, 0};
        EXPECT_EQ(reference->HitTest(pick, result, 0.5, 0, nullptr), -2);
        EXPECT_NEAR(result[0], 9.9, 1e-12) << nearFirst;
        EXPECT_EQ(result[2], 4);                                 // the insertion height added
        EXPECT_EQ(InsertTransform::Current().translation[0], 0); // restored
    }
}

TEST(XInsertDraw, VerticesAndWindowTest) {
    BlockDocument doc;
    XBlock* named = doc.NewBlock("BORNE");
    named->AddEntity(new XLine(XEntityExtents{0, 0, 2, 0, 0, 0}, 1));
    auto* tilted = new XLine(XEntityExtents{50, 50, 51, 51, 0, 0}, 1);
    const double across[3] = {1, 0, 0}; // not flat: counts for the window test only
    tilted->SetNormal(across);
    named->AddEntity(tilted);
    named->UpdateExtents();
    std::unique_ptr<XInsert> reference(Reference(doc, "BORNE", 10, 20, M_PI / 2));
    reference->m_insertion[2] = 3;
    // A named block counts as one vertex, its insertion point. The loop below gets that point for
    // each index, with height 0 although the insertion is at 3; GetVertices does carry the height.
    EXPECT_EQ(reference->GetVertexCount(), 1);
    for (int i : {1, 2, 9}) {
        const auto v = reference->GetVertex(i);
        EXPECT_EQ(v[0], 10);
        EXPECT_EQ(v[1], 20);
        EXPECT_EQ(v[2], 0);
    }
    std::vector<XCoord> vertices;
    reference->GetVertices(vertices);
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_NEAR(vertices[1].x, 10, 1e-12); // (2, 0) turned a quarter turn
    EXPECT_NEAR(vertices[1].y, 22, 1e-12);
    EXPECT_EQ(vertices[1].z, 3);

    XBlock* group = doc.NewBlock("*X3");
    group->m_sharedEntities = true;
    XLine first(XEntityExtents{0, 0, 1, 0, 0, 0}, 1);
    XLine second(XEntityExtents{5, 5, 6, 6, 0, 0}, 1);
    group->GetEntities() = {&first, &second};
    std::unique_ptr<XInsert> grouped(Reference(doc, "*X3", 0, 0, 0));
    // A group counts its members' vertices instead, two per line. Indices start at 1, so vertex 3
    // is the start of the second line.
    EXPECT_EQ(grouped->GetVertexCount(), 4);
    EXPECT_EQ(grouped->GetVertex(3)[0], 5);
    // The lines are locals and are destroyed before doc, so the block must let go of them first.
    group->GetEntities().clear();

    reference->m_rotation = 0;
    // The box is set wide by hand so that both rectangles lie inside it, and the members have to
    // decide.
    reference->m_extents = {0, 0, 100, 100, 0, 0};
    const double onTilted[4] = {59.5, 69.5, 61.5, 71.5}; // the tilted member placed at (10, 20)
    EXPECT_TRUE(reference->IntersectsRect(onTilted));
    const double empty[4] = {30, 30, 31, 31};
    EXPECT_FALSE(reference->IntersectsRect(empty));
}

// The square window (0, 0) - (10, 10), drawn above everything.
struct SquareWindow : XClipWindow {
    const std::vector<XClipVertex>& GetWindowVertices() const override { return vertices; }
    int GetWindowDrawOrder() const override { return 100; }
    XEntityExtents GetWindowExtents() const override { return {0, 0, 10, 10, 0, 0}; }
    // Gives 0 outside, 1 inside and 2 on the edge. The exact comparisons suffice for the
    // whole-number insertions used below.
    int IsPointInside(double x, double y) const override {
        if (x < 0 || x > 10 || y < 0 || y > 10) return 0;
        return (x == 0 || x == 10 || y == 0 || y == 10) ? 2 : 1;
    }
    std::vector<XClipVertex> vertices{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
};

TEST(XInsertDraw, AWindowRemovesANamedBlockReferenceWhoseInsertionIsInside) {
    BlockDocument doc;
    XEntityDocument::SetCurrent(&doc);
    XBlock* block = doc.NewBlock("BORNE");
    block->AddEntity(Point(0, 0));
    block->AddEntity(Point(20, 0));
    block->UpdateExtents();
    SquareWindow window;
    // The block is 20 wide and the window 10, so the insertion point decides, not the extent. At 5
    // the block sticks out and still goes; 0 is on the edge and counts as inside; at -5 it crosses
    // the window but stays. The last case is inside but removal is not asked for.
    struct Case {
        double x;
        bool remove;
        bool removed;
    } cases[] = {{5, true, true}, {0, true, true}, {-5, true, false}, {5, false, false}};
    for (const Case& c : cases) {
        XInsert* reference = doc.Add(Reference(doc, "BORNE", c.x, 5, 0));
        reference->UpdateExtents();
        kst::test::DestroyCounter destroyed;
        EXPECT_EQ(reference->ClipToWindow(window, c.remove), c.removed) << c.x;
        EXPECT_EQ(destroyed.count, c.removed ? 1 : 0) << c.x;
        // After a removal the pointer is stale and serves here merely as an address to look for.
        EXPECT_EQ(doc.IsInEntityList(reference), !c.removed) << c.x;
    }
    // The document is a local, so the global pointer to it is cleared before it goes away.
    XEntityDocument::SetCurrent(nullptr);
}

} // namespace
