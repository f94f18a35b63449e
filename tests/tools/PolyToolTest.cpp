// The polyline tool drawing with straight edges, tangent and three-point
// arcs, its commands while drawing, and the grip moves it is handed; the
// geometry of those arcs and grips on the polyline alone; what dialog 747
// proposes and reads.
#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "gis/cadastre/CContour.h"
#include "document/XLayer.h"
#include "entities/XDisplaySettings.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Commands.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "settings/XOptionSections.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XPolylineDrawing.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"
#include "tests/tools/ToolFixture.h"
#include "tests/ui/UiTestApp.h"
#include "tools/CPolyTool.h"
#include "tools/CSelectTool.h"
#include "tools/XPolyValeur.h"
#include "tools/ui/CDialogPolyValeur.h"
#include "ui/controls/CustomControls.h"

#include "ui/XPopupMenu.h"
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

namespace {

using kst::test::ToolFixture;
namespace fs = std::filesystem;

// Makes straight edges at height 0. The extents are not computed, so a polyline meant for the
// document has them updated before it is added.
std::unique_ptr<XPolyline> MakePolyline(std::initializer_list<std::array<double, 2>> points,
                                        bool closed = false) {
    auto p = std::make_unique<XPolyline>();
    for (const auto& q : points)
        p->AddVertex(std::make_unique<XVertex>(q[0], q[1], 0));
    p->SetClosed(closed);
    return p;
}

// --- geometry of the polyline -----------------------------------------------

TEST(PolylineDrawing, FirstTangentArcLeavesAlongTheXAxis) {
    // With one vertex there is no edge to be tangent to, so the arc starts out along +x. The
    // centre is then straight above the start, at (0, r), and equal distance to (10, 10) gives r =
    // 10.
    auto p = MakePolyline({{0, 0}});
    const double to[3] = {10, 10, 0};
    ASSERT_TRUE(SetTangentArc(*p, *p->FirstVertex(), to));
    const XVertex& v = *p->FirstVertex();
    // Tangent to x at the origin and through (10, 10): the quarter circle about (0, 10).
    EXPECT_NEAR(v.m_arcCentre[0], 0, 1e-12);
    EXPECT_NEAR(v.m_arcCentre[1], 10, 1e-12);
    EXPECT_NEAR(v.m_radius, 10, 1e-12);
    // The bulge is the tangent of a quarter of the sweep: for a quarter circle tan(90/4 degrees),
    // about 0.4142.
    EXPECT_NEAR(v.m_bulge, std::tan(M_PI / 8), 1e-12);
}

TEST(PolylineDrawing, TangentArcFollowsTheEdgeBefore) {
    struct Case {
        double to[2];
        double cx, cy, radius, sweep; // sweep signed, radians
    };
    // Arriving at (10, 0) heading along +x.
    const Case cases[] = {
        {{20, 10}, 10, 10, 10, M_PI / 2},    // turning left
        {{20, -10}, 10, -10, 10, -M_PI / 2}, // turning right
        {{10, 20}, 10, 10, 10, M_PI},        // a half turn
    };
    // The centre lies on the line square to the heading, x = 10, at a signed distance r = (dx * dx
    // + dy * dy) / (2 * dy) from (10, 0). For (20, 10) this is 200 / 20 = 10, for (20, -10) it is
    // -10, and for (10, 20) it is 400 / 40 = 10. The sign of r gives the side of the turn.
    for (const Case& c : cases) {
        auto p = MakePolyline({{0, 0}, {10, 0}});
        const double to[3] = {c.to[0], c.to[1], 0};
        ASSERT_TRUE(SetTangentArc(*p, *p->LastVertex(), to));
        const XVertex& v = *p->LastVertex();
        EXPECT_NEAR(v.m_arcCentre[0], c.cx, 1e-9);
        EXPECT_NEAR(v.m_arcCentre[1], c.cy, 1e-9);
        EXPECT_NEAR(v.m_radius, c.radius, 1e-9);
        // Four times the arctangent turns the bulge back into the sweep, positive for
        // anticlockwise. The half turn has a bulge of 1.
        EXPECT_NEAR(4 * std::atan(v.m_bulge), c.sweep, 1e-9) << c.to[0] << "," << c.to[1];
    }
    // Straight ahead there is no circle: the edge stays straight.
    auto p = MakePolyline({{0, 0}, {10, 0}});
    // The target is on the tangent itself, so dy is 0 and the radius would be infinite. The
    // function reports it and leaves no arc on the vertex.
    const double ahead[3] = {30, 0, 0};
    EXPECT_FALSE(SetTangentArc(*p, *p->LastVertex(), ahead));
    EXPECT_FALSE(p->LastVertex()->IsArc());
}

TEST(PolylineDrawing, ThreePointArcTakesTheSweepThroughTheMiddle) {
    struct Case {
        double s[2], m[2], e[2];
        double sweep;
    };
    // Start and end alone leave two arcs on the circle; the middle point picks one. In the third
    // case the short way from (10, 0) to (0, -10) is a quarter turn clockwise, but the arc has to
    // pass (0, 10) and so goes 270 degrees the other way.
    const Case cases[] = {
        {{10, 0}, {0, 10}, {-10, 0}, M_PI},         // anticlockwise half
        {{10, 0}, {0, -10}, {-10, 0}, -M_PI},       // clockwise half
        {{10, 0}, {0, 10}, {0, -10}, 3 * M_PI / 2}, // the long way round
        {{10, 0}, {7.0710678118654755, 7.0710678118654755}, {0, 10}, M_PI / 2},
    };
    for (const Case& c : cases) {
        // The arc is stored on its start vertex and the end is passed as a plain point, so no
        // polyline is needed here.
        XVertex v(c.s[0], c.s[1], 0);
        ASSERT_TRUE(SetThreePointArc(v, c.m, c.e));
        EXPECT_NEAR(v.m_arcCentre[0], 0, 1e-9);
        EXPECT_NEAR(v.m_arcCentre[1], 0, 1e-9);
        EXPECT_NEAR(v.m_radius, 10, 1e-9);
        EXPECT_NEAR(4 * std::atan(v.m_bulge), c.sweep, 1e-9);
        // The middle grip lies on the drawn arc, on the middle point's side.
        const auto mid = v.GetVertex(2);
        EXPECT_NEAR(std::hypot(mid[0], mid[1]), 10, 1e-9);
    }
    XVertex v(0, 0, 0);
    // The three points lie on one line, so no circle passes through them. The vertex must stay
    // straight rather than keep a half-set arc.
    const double m[2] = {5, 5}, e[2] = {10, 10};
    EXPECT_FALSE(SetThreePointArc(v, m, e));
    EXPECT_FALSE(v.IsArc());
}

TEST(PolylineDrawing, GripWalkFindsTheVertexAndItsNeighbours) {
    // Vertex 2 (at (10, 0)) is an arc: it carries grips 2 and 3.
    auto p = MakePolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // The arc leaves from the second vertex, so that one has two grips: its own and the middle of
    // its arc.
    const double mid[2] = {15, 5}, end[2] = {10, 10};
    SetThreePointArc(*p->VertexAt(1), mid, end);
    struct Case {
        int grip;
        bool closed;
        int vertex, previous, next; // 0-based, -1 none
        bool arcMiddle;
    };
    // Grips count from 1 and vertices here from 0. Vertex 0 has grip 1, vertex 1 has grips 2 and
    // 3, vertex 2 has grip 4 and vertex 3 has grip 5. Closing the polyline does not shift these
    // numbers, but it joins the ends: the first vertex gets the last as its neighbour before, and
    // the last gets the first after it.
    const Case cases[] = {
        {1, false, 0, -1, 1, false}, {2, false, 1, 0, 2, false},  {3, false, 1, 0, 2, true},
        {4, false, 2, 1, 3, false},  {5, false, 3, 2, -1, false}, {6, false, 3, 2, -1, true},
        {1, true, 0, 3, 1, false},   {5, true, 3, 2, 0, false},
    };
    for (const Case& c : cases) {
        p->SetClosed(c.closed);
        const XGripWalk w = WalkToGrip(*p, c.grip);
        // Turns the -1 of the table into the null pointer that the walk gives where there is no
        // neighbour.
        auto at = [&](int i) { return i < 0 ? nullptr : p->VertexAt(i); };
        EXPECT_EQ(w.vertex, at(c.vertex)) << c.grip;
        EXPECT_EQ(w.previous, at(c.previous)) << c.grip;
        EXPECT_EQ(w.next, at(c.next)) << c.grip;
        EXPECT_EQ(w.arcMiddle, c.arcMiddle) << c.grip;
    }
    // Grip 0 does not exist, and an empty polyline has no grips. Both give a null vertex, which a
    // caller has to check before using the result.
    EXPECT_EQ(WalkToGrip(*p, 0).vertex, nullptr);
    EXPECT_EQ(WalkToGrip(XPolyline(), 1).vertex, nullptr);
}

TEST(PolylineDrawing, MiddleGripOnTheChordMakesTheEdgeStraight) {
    auto p = MakePolyline({{0, 0}, {10, 0}});
    const double mid[2] = {5, 5}, end[2] = {10, 0};
    SetThreePointArc(*p->FirstVertex(), mid, end);
    ASSERT_TRUE(p->FirstVertex()->IsArc());
    // On the chord, so the three points are in line. Here false means that the edge was made
    // straight, not that it was left as it was.
    const double collinear[2] = {4, 0};
    EXPECT_FALSE(ReshapeArc(*p->FirstVertex(), collinear, *p->LastVertex()));
    EXPECT_FALSE(p->FirstVertex()->IsArc());
    const double below[2] = {5, -5};
    // From (0, 0) under the chord to (10, 0) is anticlockwise.
    EXPECT_TRUE(ReshapeArc(*p->FirstVertex(), below, *p->LastVertex()));
    EXPECT_NEAR(4 * std::atan(p->FirstVertex()->m_bulge), M_PI, 1e-9);
    const double above[2] = {5, 5};
    // From (0, 0) over (5, 5) to (10, 0) the angle about the centre (5, 0) goes from 180 through
    // 90 to 0 degrees, that is clockwise, hence the minus sign.
    EXPECT_TRUE(ReshapeArc(*p->FirstVertex(), above, *p->LastVertex()));
    EXPECT_NEAR(4 * std::atan(p->FirstVertex()->m_bulge), -M_PI, 1e-9);
}

TEST(PolylineDrawing, MovedVertexKeepsTheMiddlesOfItsArcs) {
    // An arc ends at vertex 2 and another starts there.
    auto p = MakePolyline({{0, 0}, {10, 0}, {20, 0}});
    // The first arc bends up through (5, 5) and the second down through (15, -5). They meet at the
    // vertex to be moved, so both must be rebuilt by one move.
    const double m1[2] = {5, 5}, e1[2] = {10, 0}, m2[2] = {15, -5}, e2[2] = {20, 0};
    SetThreePointArc(*p->VertexAt(0), m1, e1);
    SetThreePointArc(*p->VertexAt(1), m2, e2);
    // The first vertex takes grips 1 and 2 because it starts an arc; the second vertex's own grip
    // is therefore 3.
    const XGripWalk w = WalkToGrip(*p, 3);
    ASSERT_EQ(w.vertex, p->VertexAt(1));
    ASSERT_FALSE(w.arcMiddle);
    const double to[3] = {10, 2, 4};
    // The arc that ends here is stored on the vertex before, so the move needs the neighbours
    // found by the walk and not the vertex alone. The height is taken over from the target as
    // well.
    MoveWalkedVertex(w, to);
    EXPECT_EQ(p->VertexAt(1)->m_z, 4);
    // Both arcs still pass through their old middle points.
    for (int i : {0, 1}) {
        const XVertex& v = *p->VertexAt(i);
        ASSERT_TRUE(v.IsArc());
        const double mx = i == 0 ? 5 : 15, my = i == 0 ? 5 : -5;
        EXPECT_NEAR(std::hypot(mx - v.m_arcCentre[0], my - v.m_arcCentre[1]), v.m_radius, 1e-9);
    }
    // The arc now ends on the moved vertex.
    const XVertex& a = *p->VertexAt(0);
    // The moved vertex must be as far from the centre as the radius says, or the arc would end
    // beside it.
    EXPECT_NEAR(std::hypot(10 - a.m_arcCentre[0], 2 - a.m_arcCentre[1]), a.m_radius, 1e-9);
}

// --- dialog 747 ----------------------------------------------------------------

TEST(PolyValeur, PresetsOfTheDeflection) {
    const std::uint16_t degrees = kAngleDecimalDegrees | kAngleCounterClockwise;
    const std::uint16_t grads = kAngleGradsFlag | kAngleCounterClockwise;
    // Half the step between two presets, 22.5 degrees, so the odd multiples are the places where
    // the choice changes.
    const double e = M_PI / 8;
    struct Case {
        double d;
        double deg, gr;
    };
    // At exactly 22.5 degrees the preset is still 0, and just above it becomes 45. Also 67.5 stays
    // at 45 and 157.5 at 135. Past the half turn the result is negative: 10 * 22.5 = 225 degrees
    // gives -135. From 337.5 degrees on it is 0 again, as for a full turn. In grads a right angle
    // is 100, so 45 degrees becomes 50.
    const Case cases[] = {
        {0, 0, 0},           {e, 0, 0},          {e + 1e-9, 45, 50}, {3 * e, 45, 50},
        {4 * e, 90, 100},    {7 * e, 135, 150},  {8 * e, 180, 200},  {10 * e, -135, -150},
        {12 * e, -90, -100}, {14 * e, -45, -50}, {15 * e, 0, 0},     {2 * M_PI, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(poly_valeur::NearestAnglePreset(c.d, degrees), c.deg) << c.d / e;
        EXPECT_EQ(poly_valeur::NearestAnglePreset(c.d, grads), c.gr) << c.d / e;
    }
    // Clockwise angles show the turn negated.
    EXPECT_EQ(poly_valeur::NearestAnglePreset(4 * e, kAngleDecimalDegrees), -90);
}

TEST(PolyValeur, ProposedAngle) {
    const std::uint16_t degrees = kAngleDecimalDegrees | kAngleCounterClockwise;
    // The edge before runs along +x and ends at (10, 0). The angle proposed is the turn from that
    // direction to the direction of the click.
    const double last[2] = {10, 0}, previous[2] = {0, 0};
    const double left[2] = {10, 10}, onLast[2] = {10, 0}, ahead[2] = {20, 0.1};
    // Without a vertex before, with a click on the last vertex, or with two vertices in the same
    // place, one of the two directions is missing. The answer is then a plain "0" without
    // decimals.
    EXPECT_EQ(poly_valeur::ProposedAngle(last, nullptr, left, degrees), "0");
    EXPECT_EQ(poly_valeur::ProposedAngle(last, previous, onLast, degrees), "0");
    EXPECT_EQ(poly_valeur::ProposedAngle(last, last, left, degrees), "0");
    EXPECT_EQ(poly_valeur::ProposedAngle(last, previous, left, degrees), "90.000");
    // The click is about 0.6 degrees off the heading, well under 22.5, so preset 0 is proposed. It
    // is written with three decimals because it was computed, unlike the plain "0" above.
    EXPECT_EQ(poly_valeur::ProposedAngle(last, previous, ahead, degrees), "0.000");
}

TEST(PolyValeur, TypedAngleKeepsItsFraction) {
    const std::uint16_t ccwDegrees = kAngleDecimalDegrees | kAngleCounterClockwise;
    // The typed value is used as it is and not drawn to the nearest preset, which would be 90.
    EXPECT_NEAR(*poly_valeur::TypedAngleToRadians("90.7", ccwDegrees), 90.7 * M_PI / 180, 1e-15);
    // 100 grads are a right angle. The counterclockwise flag is missing, so a positive entry means
    // a clockwise turn and comes out as -pi/2.
    EXPECT_NEAR(*poly_valeur::TypedAngleToRadians("100", kAngleGradsFlag), -M_PI / 2, 1e-15);
    // Text that is no number gives an empty result, so the value may be read only after that
    // check.
    EXPECT_FALSE(poly_valeur::TypedAngleToRadians("abc", ccwDegrees));
}

// --- the tool ----------------------------------------------------------------

class PolyTool : public ToolFixture {
protected:
    PolyTool() {
        CPolyTool::RegisterInstance();
        poly = static_cast<CPolyTool*>(CDrawTool::FindTool(CPolyTool::kShape));
        // The first click puts its new polyline on the current layer and is refused without one,
        // so the layer is set before a test can click.
        doc.m_pCurLayer = dynamic_cast<XLayer*>(doc.FindLayerByName("0"));
        CDrawTool::SelectTool(CPolyTool::kShape);
    }
    // Both hooks are static and hold references to the locals of the test that set them.
    ~PolyTool() override {
        CPolyTool::s_askValue = nullptr;
        CPolyTool::s_askKnownPoint = nullptr;
    }
    // Derived types count as well, so a contour in the document is included.
    int Polylines() const {
        int n = 0;
        for (std::ptrdiff_t i = 0; i < doc.GetEntityList().GetCount(); ++i)
            n += dynamic_cast<XPolyline*>(doc.GetEntityList().GetAt(i)) != nullptr;
        return n;
    }
    // A click handed to the tool by the selection tool, which stays current.
    void ClickTool(double x, double y) {
        // Click goes to whichever tool is current; this calls the polyline tool directly. OnPoint
        // wants the point both in the drawing and on the screen, so the second is computed with
        // the view's transform.
        const double p[3] = {x, y, 0};
        XDevicePoint q{0, 0};
        view.Transform().WorldToScreen(p, q);
        poly->OnPoint(p, q, true);
    }
    // Read from the tool at each call. It is null once the tool has let the polyline go, so a test
    // that quits or closes keeps its own pointer first.
    XPolyline* Drawn() const { return poly->Polyline(); }
    CPolyTool* poly = nullptr;
};

TEST_F(PolyTool, FirstClickMakesAOneVertexPolylineThatQuitDeletes) {
    Click(0, 0);
    ASSERT_NE(Drawn(), nullptr);
    EXPECT_EQ(Drawn()->GetVertexList().size(), 1u);
    EXPECT_EQ(Polylines(), 1);
    EXPECT_EQ(poly->GetStep(), 5);
    // A single vertex is no line, so leaving the tool removes the polyline from the document
    // again. With two vertices, further down, it is kept.
    poly->OnCommand(CPolyTool::kCmdQuit, 0);
    EXPECT_EQ(Polylines(), 0);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);

    // Quitting went back to the selection tool, so the tool has to be chosen again before
    // clicking.
    CDrawTool::SelectTool(CPolyTool::kShape);
    Click(0, 0);
    Click(10, 0);
    poly->OnCommand(CPolyTool::kCmdQuit, 0);
    EXPECT_EQ(Polylines(), 1);
    EXPECT_EQ(poly->Polyline(), nullptr);
}

TEST_F(PolyTool, WithoutCurrentLayerTheFirstPointIsRefusedWithAMessage) {
    // There is nowhere to put the new polyline. Nothing may be created or held, and the tool gives
    // way to the selection tool.
    doc.m_pCurLayer = nullptr;
    Click(0, 0);
    EXPECT_EQ(Polylines(), 0);
    EXPECT_EQ(poly->Polyline(), nullptr);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages.back(), ::GetString(61850));
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
}

TEST_F(PolyTool, ThreePointMiddleIsAVertexOnlyUntilTheEndPoint) {
    Click(0, 0);
    Click(10, 0);
    poly->OnCommand(CPolyTool::kCmdThreePointArc, 0);
    // The middle point is stored as a third vertex for the time being, so the count is 3 here.
    Click(15, 5);
    EXPECT_EQ(Drawn()->GetVertexList().size(), 3u);
    EXPECT_EQ(poly->m_nTrackingShape, CPolyTool::kTrackArcEnd);
    // The end point takes the place of the middle, so there are still three vertices and not four.
    // The arc is written on the vertex it starts from, number 1 counting from 0. It runs from (10,
    // 0) through (15, 5) to (10, 10): centre (10, 5), radius 5, half a turn anticlockwise.
    Click(10, 10);
    ASSERT_EQ(Drawn()->GetVertexList().size(), 3u);
    // After the end point the tool goes on with a tangent arc, not with another three-point arc.
    EXPECT_EQ(poly->m_nTrackingShape, CPolyTool::kTrackTangent);
    const XVertex& arc = *Drawn()->VertexAt(1);
    EXPECT_NEAR(arc.m_arcCentre[0], 10, 1e-9);
    EXPECT_NEAR(arc.m_arcCentre[1], 5, 1e-9);
    EXPECT_NEAR(4 * std::atan(arc.m_bulge), M_PI, 1e-9);
    EXPECT_NEAR(Drawn()->LastVertex()->m_y, 10, 1e-12);
}

TEST_F(PolyTool, CloseInModeFourDropsTheMiddleAndClosesStraight) {
    Click(0, 0);
    Click(10, 0);
    Click(10, 10);
    poly->OnCommand(CPolyTool::kCmdThreePointArc, 0);
    // The fourth vertex, but only as the middle of an unfinished arc. Closing must remove it, or
    // the outline would get a corner that was not meant as one.
    Click(5, 15);
    // Kept here because closing ends the drawing and returns to the selection tool.
    XPolyline* p = Drawn();
    poly->OnCommand(CPolyTool::kCmdClose, 0);
    ASSERT_EQ(p->GetVertexList().size(), 3u);
    EXPECT_TRUE(p->IsClosed());
    for (const auto& v : p->GetVertexList())
        EXPECT_FALSE(v->IsArc());
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
}

// Two vertices enclose nothing, so the command is refused with a beep and the drawing goes on.
TEST_F(PolyTool, CloseUnderThreeVerticesBeeps) {
    Click(0, 0);
    Click(10, 0);
    const int beeps = app.beeps;
    poly->OnCommand(CPolyTool::kCmdClose, 0);
    EXPECT_EQ(app.beeps, beeps + 1);
    EXPECT_FALSE(Drawn()->IsClosed());
}

TEST_F(PolyTool, FitAndExtendTheLastEdge) {
    Click(0, 0);
    Click(10, 0);
    // Fit sets the length of the last edge and Extend adds to it. A 0 changes nothing, then 4
    // brings the end to x = 4 and 2 more to 6. The -6 shortens it to nothing, so the last vertex
    // lands on the first.
    app.number = 0;
    poly->OnCommand(CPolyTool::kCmdFit, 0);
    EXPECT_EQ(Drawn()->LastVertex()->m_x, 10);
    app.number = 4;
    poly->OnCommand(CPolyTool::kCmdFit, 0);
    EXPECT_NEAR(Drawn()->LastVertex()->m_x, 4, 1e-12);
    app.number = 2;
    poly->OnCommand(CPolyTool::kCmdExtend, 0);
    EXPECT_NEAR(Drawn()->LastVertex()->m_x, 6, 1e-12);
    app.number = -6;
    poly->OnCommand(CPolyTool::kCmdExtend, 0);
    EXPECT_NEAR(Drawn()->LastVertex()->m_x, 0, 1e-12);
    // The shared last point has to follow the vertex, since the next edge is measured from it.
    EXPECT_NEAR(CDrawTool::State().last[0], 0, 1e-12);
    ASSERT_GE(app.prompts.size(), 1u);
    // The first prompt was shown before any change, so it names the original length of 10.
    EXPECT_EQ(app.prompts.front(), "Ajuster à (actuel 10.000 m)");
}

TEST_F(PolyTool, AssistPlacesTheVertexByDistanceAndAngle) {
    CPolyTool::ValueRequest seen;
    // Gives a distance of 5 and a right angle whatever it is asked. The request is copied, so
    // after several clicks the checks see the last one.
    CPolyTool::s_askValue = [&](const CPolyTool::ValueRequest& r, double& d, double& a) {
        seen = r;
        d = 5;
        a = M_PI / 2;
        return true;
    };
    poly->OnCommand(CDrawTool::kRibbonCommandBase + CPolyTool::kCmdAssist, 0);
    ASSERT_TRUE(poly->m_bAssist);
    Click(0, 0);
    Click(10, 0);
    // From (0, 0) the click at (10, 0) points along +x; a quarter turn left and 5 units give (0,
    // 5). The edge now heads along +y, so the same answer gives (-5, 5). For the second vertex the
    // turn counts from the click, and for the third from the edge before.
    Click(30, 3);
    // The second vertex turns a right angle from the click's bearing: (0, 5);
    // the third a right angle from the edge before: (-5, 5).
    EXPECT_NEAR(Drawn()->VertexAt(1)->m_x, 0, 1e-12);
    EXPECT_NEAR(Drawn()->VertexAt(1)->m_y, 5, 1e-12);
    // The proposed distance goes from the last vertex (0, 5) to the click (30, 3), so 30 across
    // and 2 down. The place of the second click, (10, 0), plays no part.
    EXPECT_NEAR(seen.distance, std::hypot(30, 2), 1e-12);
    EXPECT_TRUE(seen.hasPrevious);
    const XVertex& v = *Drawn()->LastVertex();
    EXPECT_NEAR(v.m_x, -5, 1e-12);
    EXPECT_NEAR(v.m_y, 5, 1e-12);
    EXPECT_NEAR(CDrawTool::State().last[0], -5, 1e-12);
    // Activation turns the assist off.
    poly->OnActivate();
    EXPECT_FALSE(poly->m_bAssist);
}

TEST_F(PolyTool, MenuFollowsTheDrawingState) {
    // Builds the menu anew at each call and keeps the command numbers from 100 up, in menu order.
    // The comparisons below thus check the order as well.
    auto ids = [&] {
        XPopupMenu menu;
        poly->BuildContextMenu(menu);
        std::vector<int> out;
        for (const auto& item : menu.Items())
            if (item.command >= 100) out.push_back(item.command);
        return out;
    };
    // Before the first point the menu has one such command. One vertex adds 105 and 106, an edge
    // adds 101 to 103, and while a three-point arc is being drawn only 100 and 104 are left.
    EXPECT_EQ(ids(), (std::vector<int>{100}));
    Click(0, 0);
    EXPECT_EQ(ids(), (std::vector<int>{100, 105, 106}));
    Click(10, 0);
    EXPECT_EQ(ids(), (std::vector<int>{100, 105, 106, 101, 102, 103}));
    poly->OnCommand(CPolyTool::kCmdThreePointArc, 0);
    EXPECT_EQ(ids(), (std::vector<int>{100, 104}));
}

TEST_F(PolyTool, GripMoveReshapesAnArcOrMovesAVertex) {
    Click(0, 0);
    Click(10, 0);
    poly->OnCommand(CPolyTool::kCmdQuit, 0);
    // The polyline was the last entity added, so it is the last in the list. The tool no longer
    // holds it after quitting.
    XPolyline* p = dynamic_cast<XPolyline*>(doc.GetEntityList().GetAt(doc.GetEntityList().GetCount() - 1));
    ASSERT_NE(p, nullptr);
    // The selection tool hands the end grip over.
    poly->m_pEntity = p;
    // Set before the step: entering step 6 reads the polyline and the grip number to choose what
    // is drawn under the cursor.
    poly->m_nVertex = 2;
    poly->SetStep(6);
    EXPECT_EQ(poly->m_nTrackingShape, CPolyTool::kTrackStraight);
    ClickTool(10, 10);
    EXPECT_EQ(p->LastVertex()->m_y, 10);
    // One click completes the move and puts the tool back to step 0, so a second move has to be
    // handed over again.
    EXPECT_EQ(poly->GetStep(), 0);
    // Now a middle grip of an arc.
    const double mid[2] = {2, 8}, end[2] = {10, 10};
    ASSERT_TRUE(SetThreePointArc(*p->FirstVertex(), mid, end));
    poly->m_pEntity = p;
    // The same number as before, but now another grip: the first vertex has become an arc, so 2 is
    // the middle of that arc and the end vertex has moved on to 3.
    poly->m_nVertex = 2;
    poly->SetStep(6);
    EXPECT_EQ(poly->m_nTrackingShape, CPolyTool::kTrackGrip);
    // The reference lines run from the arc's start and to its end.
    EXPECT_EQ(CDrawTool::State().last[0], 0);
    EXPECT_EQ(CDrawTool::State().second[1], 10);
    // The point (8, 2) is equally far from (0, 0) and (10, 10), so it is the exact middle of the
    // new arc and the grip lands on the click. A point off that line would still be on the arc,
    // but not at its middle.
    ClickTool(8, 2);
    EXPECT_TRUE(p->FirstVertex()->IsArc());
    const auto m = p->FirstVertex()->GetVertex(2);
    EXPECT_NEAR(m[0], 8, 1e-9);
    EXPECT_NEAR(m[1], 2, 1e-9);
}

TEST_F(PolyTool, ASurfaceIsNeverEditedByGrips) {
    auto surface = MakePolyline({{0, 0}, {10, 0}, {0, 10}});
    XVertex* a = surface->VertexAt(0);
    // One face is enough to make the polyline a surface. Its vertices are shared with the mesh,
    // and the move is refused both when it is handed over and when it is clicked.
    surface->AddMaille(a, surface->VertexAt(1), surface->VertexAt(2));
    poly->m_pEntity = surface.get();
    poly->m_nVertex = 1;
    poly->SetStep(6);
    EXPECT_EQ(poly->m_nTrackingShape, 0);
    ClickTool(5, 5);
    EXPECT_EQ(a->m_x, 0);
    // The surface belongs to this test and not to the document, and it is destroyed before the
    // fixture is. The tool must not keep a pointer to it.
    poly->m_pEntity = nullptr;
}

struct PolyValeurDialog : ToolFixture {
    // Qt needs an application object before a widget is made. The resources and the custom
    // controls have to be there before a dialog is created from them.
    PolyValeurDialog() {
        kst::test::EnsureApplication();
        LoadUiResources();
        RegisterCustomControls();
    }
    // Sends the command a click on the button would send, without going through the mouse.
    static void Press(CDialogPolyValeur& d, int id) {
        d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
    }
    // Null when the control is missing or is not a line edit, so a test checks it before the first
    // use.
    static QLineEdit* Field(CDialogPolyValeur& d, int id) {
        return qobject_cast<QLineEdit*>(d.GetDlgItem(id));
    }
};

TEST_F(PolyValeurDialog, ProposesReadsAndRefusesAZeroDistance) {
    CPolyTool::ValueRequest r;
    r.distance = 12.5;
    // The edge before ends at (10, 0), and the click is straight above that point. The turn is 90
    // degrees to the left, and the distance is shown with three decimals.
    r.last[0] = 10, r.hasPrevious = true;
    r.click[0] = 10, r.click[1] = 5; // a left turn
    // Values that no valid entry here gives, so a later check can tell whether the dialog has
    // written to them.
    double distance = -1, angle = -1;
    const std::uint16_t flags = kAngleDecimalDegrees | kAngleCounterClockwise;
    CDialogPolyValeur dialog(r, &distance, &angle, flags);
    ASSERT_TRUE(dialog.Create());
    ASSERT_NE(Field(dialog, CDialogPolyValeur::kDistance), nullptr);
    EXPECT_EQ(Field(dialog, CDialogPolyValeur::kDistance)->text().toStdString(), "12.500");
    EXPECT_EQ(Field(dialog, CDialogPolyValeur::kAngle)->text().toStdString(), "90.000");
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(CDialogPolyValeur::kAngleCombo));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 8);
    // The presets go in steps of 45 degrees from 0. The fifth step, 225, is written as the shorter
    // turn the other way.
    EXPECT_EQ(combo->itemText(5).toStdString(), "-135");

    Field(dialog, CDialogPolyValeur::kDistance)->setText("0");
    dialog.OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    // A refused OK writes nothing back, so the caller's variable still holds its starting value.
    EXPECT_EQ(distance, -1);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages.back(), "Vous devez saisir une valeur non nulle pour la distance");

    // The keypad types into the distance, the field focused last.
    Field(dialog, CDialogPolyValeur::kDistance)->setText("");
    for (int id : {2101, 1142, 2104}) // 2 . 5
        Press(dialog, id);
    EXPECT_EQ(Field(dialog, CDialogPolyValeur::kDistance)->text().toStdString(), "2.5");
    Field(dialog, CDialogPolyValeur::kAngle)->setText("90.7");
    dialog.OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    // This time OK is accepted and both results are written. The angle comes out in radians with
    // its fraction, although the list next to it has only whole presets.
    EXPECT_EQ(distance, 2.5);
    EXPECT_NEAR(angle, 90.7 * M_PI / 180, 1e-12);
}

TEST_F(PolyValeurDialog, SecondVertexProposesZeroAndAnEmptyDistance) {
    CPolyTool::ValueRequest r; // no vertex before the last, distance 0
    r.click[0] = 3, r.click[1] = 4;
    double distance = 0, angle = 0;
    CDialogPolyValeur dialog(r, &distance, &angle, kAngleGradsFlag);
    ASSERT_TRUE(dialog.Create());
    // A distance of 0 is left blank instead of being shown as a number, since OK would refuse a
    // zero anyway.
    EXPECT_EQ(Field(dialog, CDialogPolyValeur::kDistance)->text().toStdString(), "");
    EXPECT_EQ(Field(dialog, CDialogPolyValeur::kAngle)->text().toStdString(), "0");
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(CDialogPolyValeur::kAngleCombo));
    EXPECT_EQ(combo->itemText(1).toStdString(), "50");
}

class PolyToolContour : public PolyTool {
protected:
    // A boundary of two vertices on points 1 and 2; the first's grip handed over.
    PolyToolContour() {
        auto c = std::make_unique<CContour>();
        // The contour gets its document by hand because it is linked to points before it is added
        // to the layer.
        c->m_pDoc = static_cast<XEntityDocument*>(&doc);
        for (int i = 0; i < 2; ++i) {
            c->AddVertex(std::make_unique<XVertex>(i * 10.0, 0, 0));
            auto v = std::make_unique<CVisee>();
            v->m_strPoint = std::to_string(i + 1);
            v->m_dXpt = i * 10.0;
            v->m_nFlags |= CVisee::kKnownXY;
            // Read before the observation is handed to the document. The tests compare this
            // pointer with the one in the contour's link.
            points[i] = v.get();
            doc.AddVisee(v, doc.m_arrVisees.GetCount());
            // The link ties a contour vertex to a measured point. It is what makes moving the grip
            // a question about the point and not just about the line.
            c->AddLink(c->VertexAt(static_cast<std::size_t>(i)), points[i]);
        }
        c->UpdateExtents();
        contour = c.get();
        doc.m_pCurLayer->AddEntity(c.release(), false, true);
        // The base fixture left the polyline tool current. Grips are handed over by the selection
        // tool, so that one must be current when the move starts.
        CDrawTool::SelectTool(CDrawTool::kSelection);
        Hand();
    }
    // Hands over the first vertex. A finished move ends at step 0, so a test calls this again for
    // another one.
    void Hand() {
        poly->m_pEntity = contour;
        poly->m_nVertex = 1;
        poly->SetStep(6);
    }
    CContour* contour = nullptr;
    CVisee* points[2] = {nullptr, nullptr};
};

TEST_F(PolyToolContour, YesMovesTheLinkedPoint) {
    app.answer = kIdYes;
    // The vertex and the observation it is linked to go to (1, 2) together. If one of them stayed
    // behind, the contour would no longer run through its point.
    ClickTool(1, 2);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages.back(),
              "Voulez-vous déplacer le point 1, répondre non pour créer un nouveau point");
    EXPECT_EQ(contour->FirstVertex()->m_y, 2);
    EXPECT_EQ(points[0]->m_dXpt, 1);
    EXPECT_EQ(points[0]->m_dYpt, 2);
}

TEST_F(PolyToolContour, NoProposesTheNextFreeNameAndCancelChangesNothing) {
    app.answer = kIdNo;
    std::vector<std::string> offered;
    CPolyTool::s_askKnownPoint = [&](std::string& name, std::string&) {
        offered.push_back(name);
        return false;
    };
    ClickTool(1, 2);
    ASSERT_EQ(offered.size(), 1u);
    // The names 1 and 2 are taken by the two points, so the next free one is 3.
    EXPECT_EQ(offered[0], "3");
    EXPECT_EQ(contour->FirstVertex()->m_y, 0);
    // Cancelling keeps the move open at step 6, so the next click can try again without a new
    // hand-over.
    EXPECT_EQ(poly->GetStep(), 6);

    // Accepts the proposed name as it stands and adds a code. Both arguments are references, and
    // what the hook leaves in them goes into the new point.
    CPolyTool::s_askKnownPoint = [&](std::string& name, std::string& code) {
        code = "BORNE";
        return !name.empty();
    };
    ClickTool(1, 2);
    EXPECT_EQ(contour->FirstVertex()->m_y, 2);
    EXPECT_EQ(points[0]->m_dYpt, 0); // the old point stays
    // The vertex has moved and its link leads to the new point, while the old one keeps its place
    // for others that may use it.
    const CVisee* made = contour->FindLink(contour->FirstVertex())->m_pVisee;
    ASSERT_NE(made, points[0]);
    EXPECT_EQ(made->m_strPoint, "3");
    EXPECT_EQ(made->m_strCode, "BORNE");
}

TEST_F(PolyToolContour, AnEmptyLinkBeeps) {
    // The link exists but leads to no point. There is nothing to move or to ask about, so the
    // click is refused with a beep and the vertex stays.
    contour->FindLink(contour->FirstVertex())->m_pVisee = nullptr;
    const int beeps = app.beeps;
    ClickTool(1, 2);
    EXPECT_EQ(app.beeps, beeps + 1);
    EXPECT_EQ(contour->FirstVertex()->m_y, 0);
}

class PolyToolSelected : public PolyTool {
protected:
    // The base fixture chose the polyline tool. Here the selection tool is current, as it is when
    // the command comes from a selected polyline's menu.
    PolyToolSelected() { CDrawTool::SelectTool(CDrawTool::kSelection); }
    XPolyline* Add(std::unique_ptr<XPolyline> p) {
        p->UpdateExtents();
        XPolyline* raw = p.get();
        doc.m_pCurLayer->AddEntity(p.release(), false, true);
        return raw;
    }
    // The polyline selected and picked at the point, as the selection tool hands it.
    void Pick(XPolyline* p, double x, double y) {
        // Holds the polyline and sets the point the command works from, but does not select it in
        // the document. The commands look for the edge or vertex near this tracking point.
        poly->m_pEntity = p;
        poly->SetStep(0);
        CDrawTool::State().tracking[0] = x, CDrawTool::State().tracking[1] = y,
        CDrawTool::State().tracking[2] = 0;
    }
};

TEST_F(PolyToolSelected, ConstrainATriangle) {
    CReseau* network = doc.m_arrReseaux.Add(std::make_unique<CReseau>("Un"));
    // The constraints are filed in the current network, so one has to be current before the
    // command runs.
    doc.SetCurReseau(network);
    for (bool anticlockwise : {true, false}) {
        network->m_lstContraintes.clear();
        // The same triangle with its corners in the opposite order, to see that the angles depend
        // on the direction of drawing.
        XPolyline* p = anticlockwise ? Add(MakePolyline({{0, 0}, {10, 0}, {0, 10}}, true))
                                     : Add(MakePolyline({{0, 0}, {0, 10}, {10, 0}}, true));
        Pick(p, 5, 0);
        app.answer = kIdYes;
        poly->OnCommand(CPolyTool::kCmdConstrain, 0);
        int links = 0;
        double sum = 0;
        std::vector<double> angles;
        for (const XContrainte* c : network->m_lstContraintes) {
            if (c->m_nType == XContrainte::kLiaison) ++links;
            if (c->m_nType == XContrainte::kAngle) angles.push_back(c->m_dValeur), sum += c->m_dValeur;
        }
        EXPECT_EQ(links, 3);
        ASSERT_EQ(angles.size(), 3u);
        // Anticlockwise, the three angles are the inner ones and add up to 180 degrees. Clockwise,
        // each is measured on the outside, 360 degrees less the inner angle: 3 * 360 - 180 = 900
        // degrees, or 5 pi.
        EXPECT_NEAR(sum, anticlockwise ? M_PI : 6 * M_PI - M_PI, 1e-9);
        EXPECT_EQ(poly->Polyline(), nullptr); // the polyline went
        EXPECT_EQ(Polylines(), 0);
    }
}

TEST_F(PolyToolSelected, SegmentLength) {
    XPolyline* p = Add(MakePolyline({{0, 0}, {10, 0}, {10, 10}}));
    // The last edge: only the last vertex moves.
    Pick(p, 10, 5);
    // The pick (10, 5) is on the second edge. Its start stays at (10, 0), and the end is drawn in
    // along the edge from y = 10 to y = 4.
    app.number = 4;
    poly->OnCommand(CPolyTool::kCmdSegmentLength, 0);
    EXPECT_NEAR(p->LastVertex()->m_y, 4, 1e-12);
    EXPECT_EQ(p->VertexAt(1)->m_x, 10);
    // The first: every vertex but the first.
    Pick(p, 5, 0);
    // The first edge grows from 10 to 20. The vertices after it move by the same 10, so the second
    // edge keeps its length and direction: (10, 4) becomes (20, 4).
    app.number = 20;
    poly->OnCommand(CPolyTool::kCmdSegmentLength, 0);
    EXPECT_NEAR(p->VertexAt(1)->m_x, 20, 1e-12);
    EXPECT_NEAR(p->LastVertex()->m_x, 20, 1e-12);
    EXPECT_NEAR(p->LastVertex()->m_y, 4, 1e-12);
    EXPECT_EQ(p->FirstVertex()->m_x, 0);
    // Cancelled or 0: a beep.
    const int beeps = app.beeps;
    app.number = 0;
    poly->OnCommand(CPolyTool::kCmdSegmentLength, 0);
    // An empty number stands for a cancelled prompt. It must be treated like 0: a beep and no
    // change.
    app.number.reset();
    poly->OnCommand(CPolyTool::kCmdSegmentLength, 0);
    EXPECT_EQ(app.beeps, beeps + 2);
    EXPECT_NEAR(p->VertexAt(1)->m_x, 20, 1e-12);
    // An arc edge: nothing, no question.
    const double mid[2] = {10, 2}, end[2] = {20, 0};
    // The command is for straight edges. On an arc it stops before the prompt, as the unchanged
    // number of prompts shows. The extents are renewed because the arc reaches outside the old
    // ones.
    SetThreePointArc(*p->FirstVertex(), mid, end);
    p->UpdateExtents();
    Pick(p, 10, 2);
    const std::size_t asked = app.prompts.size();
    app.number = 5;
    poly->OnCommand(CPolyTool::kCmdSegmentLength, 0);
    EXPECT_EQ(app.prompts.size(), asked);
    EXPECT_NEAR(p->VertexAt(1)->m_x, 20, 1e-12);
}

TEST_F(PolyToolSelected, VertexEditsAskFirst) {
    XPolyline* p = Add(MakePolyline({{0, 0}, {10, 0}, {20, 0}}));
    Pick(p, 4, 0);
    app.answer = kIdNo;
    poly->OnCommand(CPolyTool::kCmdAddVertex, 0);
    EXPECT_EQ(p->GetVertexList().size(), 3u);
    // With Yes the new vertex goes in at the picked point x = 4, between the first and the second
    // vertex.
    app.answer = kIdYes;
    poly->OnCommand(CPolyTool::kCmdAddVertex, 0);
    ASSERT_EQ(p->GetVertexList().size(), 4u);
    EXPECT_NEAR(p->VertexAt(1)->m_x, 4, 1e-9);
    // The nearer end of the edge under the point goes.
    Pick(p, 14, 0);
    // The vertices are now at x = 0, 4, 10 and 20, and the pick at 14 is on the last edge. Its
    // start is 4 away and its end 6, so the vertex at 10 goes and the one at 4 stays in place.
    poly->OnCommand(CPolyTool::kCmdDeleteVertex, 0);
    ASSERT_EQ(p->GetVertexList().size(), 3u);
    EXPECT_EQ(p->VertexAt(1)->m_x, 4);
    poly->OnCommand(CPolyTool::kCmdReverse, 0);
    EXPECT_EQ(p->FirstVertex()->m_x, 20);
    // Every item of an open polyline's menu is wired; 107, which does
    // nothing, is not answered.
    XPopupMenu menu;
    poly->BuildContextMenu(menu);
    bool reverseOn = false;
    for (const auto& item : menu.Items()) {
        if (item.command == 143) reverseOn = item.enabled;
        if (item.command) {
            EXPECT_TRUE(item.enabled) << item.command;
        }
    }
    EXPECT_TRUE(reverseOn);
    EXPECT_FALSE(poly->AnswersIndex(107));
}

// The drawing's peer reads the arcs drawn with the tool as the bulges we gave them.
class PolyToolPeer : public ToolFixture {
protected:
    PolyToolPeer() {
        // These settings are shared by the whole program, so a copy is kept before the drawing
        // mode is turned on.
        saved = XDisplaySettings::Current();
        XDisplaySettings::Current().dwgBackEnd = true;
        app.dwgMode = true;
        XEntityDocument::SetCurrent(&doc);
    }
    ~PolyToolPeer() override {
        XDisplaySettings::Current() = saved;
        // The current document is a global pointer to this fixture's own document, which is about
        // to be destroyed.
        XEntityDocument::SetCurrent(nullptr);
    }
    XDisplaySettings saved;
    kst::test::TempDir dir;
};

TEST_F(PolyToolPeer, EzdxfReadsTheBulgesAndTheirCentres) {
    // The check needs an outside reader of DXF files. Where it is not installed the test is
    // skipped rather than failed.
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    doc.LoadDrawingAtOpening();
    doc.m_pCurLayer = dynamic_cast<XLayer*>(doc.FindLayerByName("0"));
    ASSERT_NE(doc.m_pCurLayer, nullptr);
    CPolyTool::RegisterInstance();
    auto* poly = static_cast<CPolyTool*>(CDrawTool::FindTool(CPolyTool::kShape));
    CDrawTool::SelectTool(CPolyTool::kShape);
    Click(0, 0);
    Click(10, 0); // straight
    poly->OnCommand(CPolyTool::kCmdTangentArc, 0);
    Click(20, 10); // tangent quarter about (10, 10)
    poly->OnCommand(CPolyTool::kCmdThreePointArc, 0);
    Click(23, 17);
    Click(20.5, 25.25); // three points
    // Read before quitting, after which the tool no longer holds it. The document keeps the
    // polyline, so the pointer stays good for the comparison.
    XPolyline* p = poly->Polyline();
    ASSERT_NE(p, nullptr);
    poly->OnCommand(CPolyTool::kCmdQuit, 0);
    // Five clicks leave four vertices: the middle point (23, 17) of the last arc is not kept as
    // one.
    ASSERT_EQ(p->GetVertexList().size(), 4u);
    const fs::path site = dir.Path() / "Arcs.kst";
    ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    const fs::path drawing = dir.Path() / "Arcs-fdp.dxf";
    ASSERT_TRUE(fs::exists(drawing));
    const auto audit =
        kst::test::RunCommand("/usr/bin/python3 -m ezdxf audit '" + drawing.string() + "' 2>&1");
    EXPECT_EQ(audit.status, 0) << audit.output;
    // Prints one line for each edge: its index and 0 when straight, or its index, bulge and centre
    // when an arc. The centre is computed by ezdxf from the two ends and the bulge, so it checks
    // ours independently. repr writes numbers that read back exactly. Both kinds of polyline are
    // read, since either can hold bulges.
    const char* script = R"(
import sys, ezdxf
from ezdxf.math import bulge_to_arc
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    if e.dxftype() == "LWPOLYLINE":
        pts = list(e.get_points("xyb"))
    elif e.dxftype() == "POLYLINE":
        pts = [(v.dxf.location.x, v.dxf.location.y, v.dxf.bulge) for v in e.vertices]
    else:
        continue
    for i in range(len(pts) - 1):
        x, y, b = pts[i]
        if b:
            c, s, t, r = bulge_to_arc((x, y), pts[i + 1][:2], b)
            print(i, repr(b), repr(c.x), repr(c.y))
        else:
            print(i, 0)
)";
    const auto out = kst::test::RunPython(dir.Path(), script, "'" + drawing.string() + "'");
    ASSERT_EQ(out.status, 0) << out.output;
    std::istringstream lines(out.output);
    int seen = 0;
    for (const auto& v : p->GetVertexList()) {
        // The script stops one vertex short, because an open polyline has no edge after the last.
        // The loop has to stop there too or it would read past the output.
        if (v.get() == p->LastVertex()) break;
        int index = -1;
        double bulge = 0;
        lines >> index >> bulge;
        ASSERT_EQ(index, seen) << out.output;
        EXPECT_NEAR(bulge, v->IsArc() ? v->m_bulge : 0, 1e-12) << out.output;
        // A straight edge has no centre on its line. Reading two more numbers there would swallow
        // the start of the next line and shift everything after it.
        if (v->IsArc()) {
            double cx = 0, cy = 0;
            lines >> cx >> cy;
            EXPECT_NEAR(cx, v->m_arcCentre[0], 1e-9) << out.output;
            EXPECT_NEAR(cy, v->m_arcCentre[1], 1e-9) << out.output;
        }
        ++seen;
    }
    // Four vertices make three edges. The count also shows that the loop did not end early.
    EXPECT_EQ(seen, 3);
    EXPECT_FALSE(p->VertexAt(0)->IsArc());
    EXPECT_TRUE(p->VertexAt(1)->IsArc());
    EXPECT_TRUE(p->VertexAt(2)->IsArc());
}

TEST_F(PolyToolSelected, MoveVertexHandsTheNearerEndAsAGrip) {
    CSelectTool::RegisterInstance();
    XPolyline* p = Add(MakePolyline({{0, 0}, {40, 0}, {40, 40}}));
    view.Select(p, false, nullptr, false);
    // Set to off first, so that the check after the command can tell whether the command turned it
    // on and left it so.
    app.options.m_bAccrochageActif = 0;
    // Away from every edge: nothing.
    Pick(p, 20, 30);
    // The pick is 20 from the nearer edge. No vertex is chosen and the tool stays at step 0.
    poly->OnCommand(CPolyTool::kCmdMoveVertex, 0);
    EXPECT_EQ(poly->GetStep(), 0);
    // Near the second vertex: its grip is handed over, the switch kept.
    Pick(p, 30, 1);
    // The pick (30, 1) is next to the first edge, about 10 from its end (40, 0) and 30 from its
    // start, so the end is taken. The selection tool stays current and the polyline tool waits at
    // step 6.
    poly->OnCommand(CPolyTool::kCmdMoveVertex, 0);
    EXPECT_EQ(app.options.m_bAccrochageActif, 0);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    ASSERT_EQ(poly->GetStep(), 6);
    // The next click goes through the selection tool to the grip's tool.
    CDrawTool::Current()->OnLButtonDown(&view, 0, Device(35, 5));
    // Grip 2 counts from 1 and is the same vertex as VertexAt(1), as there are no arcs before it.
    // The click moves it from (40, 0) to (35, 5).
    EXPECT_EQ(poly->m_nVertex, 2);
    EXPECT_EQ(p->VertexAt(1)->m_x, 35);
    EXPECT_EQ(p->VertexAt(1)->m_y, 5);
}

} // namespace
