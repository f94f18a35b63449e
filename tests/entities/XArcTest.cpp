/*
 * Checks the geometry of arcs and circles, their archive records and their DWG objects. Most
 * geometry tests use detached entities built by the small helpers; those on offsets and DWG
 * objects add them to a document, which creates the drawing object when there is a database.
 * Drawing is observed through a device that collects points, and prompts through a document with a
 * scripted answer. Block placement comes from a shared current transform, not from an argument, so
 * it must be set before the entity is drawn, picked or cut into chords.
 */
#include "entities/XArc.h"
#include "BlockFixture.h"
#include "entities/InsertTransform.h"
#include "entities/XCircle.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityMesures.h"
#include "entities/XInsert.h"
#include "entities/XInsertPlacement.h"
#include "entities/XLine.h"
#include "entities/XPlanView.h"
#include "geodesy/XCoord.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/DbEllipse.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/SymbolTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace platform::drawing;
using kst::test::BlockDocument;
using kst::test::FakeDocument;

namespace {

constexpr double kPi = M_PI;

// The caller owns the arc, which belongs to no document yet. Angles are in radians and are passed
// on as given, so the end may be smaller than the start.
std::unique_ptr<XArc> Arc(double cx, double cy, double r, double s, double e) {
    auto arc = std::make_unique<XArc>();
    arc->m_center[0] = cx, arc->m_center[1] = cy, arc->m_radius = r;
    arc->m_startAngle = s, arc->m_endAngle = e;
    arc->UpdateExtents();
    return arc;
}

XCircle* Circle(double cx, double cy, double r, double z = 0) {
    return new XCircle(XEntityExtents{cx - r, cy - r, cx + r, cy + r, z, z});
}

// Points the entity draws, as device pixels.
struct PointsDevice : XDeviceContext {
    bool IsPrinting() const override { return false; }
    XPen SelectPen(const XPen& p) override { return p; }
    void SetTextColor(std::uint32_t) override {}
    void DrawLine(XDevicePoint a, XDevicePoint b) override { points.insert(points.end(), {a, b}); }
    void DrawPolyline(const std::vector<XDevicePoint>& p) override {
        points.insert(points.end(), p.begin(), p.end());
        outlines.push_back(p);
    }
    void FillRect(const XDeviceRect&, std::uint32_t) override {}
    void FrameRect(const XDeviceRect&) override {}
    void DrawText(int, int, const std::string&, int) override {}
    int TextWidth(const std::string&) const override { return 0; }
    XDeviceRect Box() const {
        // The box starts inside out so that the first point sets all four sides. With no points it
        // stays that way, and its width comes out negative.
        XDeviceRect b{100000, 100000, -100000, -100000};
        for (const auto& p : points) {
            b.left = std::min(b.left, p.x), b.right = std::max(b.right, p.x);
            b.top = std::min(b.top, p.y), b.bottom = std::max(b.bottom, p.y);
        }
        return b;
    }
    std::vector<XDevicePoint> points;
    std::vector<std::vector<XDevicePoint>> outlines;
};

// A document whose number prompt answers Cancel, or a value.
struct PromptDocument : FakeDocument {
    using FakeDocument::FakeDocument;
    // The value passed in is the proposed default, and it is recorded before the answer is chosen.
    // On Cancel it stays as it was.
    bool SaisieGenerique(const std::string& prompt, double& value) override {
        lastPrompt = prompt;
        proposal = value;
        if (cancel) return false;
        value = answer;
        return true;
    }
    bool cancel = false;
    double answer = 0, proposal = 0;
    std::string lastPrompt;
};

} // namespace

TEST(XArc, ThreePointArcsRunCounterClockwise) {
    const double a[2] = {0, 0}, b[2] = {1, 1}, c[2] = {2, 0};
    // Around the centre (1, 0) the points lie at pi, pi / 2 and 0. Counter-clockwise from pi to 0
    // runs through the lower half and misses (1, 1), hence the swap to 0 and pi.
    XArc arc(a, b, c);
    EXPECT_NEAR(arc.m_center[0], 1, 1e-12);
    EXPECT_NEAR(arc.m_center[1], 0, 1e-12);
    EXPECT_NEAR(arc.m_radius, 1, 1e-12);
    // (1, 1) is not on the counter-clockwise arc from (0, 0) to (2, 0): swapped.
    EXPECT_NEAR(arc.m_startAngle, 0, 1e-12);
    EXPECT_NEAR(arc.m_endAngle, kPi, 1e-12);
    // The top of the box comes from the quadrant point (1, 1), since both ends lie at y = 0.
    EXPECT_NEAR(arc.GetExtents().ymax, 1, 1e-12);
    EXPECT_FALSE(IsValidThreePointArc(a, b, c));
    EXPECT_TRUE(IsValidThreePointArc(c, b, a));

    const double d[2] = {2, 2};
    // Three points on one line have no circle through them. The constructor reports this by
    // leaving an arc with zero radius, centre and angles.
    XArc empty(a, b, d);
    EXPECT_EQ(empty.m_radius, 0);
    EXPECT_EQ(empty.m_center[0], 0);
    EXPECT_EQ(empty.m_startAngle, 0);
    EXPECT_EQ(empty.GetExtents().xmax, 0);
    EXPECT_FALSE(IsValidThreePointArc(a, b, d));
}

TEST(XArc, SweepRaisesTheEndAngleAndEqualAnglesAreEmptyButDrawAFullTurn) {
    auto arc = Arc(0, 0, 1, 5.0, 1.0);
    // 1.0 - 5.0 is negative, so a full turn is added. The raised end is stored in the arc, and the
    // length is the radius times this sweep.
    EXPECT_NEAR(arc->GetSweep(), 2 * kPi - 4.0, 1e-12);
    EXPECT_NEAR(arc->m_endAngle, 1.0 + 2 * kPi, 1e-12);
    EXPECT_NEAR(arc->GetLength(), 2 * kPi - 4.0, 1e-12);

    auto empty = Arc(0, 0, 10, 0.3, 0.3);
    EXPECT_EQ(empty->GetSweep(), 0);
    EXPECT_EQ(empty->GetLength(), 0);
    // No quadrant widening: the box is the one point.
    EXPECT_EQ(empty->GetExtents().xmin, empty->GetExtents().xmax);
    XPlanView view(-20, -20, 0.1, 400, 400);
    PointsDevice dc;
    empty->Draw(dc, view, false);
    const XDeviceRect box = dc.Box();
    EXPECT_NEAR(box.right - box.left, 200, 2); // 20 m across at 0.1 m a pixel
    EXPECT_NEAR(box.bottom - box.top, 200, 2);
}

TEST(XArc, ChordVerticesHandlesAndSnapPoints) {
    std::vector<XCoord> list;
    std::unique_ptr<XCircle> circle(Circle(0, 0, 10));
    circle->GetVertices(list);
    EXPECT_EQ(list.size(), 41u);
    list.clear();
    Arc(0, 0, 10, 0, kPi / 2)->GetVertices(list);
    ASSERT_EQ(list.size(), 12u); // 11 chords' starts and the end
    EXPECT_NEAR(list.back().x, 0, 1e-9);
    EXPECT_NEAR(list.back().y, 10, 1e-9);
    // Clearing between calls makes each count that of one call alone.
    list.clear();
    Arc(0, 0, 0.02, 0, 1)->GetVertices(list); // no larger than the chord distance
    EXPECT_TRUE(list.empty());

    std::unique_ptr<XCircle> dot(Circle(3, 4, 0));
    std::vector<std::array<double, 3>> snaps;
    // The return value is not the number of points: a circle of radius 0 returns 5 but puts a
    // single point in the list.
    EXPECT_EQ(dot->GetSnapPoints(snaps), 5);
    EXPECT_EQ(snaps.size(), 1u);

    auto arc = Arc(0, 0, 2, 0, kPi);
    EXPECT_EQ(arc->GetVertexCount(), 3);
    // Vertex 2 of the half circle is its middle, (0, 2). Index 7 lies beyond the count of 3 and
    // still gives a point, the arc's end at (-2, 0).
    EXPECT_NEAR(arc->GetVertex(2)[1], 2, 1e-12);
    EXPECT_NEAR(arc->GetVertex(7)[0], -2, 1e-12);
    EXPECT_EQ(circle->GetVertex(4)[1], -10);
    EXPECT_EQ(circle->GetVertex(9)[0], 0);
}

TEST(XArc, OffsetsAskAndCancelMakesNoCopy) {
    PromptDocument doc;
    XCircle* circle = doc.Add(Circle(0, 0, 5));
    const double far[2] = {8, 0};
    // A distance of -5 would shrink the radius of 5 to 0, so there is no circle to make and null
    // comes back.
    EXPECT_EQ(circle->Offset(far, -5), nullptr);
    // A distance of 0 means an offset through the given point, which lies 8 from the centre.
    auto* through = static_cast<XCircle*>(circle->Offset(far, 0));
    ASSERT_NE(through, nullptr);
    EXPECT_EQ(through->m_radius, 8);
    EXPECT_EQ(through->m_pLayer, circle->m_pLayer);
    // The offset is a new entity of the document, next to its source, and takes the source's
    // layer.
    EXPECT_EQ(doc.entities.size(), 2u);

    doc.cancel = true;
    EXPECT_EQ(circle->Offset(far, 0, true), nullptr);
    EXPECT_EQ(doc.lastPrompt, "Décalage en m");
    // The proposal is 8 - 5 = 3, the gap between the circle and the point.
    EXPECT_EQ(doc.proposal, 3); // from the circle to the point
    EXPECT_EQ(doc.entities.size(), 2u);

    doc.cancel = false;
    doc.answer = 1.5;
    XArc* arc = doc.Add(Arc(0, 0, 5, 0, 1).release());
    auto* wider = static_cast<XArc*>(arc->Offset(far, 2, true));
    ASSERT_NE(wider, nullptr);
    // The typed answer replaces the 2 passed in: 5 + 1.5 = 6.5. The angles are kept.
    EXPECT_EQ(wider->m_radius, 6.5);
    EXPECT_EQ(wider->m_endAngle, 1);
}

TEST(XArc, InABlockTheInsertTransformPlacesDrawingPickingAndRectangles) {
    InsertTransformScope scope;
    BlockDocument doc;
    XBlock* block = doc.NewBlock("B");
    std::unique_ptr<XCircle> circle(Circle(1, 0, 1));
    circle->SetOwnerBlock(block);
    // This transform applies because the circle has an owner block. Its centre (1, 0) is scaled to
    // (3, 0), turned a quarter to (0, 3), then moved to (10, 13); another order would put it
    // elsewhere.
    InsertTransform& t = InsertTransform::Current();
    t.scaleX = t.scaleY = 3;
    t.rotation = kPi / 2;
    t.translation[0] = 10, t.translation[1] = 10;
    // The placed centre is (10, 13) and the radius 3.
    XPlanView view(0, 0, 0.1, 400, 400);
    PointsDevice dc;
    circle->Draw(dc, view, true);
    const XDeviceRect box = dc.Box();
    // The circle spans x from 7 to 13, which is 70 to 130 pixels at 0.1 a pixel. The margin allows
    // for rounding and for chords that fall short of the curve.
    EXPECT_NEAR(box.left, 70, 1.5);
    EXPECT_NEAR(box.right, 130, 1.5);

    double result[3];
    // The first point is the placed centre plus the radius of 3. The second lies on the circle as
    // stored in the block, and must miss once the block is placed.
    const double onCircle[3] = {13, 13, 0}, atOldPlace[3] = {2, 0, 0};
    EXPECT_EQ(circle->HitTest(onCircle, result, 0.05, 0, nullptr), -2);
    EXPECT_NEAR(result[0], 13, 1e-9);
    EXPECT_EQ(circle->HitTest(atOldPlace, result, 0.05, 0, nullptr), 0);
    // The corners of the first rectangle are about 1.41 from the centre, well within the radius of
    // 3, so it never reaches the curve. The second straddles the curve at x = 13.
    const double inside[4] = {9, 12, 11, 14}, across[4] = {12.5, 12, 14, 14};
    EXPECT_FALSE(circle->IntersectsRect(inside));
    EXPECT_TRUE(circle->IntersectsRect(across));

    auto arc = Arc(1, 0, 1, 0, kPi / 2);
    arc->SetOwnerBlock(block);
    std::vector<XCoord> list;
    // The sign matters for the chord count: a radius of 1 * -3 taken with its sign would fall
    // below the chord distance, where the list stays empty.
    t.scaleX = -3; // a mirrored block still gives chords
    arc->GetVertices(list);
    EXPECT_GT(list.size(), 2u);
}

TEST(XArc, PlacementByAReferenceFixesANullScale) {
    auto arc = Arc(1, 0, 2, 0, kPi / 2);
    XInsertPlacement placement;
    placement.scale[0] = 0;
    placement.rotation = kPi / 2;
    placement.insertion[0] = 5;
    arc->TransformByInsert(placement);
    // The null scale is replaced by 1 in the caller's own placement, and so the radius stays 2.
    EXPECT_EQ(placement.scale[0], 1.0);
    EXPECT_EQ(arc->m_radius, 2);
    // The centre (1, 0) turns a quarter to (0, 1) and moves by 5 to (5, 1). The start angle gains
    // the same quarter turn.
    EXPECT_NEAR(arc->m_center[0], 5, 1e-12);
    EXPECT_NEAR(arc->m_center[1], 1, 1e-12);
    EXPECT_NEAR(arc->m_startAngle, kPi / 2, 1e-12);
}

TEST(XArc, RectanglesAndMeasures) {
    std::unique_ptr<XCircle> circle(Circle(0, 0, 10));
    const double inside[4] = {-1, -1, 1, 1}, around[4] = {-20, -20, 20, 20}, away[4] = {30, 30, 40, 40};
    // What counts is the curve and not the disc, so a rectangle wholly inside is no hit, while one
    // that encloses the circle is.
    EXPECT_FALSE(circle->IntersectsRect(inside));
    EXPECT_TRUE(circle->IntersectsRect(around));
    EXPECT_FALSE(circle->IntersectsRect(away));
    auto upper = Arc(0, 0, 10, 0, kPi);
    // Both rectangles straddle the full circle, at (0, -10) and (0, 10), but the upper half has a
    // curve only at the second.
    const double below[4] = {-1, -10.5, 1, -9.5}, above[4] = {-1, 9.5, 1, 10.5};
    EXPECT_FALSE(upper->IntersectsRect(below));
    EXPECT_TRUE(upper->IntersectsRect(above));

    XEntityMesures m;
    circle->AccumulateMeasures(m);
    upper->AccumulateMeasures(m);
    // The circle adds 20 pi and the half circle 10 pi, to the total length and to the curve length
    // alike. The area of 100 pi comes from the circle alone, as an open arc has none.
    EXPECT_NEAR(m.m_sums[XEntityMesures::kLongueur], 20 * kPi + 10 * kPi, 1e-9);
    EXPECT_NEAR(m.m_sums[XEntityMesures::kLongCourbe], 30 * kPi, 1e-9);
    EXPECT_NEAR(m.m_sums[XEntityMesures::kSurface], 100 * kPi, 1e-9);
    EXPECT_EQ(m.m_sums[XEntityMesures::kNombre], 2);
    EXPECT_EQ(m.m_sums[XEntityMesures::kVertexCount], 2);
}

TEST(XArc, RayMeetsACircleAheadOnly) {
    std::unique_ptr<XCircle> circle(Circle(0, 0, 5));
    // The values of 99 show whether a call wrote its results.
    double x = 99, y = 99, bearing = 0;
    // The ray starts at the first two arguments and runs along the third, here towards positive x.
    // It meets the circle at -5 and 5, and the nearer one is returned.
    ASSERT_TRUE(circle->GetNearestPoint(-10, 0, 0, &x, &y, &bearing, 0));
    EXPECT_NEAR(x, -5, 1e-9);
    EXPECT_NEAR(bearing, 3 * kPi / 2, 1e-9); // the tangent at (-5, 0): pi and a quarter turn
    EXPECT_TRUE(circle->GetNearestPoint(0, 0, 0, &x, &y, &bearing, 0));
    EXPECT_NEAR(x, 5, 1e-9);
    x = 99;
    // From (10, 0) the circle lies behind the ray, and at y = 10 the ray passes above the radius
    // of 5. Both leave x untouched.
    EXPECT_FALSE(circle->GetNearestPoint(10, 0, 0, &x, &y, &bearing, 0));
    EXPECT_FALSE(circle->GetNearestPoint(-10, 10, 0, &x, &y, &bearing, 0));
    EXPECT_EQ(x, 99);
}

TEST(XArc, RecordsRoundTripAndATruncatedOneFails) {
    FakeDocument doc;
    auto arc = Arc(1, 2, 3, 0.5, 4.5);
    arc->m_center[2] = 7;
    std::unique_ptr<XCircle> circle(Circle(4, 5, 6, 8));
    platform::Archive out;
    out.WriteObject(arc.get());
    out.WriteObject(circle.get());
    // Objects have to be read in the order they were written, and the document is set before the
    // first read. Nothing remaining means that both records were consumed whole.
    platform::Archive in(out.Bytes());
    in.SetDocument(&doc);
    auto arcBack = in.ReadObject<XArc>();
    auto circleBack = in.ReadObject<XCircle>();
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(arcBack->m_nKind, 2);
    EXPECT_EQ(arcBack->m_center[2], 7);
    EXPECT_EQ(arcBack->m_endAngle, 4.5);
    EXPECT_EQ(circleBack->m_radius, 6);
    EXPECT_EQ(circleBack->m_center[2], 8);

    const std::string bytes = out.Bytes();
    // The circle was written last, so the 12 missing bytes are its own: the arc before it still
    // reads, and the circle throws instead of coming back half filled.
    platform::Archive cut(bytes.substr(0, bytes.size() - 12));
    cut.SetDocument(&doc);
    cut.ReadObject<XArc>();
    EXPECT_THROW(cut.ReadObject<XCircle>(), platform::ArchiveError);
}

// In a 2D document the height lives in the entity alone. The drawing holds 0, and reading it back
// must not overwrite the 12.5.
TEST(XArcDwg, A2DDocumentWritesHeightZeroAndKeepsItsOwn) {
    FakeDocument doc(true);
    XCircle* circle = doc.Add(Circle(0, 0, 2, 12.5));
    {
        auto object = circle->m_idDwg.Open<DbCircle>();
        EXPECT_EQ(object->Center(), Point3d(0, 0, 0));
        EXPECT_EQ(object->Radius(), 2);
    }
    const double from[3] = {0, 0, 0}, to[3] = {1, 0, 0};
    circle->Move(from, to);
    EXPECT_EQ(circle->m_center[2], 12.5);
    {
        // The edit reaches the entity when the object closes at the brace, so the radius is
        // checked after it.
        auto object = circle->m_idDwg.Open<DbCircle>(OpenMode::ForWrite);
        EXPECT_EQ(object->Center(), Point3d(1, 0, 0));
        object->SetRadius(3); // a grip edit in the drawing comes back
    }
    EXPECT_EQ(circle->m_radius, 3);
    EXPECT_EQ(circle->m_center[2], 12.5);

    doc.flags = XEntityDocument::kFlag3D;
    XArc* arc = doc.Add(Arc(0, 0, 1, 5.0, 1.0).release());
    arc->m_center[2] = 4;
    // The height was set after the arc was added, so the drawing object needs an explicit update
    // to receive it.
    arc->UpdateDwgEntity();
    auto object = arc->m_idDwg.Open<DbArc>();
    EXPECT_EQ(object->Center().z(), 4);
    // The drawing keeps its angles in [0, 2 pi).
    EXPECT_NEAR(object->StartAngle(), 5.0, 1e-12);
    EXPECT_NEAR(object->EndAngle(), 1.0, 1e-12);
}

TEST(XArcDwg, ReadBackOfAnotherClassOrAnEllipse) {
    FakeDocument doc(true);
    ObjectId line, ellipse;
    {
        auto space = doc.db->ModelSpaceId().Open<BlockTableRecord>(OpenMode::ForWrite);
        line = space->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(1, 0, 0)));
        ellipse = space->AppendEntity(std::make_unique<DbEllipse>(Point3d(5, 5, 0), Vector3d(4, 0, 0), 0.5));
    }
    auto arc = Arc(1, 1, 2, 0, 1);
    arc->m_pDoc = &doc;
    arc->ReadDwg(line);
    // An object of the wrong class is ignored: the arc keeps its geometry and takes no id from the
    // line.
    EXPECT_EQ(arc->m_radius, 2);
    EXPECT_TRUE(arc->m_idDwg.IsNull());

    XCircle circle;
    circle.m_pDoc = &doc;
    circle.ReadDwg(ellipse);
    // The major semi-axis is 4 and the ratio 0.5 gives a minor one of 2, so the mean is 3. The
    // line read afterwards leaves it at 3.
    EXPECT_EQ(circle.m_radius, 3); // the mean of the semi-axes
    EXPECT_EQ(circle.m_center[0], 5);
    circle.ReadDwg(line);
    EXPECT_EQ(circle.m_radius, 3);
}

TEST(XArcDwg, AnEmptyArcHasNoMirrorAndACopyRewritesItsOwn) {
    FakeDocument doc(true);
    const double a[2] = {0, 0}, b[2] = {1, 1}, c[2] = {2, 2};
    XArc* empty = doc.Add(new XArc(a, b, c));
    // Points on one line give a radius of 0. The document still takes such an arc, but no drawing
    // object is made for it.
    EXPECT_TRUE(empty->m_idDwg.IsNull());
    XArc* arc = doc.Add(Arc(0, 0, 1, 0, 1).release());
    const double from[3] = {0, 0, 0}, to[3] = {10, 0, 0};
    auto* copy = static_cast<XArc*>(arc->Copy(from, to));
    ASSERT_NE(copy, nullptr);
    // The copy gets a drawing object of its own at x = 10, and the source's object stays at 0.
    EXPECT_EQ(copy->m_idDwg.Open<DbArc>()->Center().x(), 10);
    EXPECT_EQ(arc->m_idDwg.Open<DbArc>()->Center().x(), 0);
}
