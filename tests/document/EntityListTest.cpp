/*
 * Drives the entity list of a CKestDoc and checks what each call leaves behind: list order, layer
 * counts, extents, selection, picking and the drawing's mirror objects. Entities are handed over
 * as unique_ptr, so a test takes the raw pointer before the move and compares against it later.
 * The fixture starts each test from a new document with two layers, the current one, "0", and
 * "Murs".
 */
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "platform/drawing/Database.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<XLine> Line(double x1, double y1, double x2, double y2) {
    return std::make_unique<XLine>(XEntityExtents{x1, y1, x2, y2, 0, 0}, 0);
}

// A point's box has no size: both corners are (x, y).
std::unique_ptr<XPoint> Point(double x, double y) {
    return std::make_unique<XPoint>(XEntityExtents{x, y, x, y, 0, 0});
}

class EntityListTest : public ::testing::Test {
protected:
    EntityListTest() {
        doc.OnNewDocument();
        zero = doc.GetCurrentLayer();
        murs = doc.AddLayer("Murs");
    }
    std::vector<XEntity*> Order() const { return doc.GetEntityList().Items(); }

    // Declared before the document, so both are built before it and outlive it.
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    XLayer* zero = nullptr;
    XLayer* murs = nullptr;
};

TEST_F(EntityListTest, EntitiesJoinTheirLayerOrTheCurrentOne) {
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->m_strName, "0");
    auto a = Line(0, 0, 1, 1);
    XEntity* ra = a.get();
    doc.AddEntity(std::move(a));
    EXPECT_EQ(ra->m_pLayer, zero);
    EXPECT_EQ(ra->m_pDoc, &doc);
    EXPECT_EQ(zero->m_nEntities, 1);
    // The entity takes the layer's line type when it has none.
    EXPECT_EQ(ra->m_pLineType, doc.FindLineType("CONTINU"));
    // Trailing blanks do not stop the name from matching. An unknown layer name returns false and
    // adds nothing, which is why the list counts 2 and not 3 below.
    EXPECT_TRUE(doc.AddEntityToLayer("Murs  ", Point(5, 5)));
    EXPECT_FALSE(doc.AddEntityToLayer("Absent", Point(5, 5)));
    EXPECT_EQ(murs->m_nEntities, 1);
    ASSERT_EQ(doc.GetEntityList().GetCount(), 2);
    // Removal hands ownership back. Holding it in back keeps ra valid for the second call, which
    // finds nothing and returns null.
    std::unique_ptr<XEntity> back = doc.RemoveEntity(ra);
    EXPECT_EQ(back.get(), ra);
    EXPECT_EQ(doc.GetEntityList().GetCount(), 1);
    EXPECT_EQ(doc.RemoveEntity(ra), nullptr);
}

TEST_F(EntityListTest, DrawingOrder) {
    auto a = Line(0, 0, 1, 0), b = Line(0, 1, 1, 1), c = Line(0, 2, 1, 2);
    XEntity *ra = a.get(), *rb = b.get(), *rc = c.get();
    doc.AddEntityTail(std::move(a));
    doc.AddEntityTail(std::move(b));
    doc.AddEntityHead(std::move(c));
    // The head of the list is the back of the drawing and the tail its front.
    EXPECT_EQ(Order(), (std::vector<XEntity*>{rc, ra, rb}));
    doc.BringToFront(rc);
    EXPECT_EQ(Order(), (std::vector<XEntity*>{ra, rb, rc}));
    // With a second entity given, the move is relative to it: rc lands just before rb here, and ra
    // just after rc in the next call.
    doc.SendToBack(rc, rb);
    EXPECT_EQ(Order(), (std::vector<XEntity*>{ra, rc, rb}));
    doc.BringToFront(ra, rc);
    EXPECT_EQ(Order(), (std::vector<XEntity*>{rc, ra, rb}));
    auto d = Point(9, 9);
    XEntity* rd = d.get();
    doc.InsertEntityAfter(ra, std::move(d));
    EXPECT_EQ(Order(), (std::vector<XEntity*>{rc, ra, rd, rb}));
    XLine outside(XEntityExtents{}, 0);
    EXPECT_THROW(doc.InsertEntityBefore(&outside, Point(0, 0)), XInvalidArgument);
}

TEST_F(EntityListTest, ExtentsCoverEveryEntityOfLayersNotFrozen) {
    // An empty list gives six zeros.
    EXPECT_EQ(doc.GetExtents(false), (std::array<double, 6>{}));
    doc.AddEntity(Point(10, 20));
    doc.AddEntity(Point(-5, 40));
    doc.AddEntity(Point(3, 3));
    // The order is xmin, ymin, xmax, ymax: the points (10, 20), (-5, 40) and (3, 3) give -5, 3,
    // 10, 40.
    std::array<double, 6> box = doc.GetExtents(false);
    EXPECT_DOUBLE_EQ(box[0], -5);
    EXPECT_DOUBLE_EQ(box[1], 3);
    EXPECT_DOUBLE_EQ(box[2], 10);
    EXPECT_DOUBLE_EQ(box[3], 40);
    // The line on the frozen layer reaches (200, 300). Passing true counts it, so xmax goes from
    // 10 to 200.
    murs->m_nFlags = XLayer::kFrozen;
    doc.AddEntityToLayer("Murs", Line(100, 100, 200, 300));
    EXPECT_DOUBLE_EQ(doc.GetExtents(false)[2], 10);
    EXPECT_DOUBLE_EQ(doc.GetExtents(true)[2], 200);
    EXPECT_DOUBLE_EQ(doc.GetExtents(true)[3], 300);
}

TEST_F(EntityListTest, SelectionPrefersTheCodedObjectAndKeepsThePickPoint) {
    auto member = Point(1, 1);
    auto owner = Point(0, 0);
    owner->m_nKind = 15;
    member->m_pParent = owner.get();
    XEntity *rm = member.get(), *ro = owner.get();
    doc.AddEntity(std::move(owner));
    doc.AddEntity(std::move(member));
    const double pick[3] = {1, 2, 3};
    doc.Select(rm, pick);
    EXPECT_TRUE(doc.IsSelected(ro));
    EXPECT_FALSE(doc.IsSelected(rm));
    EXPECT_DOUBLE_EQ(ro->GetHitPoint()[1], 2);
    doc.Select(ro);
    EXPECT_EQ(doc.GetSelection().GetCount(), 2); // twice is allowed
    EXPECT_DOUBLE_EQ(ro->GetHitPoint()[1], 0);
    // One call drops both entries of the same entity.
    doc.Deselect(ro);
    EXPECT_TRUE(doc.GetSelection().IsEmpty());
    // Taking an entity out of the list takes it out of the selection.
    doc.Select(ro);
    // The reset deletes the entity at once, so the selection must have let go of its pointer
    // during the removal.
    doc.RemoveEntity(ro).reset();
    EXPECT_TRUE(doc.GetSelection().IsEmpty());
}

TEST_F(EntityListTest, PickSkipsEntitiesWithoutAShownLayer) {
    auto loose = Point(5, 5);
    XEntity* rl = loose.get();
    doc.AddEntityHead(std::move(loose)); // in the list without a layer
    auto hidden = Point(5, 5);
    doc.AddEntityToLayer("Murs", std::move(hidden));
    auto shown = Point(5, 5);
    XEntity* rs = shown.get();
    doc.AddEntity(std::move(shown));
    // Three points now share one spot: one without a layer, one on a layer turned off, one shown.
    // The last argument lets the layerless one be picked.
    murs->m_bOn = 0;
    const double at[3] = {5, 5, 0};
    EXPECT_EQ(doc.PickEntity(at, 0.5, 0), rs);
    EXPECT_EQ(doc.PickEntity(at, 0.5, 0, true), rl);
    const double far[3] = {50, 50, 0};
    EXPECT_EQ(doc.PickEntity(far, 0.5, 0), nullptr);
}

TEST_F(EntityListTest, DeletingLinesAndTurningNullLinesIntoPoints) {
    doc.AddEntity(Line(0, 0, 10, 0));
    // This line is 0.000001 long, short enough to count as null. Its replacement goes to the tail
    // of the list and keeps the layer, whose count stays 1.
    doc.AddEntityToLayer("Murs", Line(3, 4, 3.000001, 4));
    doc.AddEntity(Point(1, 1));
    doc.ConvertNullLines();
    ASSERT_EQ(doc.GetEntityList().GetCount(), 3);
    XEntity* converted = doc.GetEntityList().GetLast();
    EXPECT_EQ(converted->m_nKind, XPoint::kKind);
    EXPECT_EQ(converted->m_pLayer, murs);
    EXPECT_EQ(murs->m_nEntities, 1);
    doc.DeleteLines();
    EXPECT_EQ(doc.GetEntityList().GetCount(), 2);
    EXPECT_EQ(zero->m_nEntities, 1);
    auto attribute = Point(0, 0);
    attribute->m_nKind = 10;
    doc.AddEntity(std::move(attribute));
    doc.DeleteGeneratedEntities(true, true, false, false);
    ASSERT_EQ(doc.GetEntityList().GetCount(), 1);
    EXPECT_EQ(doc.GetEntityList()[0]->m_nKind, 10);
}

TEST_F(EntityListTest, EntitiesMirrorIntoTheDrawingAndGoWithTheirLayers) {
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    auto line = Line(0, 0, 10, 5);
    XEntity* rl = line.get();
    doc.AddEntity(std::move(line));
    EXPECT_FALSE(rl->m_idDwg.IsNull());
    // Copied because removal clears the entity's own id; the copy still tells that the mirror
    // object was erased.
    platform::drawing::ObjectId id = rl->m_idDwg;
    std::unique_ptr<XEntity> out = doc.RemoveEntity(rl);
    EXPECT_TRUE(out->m_idDwg.IsNull());
    EXPECT_TRUE(id.IsErased());
    doc.AddEntity(std::move(out));
    doc.AddEntityToLayer("Murs", Point(1, 1));
    app.options.m_bClipping = 1;
    doc.DeleteContents();
    EXPECT_TRUE(doc.GetEntityList().IsEmpty());
    EXPECT_TRUE(doc.m_arrLayers.IsEmpty());
    EXPECT_EQ(doc.m_pDwgDatabase, nullptr); // released once no entity refers to it
    EXPECT_EQ(app.options.m_bClipping, 1);
}

} // namespace
