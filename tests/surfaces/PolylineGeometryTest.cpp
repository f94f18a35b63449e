/*
 * Checks polyline geometry against values worked out by hand: vertex editing, lengths and areas,
 * point queries, clean-up, and the triangular faces a polyline can carry. The tests build small
 * outlines from rows of coordinates with an optional height and bulge, then read them back through
 * raw vertex pointers that stay owned by the polyline. An arc's bulge lives on the vertex where
 * the arc starts, so operations that insert or reverse vertices must rewrite it. The one
 * process-wide state touched is the message handler, which a scoped helper replaces and puts back.
 */
#include "entities/XSolid.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XJoinFaces.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/entities/EntityFixture.h"
#include "tests/surfaces/PolylineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using V = kst::test::PolylineRow;

std::unique_ptr<XPolyline> Make(std::initializer_list<V> list, bool closed = false) {
    return kst::test::MakePolyline(list, closed);
}

// Messages shown while the object lives, answered OK.
struct Messages {
    // The handler captures this, so the object must stay where it was built for as long as the
    // handler is installed.
    Messages() {
        previous = SetXMessageHandler([this](unsigned int, const std::string& text) {
            shown.push_back(text);
            return kIdOk;
        });
    }
    // Restoring here also covers an ASSERT that leaves the test early; otherwise later messages
    // would be pushed into a destroyed vector.
    ~Messages() { SetXMessageHandler(previous); }
    XMessageHandler previous;
    std::vector<std::string> shown;
};

} // namespace

TEST(PolylineVertices, ListOperationsKeepOwnersNeighboursAndArcs) {
    auto p = Make({{0, 0}, {10, 0}, {10, 10}}, true);
    XVertex *prev, *next;
    // GetVertexAt counts from 1 and VertexAt from 0. On a closed outline the neighbours wrap, so
    // the first vertex has the last one before it.
    EXPECT_EQ(p->GetVertexAt(1, &prev, &next), p->VertexAt(0));
    EXPECT_EQ(prev, p->VertexAt(2));
    EXPECT_EQ(next, p->VertexAt(1));
    EXPECT_EQ(p->GetVertexAt(4, &prev, &next), p->VertexAt(0)); // the closing point
    EXPECT_EQ(next, nullptr);
    // Three vertices and the closing point make 4 the highest valid number.
    EXPECT_EQ(p->GetVertexAt(5, &prev, &next), nullptr);
    EXPECT_EQ(p->GetPreviousVertex(p->VertexAt(0)), p->VertexAt(2));
    // The flag decides the wrap here: with false the last vertex has no follower even though the
    // outline is closed.
    EXPECT_EQ(p->GetFollowingVertex(p->VertexAt(2), false), nullptr);
    EXPECT_EQ(p->GetFollowingVertex(p->VertexAt(2), true), p->VertexAt(0));
    p->SetClosed(false);
    EXPECT_EQ(p->GetPreviousVertex(p->VertexAt(0)), nullptr);

    XPolyline empty;
    // With no vertex to insert after, the empty list stays empty and end() is returned, so the
    // result must be compared with end() before use.
    EXPECT_EQ(empty.InsertVertexAfter(std::make_unique<XVertex>(1, 1, 0), nullptr),
              empty.GetVertexList().end());
    EXPECT_TRUE(empty.GetVertexList().empty());

    XPolyline boxed(XEntityExtents{1, 2, 3, 4, 0, 0}, 0.5);
    ASSERT_EQ(boxed.GetVertexList().size(), 2u);
    EXPECT_EQ(boxed.VertexAt(1)->m_x, 3);
    EXPECT_EQ(boxed.VertexAt(1)->m_endWidth, 0.5);
    EXPECT_EQ(boxed.m_startWidth, 0.5);
}

TEST(PolylineVertices, InsertingIntoAClosingQuarterArcSplitsIt) {
    // The closing edge from (0, 1) back to (1, 0) is three quarters counter-clockwise about (0, 0).
    auto p = Make({{1, 0}, {0, 1, 0, std::tan(3 * M_PI / 8)}}, true);
    // Bulge tan(3π/8) is an angle of 4 · 3π/8 = 270 degrees, from (0, 1) at 90 degrees round to
    // (1, 0) at 360. The new point (0, -1) lies on it at 270, which leaves 180 degrees before it
    // and 90 after.
    XVertex* last = p->VertexAt(1);
    ASSERT_NEAR(last->m_radius, 1, 1e-12);
    auto at = p->InsertVertexAfter(std::make_unique<XVertex>(0, -1, 0), last);
    ASSERT_EQ(p->GetVertexList().size(), 3u);
    EXPECT_EQ(at->get(), p->VertexAt(2));                            // appended at the tail
    EXPECT_NEAR(last->m_bulge, 1, 1e-12);                            // half a turn to (0, -1)
    EXPECT_NEAR(p->VertexAt(2)->m_bulge, std::tan(M_PI / 8), 1e-12); // a quarter back to (1, 0)
    EXPECT_EQ(p->VertexAt(2)->m_pOwner, p.get());

    // The arc at the end of an open polyline has no end: refused, nothing changed.
    auto open = Make({{0, 0}, {1, 0}});
    // The bulge is set by hand after building, as an open polyline's last vertex starts no edge
    // that could carry it.
    open->VertexAt(1)->m_bulge = 0.5;
    EXPECT_THROW(open->InsertVertexAfter(std::make_unique<XVertex>(2, 0, 0), open->VertexAt(1)),
                 std::invalid_argument);
    // The refusal has to come before any change: a throw halfway could leave the arc's bulge
    // rewritten without the new vertex.
    EXPECT_EQ(open->GetVertexList().size(), 2u);
    EXPECT_EQ(open->VertexAt(1)->m_bulge, 0.5);
}

TEST(PolylineMeasures, LengthsAbscissaePointsAndArea) {
    auto p = Make({{0, 0, 0}, {10, 0, 2}, {10, 10, 4}});
    // Lengths are measured in plan: 10 + 10 = 20, where counting the heights would give about
    // 20.4.
    EXPECT_DOUBLE_EQ(p->GetLengthToVertex(p->VertexAt(2), false), 20);
    double z = -9;
    // The point is halfway along the second edge: 10 + 5 = 15, and z is interpolated between 2 and
    // 4.
    EXPECT_DOUBLE_EQ(p->GetDistanceAtPoint(z, 10, 5), 15);
    EXPECT_DOUBLE_EQ(z, 3);
    // A point off the line gives -1, since 0 is a valid distance, that of the start.
    EXPECT_EQ(p->GetDistanceAtPoint(z, 5, 0.2), -1);
    double point[3], direction;
    ASSERT_EQ(p->GetPointAtDistance(15, point, direction, z), 1);
    EXPECT_NEAR(point[0], 10, 1e-12);
    EXPECT_NEAR(point[1], 5, 1e-12);
    EXPECT_NEAR(direction, M_PI / 2, 1e-12);
    // The line is 20 long, so 20.5 lies past its end and the call reports 0 instead of clamping.
    EXPECT_EQ(p->GetPointAtDistance(20.5, point, direction, z), 0);
    EXPECT_DOUBLE_EQ(p->ComputeSurface(), 50); // the closing edge counts, closed or not
    EXPECT_NEAR(p->GetStartDirection(), M_PI / 4, 1e-12);
    const double on[3] = {10, 4, 0};
    EXPECT_NEAR(p->GetLengthToPoint(on), 14, 1e-9);

    p->SetClosed(true);
    XVertex stranger(0, 0, 0);
    // A vertex that is not in the list gives the whole length, closing edge included: 20 + 14.14.
    EXPECT_NEAR(p->GetLengthToVertex(&stranger, false), 20 + std::sqrt(200.0), 1e-12);

    // One vertex defines no direction and throws, whereas the empty polyline answers 0 for its
    // start.
    EXPECT_THROW(Make({{1, 1}})->GetEndDirection(), std::invalid_argument);
    EXPECT_EQ(XPolyline().GetStartDirection(), 0);
}

// The label goes halfway up, between the first two crossings: inside an L
// that its extents' centre (5, 5) would miss.
TEST(PolylineMeasures, LabelPointBetweenTheFirstTwoCrossings) {
    struct Case {
        const char* what;
        std::unique_ptr<XPolyline> polyline;
        bool found;
        double x, y;
    };
    // The square is crossed at mid-height at x = 0 and 10, giving 5; the L at x = 0 and 4, giving
    // 2. A flat or empty polyline has no height to halve, so no point is found.
    Case cases[] = {
        {"square", Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true), true, 5, 5},
        {"L", Make({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, true), true, 2, 5},
        {"flat", Make({{0, 0}, {10, 0}}), false, 0, 0},
        {"empty", Make({}), false, 0, 0},
    };
    for (auto& c : cases) {
        double point[3] = {-1, -1, -1};
        ASSERT_EQ(c.polyline->GetLabelPoint(point), c.found) << c.what;
        if (!c.found) continue;
        EXPECT_NEAR(point[0], c.x, 1e-9) << c.what;
        EXPECT_NEAR(point[1], c.y, 1e-9) << c.what;
    }
}

TEST(PolylineMeasures, AreasWithArcsInEitherOrder) {
    // The area is positive whichever way the outline is traced, and these open squares count as if
    // closed.
    EXPECT_DOUBLE_EQ(Make({{0, 0}, {1, 0}, {1, 1}, {0, 1}})->ComputeSurface(), 1);
    EXPECT_DOUBLE_EQ(Make({{0, 1}, {1, 1}, {1, 0}, {0, 0}})->ComputeSurface(), 1);
    // A half circle bulging outward on the east side, both ways round.
    EXPECT_NEAR(Make({{0, 0}, {1, 0, 0, 1}, {1, 1}, {0, 1}}, true)->ComputeSurface(), 1 + M_PI / 8, 1e-12);
    // The half disc has radius 0.5, so its area is π · 0.25 / 2 = π/8. Tracing the outline
    // backwards flips the bulge's sign for the same shape.
    EXPECT_NEAR(Make({{0, 1}, {1, 1, 0, -1}, {1, 0}, {0, 0}}, true)->ComputeSurface(), 1 + M_PI / 8, 1e-12);
    // Inward, the half disc is taken away.
    EXPECT_NEAR(Make({{0, 0}, {1, 0, 0, -1}, {1, 1}, {0, 1}}, true)->ComputeSurface(), 1 - M_PI / 8, 1e-12);

    auto arc = Make({{10, 0, 0, 1}, {-10, 0}});
    double z, point[3], direction;
    // The half circle of radius 10 is 10π long, so 5π is its top, (0, 10), where the path heads
    // west. GetDistanceAtPoint below must undo this result.
    ASSERT_EQ(arc->GetPointAtDistance(5 * M_PI, point, direction, z), 1);
    EXPECT_NEAR(point[0], 0, 1e-9);
    EXPECT_NEAR(point[1], 10, 1e-9);
    EXPECT_NEAR(direction, M_PI, 1e-12);
    EXPECT_NEAR(arc->GetDistanceAtPoint(z, 0, 10), 5 * M_PI, 1e-9);
}

TEST(PolylineQueries, InsideOutsideAndOnTheOutline) {
    for (bool closed : {false, true}) {
        auto square = Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, closed);
        // Expected codes are 0 outside, 1 inside and 2 on the outline. Leaving the square open
        // changes just (0, 5), which lies on the missing edge; (5, 5) still counts as inside.
        struct {
            double x, y;
            int expected;
        } cases[] = {{5, 5, 1}, {5, 0, 2}, {10, 5, 2}, {15, 5, 0}, {5, 15, 0}, {0, 5, closed ? 2 : 0}};
        for (const auto& c : cases) {
            const double p[3] = {c.x, c.y, 0};
            EXPECT_EQ(square->IsPointInside(p), c.expected) << c.x << "," << c.y << " closed " << closed;
        }
    }
    // A vertical line through a vertex counts that vertex once.
    auto diamond = Make({{0, 5}, {5, 0}, {10, 5}, {5, 10}}, true);
    // The line x = 5 meets the vertices (5, 0) and (5, 10), one on either side of the point.
    const double below[3] = {5, 3, 0};
    EXPECT_EQ(diamond->IsPointInside(below), 1);

    EXPECT_TRUE(Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true)->IsCounterClockwise());
    EXPECT_FALSE(Make({{0, 10}, {10, 10}, {10, 0}, {0, 0}}, true)->IsCounterClockwise());
    // Inside an outward half circle.
    auto round = Make({{0, 0}, {10, 0, 0, 1}, {10, 10}, {0, 10}}, true);
    // The arc is centred on (10, 5) with radius 5 and reaches x = 15. So 13 is inside, although it
    // lies beyond all the vertices, and 16 is outside.
    const double inBulge[3] = {13, 5, 0}, beyond[3] = {16, 5, 0};
    EXPECT_EQ(round->IsPointInside(inBulge), 1);
    EXPECT_EQ(round->IsPointInside(beyond), 0);

    // A circle of two half arcs, and a half disc, traced either way.
    auto circle = Make({{-1, 0, 0, 1}, {1, 0, 0, 1}}, true);
    // The two vertices alone enclose nothing, as both chords run along y = 0. Both the inside test
    // and the direction of travel must therefore come from the arcs. The 0.99 and 1.01 points
    // bracket the radius of 1.
    const double centre[3] = {0, 0, 0}, nearTop[3] = {0, 0.99, 0}, outsideTop[3] = {0, 1.01, 0},
                 left[3] = {-0.99, 0, 0}, farLeft[3] = {-1.01, 0, 0};
    EXPECT_EQ(circle->IsPointInside(centre), 1);
    EXPECT_EQ(circle->IsPointInside(nearTop), 1);
    EXPECT_EQ(circle->IsPointInside(left), 1);
    EXPECT_EQ(circle->IsPointInside(outsideTop), 0);
    EXPECT_EQ(circle->IsPointInside(farLeft), 0);
    EXPECT_TRUE(circle->IsCounterClockwise());
    // The arc runs counter-clockwise over the top and the straight closing edge comes back along y
    // = 0, so only the upper half is inside.
    auto halfDisc = Make({{1, 0, 0, 1}, {-1, 0}}, true);
    const double upper[3] = {0, 0.5, 0}, lower[3] = {0, -0.5, 0};
    EXPECT_EQ(halfDisc->IsPointInside(upper), 1);
    EXPECT_EQ(halfDisc->IsPointInside(lower), 0);
    EXPECT_TRUE(halfDisc->IsCounterClockwise());
    EXPECT_FALSE(Make({{-1, 0, 0, -1}, {1, 0}}, true)->IsCounterClockwise());
    // A vertex at the far right of the outline, level with the point.
    auto arrow = Make({{0, 0}, {10, 5}, {0, 10}}, true);
    // The horizontal through these points meets (10, 5), a vertex shared by two edges. Miscounting
    // it would swap inside and outside.
    const double level[3] = {5, 5, 0}, beside[3] = {-1, 5, 0};
    EXPECT_EQ(arrow->IsPointInside(level), 1);
    EXPECT_EQ(arrow->IsPointInside(beside), 0);
}

TEST(PolylineQueries, NearestPointsAndGrips) {
    auto line = Make({{0, 0}, {10, 0}});
    double nearest[3], abscissa = -1;
    const double side[3] = {-5, 3, 0}, above[3] = {4, 3, 0};
    // The foot of the perpendicular falls at x = -5, off the segment, so GetNearestPoint returns 0
    // for no result. GetDistanceFromPoint then measures to the nearest end: √(25 + 9) = √34.
    EXPECT_EQ(line->GetNearestPoint(side, nearest, abscissa), 0);
    EXPECT_NEAR(line->GetDistanceFromPoint(side), std::sqrt(34.0), 1e-12);
    EXPECT_NEAR(line->GetNearestPoint(above, nearest, abscissa), 3, 1e-12);
    EXPECT_NEAR(abscissa, 4, 1e-12);
    const double six[3] = {6, 0, 0}, end[3] = {10, 0, 0};
    // Indices count from 1. With 1 the closest vertex wins: x = 10 is 4 away, x = 0 is 6 away.
    // With 0 the answer is the vertex already reached along the line, which is still the first at
    // x = 6.
    EXPECT_EQ(line->GetNearestVertexIndex(six, 1), 2);
    EXPECT_EQ(line->GetNearestVertexIndex(six, 0), 1);
    EXPECT_EQ(line->GetNearestVertexIndex(end, 0), 2);

    auto arcs = Make({{0, 0}, {10, 0, 0, 0.5}, {20, 0}});
    // An arc adds a grip of its own after its start vertex, so three vertices give four grips.
    // Grips 2 and 3 both belong to vertex 2, and vertex 3 moves to grip 4.
    EXPECT_EQ(arcs->GetVertexCount(), 4);
    EXPECT_EQ(arcs->MapVertexIndex(2), 2);
    EXPECT_EQ(arcs->MapVertexIndex(3), 2);
    EXPECT_EQ(arcs->VertexToGripIndex(3), 4);
    arcs->m_reference[0] = 7;
    // The index just past the last grip gives the reference point.
    EXPECT_EQ(arcs->GetVertex(5)[0], 7);
}

TEST(PolylineCleanup, ReverseCarriesArcsAndWidthsBackwards) {
    // A to B is the arc: its data live on A.
    auto p = Make({{0, 0, 0, 0.5}, {10, 0}, {20, 0}});
    p->VertexAt(0)->m_name = "A";
    p->VertexAt(1)->m_name = "B";
    p->VertexAt(2)->m_name = "C";
    p->VertexAt(0)->m_startWidth = 1, p->VertexAt(0)->m_endWidth = 2;
    p->Reverse();
    EXPECT_EQ(p->VertexAt(0)->m_name, "C");
    EXPECT_EQ(p->VertexAt(0)->m_bulge, 0);
    EXPECT_EQ(p->VertexAt(1)->m_name, "B");
    // The edge now starts at B, so B takes the arc with its sign flipped and the widths exchanged.
    // A, now last on an open line, must lose its bulge.
    EXPECT_EQ(p->VertexAt(1)->m_bulge, -0.5);
    EXPECT_EQ(p->VertexAt(1)->m_startWidth, 2);
    EXPECT_EQ(p->VertexAt(1)->m_endWidth, 1);
    EXPECT_EQ(p->VertexAt(2)->m_name, "A");
    EXPECT_EQ(p->VertexAt(2)->m_bulge, 0);

    // The closing arc C -> A now runs from A back to C.
    auto closed = Make({{0, 0}, {10, 0}, {10, 10, 0, 0.3}}, true);
    closed->Reverse();
    EXPECT_EQ(closed->VertexAt(0)->m_x, 10);
    EXPECT_EQ(closed->VertexAt(0)->m_y, 10);
    // The order is now (10, 10), (10, 0), (0, 0), so the closing edge starts at the last vertex
    // and the arc has moved there.
    EXPECT_EQ(closed->VertexAt(2)->m_bulge, -0.3);
    EXPECT_EQ(closed->VertexAt(1)->m_bulge, 0);
}

TEST(PolylineCleanup, DuplicateAndCoincidentVertices) {
    // The middle vertex goes only if it is in line in height too: at x = 5 the straight line has z
    // = 5, so 5 is dropped and 6 is kept.
    auto same = Make({{0, 0, 0}, {5, 0, 5}, {10, 0, 10}});
    same->RemoveDuplicateVertices();
    EXPECT_EQ(same->GetVertexList().size(), 2u);
    auto steeper = Make({{0, 0, 0}, {5, 0, 6}, {10, 0, 10}});
    steeper->RemoveDuplicateVertices();
    EXPECT_EQ(steeper->GetVertexList().size(), 3u);
    auto repeated = Make({{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 5, 0}});
    repeated->RemoveDuplicateVertices();
    EXPECT_EQ(repeated->GetVertexList().size(), 3u);

    auto loop = Make({{0, 0}, {5, 0}, {5, 5}, {0, 0}}, true);
    loop->RemoveCoincidentVertices();
    // The last vertex repeats the first but both stay: coincidence is not looked for across the
    // closing edge.
    EXPECT_EQ(loop->GetVertexList().size(), 4u);
    auto twice = Make({{0, 0}, {5, 0}, {5, 0}, {5, 5}});
    twice->VertexAt(2)->m_name = "kept";
    twice->RemoveCoincidentVertices();
    ASSERT_EQ(twice->GetVertexList().size(), 3u);
    // Of two coincident vertices, the one left here is the second, with its name.
    EXPECT_EQ(twice->VertexAt(1)->m_name, "kept");
}

TEST(PolylineCleanup, ChordCopiesNameTheirPointsAndSayWhenCutShort) {
    auto half = Make({{10, 0, 0, 1}, {-10, 0, 4}});
    half->VertexAt(0)->m_name = "P";
    Messages messages;
    // Starts as true so that the check below proves the call writes false on success.
    bool truncated = true;
    auto copy = half->CloneWithArcsAsSegments(0.01, &truncated);
    EXPECT_FALSE(truncated);
    // 36 chords of 5 degrees stray from the arc by 10 · (1 - cos 2.5°), about 0.0095, within 0.01;
    // 35 chords would stray by about 0.0101. Their 35 inner ends, named P-1 to P-35, and the two
    // original vertices make 37.
    ASSERT_EQ(copy->GetVertexList().size(), 37u);
    EXPECT_EQ(copy->VertexAt(1)->m_name, "P-1");
    EXPECT_EQ(copy->VertexAt(35)->m_name, "P-35");
    EXPECT_NEAR(std::hypot(copy->VertexAt(18)->m_x, copy->VertexAt(18)->m_y), 10, 1e-9);
    EXPECT_TRUE(messages.shown.empty());

    // No finite number of chords reaches a tolerance of 0, so the division gives up, sets the flag
    // and shows one message.
    auto stopped = half->CloneWithArcsAsSegments(0, &truncated);
    EXPECT_TRUE(truncated);
    ASSERT_EQ(messages.shown.size(), 1u);
    // rfind with position 0 tests whether the text starts with this prefix.
    EXPECT_EQ(messages.shown[0].rfind("Sectionnement impossibles: nombre de segments", 0), 0u)
        << messages.shown[0];
    EXPECT_EQ(stopped->GetVertexList().size(), 1u); // stopped at the arc's start vertex
    // The entities' interface never takes a copy cut short for the whole.
    EXPECT_EQ(XPolyline::CloneWithArcsAsSegments(*half, 1e-12), nullptr);
}

TEST(PolylineFaces, FacesGoWithTheirVerticesAndShadeBySlope) {
    auto p = Make({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}});
    XVertex* v[4] = {p->VertexAt(0), p->VertexAt(1), p->VertexAt(2), p->VertexAt(3)};
    // AddFace takes ownership; the returned pointer stays usable while the face remains in the
    // polyline.
    XMaille* a = p->AddFace(std::make_unique<XMaille>(v[0], v[1], v[2]));
    p->AddFace(std::make_unique<XMaille>(v[1], v[3], v[2]));
    EXPECT_EQ(a->m_edgeFlags, 11u);
    std::vector<XMaille*> shared;
    EXPECT_TRUE(p->FindFacesWithEdge(v[1], v[2], shared));
    EXPECT_EQ(shared.size(), 2u);
    // An edge is a boundary when a single face of the list has it: v1-v2 belongs to both
    // triangles, v0-v1 to the first alone.
    EXPECT_FALSE(XPolyline::IsBoundaryEdge(v[1], v[2], shared));
    EXPECT_TRUE(XPolyline::IsBoundaryEdge(v[0], v[1], shared));
    // Here 5 means inside the triangle, 1 on its first edge and 0 outside.
    EXPECT_EQ(a->LocatePoint(2, 2), 5);
    EXPECT_EQ(a->LocatePoint(5, 0), 1);
    EXPECT_EQ(a->LocatePoint(9, 9), 0);
    EXPECT_EQ(a->SlopeShade(), 255);
    double centroid[3];
    // The two triangles are equal in area, with centroids at x = 10/3 and 20/3, which average 5.
    ASSERT_TRUE(p->GetFacesCentroid(centroid));
    EXPECT_NEAR(centroid[0], 5, 1e-12);
    // The circumcircle is read after this call, which brings it up to date. For a right triangle
    // its centre is the middle of the hypotenuse and its radius half of √200, that is √50.
    a->UpdateExtents();
    EXPECT_NEAR(a->m_circumCentre[0], 5, 1e-12);
    EXPECT_NEAR(a->m_circumRadius, std::sqrt(50.0), 1e-12);

    XVertex up1(0, 0, 0), up2(10, 0, 0), up3(0, 0, 10);
    // A vertical face shades to 0 and the level one above to 255. The face does not own its
    // vertices, which live on the stack here.
    EXPECT_EQ(XMaille(&up1, &up2, &up3).SlopeShade(), 0);

    // Removal hands the vertex back to the caller without an owner and deletes the faces that use
    // it. Only the second triangle uses v[3], so one face is left.
    auto gone = p->RemoveVertex(v[3]);
    EXPECT_EQ(gone->m_pOwner, nullptr);
    EXPECT_EQ(p->GetFaceList().size(), 1u);
    EXPECT_EQ(p->MapVertexIndex(7), 7); // a surface maps grips to themselves
}

TEST(PolylineDisplay, SnapPointsAndRectangles) {
    auto square = Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    std::vector<std::array<double, 3>> points;
    // Four vertices, four edge middles and the centre make nine. Vertices and middles alternate,
    // so index 1 is the middle of the first edge, and the centre comes last.
    EXPECT_EQ(square->GetSnapPoints(points), 9);
    EXPECT_EQ(points[1][0], 5);
    EXPECT_EQ(points[8][0], 5);
    EXPECT_EQ(points[8][1], 5);

    auto diagonal = Make({{0, 0}, {10, 10}});
    // The first rectangle lies within the diagonal's extents without touching the line, so
    // comparing extents alone would wrongly accept it.
    const double rect[4] = {8, 0, 10, 2}, crossing[4] = {4, 4, 6, 6};
    EXPECT_FALSE(diagonal->IntersectsRect(rect));
    EXPECT_TRUE(diagonal->IntersectsRect(crossing));
}

TEST(PolylineFaces, ImportedFacesJoinIntoOneSurfacePerLayer) {
    kst::test::FakeDocument doc;
    std::vector<std::unique_ptr<XSolid>> faces;
    auto face = [&](int layer, std::array<std::array<double, 3>, 4> c) {
        auto f = std::make_unique<XSolid>();
        f->m_pLayer = doc.layers[std::size_t(layer)].get();
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k)
                f->m_corners[i][k] = c[std::size_t(i)][std::size_t(k)];
        faces.push_back(std::move(f));
    };
    face(1, {{{0, 0, 0}, {10, 0, 1}, {10, 10, 2}, {0, 10, 3}}}); // a quadrilateral: two triangles
    // A fourth corner equal to the third marks a triangle, which must yield one face and not a
    // second, empty one.
    face(0, {{{50, 0, 0}, {60, 0, 0}, {60, 10, 0}, {60, 10, 0}}});
    face(1, {{{10, 0, 1}, {20, 0, 1}, {10, 10, 2}, {10, 10, 2}}}); // shares two corners
    auto made = JoinImportedFaces(faces);
    // The source faces are consumed, so the caller's list is left empty.
    EXPECT_TRUE(faces.empty());
    ASSERT_EQ(made.size(), 2u);
    // Surfaces come in the order their layers are first met, so layer 1 precedes layer 0.
    EXPECT_EQ(made[0]->m_pLayer, doc.layers[1].get());
    EXPECT_EQ(made[0]->GetFaceList().size(), 3u);
    // The quadrilateral brings four vertices; the third face reuses (10, 0, 1) and (10, 10, 2) and
    // adds only (20, 0, 1).
    EXPECT_EQ(made[0]->GetVertexList().size(), 5u);
    EXPECT_EQ(made[1]->GetFaceList().size(), 1u);
    EXPECT_EQ(made[1]->GetVertexList().size(), 3u);
}
