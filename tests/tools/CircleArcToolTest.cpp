// The circle tool's clicks, typed radius, grips and ribbon contexts, and the
// developer's arc tool's three-point arcs.
#include "entities/XArc.h"
#include "entities/XCircle.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DxfWriter.h"
#include "settings/Texts.h"
#include "tests/platform/DrawingTestSupport.h"
#include "tests/tools/ToolFixture.h"
#include "tools/CArcTool.h"
#include "tools/CCircleTool.h"
#include "tools/CSelectTool.h"
#include "ui/XPopupMenu.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <numbers>
#include <optional>
#include <sstream>
#include <vector>

namespace {

using kst::test::ToolFixture;

// Drives the circle and arc tools by clicks, typed values, menu choices and grips, and checks the
// entities they file in the document. A shape in progress stays with its tool in m_pEntity and
// joins the entity list when its last point or a valid radius arrives, so Filed() tells finished
// from pending. Grip tests copy the handover of the selection tool: entity, grip number, then step
// 6. Static hooks stand in for the ribbon and the radius dialog, while an environment variable
// switches the arc tool on. The last test follows the shapes through a DXF file.
class CircleTool : public ToolFixture {
protected:
    // Both tools are registered because the arc tests derive from this fixture.
    CircleTool() {
        CCircleTool::RegisterInstance();
        CArcTool::RegisterInstance();
        circle = static_cast<CCircleTool*>(CDrawTool::FindTool(CCircleTool::kShape));
        arc = static_cast<CArcTool*>(CDrawTool::FindTool(CArcTool::kShape));
        doc.m_pCurLayer = dynamic_cast<XLayer*>(doc.FindLayerByName("0"));
        CCircleTool::s_showRibbonContext = [this](const XRibbonContext& c) { shown.push_back(c); };
        // Stands in for the radius dialog. It records the title and the value offered, then
        // answers with the test's typed value; an empty typed means cancel, which returns false
        // and leaves the value untouched.
        CCircleTool::s_askRadius = [this](const std::string& title, double& value, bool empty) {
            titles.push_back(title);
            // When the caller asks for an empty field, nullopt is recorded, so that no offer can
            // be told from an offer of 0.
            offered.push_back(empty ? std::nullopt : std::optional<double>(value));
            if (!typed) return false;
            value = *typed;
            return true;
        };
    }
    // The hooks capture this fixture, and the environment belongs to the whole process. Clearing
    // them here, not at the end of a test, also covers tests that stop at a failed assertion.
    ~CircleTool() override {
        CCircleTool::s_showRibbonContext = nullptr;
        CCircleTool::s_askRadius = nullptr;
        unsetenv("QUORVANE");
    }
    // Returns the document's entities of one type in list order, as a separate vector of borrowed
    // pointers. A caller can thus remove entities from the document while looping over the result.
    template <class T> std::vector<T*> Filed() const {
        std::vector<T*> found;
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* t = dynamic_cast<T*>(e)) found.push_back(t);
        return found;
    }
    // The constructor takes a bounding box, so centre (x, y) and radius r become the square from x
    // - r, y - r to x + r, y + r. The document holds the circle afterwards; tests that discard it
    // take it out of the list and delete it.
    XCircle* AddCircle(double x, double y, double r) {
        auto* c = new XCircle(XEntityExtents{x - r, y - r, x + r, y + r, 0, 0});
        doc.m_pCurLayer->AddEntity(c, false, true);
        return c;
    }
    // A grip of the circle handed over as the selection tool does, dropped at (x, y).
    void DropGrip(XCircle* c, int grip, double x, double y) {
        CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
        circle->m_pEntity = c;
        // The grip number must be set before step 6, because SetStep chooses the tracking shape
        // from it.
        circle->m_nVertex = grip;
        circle->SetStep(6);
        const double p[3] = {x, y, 0};
        circle->OnPoint(p, Device(x, y), true);
    }
    // Goes through the button handler of the current tool with a device position, so the tool has
    // to find the world point itself.
    void LeftClick(double x, double y) { CDrawTool::Current()->OnLButtonDown(&view, 0, Device(x, y)); }

    CCircleTool* circle = nullptr;
    CArcTool* arc = nullptr;
    std::vector<XRibbonContext> shown;
    std::optional<double> typed;
    std::vector<std::string> titles;
    std::vector<std::optional<double>> offered;
};

TEST_F(CircleTool, CentreThenAPointFilesTheCircleAndHandsBackToTheSelection) {
    CDrawTool::SelectTool(CCircleTool::kShape);
    Click(10, 10, 2);
    ASSERT_EQ(circle->GetStep(), 5);
    auto* pending = dynamic_cast<XCircle*>(circle->m_pEntity);
    ASSERT_NE(pending, nullptr);
    EXPECT_DOUBLE_EQ(pending->m_center[0], 10);
    EXPECT_DOUBLE_EQ(pending->m_center[1], 10);
    EXPECT_DOUBLE_EQ(pending->m_center[2], 2);
    // Until a second point or a typed radius arrives, the pending circle has the small provisional
    // radius 0.01.
    EXPECT_NEAR(pending->m_radius, 0.01, 1e-12);
    EXPECT_TRUE(Filed<XCircle>().empty());

    Click(13, 14);
    const auto circles = Filed<XCircle>();
    ASSERT_EQ(circles.size(), 1u);
    // The second point is (3, 4) away from the centre (10, 10), hence a radius of 5.
    EXPECT_DOUBLE_EQ(circles[0]->m_radius, 5);
    EXPECT_DOUBLE_EQ(circles[0]->m_center[0], 10);
    EXPECT_EQ(circles[0]->m_pLayer, doc.m_pCurLayer);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    // The tool lets go of the circle once the document has it, so a later cancel cannot drop a
    // filed circle.
    EXPECT_EQ(circle->m_pEntity, nullptr);
    EXPECT_TRUE(doc.IsModified());
}

// A positive value completes a pending circle or changes a selected one. A zero or a cancel leaves
// the pending circle waiting at its provisional 0.01, and a negative value or a cancel leaves the
// selected circle at 4.
TEST_F(CircleTool, TypedRadiusCompletesAPendingCircleOrSetsTheSelectedOne) {
    const struct {
        const char* name;
        bool pending; // a circle in progress at (1, 2), else one selected of radius 4
        std::optional<double> typed;
        double radius;               // of the circle afterwards
        bool filed, backToSelection; // the selected circles start there
    } cases[] = {
        {"pending 2.5", true, 2.5, 2.5, true, true},
        {"pending 0", true, 0.0, 0.01, false, false},
        {"pending cancel", true, std::nullopt, 0.01, false, false},
        {"selected 2.5", false, 2.5, 2.5, true, true},
        {"selected -1", false, -1.0, 4, true, true},
        {"selected cancel", false, std::nullopt, 4, true, true},
    };
    for (const auto& c : cases) {
        // Circles of the previous case are removed and deleted, so the count checked below
        // concerns this case alone.
        for (XCircle* old : Filed<XCircle>())
            delete doc.m_lstEntities.Remove(old).release();
        typed = c.typed;
        offered.clear();
        XCircle* target = nullptr;
        if (c.pending) {
            CDrawTool::SelectTool(CCircleTool::kShape);
            Click(1, 2);
            // Taken from the tool, since a pending circle is not yet in the document's list.
            target = dynamic_cast<XCircle*>(circle->m_pEntity);
        } else {
            target = AddCircle(1, 2, 4);
            CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
            view.Select(target, false, nullptr, false);
            // The selection tool stays current here; the circle tool acts on the selected circle
            // because it is given it directly.
            circle->m_pEntity = target;
        }
        ASSERT_NE(target, nullptr) << c.name;
        circle->OnCommand(CCircleTool::kCmdRadius, 0);
        ASSERT_EQ(titles.back(), ::GetString(54064)) << c.name;
        // The radius of a circle of the drawing is offered, a new one's is not.
        ASSERT_EQ(offered.size(), 1u);
        EXPECT_EQ(offered[0].has_value(), !c.pending) << c.name;
        if (!c.pending) {
            EXPECT_DOUBLE_EQ(*offered[0], 4) << c.name;
        }
        // Read through the pointer taken before the command, so the test relies on the tool filing
        // that very object and not a copy.
        EXPECT_NEAR(target->m_radius, c.radius, 1e-12) << c.name;
        EXPECT_DOUBLE_EQ(target->m_center[0], 1) << c.name;
        EXPECT_DOUBLE_EQ(target->m_center[1], 2) << c.name;
        // For the selected cases the count is 1 from the start; it shows that the command did not
        // add a second circle.
        EXPECT_EQ(Filed<XCircle>().size(), c.filed ? 1u : 0u) << c.name;
        EXPECT_EQ(CDrawTool::GetCurrentId() == CDrawTool::kSelection, c.backToSelection) << c.name;
        if (c.pending && !c.filed) {
            // A refused or cancelled radius keeps the same circle in progress. It is then dropped,
            // so that the next case starts with an idle tool.
            EXPECT_EQ(circle->m_pEntity, target) << c.name;
            CDrawTool::Current()->OnCancel();
        }
    }
}

TEST_F(CircleTool, GripsMoveTheCentreOrSetTheRadiusButNeverToNothing) {
    const struct {
        int grip;
        double x, y;
        double cx, cy, radius;
    } cases[] = {
        {1, 7, 8, 7, 8, 2},               // the centre grip
        {3, 5, 4, 5, 0, 4},               // a quadrant grip: radius through the drop
        {2, 5.000001, 0.000001, 5, 0, 2}, // dropped on the centre: the radius stays
    };
    // Each case starts from centre (5, 0) and radius 2. Dropping grip 3 at (5, 4) gives the
    // distance to the centre, 4. In the last case the drop is about 0.0000014 from the centre, too
    // little for a radius, so 2 is kept.
    for (const auto& c : cases) {
        XCircle* target = AddCircle(5, 0, 2);
        DropGrip(target, c.grip, c.x, c.y);
        EXPECT_DOUBLE_EQ(target->m_center[0], c.cx) << c.grip;
        EXPECT_DOUBLE_EQ(target->m_center[1], c.cy) << c.grip;
        EXPECT_DOUBLE_EQ(target->m_radius, c.radius) << c.grip;
        // The tool lets go and returns to step 0 even when the drop changed nothing.
        EXPECT_EQ(circle->m_pEntity, nullptr);
        EXPECT_EQ(circle->GetStep(), 0);
        // Only the grip's circle was touched: no new one was started.
        delete doc.m_lstEntities.Remove(target).release();
        EXPECT_TRUE(Filed<XCircle>().empty());
    }
}

// The grips as the selection tool hands them over: a press on a grip of the
// selected circle, a move, and the press that drops it.
TEST_F(CircleTool, SelectionToolGripsReachTheCircleTool) {
    // This test needs the actual selection tool to find the grip under the press; DropGrip sets
    // the circle tool's fields directly instead.
    CSelectTool::RegisterInstance();
    auto* select = static_cast<CSelectTool*>(CDrawTool::FindTool(CDrawTool::kSelection));
    app.options.m_bAccrochageActif = 1;
    CDrawTool::SelectTool(CDrawTool::kSelection);
    XCircle* target = AddCircle(40, 50, 20);
    const struct {
        double fromX, fromY, toX, toY;
        double cx, cy, radius;
    } drags[] = {{40, 50, 45, 55, 45, 55, 20}, {65, 55, 75, 55, 45, 55, 30}};
    // The second drag depends on the first. Once the centre is at (45, 55) with radius 20, the
    // right-hand grip lies at (65, 55), and dropping it at (75, 55) makes the radius 30.
    for (const auto& d : drags) {
        view.Select(target, false, nullptr, false);
        select->OnLButtonDown(&view, 0, Device(d.fromX, d.fromY));
        // Step 6 means that the press hit a grip. Without it the move and the second press would
        // test nothing, so the test stops here.
        ASSERT_EQ(select->GetStep(), 6) << d.fromX;
        // The move is sent to the selection tool, yet the tracking shape is read from the circle
        // tool: that is how the forwarding is observed.
        select->OnMouseMove(&view, 0, Device(d.toX, d.toY));
        EXPECT_EQ(circle->m_nTrackingShape,
                  d.fromX == 40 ? CCircleTool::kTrackCentre : CCircleTool::kTrackRadius);
        select->OnLButtonDown(&view, 0, Device(d.toX, d.toY));
        EXPECT_DOUBLE_EQ(target->m_center[0], d.cx) << d.fromX;
        EXPECT_DOUBLE_EQ(target->m_center[1], d.cy) << d.fromX;
        EXPECT_DOUBLE_EQ(target->m_radius, d.radius) << d.fromX;
    }
    EXPECT_EQ(Filed<XCircle>().size(), 1u);
}

TEST_F(CircleTool, WithoutACurrentLayerTheFirstClickIsRefusedAndCancelDropsThePending) {
    doc.m_pCurLayer = nullptr;
    CDrawTool::SelectTool(CCircleTool::kShape);
    // Cleared after the tool is selected, so the single message counted below comes from the
    // refused click.
    app.messages.clear();
    Click(3, 3);
    EXPECT_EQ(circle->m_pEntity, nullptr);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], ::GetString(61850));

    doc.m_pCurLayer = dynamic_cast<XLayer*>(doc.FindLayerByName("0"));
    // The tool was not selected again: a refused click leaves it current and ready once a layer
    // exists.
    Click(3, 3);
    ASSERT_NE(circle->m_pEntity, nullptr);
    circle->OnCommand(CCircleTool::kCmdQuit, 0);
    EXPECT_EQ(circle->m_pEntity, nullptr);
    EXPECT_TRUE(Filed<XCircle>().empty());
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
}

// The circle added here stays in the document for all four states; what varies is whether it is
// selected, which tool is current and whether a circle is pending.
TEST_F(CircleTool, RibbonContextFollowsTheStepAndWhoseCircleItIs) {
    XCircle* selected = AddCircle(0, 0, 1);
    // A panel that is absent gives an empty list, so the state without snaps passes whether its
    // panel is missing or has no buttons.
    auto buttons = [](const XRibbonContext& c, std::int32_t panel) {
        std::vector<std::uint32_t> ids;
        if (const auto* p = c.FindPanel(panel))
            for (const auto& b : p->buttons)
                ids.push_back(b.command);
        return ids;
    };
    const struct {
        const char* name;
        int state; // 0 one circle selected, 1 tool current, 2 pending, 3 tool elsewhere with nothing
        std::uint32_t context;
        std::vector<std::uint32_t> cercle;
        bool snaps, commands;
    } cases[] = {
        {"selected", 0, 33086, {32957}, true, true},
        {"current", 1, 33070, {32958}, true, false},
        {"pending", 2, 33087, {32958, 32957}, true, false},
        {"other", 3, 33088, {32958}, false, false},
    };
    for (const auto& c : cases) {
        // Each state is built from the selection tool: the selection is set or emptied first, then
        // the circle tool is made current where the case needs it.
        CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
        view.Select(c.state == 0 ? selected : nullptr, false, nullptr, false);
        if (c.state == 1) CDrawTool::SelectTool(CCircleTool::kShape, 0, false, false);
        if (c.state == 2) {
            CDrawTool::SelectTool(CCircleTool::kShape, 0, false, false);
            Click(9, 9);
        }
        // Building the state may itself push contexts; they are dropped so that exactly one is
        // expected from the call below.
        shown.clear();
        // Called on the circle tool directly, since in two of the states it is not the current
        // tool.
        circle->ShowRibbonContext();
        ASSERT_EQ(shown.size(), 1u) << c.name;
        const XRibbonContext& r = shown[0];
        EXPECT_EQ(r.profileId, 33152) << c.name;
        EXPECT_EQ(r.captionId, 33153) << c.name;
        EXPECT_EQ(r.contextId, c.context) << c.name;
        EXPECT_TRUE(r.activate);
        EXPECT_EQ(buttons(r, 33152), c.cercle) << c.name;
        EXPECT_EQ(buttons(r, 33154),
                  c.snaps ? std::vector<std::uint32_t>({6266, 11206}) : std::vector<std::uint32_t>())
            << c.name;
        EXPECT_EQ(r.commandsCaptionId != 0, c.commands) << c.name;
        // Drops the circle left pending by state 2 before the next state is built.
        CDrawTool::Current()->OnCancel();
    }
}

TEST_F(CircleTool, MenuOffersTheRadiusOnlyWithACircleAndItsSnapItemsSetTheOneShotMode) {
    CDrawTool::SelectTool(CCircleTool::kShape);
    XPopupMenu empty;
    circle->BuildContextMenu(empty);
    EXPECT_FALSE(empty.HasCommand(CCircleTool::kCmdRadius));
    EXPECT_TRUE(empty.HasCommand(CCircleTool::kCmdQuit));
    EXPECT_TRUE(empty.HasCommand(13));
    Click(0, 0);
    XPopupMenu busy;
    circle->BuildContextMenu(busy);
    EXPECT_TRUE(busy.HasCommand(CCircleTool::kCmdRadius));
    circle->OnMenuChoice(3);
    // The menu item's number is the bit position in the mask: item 3 gives 1 << 3, that is 8.
    EXPECT_EQ(doc.SnapOverride, 1u << 3);
    // The menu closed: the circle waits still.
    circle->OnMenuChoice(0);
    EXPECT_NE(circle->m_pEntity, nullptr);
}

// The rubber band painted over the view: a circle through the cursor, or
// the circle of its radius about the cursor for a centre grip.
TEST_F(CircleTool, RubberBandIsPaintedAboutTheCentreOrTheDraggedCentre) {
    // Paints the band alone on a white image, so a dark pixel can come from nowhere else. The
    // painter is ended before the image is returned.
    const auto paint = [this] {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        circle->PaintTracking(painter, view);
        painter.end();
        return image;
    };
    // Looks at the 3 by 3 pixels around a point, which forgives a one-pixel shift from rounding.
    // Points tested must lie at least one pixel inside the image.
    const auto dark = [](const QImage& image, int x, int y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (qGray(image.pixel(x + dx, y + dy)) < 128) return true;
        return false;
    };
    CDrawTool::SelectTool(CCircleTool::kShape);
    Click(20, 50);
    const double cursor[3] = {50, 50, 0};
    // The device x is the world x plus 50. The cursor is 30 from the centre, so the circle passes
    // through (100, 50) on the right and (70, 20) at the top, while its centre stays blank.
    circle->SetTrackingPoint(cursor, false);
    const QImage radius = paint();
    // Centre (70, 50) on the device, radius 30 pixels.
    EXPECT_TRUE(dark(radius, 100, 50));
    EXPECT_TRUE(dark(radius, 70, 20));
    EXPECT_FALSE(dark(radius, 70, 50));
    QDir(KST_TEST_OUTPUT).mkpath("screenshots");
    EXPECT_TRUE(radius.save(QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath("circle_tool_band.png")));
    // Drops the pending circle, so that the grip part below starts with an idle tool.
    circle->OnCancel();

    XCircle* target = AddCircle(0, 50, 10);
    CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
    circle->m_pEntity = target;
    circle->m_nVertex = 1;
    circle->SetStep(6);
    EXPECT_EQ(circle->m_nTrackingShape, CCircleTool::kTrackCentre);
    const double moved[3] = {100, 50, 0};
    circle->SetTrackingPoint(moved, false);
    const QImage centre = paint();
    // The dragged centre (100, 50) falls on device (150, 50), and with radius 10 the right-hand
    // point is (160, 50). The circle's old place, with (60, 50) on its rim, is not painted.
    EXPECT_TRUE(dark(centre, 160, 50));
    EXPECT_FALSE(dark(centre, 60, 50));
    circle->m_nVertex = 3;
    // Changing the grip number alone is not enough; the step is set again so that the tracking
    // shape is chosen anew.
    circle->SetStep(6);
    EXPECT_EQ(circle->m_nTrackingShape, CCircleTool::kTrackRadius);
}

// Gives the arc tests a suite name of their own while keeping the set-up of CircleTool, including
// the destructor that unsets the environment variable.
class ArcTool : public CircleTool {};

TEST_F(ArcTool, OutsideDeveloperModeClicksAndTypedPointsDoNothing) {
    // Unset explicitly, since the test run may have inherited the variable from its shell.
    unsetenv("QUORVANE");
    CDrawTool::SelectTool(CArcTool::kShape);
    LeftClick(0, 0);
    arc->OnTypedInput("5,5", &view);
    EXPECT_EQ(arc->m_pEntity, nullptr);
    const double p[3] = {3, 3, 0};
    arc->SetTrackingPoint(p, false);
    // The tracking point is shared between tools, so the test checks that it did not take the 3
    // just sent and expects no particular value.
    EXPECT_NE(CDrawTool::State().tracking[0], 3);
    // A grip handed over by the selection tool is let go as it was.
    const double a[2] = {0, 0}, b[2] = {20, 20}, c[2] = {40, 0};
    // The arc through (0, 0), (20, 20) and (40, 0) has its centre at (20, 0) and radius 20.
    auto* made = new XArc(a, b, c);
    doc.m_pCurLayer->AddEntity(made, false, true);
    CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
    arc->m_pEntity = made;
    arc->m_nVertex = 2;
    arc->SetStep(6);
    arc->OnLButtonDown(&view, 0, Device(20, 40));
    // An arc rebuilt through (20, 40) would have radius 25, so an unchanged 20 shows that the drop
    // was ignored.
    EXPECT_NEAR(made->m_radius, 20, 1e-12);
    EXPECT_EQ(arc->m_pEntity, nullptr);
    EXPECT_EQ(arc->GetStep(), 0);
}

TEST_F(ArcTool, ThreePointsFileTheArcThroughThemAndCollinearOnesNothing) {
    // The arc tool reacts to clicks only with this variable set; the last argument overwrites a
    // value already present.
    setenv("QUORVANE", "1", 1);
    const struct {
        const char* name;
        // The middle point is documentation: the loop types "20,20" for it and does not read
        // pts[1], so a case with another middle point needs the typed text changed too.
        double pts[3][2];
        bool filed;
        // Angles are in radians and run counter-clockwise. The clockwise case therefore ends with
        // the same start 0 and end pi as the first, although its points were clicked in reverse.
        double cx, cy, r, start, end;
    } cases[] = {
        {"half", {{0, 0}, {20, 20}, {40, 0}}, true, 20, 0, 20, 0, std::numbers::pi},
        {"clockwise", {{40, 0}, {20, 20}, {0, 0}}, true, 20, 0, 20, 0, std::numbers::pi},
        {"collinear", {{0, 0}, {20, 20}, {40, 40}}, false, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        for (XArc* old : Filed<XArc>())
            delete doc.m_lstEntities.Remove(old).release();
        CDrawTool::SelectTool(CArcTool::kShape);
        LeftClick(c.pts[0][0], c.pts[0][1]);
        EXPECT_EQ(arc->ClickCount(), 1) << c.name;
        // A typed point is a click.
        arc->OnTypedInput("20,20", &view);
        EXPECT_EQ(arc->ClickCount(), 2) << c.name;
        EXPECT_TRUE(Filed<XArc>().empty()) << c.name;
        LeftClick(c.pts[2][0], c.pts[2][1]);
        const auto arcs = Filed<XArc>();
        ASSERT_EQ(arcs.size(), c.filed ? 1u : 0u) << c.name;
        // The third point ends the attempt whether or not an arc came of it; collinear points have
        // no circle through them, and the tool drops its entity.
        EXPECT_EQ(arc->m_pEntity, nullptr) << c.name;
        if (!c.filed) continue;
        EXPECT_NEAR(arcs[0]->m_center[0], c.cx, 1e-9) << c.name;
        EXPECT_NEAR(arcs[0]->m_center[1], c.cy, 1e-9) << c.name;
        EXPECT_NEAR(arcs[0]->m_radius, c.r, 1e-9) << c.name;
        EXPECT_NEAR(arcs[0]->m_startAngle, c.start, 1e-9) << c.name;
        EXPECT_NEAR(arcs[0]->m_endAngle, c.end, 1e-9) << c.name;
    }
}

TEST_F(ArcTool, AGripRebuildsTheArcThroughTheDroppedPoint) {
    setenv("QUORVANE", "1", 1);
    const double a[2] = {0, 0}, b[2] = {1, 1}, c[2] = {2, 0};
    auto* made = new XArc(a, b, c);
    doc.m_pCurLayer->AddEntity(made, false, true);
    CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
    // The middle grip dropped higher: the arc through (0,0), (1,2), (2,0).
    arc->m_pEntity = made;
    arc->m_nVertex = 2;
    arc->SetStep(6);
    const double higher[3] = {1, 2, 0};
    arc->OnPoint(higher, Device(1, 2), true);
    // The centre is on x = 1, midway between the ends, at a height k equally far from (0, 0) and
    // (1, 2): 1 + k * k = (2 - k) * (2 - k), so k = 0.75 and the radius is 2 - 0.75 = 1.25.
    EXPECT_NEAR(made->m_center[0], 1, 1e-9);
    EXPECT_NEAR(made->m_center[1], 0.75, 1e-9);
    EXPECT_NEAR(made->m_radius, 1.25, 1e-9);
    // Dropped in line with the ends: the arc stays.
    arc->m_pEntity = made;
    // The tool let go of the arc after the first drop, so entity, grip and step are handed over
    // again.
    arc->m_nVertex = 2;
    arc->SetStep(6);
    const double inLine[3] = {1, 0, 0};
    arc->OnPoint(inLine, Device(1, 0), true);
    // (1, 0) lies on the line between the ends, where no circle can be built, so the arc keeps the
    // 1.25 of the previous drop.
    EXPECT_NEAR(made->m_radius, 1.25, 1e-9);
    EXPECT_EQ(Filed<XArc>().size(), 1u);
}

// Circles and arcs drawn with the tools into a DWG drawing, written to DXF
// and read back by ezdxf: the same centres, radii and angles (degrees there).
TEST_F(ArcTool, CirclesAndArcsDrawnReadBackInEzdxf) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    setenv("QUORVANE", "1", 1);
    // Set before anything is drawn, because the writer below reads this database and not the
    // entity list.
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    CDrawTool::SelectTool(CCircleTool::kShape);
    Click(10, 10);
    Click(13, 14);
    CDrawTool::SelectTool(CCircleTool::kShape);
    Click(-20.125, 7.5);
    typed = 2.75;
    circle->OnCommand(CCircleTool::kCmdRadius, 0);
    CDrawTool::SelectTool(CArcTool::kShape);
    // Six clicks make two arcs without selecting the tool again. The second has centre (-10, 10)
    // and radius 20; its points at 180, 90 and 270 degrees make it run counter-clockwise from 270
    // through 0 to 180, so it also tests angles that wrap.
    for (const auto& [x, y] :
         {std::pair{0.0, 0.0}, {20.0, 20.0}, {40.0, 0.0}, {-30.0, 10.0}, {-10.0, 30.0}, {-10.0, -10.0}})
        Click(x, y);
    ASSERT_EQ(Filed<XCircle>().size(), 2u);
    ASSERT_EQ(Filed<XArc>().size(), 2u);
    kst::test::TempDir dir;
    const auto file = dir / "outils.dxf";
    platform::drawing::DxfWriter::Write(*doc.GetDwgDatabase(), file);
    // The script prints the number of audit errors first, then a line per entity starting with its
    // kind. The parser below depends on that order and on the number of values in a line.
    const std::string script = R"(import ezdxf, sys
doc = ezdxf.readfile(sys.argv[1])
print(len(doc.audit().errors))
msp = doc.modelspace()
for c in msp.query('CIRCLE'):
    print('CIRCLE %.12f %.12f %.12f' % (c.dxf.center.x, c.dxf.center.y, c.dxf.radius))
for a in msp.query('ARC'):
    print('ARC %.12f %.12f %.12f %.12f %.12f' % (a.dxf.center.x, a.dxf.center.y, a.dxf.radius, a.dxf.start_angle, a.dxf.end_angle))
)";
    const auto result = kst::test::RunPython(dir.Path(), script, "'" + file.string() + "'");
    std::istringstream lines(result.output);
    // Stays at -1 when the script printed nothing, so empty output does not pass for an audit
    // without errors.
    int errors = -1;
    lines >> errors;
    EXPECT_EQ(errors, 0) << result.output;
    std::vector<XCircle*> circles = Filed<XCircle>();
    std::vector<XArc*> arcs = Filed<XArc>();
    std::size_t c = 0, a = 0;
    std::string kind;
    while (lines >> kind) {
        if (kind == "CIRCLE") {
            double x, y, r;
            lines >> x >> y >> r;
            // Stops before the index runs past the document's circles if the file holds more of
            // them. Circles are matched by position, so file and document must list them in the
            // same order.
            ASSERT_LT(c, circles.size()) << result.output;
            EXPECT_NEAR(x, circles[c]->m_center[0], 1e-9);
            EXPECT_NEAR(y, circles[c]->m_center[1], 1e-9);
            EXPECT_NEAR(r, circles[c]->m_radius, 1e-9);
            ++c;
        } else if (kind == "ARC") {
            double x, y, r, s, e;
            lines >> x >> y >> r >> s >> e;
            ASSERT_LT(a, arcs.size()) << result.output;
            // Turns radians into degrees from 0 up to 360, as the file's angles are folded below:
            // minus a quarter turn gives -90 + 720 = 630, and then 270. Without this, equal
            // directions could differ by a full turn.
            const auto degrees = [](double radians) {
                const double d = std::fmod(radians * 180 / std::numbers::pi + 720, 360);
                return d;
            };
            EXPECT_NEAR(x, arcs[a]->m_center[0], 1e-9);
            EXPECT_NEAR(y, arcs[a]->m_center[1], 1e-9);
            EXPECT_NEAR(r, arcs[a]->m_radius, 1e-9);
            EXPECT_NEAR(std::fmod(s + 360, 360), degrees(arcs[a]->m_startAngle), 1e-9);
            EXPECT_NEAR(std::fmod(e + 360, 360), degrees(arcs[a]->m_endAngle), 1e-9);
            ++a;
        }
    }
    // The loop compares just the entities that were printed, so these counts are what reveals a
    // missing one.
    EXPECT_EQ(c, 2u) << result.output;
    EXPECT_EQ(a, 2u) << result.output;
    // What the tools were asked for.
    EXPECT_DOUBLE_EQ(circles[0]->m_radius, 5);
    // The comparisons above would also pass if document and file shared a wrong value; these last
    // checks tie the shapes to the clicks and to the typed radius.
    EXPECT_DOUBLE_EQ(circles[1]->m_radius, 2.75);
    EXPECT_NEAR(arcs[0]->m_radius, 20, 1e-12);
    EXPECT_NEAR(arcs[1]->m_center[0], -10, 1e-9);
    EXPECT_NEAR(arcs[1]->m_center[1], 10, 1e-9);
}

} // namespace
