/*
 * Checks lines and points as entities, together with the picking helpers that XEntity offers to
 * its subclasses. Lines are tested for derived data such as extents and bearing, and for edits
 * that must keep this data and the heights in step. Offsetting, splitting, copying and clipping
 * also change the document's entity list, so those tests use a FakeDocument and look at the list
 * afterwards. Hit tests return a code, write the nearest point and, when the view has a hit list,
 * record a candidate there. The last tests work on plain segments and need no document.
 */
#include "entities/XLine.h"
#include "EntityFixture.h"
#include "entities/XClipWindow.h"
#include "entities/XEntityMesures.h"
#include "entities/XInsertPlacement.h"
#include "entities/XPlanView.h"
#include "entities/XPoint.h"
#include "geodesy/XCoord.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <cmath>

using kst::test::FakeDocument;

namespace {

XLine* Line(double x1, double y1, double z1, double x2, double y2, double z2) {
    // The box serves here as a carrier for two end points and need not be ordered. Its last two
    // fields are upper and lower height, so z2 goes before z1.
    return new XLine(XEntityExtents{x1, y1, x2, y2, z2, z1}, 0);
}

// An axis-parallel window, optionally with one arc edge.
struct Window : XClipWindow {
    Window(double x0, double y0, double x1, double y1) : box{x0, y0, x1, y1, 0, 0} {
        vertices = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    }
    const std::vector<XClipVertex>& GetWindowVertices() const override { return vertices; }
    int GetWindowDrawOrder() const override { return 1; }
    XEntityExtents GetWindowExtents() const override { return box; }
    // Answers 0 outside, 1 inside and 2 on the border, with a tolerance of 0.0001 to either side.
    // For a window from 0 to 10, x = 10.00005 is on the border and x = 10.001 is outside. The
    // outside test must come first, because the border test looks at one coordinate at a time and
    // would also accept points far along an edge's extension.
    int IsPointInside(double x, double y) const override {
        const double e = 0.0001;
        if (x < box.xmin - e || x > box.xmax + e || y < box.ymin - e || y > box.ymax + e) return 0;
        if (x < box.xmin + e || x > box.xmax - e || y < box.ymin + e || y > box.ymax - e) return 2;
        return 1;
    }
    std::vector<XClipVertex> vertices;
    XEntityExtents box;
};

// Returns the lines in list order and skips other entities. The pointers stay owned by the
// document and go stale once an operation deletes the entity.
std::vector<XLine*> Lines(FakeDocument& doc) {
    std::vector<XLine*> out;
    for (auto& e : doc.entities)
        if (auto* l = dynamic_cast<XLine*>(e.get())) out.push_back(l);
    return out;
}

} // namespace

TEST(XLine, ExtentsAndBearing) {
    // Both ends share one plan position, so the box would have no width. It is widened by 0.0002
    // on the upper side.
    std::unique_ptr<XLine> vertical(Line(5, 5, 1, 5, 5, 3));
    EXPECT_DOUBLE_EQ(vertical->m_extents.xmax, 5.0002);
    EXPECT_DOUBLE_EQ(vertical->m_extents.ymax, 5.0002);
    EXPECT_EQ(vertical->m_dBearing, 0);
    // The plan length is zero, so the slope is shown as 0 although the heights differ by 2, and no
    // division by zero takes place.
    EXPECT_EQ(vertical->GetHoverLabel(), "0.00 0.00%");
    const double rect[4] = {4, 4, 6, 6}, away[4] = {5.1, 4, 6, 6};
    EXPECT_TRUE(vertical->IntersectsRect(rect));
    EXPECT_FALSE(vertical->IntersectsRect(away));

    // Extents are sorted, but the bearing keeps the drawing direction from (10, 10) to the origin,
    // which is atan2(-10, -10).
    std::unique_ptr<XLine> flat(Line(10, 10, 0, 0, 0, 0));
    EXPECT_EQ(flat->m_extents.xmin, 0);
    EXPECT_EQ(flat->m_extents.xmax, 10);
    EXPECT_EQ(flat->m_extents.zmax - flat->m_extents.zmin, 0.001);
    EXPECT_DOUBLE_EQ(flat->m_dBearing, -3 * M_PI / 4);
    // Equal heights leave the slope out of the label. The length is the square root of 200.
    EXPECT_EQ(flat->GetHoverLabel(), "14.14");

    std::unique_ptr<XLine> rising(Line(0, 0, 100, 10, 0, 100.5));
    // A rise of 0.5 over a plan length of 10 makes 5 percent.
    EXPECT_EQ(rising->GetHoverLabel(), "10.00 5.00%");
    // The default line is a 3D line at the origin.
    XLine d;
    EXPECT_EQ(d.m_b3D, 1);
    EXPECT_EQ(d.m_nKind, 0);
}

TEST(XLine, HorizontalCrossings) {
    std::unique_ptr<XLine> line(Line(0, 0, 0, 10, 10, 10));
    std::vector<double> out;
    // Counting one end and not the other means that rising lines joined end to start report a
    // shared vertex once.
    EXPECT_EQ(line->IntersectHorizontal(0, out, true), 1); // the start's y crosses
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(line->IntersectHorizontal(10, out, false), 0); // the end's y does not
    // The vector still held two values from the first call, so a miss must clear it.
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(line->IntersectHorizontal(2.5, out, true), 1);
    EXPECT_DOUBLE_EQ(out[0], 2.5);
    EXPECT_DOUBLE_EQ(out[1], 2.5);
    std::unique_ptr<XLine> level(Line(0, 3, 0, 10, 3, 0));
    // A horizontal line has no single crossing point and reports none, even at its own y.
    EXPECT_EQ(level->IntersectHorizontal(3, out, false), 0);
    std::vector<XCoord> list;
    line->CollectHorizontalCrossings(5, list);
    level->CollectHorizontalCrossings(3, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], XCoord(5, 5, 5));
}

TEST(XLine, RecordRoundTrips) {
    FakeDocument doc;
    XLine d;
    platform::Archive out;
    d.Serialize(out);
    platform::Archive in(out.Bytes());
    in.SetDocument(&doc);
    XLine r;
    // The fields are given values that differ from the record, so the checks below prove that
    // reading overwrites them.
    r.m_b3D = 0;
    r.m_x1 = 9;
    r.Serialize(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(r.m_b3D, 1);
    EXPECT_EQ(r.m_x1, 0);
    EXPECT_EQ(r.m_dBearing, 0);

    std::unique_ptr<XLine> line(Line(1, 2, 3, 4, 6, 8));
    platform::Archive out2;
    line->Serialize(out2);
    platform::Archive in2(out2.Bytes());
    in2.SetDocument(&doc);
    auto copy = std::make_unique<XLine>();
    copy->Serialize(in2);
    // A default line has m_b3D at 1, so the 0 can only have come from the record.
    EXPECT_EQ(copy->m_b3D, 0);
    EXPECT_EQ(copy->m_z2, 8);
    EXPECT_EQ(copy->m_dBearing, line->m_dBearing);
}

TEST(XLine, EditingOperations) {
    std::unique_ptr<XLine> line(Line(1, 1, 0, 3, 1, 2));
    const double c[2] = {1, 1};
    // The end (3, 1) turns about (1, 1) to (1, 3), and the bearing is brought up to date from 0 to
    // a quarter turn.
    line->Rotate2(c, M_PI / 2);
    EXPECT_NEAR(line->m_x2, 1, 1e-12);
    EXPECT_NEAR(line->m_y2, 3, 1e-12);
    EXPECT_NEAR(line->m_dBearing, M_PI / 2, 1e-12);
    const double centre[3] = {1, 1, 0};
    // Heights are scaled like the plan: y becomes 1 + (3 - 1) * 2 = 5 and the end height goes from
    // 2 to 4.
    line->Scale(centre, 2);
    EXPECT_NEAR(line->m_y2, 5, 1e-12);
    EXPECT_EQ(line->m_z2, 4);
    line->AddZ(1);
    EXPECT_EQ(line->m_z1, 1);
    line->Flatten();
    EXPECT_EQ(line->m_z2, 0);

    XInsertPlacement reference;
    reference.scale[0] = 0; // a zero scale is taken as 1, here and in the reference
    reference.scale[1] = 2;
    reference.rotation = M_PI;
    reference.insertion[0] = 10;
    std::unique_ptr<XLine> block(Line(1, 1, 1, 2, 1, 1));
    // The start (1, 1) is scaled to (1, 2), turned by half a turn to (-1, -2) and moved to (9,
    // -2). The call also changes its argument, writing the replaced scale back into the placement.
    block->TransformByInsert(reference);
    EXPECT_EQ(reference.scale[0], 1.0);
    EXPECT_NEAR(block->m_x1, 9, 1e-12);
    EXPECT_NEAR(block->m_y1, -2, 1e-12);
    EXPECT_NEAR(block->m_x2, 8, 1e-12);
}

TEST(XLine, OffsetSplitAndCopyAddLinesToTheLayer) {
    FakeDocument doc;
    auto* line = doc.Add(Line(0, 0, 0, 10, 0, 10));
    const double left[2] = {0, 0};
    // With a distance given, a point lying on the line itself still leads to a result, here on the
    // left of the drawing direction. The end heights are carried over.
    auto* parallel = static_cast<XLine*>(line->Offset(left, 2));
    ASSERT_NE(parallel, nullptr);
    EXPECT_NEAR(parallel->m_y1, 2, 1e-12);
    EXPECT_NEAR(parallel->m_y2, 2, 1e-12);
    EXPECT_EQ(parallel->m_z2, 10);
    EXPECT_EQ(parallel->m_b3D, 0);
    const double through[2] = {5, -3};
    // A distance of 0 means the new line runs through the given point, which decides both side and
    // distance.
    auto* below = static_cast<XLine*>(line->Offset(through, 0));
    ASSERT_NE(below, nullptr);
    EXPECT_NEAR(below->m_y1, -3, 1e-12);
    const double onLine[2] = {5, 0};
    // With neither a distance nor a point off the line there is nothing to offset, and the result
    // is null.
    EXPECT_EQ(line->Offset(onLine, 0), nullptr);

    double at[2] = {4, 0};
    // The original is shortened and becomes the first part. The height at the cut is interpolated:
    // 10 * 4 / 10 = 4.
    line->SplitAt(at);
    EXPECT_EQ(line->m_x2, 4);
    EXPECT_NEAR(line->m_z2, 4, 1e-12);
    // The second part is a new entity and is found at the front of the list, not at the back.
    auto* second = dynamic_cast<XLine*>(doc.entities.front().get());
    ASSERT_NE(second, line);
    EXPECT_EQ(second->m_x1, 4);
    EXPECT_EQ(second->m_x2, 10);
    EXPECT_EQ(second->m_pLayer, line->m_pLayer);
    double end[2] = {10, 0}, outside[2] = {20, 0};
    const size_t count = doc.entities.size();
    // A cut at an end or beyond the line would leave an empty or reversed part, so no entity is
    // added.
    second->SplitAt(end);
    second->SplitAt(outside);
    EXPECT_EQ(doc.entities.size(), count);

    const double from[3] = {0, 0, 0}, to[3] = {0, 100, 1};
    auto* copy = static_cast<XLine*>(line->Copy(from, to));
    EXPECT_EQ(copy->m_y1, 100);
    EXPECT_EQ(copy->m_z1, 1);
    EXPECT_EQ(doc.entities.size(), count + 1);
}

TEST(XLine, ExtendMovesTheNearerEndToTheBoundary) {
    FakeDocument doc;
    auto* line = doc.Add(Line(0, 0, 0, 10, 0, 10));
    auto* wall = doc.Add(Line(20, -5, 0, 20, 5, 0));
    auto* back = doc.Add(Line(-7, -5, 0, -7, 5, 0));
    const std::vector<XEntity*> boundaries{wall, back};
    double out[3];
    // The pick at x = 9 is nearer to the end at 10 than to the start, so that end moves on to the
    // wall at x = 20.
    const double nearEnd[2] = {9, 0};
    ASSERT_TRUE(line->ExtendToEntity(nearEnd, out, boundaries, 0));
    EXPECT_DOUBLE_EQ(out[0], 20);
    EXPECT_DOUBLE_EQ(line->m_x2, 20);
    // The line climbs 1 per unit of x, which gives 20. The wall's own height of 0 plays no part.
    EXPECT_DOUBLE_EQ(line->m_z2, 20); // the height follows the line's slope
    // Halfway between the ends the start moves.
    const double halfway[2] = {10, 0};
    // After the first call the line runs from 0 to 20, so x = 10 is exactly its middle.
    ASSERT_TRUE(line->ExtendToEntity(halfway, out, boundaries, 0));
    EXPECT_DOUBLE_EQ(line->m_x1, -7);
    std::unique_ptr<XLine> dot(Line(1, 1, 0, 1, 1, 5));
    // Both ends have the same plan position, so there is no direction to extend in.
    EXPECT_FALSE(dot->ExtendToEntity(halfway, out, boundaries, 0));
}

TEST(XLine, ClipToWindowCutsAwayWhatIsInside) {
    {
        FakeDocument doc;
        doc.Add(Line(2, 2, 0, 3, 3, 0));
        // The line is reached through the list and not through a kept pointer, because the call
        // deletes it.
        EXPECT_TRUE(doc.entities[0]->ClipToWindow(Window(0, 0, 10, 10), true));
        EXPECT_TRUE(doc.entities.empty()); // wholly inside: deleted
    }
    {
        FakeDocument doc;
        auto* line = doc.Add(Line(20, 20, 0, 30, 30, 0));
        // False tells the caller that nothing was cut, and the line stays as it was.
        EXPECT_FALSE(line->ClipToWindow(Window(0, 0, 10, 10), true));
        EXPECT_EQ(doc.entities.size(), 1u);
        EXPECT_EQ(line->m_x1, 20);
    }
    {
        FakeDocument doc;
        doc.Add(Line(-10, 5, 0, 20, 5, 30)); // crosses the window twice
        // The height is x + 10 along this line, so the cuts at x = 0 and x = 10 fall at heights 10
        // and 20. What lies between them is removed, leaving two pieces.
        EXPECT_TRUE(doc.entities[0]->ClipToWindow(Window(0, 0, 10, 10), true));
        auto pieces = Lines(doc);
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_DOUBLE_EQ(pieces[0]->m_x1, -10);
        EXPECT_NEAR(pieces[0]->m_x2, 0, 1e-9);
        EXPECT_NEAR(pieces[0]->m_z2, 10, 1e-9);
        EXPECT_NEAR(pieces[1]->m_x1, 10, 1e-9);
        EXPECT_NEAR(pieces[1]->m_z1, 20, 1e-9);
        EXPECT_DOUBLE_EQ(pieces[1]->m_x2, 20);
        EXPECT_EQ(pieces[1]->m_pLayer, doc.layers[1].get());
    }
    {
        // Through a corner of the window: the two edges' equal cut counts once.
        FakeDocument doc;
        doc.Add(Line(-5, -5, 0, 5, 5, 0));
        // The line enters at the corner (0, 0) and ends inside, so one piece from (-5, -5) to the
        // corner remains. Counting the corner twice could produce a second piece without length.
        EXPECT_TRUE(doc.entities[0]->ClipToWindow(Window(0, 0, 10, 10), true));
        auto pieces = Lines(doc);
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_NEAR(pieces[0]->m_x2, 0, 1e-9);
    }
}

TEST(XLine, HitTestAgainstTheSegment) {
    FakeDocument doc;
    auto* line = doc.Add(Line(0, 0, 0, 10, 0, 0));
    double hit[3];
    // With a tolerance of 0.2, the first pick is 0.05 off the line and hits. The second is 0.5 off
    // to the side, and the third lies 0.3 past the end, where the line's extension does not count.
    const double on[3] = {5, 0.05, 0}, off[3] = {5, 0.5, 0}, beyond[3] = {10.3, 0, 0};
    EXPECT_EQ(line->HitTest(on, hit, 0.2, 0, nullptr), -2);
    EXPECT_NEAR(hit[0], 5, 1e-12);
    EXPECT_NEAR(hit[1], 0, 1e-12);
    EXPECT_EQ(line->HitTest(off, hit, 0.2, 0, nullptr), 0);
    EXPECT_EQ(line->HitTest(beyond, hit, 0.2, 0, nullptr), 0);
    const double second[3] = {10.05, 0, 0};
    // Called with 1 in place of 0, a pick 0.05 past the end at x = 10 answers 2 and not the -2
    // seen above.
    EXPECT_EQ(line->HitTest(second, hit, 0.2, 1, nullptr), 2);

    XPlanView view(0, 0, 0.01, 100, 100);
    // The list has to be switched on before the hit test that should fill it.
    view.UseHitList(true);
    EXPECT_EQ(line->HitTest(on, hit, 0.2, 0, &view), -2);
    ASSERT_EQ(view.GetHitList()->Candidates().size(), 1u);
    EXPECT_EQ(view.GetHitList()->Candidates()[0].type, 0);
    line->SetDrawn(false);
    EXPECT_EQ(line->HitTest(on, hit, 0.2, 0, &view), 0); // not drawn in the last paint
    doc.layers[1]->frozen = true;
    EXPECT_EQ(line->HitTest(on, hit, 0.2, 0, nullptr), 0);
    // The freeze is lifted first, so the next miss cannot be put down to it.
    doc.layers[1]->frozen = false;
    doc.layers[1]->on = false;
    EXPECT_EQ(line->HitTest(on, hit, 0.2, 0, nullptr), 0);
}

TEST(XLine, RectangleTestAndMeasures) {
    std::unique_ptr<XLine> line(Line(0, 0, 0, 10, 10, 5));
    const double crossed[4] = {4, 4, 6, 6}, beside[4] = {6, 0, 10, 3}, edge[4] = {10, 0, 12, 12};
    EXPECT_TRUE(line->IntersectsRect(crossed));
    EXPECT_FALSE(line->IntersectsRect(beside)); // inside the box, clear of the segment
    EXPECT_TRUE(line->IntersectsRect(edge));    // touching the end
    XEntityMesures m;
    line->AccumulateMeasures(m);
    // The plan length is sqrt(200), about 14.14, and the length in space is sqrt(200 + 25) = 15.
    // The slope is taken against the plan length: 5 / 14.14, about 0.354.
    EXPECT_NEAR(m.m_sums[XEntityMesures::kLongueur], std::sqrt(200), 1e-12);
    EXPECT_NEAR(m.m_sums[XEntityMesures::kLongueurSp], 15, 1e-12);
    EXPECT_EQ(m.m_sums[XEntityMesures::kNombre], 1);
    EXPECT_EQ(m.m_sums[XEntityMesures::kVertexCount], 2);
    EXPECT_NEAR(m.m_sums[XEntityMesures::kPente], 5 / std::sqrt(200), 1e-12);
    EXPECT_EQ(m.m_zMin, 0);
    EXPECT_EQ(m.m_zMax, 5);
    std::vector<std::array<double, 3>> snaps;
    // The points come in the order start, middle, end, and the middle also has its height halved
    // between the ends.
    EXPECT_EQ(line->GetSnapPoints(snaps), 3);
    EXPECT_EQ(snaps[1], (std::array<double, 3>{5, 5, 2.5}));
}

TEST(XPoint, ExtentsCloneAndRecord) {
    FakeDocument doc;
    XPoint point(XEntityExtents{10, 20, 10, 20, 5, 5});
    point.UpdateExtents();
    // A point has no size, so its box grows by 0.0005 on the upper side of each axis. The lower
    // side stays exact.
    EXPECT_DOUBLE_EQ(point.m_extents.xmax, 10.0005);
    EXPECT_DOUBLE_EQ(point.m_extents.ymax, 20.0005);
    EXPECT_DOUBLE_EQ(point.m_extents.zmin, 5);
    EXPECT_DOUBLE_EQ(point.m_extents.zmax, 5.0005);
    const double rect[4] = {10, 20, 11, 21}, away[4] = {10.1, 20, 11, 21};
    // The rectangle only touches the point at its corner, which counts. The other one starts at
    // 10.1, beyond the widened box that ends at 10.0005.
    EXPECT_TRUE(point.IntersectsRect(rect));
    EXPECT_FALSE(point.IntersectsRect(away));

    XPoint d;
    platform::Archive out;
    d.Serialize(out);
    platform::Archive in(out.Bytes());
    in.SetDocument(&doc);
    XPoint r(XEntityExtents{1, 1, 1, 1, 1, 1});
    // Preset like the coordinates, so that a field the reader skipped would show up below.
    r.m_dSpare = 4;
    r.Serialize(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(r.m_x, 0);
    EXPECT_EQ(r.m_z, 0);
    EXPECT_EQ(r.m_dSpare, 0);
    EXPECT_EQ(r.m_nKind, 3);
}

TEST(XPoint, HitListKeepsTheNearestCandidates) {
    XPlanView view(0, 0, 0.01, 100, 100);
    view.UseHitList(true);
    XHitList& list = *view.GetHitList();
    std::vector<std::unique_ptr<XPoint>> points;
    double hit[3];
    for (int i = 0; i < 10; ++i) {
        // The points lie at distances 0.01 to 0.10 from the pick. The box is not ordered, since
        // the point takes its place from the first two values.
        points.push_back(std::make_unique<XPoint>(XEntityExtents{0.01 * (i + 1), 0, 0, 0, 0, 0}));
        const double pick[3] = {0, 0, 0};
        EXPECT_EQ(points.back()->HitTest(pick, hit, 1, 0, &view), -2);
    }
    ASSERT_EQ(list.Candidates().size(), 10u);
    const double pick[3] = {0, 0, 0};
    XPoint farther(XEntityExtents{0.5, 0, 0, 0, 0, 0});
    // Ten candidates fill the list. From then on a newcomer gets in only by being nearer than the
    // worst entry, which it replaces.
    farther.HitTest(pick, hit, 1, 0, &view);
    XPoint nearer(XEntityExtents{0.005, 0, 0, 0, 0, 0});
    nearer.HitTest(pick, hit, 1, 0, &view);
    double largest = 0;
    for (const auto& c : list.Candidates())
        largest = std::max(largest, c.distance);
    EXPECT_NEAR(largest, 0.09, 1e-12); // 0.10 gave way to 0.005; 0.5 never got in
    XPoint outside(XEntityExtents{3, 0, 0, 0, 0, 0});
    EXPECT_EQ(outside.HitTest(pick, hit, 1, 0, &view), 0);
}

TEST(XEntityPick, ArcsCirclesAndReadOuts) {
    const double centre[3] = {0, 0, 5}, eye[3] = {0, 0, 1};
    double nearest[3];
    // The first pick is 0.05 outside the radius of 10. The second lies on the circle at minus a
    // quarter turn, outside the arc from 0 to half a turn, and the third misses the radius by 1.
    const double onArc[3] = {0, 10.05, 0}, belowArc[3] = {0, -10, 0}, inside[3] = {0, 9, 0};
    EXPECT_TRUE(XEntity::PickArc(onArc, centre, 10, 0, M_PI, eye, nearest, 0.1));
    EXPECT_NEAR(nearest[1], 10, 1e-12);
    // The height of the nearest point comes from the centre, not from the pick.
    EXPECT_EQ(nearest[2], 5);
    EXPECT_FALSE(
        XEntity::PickArc(belowArc, centre, 10, 0, M_PI, eye, nearest, 0.1)); // on the circle, off the arc
    EXPECT_TRUE(XEntity::PickCircle(belowArc, centre, 10, eye, nearest, 0.1));
    EXPECT_FALSE(XEntity::PickCircle(inside, centre, 10, eye, nearest, 0.1));

    XPlanView view(0, 0, 0.01, 100, 100);
    view.UseHitList(true);
    // The recording variants test in the same way and also add a candidate to the view's hit list,
    // with type 2 for an arc and 5 for a circle.
    EXPECT_TRUE(XEntity::PickArcRecord(onArc, centre, 10, 0, M_PI, &view, nearest, 0.1));
    EXPECT_TRUE(XEntity::PickCircleRecord(belowArc, centre, 10, &view, nearest, 0.1));
    ASSERT_EQ(view.GetHitList()->Candidates().size(), 2u);
    EXPECT_EQ(view.GetHitList()->Candidates()[0].type, 2);
    EXPECT_EQ(view.GetHitList()->Candidates()[1].type, 5);

    std::unique_ptr<XLine> line(Line(0, 0, 10, 4, 0, 30));
    double p[3] = {2, 0, 0};
    // Only the height of p is filled in. At x = 2 of 4 it is halfway from 10 to 30.
    ASSERT_TRUE(XEntity::InterpolateZAt(*line, p));
    EXPECT_NEAR(p[2], 20, 1e-12);
    // The radius starts at -1 so that the 0 checked below must have been written by the call, as
    // the mark of a straight segment.
    double a[3], b[3], radius = -1;
    ASSERT_TRUE(XEntity::GetPickedSegment(*line, p, a, b, radius));
    EXPECT_EQ(b[0], 4);
    EXPECT_EQ(radius, 0);
    XPoint point;
    // A point has no length to interpolate along, so the call fails.
    EXPECT_FALSE(XEntity::InterpolateZAt(point, p));
    // The height 0.025 divided by the view's 0.01 per pixel is 2.5, which becomes 3.
    EXPECT_EQ(XEntity::TextHeightInPixels(view, 0.025), 3); // 2.5 pixels go up
}

TEST(XEntityPick, OpenEndsAndChainsOfSegments) {
    auto seg = [](double x1, double y1, double x2, double y2) {
        XSegment s;
        s.start[0] = x1, s.start[1] = y1, s.end[0] = x2, s.end[1] = y2;
        return s;
    };
    // A closed triangle, then an open chain whose last segment runs backwards.
    std::vector<XSegment> closed{seg(0, 0, 1, 0), seg(1, 0, 1, 1), seg(1, 1, 0, 0)};
    int which = 0;
    // Each end of the triangle meets another one, so there is no open end and the result is null.
    EXPECT_EQ(XEntity::FindOpenSegmentEnd(closed, which), nullptr);
    std::vector<XSegment> open{seg(5, 5, 6, 5), seg(0, 0, 1, 0), seg(1, 0, 2, 0), seg(3, 0, 2, 0.000001)};
    const XSegment* first = XEntity::FindOpenSegmentEnd(open, which);
    // The first segment stands alone with both ends free. Its start is tried first, so the end
    // number is 1.
    EXPECT_EQ(first, &open[0]);
    EXPECT_EQ(which, 1);
    std::vector<XSegment> tail{seg(1, 0, 2, 0), seg(0, 0, 1, 0)};
    // The start of this segment meets the end of the other one, which leaves its end (2, 0) open
    // and gives the number 2.
    EXPECT_EQ(XEntity::FindOpenSegmentEnd(tail, which), &tail[0]);
    EXPECT_EQ(which, 2);
    // The search spreads to both sides of the given segment and returns the indices in ascending
    // order, itself included. Direction does not matter, and the gap of 0.000001 before the last
    // segment is still taken as a joint.
    EXPECT_EQ(XEntity::CollectConnectedSegments(open, 2), (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(XEntity::CollectConnectedSegments(open, 0), (std::vector<std::size_t>{0}));
    // In a closed ring each segment is collected once, so the walk ends at three and does not go
    // round again.
    EXPECT_EQ(XEntity::CollectConnectedSegments(closed, 1).size(), 3u);
}
