/*
 * Exercises polylines end to end: arcs given by a centre, chord copies, JSON text, conversion from
 * other entities, archive records, picking and the moving of one vertex. The tests in the fixture
 * get their polylines from the installed XPolylineMaker, either directly through Make or through
 * an entity's MakePolyline, and cast the result to XPolyline. Bulges are written straight into the
 * vertices, so UpdateExtents follows wherever radii, centres or bounds are read afterwards. The
 * maker is state shared by the whole process, which is why the fixture saves it and puts it back.
 */
#include "entities/XArc.h"
#include "entities/XChaise.h"
#include "entities/XCircle.h"
#include "entities/XLine.h"
#include "platform/archive/Archive.h"
#include "platform/drawing/DbPolyline.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/entities/EntityFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace platform::drawing;
using kst::test::FakeDocument;

namespace {

// The maker installed for the length of a test, and a document that
// exchanges JSON and mirrors into a DWG database.
class Polyline : public ::testing::Test {
protected:
    void SetUp() override {
        // The maker in force has to be read before InstallPolylineMaker replaces it, or TearDown
        // would have nothing to restore.
        m_previous = XPolylineMaker::Get();
        InstallPolylineMaker();
        doc.json = true;
    }
    // Runs after a failed ASSERT too, so a test may set the maker to null and leave it so.
    void TearDown() override { XPolylineMaker::Set(m_previous); }

    FakeDocument doc{true};
    XPolylineMaker* m_previous = nullptr;
};

struct Point {
    double x, y;
};

// Finds each "X": key and scans the number after it and the "Y" that follows. The newline in the
// format matches any run of white space, so the indentation of the JSON does not matter. The
// points come back in the order of the text, which the tests use to tell the sense of the arc.
std::vector<Point> JsonVertices(const std::string& text) {
    std::vector<Point> points;
    // Searching on from at + 1 steps past the key just found; from at itself the loop would find
    // it again for ever.
    for (std::size_t at = text.find("\"X\":"); at != std::string::npos; at = text.find("\"X\":", at + 1)) {
        // Zeroed first, so a pair that does not scan gives (0, 0) rather than stray values, and
        // the checks on distance or position then fail.
        Point p{};
        std::sscanf(text.c_str() + at, "\"X\":%lf,\n\"Y\":%lf", &p.x, &p.y);
        points.push_back(p);
    }
    return points;
}

// Builds an arc from a radius and two angles in radians, counter-clockwise from s to e. The fields
// are set directly, so the extents are worked out after them.
std::unique_ptr<XArc> Arc(double r, double s, double e) {
    auto arc = std::make_unique<XArc>();
    arc->m_radius = r, arc->m_startAngle = s, arc->m_endAngle = e;
    arc->UpdateExtents();
    return arc;
}

} // namespace

// A bulge is the tangent of a quarter of the swept angle, positive counter-clockwise. Sense 0
// takes the shorter way round: from (1, 0) to (0, -1) that is 90 degrees clockwise, so -tan(pi/8),
// about -0.414. Sense 1 forces the counter-clockwise way, 270 degrees, so tan(3 pi/8), about
// 2.414; sense -1 forces the clockwise one. A half turn with sense 0 has no shorter way and comes
// out as +1.
TEST(XVertex, ArcsFromTheirCentre) {
    struct Case {
        double end[3];
        int sense;
        double bulge;
    } cases[] = {{{-1, 0, 0}, 0, 1.0},
                 {{0, -1, 0}, 0, -std::tan(M_PI / 8)},
                 {{0, -1, 0}, 1, std::tan(3 * M_PI / 8)},
                 {{0, 1, 0}, -1, -std::tan(3 * M_PI / 8)}};
    for (const Case& c : cases) {
        XVertex v(1, 0, 2);
        const double start[3] = {1, 0, 2};
        XVertex::SetArcFromCentre(v, 0, 0, -1, start, c.end, c.sense);
        EXPECT_NEAR(v.m_bulge, c.bulge, 1e-12) << c.end[0] << "," << c.end[1] << " sense " << c.sense;
        EXPECT_EQ(v.m_radius, 1);
        // The centre takes the height 2 of the start point.
        EXPECT_EQ(v.m_arcCentre[2], 2);
    }
}

TEST_F(Polyline, ChordCopiesFollowTheArcsAndGiveUpOnTooManyChords) {
    // The last argument of Make says whether the polyline is closed.
    auto made = XPolylineMaker::Get()->Make(XEntityExtents{}, {}, false);
    auto& polyline = static_cast<XPolyline&>(*made);
    XPolyline::AddVertex(polyline, std::make_unique<XVertex>(10, 0, 0));
    XPolyline::AddVertex(polyline, std::make_unique<XVertex>(-10, 0, 4));
    polyline.VertexAt(0)->m_bulge = 1; // half a turn counter-clockwise, through (0, 10)
    polyline.UpdateExtents();
    polyline.VertexAt(0)->m_name = "P";
    // The second argument is the greatest distance allowed between a chord and its arc.
    auto copy = XPolyline::CloneWithArcsAsSegments(polyline, 0.01);
    ASSERT_NE(copy, nullptr);
    const auto& list = copy->GetVertexList();
    const std::vector<const XVertex*> v = [&] {
        std::vector<const XVertex*> out;
        for (const auto& p : list)
            out.push_back(p.get());
        return out;
    }();
    // With radius 10 and a sagitta of 0.01 a chord may span 2 acos(1 - 0.001), about 0.0895
    // radians. A half turn holds 35.1 of these, so 36 chords are needed, and 36 chords have 37
    // vertices.
    ASSERT_EQ(v.size(), 37u); // 35 points between the ends
    for (const auto* p : v)
        EXPECT_NEAR(std::hypot(p->m_x, p->m_y), 10, 1e-9);
    // Vertex 18 of 0 to 36 lies about halfway: near the top of the arc, and near height 2 because
    // the height runs from 0 to 4 along the sweep.
    EXPECT_GT(v[18]->m_y, 9.9);
    EXPECT_NEAR(v[18]->m_z, 2, 0.2);
    // Compared exactly: the end must be the original vertex's position, not a point worked out by
    // sine and cosine.
    EXPECT_EQ(v.back()->m_x, -10);
    EXPECT_FALSE(v[0]->IsArc());
    EXPECT_NEAR(copy->GetExtents().ymax, 10, 0.01); // chords within the sagitta

    EXPECT_EQ(XPolyline::CloneWithArcsAsSegments(polyline, 0), nullptr);
    // At this sagitta a chord spans about 9e-7 radians, which would ask for some 3.5 million
    // chords.
    EXPECT_EQ(XPolyline::CloneWithArcsAsSegments(polyline, 1e-12), nullptr); // past 30000 chords
}

TEST_F(Polyline, ArcsAndCirclesTravelAsTheirChordPolylines) {
    XEntityDocument::SetCurrent(&doc);
    // Three quarters of a turn, from (2, 0) through north and west to (0, -2). Taken the wrong way
    // round it would be a single quarter that stays east of x = 0, which the two direction checks
    // below would catch.
    auto arc = Arc(2, 0, 3 * M_PI / 2);
    arc->m_pDoc = &doc;
    ASSERT_TRUE(arc->WriteJsonGeometry());
    EXPECT_NE(arc->GetJson().find("XPolyline"), std::string::npos);
    const auto points = JsonVertices(arc->GetJson());
    ASSERT_GT(points.size(), 10u);
    // The tolerance is wider than elsewhere because the coordinates have been through decimal
    // text.
    EXPECT_NEAR(points.front().x, 2, 1e-6);
    EXPECT_NEAR(points.front().y, 0, 1e-6);
    EXPECT_NEAR(points.back().x, 0, 1e-6);
    EXPECT_NEAR(points.back().y, -2, 1e-6);
    EXPECT_GT(points[1].y, 0); // counter-clockwise from the start
    bool crossedWest = false;
    for (const Point& p : points)
        crossedWest = crossedWest || p.x < -1.9;
    EXPECT_TRUE(crossedWest);

    std::unique_ptr<XCircle> circle(new XCircle(XEntityExtents{-3, -3, 3, 3, 0, 0}));
    circle->m_pDoc = &doc;
    ASSERT_TRUE(circle->WriteJsonGeometry());
    const auto around = JsonVertices(circle->GetJson());
    ASSERT_GT(around.size(), 20u);
    for (const Point& p : around)
        EXPECT_NEAR(std::hypot(p.x, p.y), 3, 1e-6);

    // Entities reach polylines through the maker alone, so without one the geometry cannot be
    // written; that counts as success with no text. The text of the earlier call must be cleared
    // too.
    XPolylineMaker::Set(nullptr); // no polyline library: an empty text, and true
    EXPECT_TRUE(circle->WriteJsonGeometry());
    EXPECT_TRUE(circle->GetJson().empty());
}

TEST_F(Polyline, AnArcBecomesAPolylineOfItsColourLineTypeAndScale) {
    // The document's list takes over the arc, hence the release.
    XArc* arc = doc.Add(Arc(2, 0, 3 * M_PI / 2).release());
    arc->SetColorIndex(3);
    arc->SetLinetype(doc.lineTypes[1].get());
    arc->SetScale(2.5);
    auto* polyline = static_cast<XPolyline*>(arc->MakePolyline());
    ASSERT_NE(polyline, nullptr);
    EXPECT_EQ(polyline->m_nKind, XPolyline::kKind);
    EXPECT_EQ(polyline->m_nColor, 3);
    EXPECT_EQ(polyline->m_pLineType, doc.lineTypes[1].get());
    EXPECT_EQ(polyline->GetLineTypeScale(), 2.5);
    EXPECT_EQ(polyline->m_pLayer, arc->m_pLayer);
    // The arc stays in the document beside the polyline made from it.
    EXPECT_EQ(doc.entities.size(), 2u);
    ASSERT_EQ(polyline->GetVertexList().size(), 2u);
    // The sweep of 270 degrees gives a bulge of tan(67.5 degrees), about 2.414, on the first
    // vertex, which starts the edge.
    EXPECT_NEAR(polyline->VertexAt(0)->m_bulge, std::tan(3 * M_PI / 8), 1e-12);
    // The same values must have reached the polyline's object in the drawing database.
    auto object = polyline->m_idDwg.Open<DbPolyline>();
    EXPECT_EQ(object->ColorIndex(), 3);
    EXPECT_EQ(object->LinetypeScale(), 2.5);
    ASSERT_EQ(object->NumVerts(), 2u);
    EXPECT_NEAR(object->Vertices()[0].bulge, std::tan(3 * M_PI / 8), 1e-12);
    // The vertices are (2, 0) and (0, -2), so a box of the vertices alone would stop at x = 0.
    EXPECT_NEAR(polyline->GetExtents().xmin, -2, 1e-9); // the arc's west
}

TEST_F(Polyline, RecordRoundTrips) {
    auto made = XPolylineMaker::Get()->Make(XEntityExtents{}, {}, true);
    auto& polyline = static_cast<XPolyline&>(*made);
    XPolyline::AddVertex(polyline, std::make_unique<XVertex>(1, 2, 3));
    XPolyline::AddVertex(polyline, std::make_unique<XVertex>(4, 5, 6));
    // The polyline is closed, so the bulge on its last vertex shapes the closing edge.
    polyline.VertexAt(1)->m_bulge = 0.5;
    platform::Archive out;
    out.WriteObject(&polyline);
    platform::Archive in(out.Bytes());
    // The document is given before the object is read, so that it is at hand while the record is
    // rebuilt.
    in.SetDocument(&doc);
    auto back = in.ReadObject<XPolyline>();
    // Nothing left over means that reading consumed exactly what writing produced; a field added
    // on one side alone would show here.
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_TRUE(back->IsClosed());
    ASSERT_EQ(back->GetVertexList().size(), 2u);
    EXPECT_EQ(back->GetVertexCount(), 3); // the arc vertex has two grips
    EXPECT_EQ(back->VertexAt(1)->m_bulge, 0.5);
    // The owner must be the polyline just read, not the one that was written.
    EXPECT_EQ(back->VertexAt(1)->m_pOwner, back.get());
    // GetVertex counts from 1 while VertexAt counts from 0, so this is the second vertex.
    EXPECT_EQ(back->GetVertex(2)[2], 6);
}

TEST_F(Polyline, PicksFindTheEdgesNotTheBox) {
    auto made = XPolylineMaker::Get()->Make(XEntityExtents{}, {}, false);
    auto& polyline = static_cast<XPolyline&>(*made);
    XPolyline::AddVertex(polyline, std::make_unique<XVertex>(0, 0, 0));
    XPolyline::AddVertex(polyline, std::make_unique<XVertex>(10, 0, 0));
    XPolyline::AddVertex(polyline, std::make_unique<XVertex>(10, 10, 0));
    polyline.VertexAt(1)->m_bulge = 1; // a half turn counter-clockwise, out to x = 15
    polyline.UpdateExtents();
    EXPECT_NEAR(polyline.GetExtents().xmax, 15, 1e-9);
    double result[3];
    // The arc has its centre at (10, 5) and radius 5. The point (5, 5) lies well within the
    // extents but 5 away from the nearest edge, far beyond the tolerance of 0.1.
    const double onArc[3] = {15, 5, 0}, onSegment[3] = {5, 0.01, 0}, inside[3] = {5, 5, 0};
    // An edge hit returns -2 and puts the point found in result; a miss returns 0.
    EXPECT_EQ(polyline.HitTest(onArc, result, 0.1, 0, nullptr), -2);
    EXPECT_NEAR(result[0], 15, 1e-9);
    EXPECT_EQ(polyline.HitTest(onSegment, result, 0.1, 0, nullptr), -2);
    EXPECT_EQ(polyline.HitTest(inside, result, 0.1, 0, nullptr), 0);
}

TEST_F(Polyline, ABatterBoardBecomesATwoVertexPolylineOnItsLayerAndNothingMore) {
    auto* board = doc.Add(new XChaise(XEntityExtents{0, 0, 10, 5, 0, 0}));
    board->m_start[2] = 2, board->m_end[2] = 3;
    board->SetColorIndex(4);
    board->StoreLineTypeScale(3);
    auto* polyline = static_cast<XPolyline*>(board->MakePolyline());
    ASSERT_NE(polyline, nullptr);
    ASSERT_EQ(polyline->GetVertexCount(), 2);
    EXPECT_EQ(polyline->GetVertex(1)[2], 2);
    EXPECT_EQ(polyline->GetVertex(2)[0], 10);
    EXPECT_EQ(polyline->GetVertex(2)[2], 3);
    EXPECT_EQ(polyline->m_pLayer, board->m_pLayer);
    // Unlike an arc or a line, the board passes on neither its colour 4 nor its scale 3: the new
    // polyline keeps -1 and 1.
    EXPECT_EQ(polyline->m_nColor, -1);
    EXPECT_EQ(polyline->GetLineTypeScale(), 1);
    EXPECT_EQ(doc.entities.size(), 2u);
}

TEST_F(Polyline, ALineBecomesATwoVertexPolyline) {
    XLine* line = doc.Add(new XLine(XEntityExtents{0, 0, 10, 5, 3, 2}, 0));
    line->SetColorIndex(4);
    auto* polyline = static_cast<XPolyline*>(line->MakePolyline());
    ASSERT_NE(polyline, nullptr);
    ASSERT_EQ(polyline->GetVertexCount(), 2);
    // The line's first end takes its height from the sixth number of the extents, 2, not from the
    // fifth.
    EXPECT_EQ(polyline->GetVertex(1)[2], 2);
    EXPECT_EQ(polyline->GetVertex(2)[0], 10);
    EXPECT_FALSE(polyline->VertexAt(0)->IsArc());
    EXPECT_EQ(polyline->m_nColor, 4);
    EXPECT_EQ(doc.entities.size(), 2u); // the line stays
}

namespace {

// A vertex moved alone: the arcs it bounds stay arcs through its new place,
// the closing edge of a closed polyline included, and no other edge changes.
TEST_F(Polyline, MovedVertexCarriesTheArcsItBounds) {
    auto made = XPolylineMaker::Get()->Make(XEntityExtents{}, {}, false);
    auto& polyline = static_cast<XPolyline&>(*made);
    XPolyline::AddVertex(polyline, std::make_unique<XVertex>(0, 0, 0));
    XPolyline::AddVertex(polyline, std::make_unique<XVertex>(10, 0, 0));
    XPolyline::AddVertex(polyline, std::make_unique<XVertex>(20, 0, 0));
    XPolyline::AddVertex(polyline, std::make_unique<XVertex>(20, 10, 0));
    polyline.SetClosed(true);
    polyline.VertexAt(1)->m_bulge = 1;  // a half turn from (10, 0) to (20, 0)
    polyline.VertexAt(3)->m_bulge = -1; // the closing edge, a half turn back to (0, 0)
    polyline.UpdateExtents();
    XVertex& straightStart = *polyline.VertexAt(2);

    // The edge from vertex 1 now spans (10, 0) to (21, 0). The bulge of 1 is kept and the rest
    // follows from it: a half circle of radius 11 / 2 = 5.5 about (15.5, 0).
    polyline.VertexAt(2)->MoveTo(21, 0, 3);
    XVertex& arc = *polyline.VertexAt(1);
    EXPECT_EQ(arc.m_bulge, 1);
    EXPECT_NEAR(arc.m_radius, 5.5, 1e-9);
    EXPECT_NEAR(arc.m_arcCentre[0], 15.5, 1e-9);
    EXPECT_NEAR(arc.m_arcCentre[1], 0, 1e-9);
    // The moved vertex also starts a straight edge, whose own extents must follow it to height 3
    // and x = 21.
    EXPECT_NEAR(straightStart.GetExtents().zmax, 3, 1e-9);
    EXPECT_NEAR(straightStart.GetExtents().xmax, 21, 1e-9);

    // The first vertex ends the closing arc.
    XVertex& closing = *polyline.VertexAt(3);
    const double before[3] = {polyline.VertexAt(1)->m_arcCentre[0], polyline.VertexAt(1)->m_radius,
                              polyline.VertexAt(1)->m_bulge};
    polyline.VertexAt(0)->MoveTo(0, -2, 0);
    EXPECT_EQ(closing.m_bulge, -1);
    // The closing chord runs from (20, 10) to (0, -2), so it measures 20 by 12. For a half turn
    // the radius is half its length and the centre its midpoint, (10, 4).
    EXPECT_NEAR(closing.m_radius, std::hypot(20, 12) / 2, 1e-9);
    EXPECT_NEAR(closing.m_arcCentre[0], 10, 1e-9);
    EXPECT_NEAR(closing.m_arcCentre[1], 4, 1e-9);
    // Exact comparison: vertex 0 bounds edges 3 and 0, so the arc on edge 1 must keep its values
    // to the last bit.
    EXPECT_EQ(polyline.VertexAt(1)->m_arcCentre[0], before[0]);
    EXPECT_EQ(polyline.VertexAt(1)->m_radius, before[1]);
    EXPECT_EQ(polyline.VertexAt(1)->m_bulge, before[2]);

    // A vertex of no polyline only moves.
    XVertex alone(1, 2, 3);
    alone.m_bulge = 1;
    alone.MoveTo(4, 5, 6);
    EXPECT_EQ(alone.m_x, 4);
    EXPECT_EQ(alone.m_bulge, 1);
    // A radius needs a chord, and a lone vertex has no next vertex to give one.
    EXPECT_EQ(alone.m_radius, 0);
}

} // namespace
