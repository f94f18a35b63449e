// The GIS object as a group of drawing entities: its box over its members,
// picks answered by its members, and ungrouping back into the drawing.
#include "EntityFixture.h"

#include "entities/XLine.h"
#include "entities/XShape.h"

#include <gtest/gtest.h>

using kst::test::FakeDocument;

namespace {

// The four numbers are the two end points, carried in a box struct in the order x1, y1, x2, y2.
// The line comes back as a raw pointer, so the caller must hand it to a shape or a document, or
// delete it.
XLine* Line(double x1, double y1, double x2, double y2) {
    return new XLine(XEntityExtents{x1, y1, x2, y2, 0, 0}, 0);
}

// A member whose box is exactly the one given (a line pads a flat box itself).
XLine* Boxed(double xmin, double ymin, double xmax, double ymax) {
    XLine* line = Line(xmin, ymin, xmax, ymax);
    line->m_extents = XEntityExtents{xmin, ymin, xmax, ymax, 0, 0};
    return line;
}

void ExpectBox(const XEntityExtents& e, double xmin, double ymin, double xmax, double ymax) {
    EXPECT_DOUBLE_EQ(e.xmin, xmin);
    EXPECT_DOUBLE_EQ(e.ymin, ymin);
    EXPECT_DOUBLE_EQ(e.xmax, xmax);
    EXPECT_DOUBLE_EQ(e.ymax, ymax);
}

TEST(XShapeGroup, TheBoxCoversTheMembersAndAFlatBoxIsRaised) {
    XShape empty;
    empty.UpdateExtents();
    // With no members the box starts as a point at the origin, and both upper sides are raised by
    // 0.001.
    ExpectBox(empty.GetExtents(), 0, 0, 0.001, 0.001);

    XShape flat;
    flat.AddMember(Boxed(1, 5, 3, 5));
    flat.AddMember(Boxed(2, 5, 4, 5));
    flat.UpdateExtents();
    // The members join to x 1..4 and y 5..5. Only the height is zero, yet both upper sides gain
    // 0.001.
    ExpectBox(flat.GetExtents(), 1, 5, 4.001, 5.001);

    XShape spread;
    spread.AddMember(Boxed(1, 1, 2, 2));
    spread.AddMember(Boxed(-3, 0.5, 0, 4));
    spread.UpdateExtents();
    // Neither side is zero here, so the joined box stays exact.
    ExpectBox(spread.GetExtents(), -3, 0.5, 2, 4);
}

TEST(XShapeGroup, PicksAreAnsweredByTheFirstMemberHitInListOrder) {
    FakeDocument doc;
    auto* shape = doc.Add(new XShape());
    XLine* first = Line(0, 0, 10, 0);
    // This line rises 0.0001 over a length of 10, so at x = 5 it lies at y = 0.00005. That tiny
    // offset tells which member answered, while both stay within reach of the pick.
    XLine* second = Line(0, 0, 10, 0.0001);
    first->m_pDoc = second->m_pDoc = &doc;
    first->m_pLayer = doc.layers[1].get();
    second->m_pLayer = doc.layers[0].get();
    shape->AddMember(first);
    shape->AddMember(second);
    shape->UpdateExtents();

    const double pick[3] = {5, 0.02, 0};
    double result[3] = {0, 0, 0};
    double alone[3] = {0, 0, 0};
    const int answer = shape->HitTest(pick, result, 0.5, 0, nullptr);
    EXPECT_NE(answer, 0);
    EXPECT_EQ(answer, first->HitTest(pick, alone, 0.5, 0, nullptr));
    EXPECT_DOUBLE_EQ(result[1], alone[1]);
    EXPECT_DOUBLE_EQ(shape->GetHitPoint()[1], alone[1]);

    // A member on a switched-off layer refuses the pick by itself: the next answers.
    doc.layers[1]->on = false;
    EXPECT_NE(shape->HitTest(pick, result, 0.5, 0, nullptr), 0);
    // Half of 0.0001. The nearest point shifts along the slope by far less than the 1e-9 allowed.
    EXPECT_NEAR(result[1], 0.00005, 1e-9);

    const double far[3] = {5, 40, 0};
    EXPECT_EQ(shape->HitTest(far, result, 0.5, 0, nullptr), 0);
}

TEST(XShapeGroup, UngroupingPutsTheMembersBackOnTheirLayersAtTheEnd) {
    FakeDocument doc;
    doc.Add(Line(50, 50, 60, 60));
    auto* shape = doc.Add(new XShape());
    XLine* a = Line(0, 0, 1, 1);
    XLine* b = Line(2, 2, 3, 3);
    a->m_pLayer = doc.layers[0].get();
    b->m_pLayer = doc.layers[1].get();
    shape->AddMember(a);
    shape->AddMember(b);
    doc.Add(Line(70, 70, 80, 80));

    shape->ReleaseDependents();
    // Two plain lines and two members: the group has left the list, the line at 70 has moved up to
    // index 1, and the members follow it in their group order.
    ASSERT_EQ(doc.entities.size(), 4u);
    EXPECT_EQ(doc.entities[2].get(), a);
    EXPECT_EQ(doc.entities[3].get(), b);
    EXPECT_EQ(a->m_pParent, nullptr);
    EXPECT_EQ(a->m_pLayer, doc.layers[0].get());
    EXPECT_EQ(b->m_pLayer, doc.layers[1].get());
    for (const auto& e : doc.entities)
        EXPECT_NE(e->m_nKind, XShape::kKind);
}

TEST(XShapeGroup, AMemberLeavingByItselfIsLetGoAndClearingDeletesTheRest) {
    XShape shape;
    XLine* a = Line(0, 0, 1, 1);
    shape.AddMember(a);
    shape.AddMember(Line(2, 2, 3, 3));
    EXPECT_FALSE(shape.AddMember(a));
    // This must come before the delete, as it takes the line off the shape's list. Otherwise
    // ClearMembers would meet a pointer already freed.
    a->RemoveFromDatabase();
    delete a;
    ASSERT_EQ(shape.Members().size(), 1u);
    EXPECT_EQ(shape.Clone(), nullptr);
    shape.ClearMembers();
    EXPECT_TRUE(shape.Members().empty());
    // Clearing empties the child list but does not drop it: callers still get a list, not null.
    EXPECT_NE(shape.GetChildList(), nullptr);
}

} // namespace
