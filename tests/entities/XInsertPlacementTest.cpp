/*
 * Exercises the placement arithmetic of a block reference: turning and moving its attributes,
 * nesting inside another reference, snap points and the shared insert transform. A block point has
 * the base point taken off, is scaled, turned and finally moved to the insertion point. The block
 * is looked up by name, through m_pDoc or the current document, and UpdateExtents binds it to the
 * reference. InsertTransform::Current() is state shared between calls, so it is set and reset in
 * pairs.
 */
#include "BlockFixture.h"
#include "entities/InsertTransform.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

using kst::test::BlockDocument;

namespace {

TEST(XInsertPlacement, RotationTurnsTheAttributesCounterClockwiseByTheChange) {
    BlockDocument doc;
    doc.NewBlock("B");
    XInsert reference;
    // The reference is never added to the document, so the link to it is set by hand.
    reference.m_pDoc = &doc;
    reference.m_blockName = "B";
    reference.m_insertion[0] = 10;
    auto* attribute = new XLine(XEntityExtents{11, 0, 12, 0, 0, 0}, 1);
    reference.AddAttribute(std::unique_ptr<XEntity>(attribute));
    reference.m_rotation = 6.0;
    reference.SetRotation(0.5);
    // The raw change is 0.5 - 6.0 = -5.5, and a full turn is added to bring it to about 0.783. The
    // attribute started at angle 0 and distance 1 from the insertion point, so its angle
    // afterwards equals the change.
    const double turned = 0.5 + 2 * M_PI - 6.0; // about 0.783, not -5.5
    EXPECT_NEAR(std::atan2(attribute->m_y1, attribute->m_x1 - 10), turned, 1e-12);
    EXPECT_NEAR(std::hypot(attribute->m_y1, attribute->m_x1 - 10), 1, 1e-12);
    EXPECT_EQ(reference.m_rotation, 0.5);

    const double x = attribute->m_x1;
    reference.SetRotation(0.5); // the same value moves nothing
    EXPECT_EQ(attribute->m_x1, x);

    // The setter shifts the attributes by the difference, here 3 - 0, and leaves their turned
    // shape alone.
    reference.SetInsertionY(3);
    EXPECT_EQ(reference.m_insertion[1], 3);
    EXPECT_NEAR(attribute->m_y1, std::sin(turned) + 3, 1e-12);
}

TEST(XInsertPlacement, ANestedReferenceIsPlacedByTheOuterOne) {
    XInsert nested;
    nested.m_rotation = M_PI / 2;
    nested.m_scaleY = 2;
    nested.m_insertion[0] = 1;
    XInsertPlacement outer;
    outer.scale[0] = 3;
    outer.scale[1] = 5;
    outer.rotation = M_PI / 2;
    outer.insertion[0] = 100;
    // The nested X axis already points along the outer Y axis, so its scales become 1 * 5 and 2 *
    // 3. The rotations add up to half a turn.
    nested.TransformByInsert(outer);
    EXPECT_NEAR(nested.m_scaleX, 5, 1e-12); // a quarter turn takes the outer Y factor
    EXPECT_NEAR(nested.m_scaleY, 6, 1e-12);
    EXPECT_NEAR(nested.m_rotation, M_PI, 1e-12);
    EXPECT_NEAR(nested.m_insertion[0], 100, 1e-12); // (3, 0) turned to (0, 3), then moved
    EXPECT_NEAR(nested.m_insertion[1], 3, 1e-12);
}

TEST(XInsertPlacement, SnapPointsArePlacedInPlanAndUnique) {
    BlockDocument doc;
    // The reference has no m_pDoc here, so the block is found through the current document. That
    // pointer is cleared at the end because doc is local to the test.
    XEntityDocument::SetCurrent(&doc);
    XBlock* block = doc.NewBlock("B");
    block->m_basePoint[0] = 1;
    block->AddEntity(new XLine(XEntityExtents{1, 0, 3, 0, 0, 5}, 1));
    block->AddEntity(new XLine(XEntityExtents{3, 0, 3, 2, 5, 7}, 1)); // shares an end
    XInsert reference;
    reference.m_blockName = "B";
    reference.m_insertion[0] = 10;
    reference.m_scaleX = 2;
    std::vector<std::array<double, 3>> points;
    // Six ends and middles, the shared end once, and the centre of the box.
    EXPECT_EQ(reference.GetSnapPoints(points), 6);
    std::set<std::pair<double, double>> plan;
    for (const auto& p : points) {
        EXPECT_EQ(p[2], 0);
        plan.insert({p[0], p[1]});
    }
    EXPECT_EQ(plan.size(), points.size());
    EXPECT_TRUE(plan.count({10, 0}));
    EXPECT_TRUE(plan.count({14, 2}));
    EXPECT_TRUE(plan.count({14, 1}));
    EXPECT_TRUE(plan.count({12, 1})); // the centre

    reference.m_blockName = "AUTRE";
    // An unknown block name yields no points and no failure.
    EXPECT_EQ(reference.GetSnapPoints(points), 0);
    XEntityDocument::SetCurrent(nullptr);
}

TEST(XInsertPlacement, InsertTransformFromAReference) {
    InsertTransformScope scope;
    BlockDocument doc;
    XBlock* block = doc.NewBlock("B");
    block->m_basePoint[0] = 2;
    block->m_basePoint[1] = 1;
    XInsert reference;
    reference.m_pDoc = &doc;
    reference.m_blockName = "B";
    reference.m_insertion[0] = 10;
    reference.m_insertion[1] = 20;
    reference.m_scaleX = 3;
    reference.m_rotation = 0.5;
    SetInsertTransform(reference, true); // no block bound yet: no base point
    EXPECT_EQ(InsertTransform::Current().translation[0], 10);
    reference.UpdateExtents();
    // With the block bound, the base point (2, 1) is subtracted as it stands, neither scaled by 3
    // nor turned: 10 - 2 = 8 and 20 - 1 = 19.
    SetInsertTransform(reference, true);
    const InsertTransform& t = InsertTransform::Current();
    EXPECT_EQ(t.scaleX, 3);
    EXPECT_EQ(t.rotation, 0.5);
    EXPECT_EQ(t.translation[0], 8);
    EXPECT_EQ(t.translation[1], 19);
    // Passing false puts the identity back. The checks below see it because t refers to the shared
    // transform and is not a copy.
    SetInsertTransform(reference, false);
    EXPECT_EQ(t.scaleX, 1);
    EXPECT_EQ(t.rotation, 0);
    EXPECT_EQ(t.translation[0], 0);
}

} // namespace
