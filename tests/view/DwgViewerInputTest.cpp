// The DWG view as the console of the drawing commands: typed entries, point
// requests with their snap rules, idle clicks and their cycling, polygon and
// path selection, zoom extents by groups, the zoom commands, the command
// guard and the render modes.
#include "cad/dwgview/CDwgViewer.h"
#include "document/CKestDoc.h"
#include "entities/XLine.h"
#include "fieldbook/CVisee.h"
#include "instruments/LinkTrace.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/GsView.h"
#include "platform/text/Text.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "view/CDrawTool.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

#include <array>
#include <cmath>
#include <deque>
#include <map>

using platform::drawing::InputCancel;
using platform::drawing::InputLoop;
using platform::drawing::InputOther;
using platform::drawing::Point3d;

namespace {

// QApplication keeps references to argc and argv as long as it lives, so they are static here. The
// first fixture creates the application, later calls find the instance, and it is left alive for
// the tests that follow.
void EnsureApp() {
    static int argc = 1;
    static char name[] = "tests_view";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// Stands in for the program around the view: it records the commands handed over and supplies the
// recent command. The tests read run, and through the base also messages and status, to see what
// the view asked for.
struct App : FakeAppServices {
    // The program's default angle unit, grads.
    double AngleUnitToRadian(double a) const override { return a * M_PI / 200; }
    const std::string& GetRecentCommand() const override { return recent; }
    // The text is recorded whichever answer is given. With hasStack false the view is told that
    // nobody ran the command and falls back on its own version, so a test can check both the text
    // sent and the effect on the view.
    bool ExecuteCommand(CKestDoc&, const std::string& text, bool) override {
        run.push_back(text);
        return hasStack;
    }
    std::string recent;
    std::vector<std::string> run;
    bool hasStack = true;
};

// A window without a screen: its client area is fixed at 400 x 300, the size the fixture gives the
// view, and invalidations vanish. Repaint requests and pane texts are counted, so a test can show
// that something was not asked for.
struct Window : XViewWindow {
    XDeviceRect ClientRect() const override { return {0, 0, 400, 300}; }
    void InvalidateRect(const XDeviceRect*, bool) override {}
    void UpdateWindow() override {}
    void PostPaint() override { ++paints; }
    bool AskYesNo(const std::string&) override { return true; }
    int paints = 0;
    void SetPaneText(std::uint32_t pane, const std::string& text) override {
        panes[pane] = text;
        ++paneWrites;
    }
    // The last text of each pane by its number. paneWrites also goes up when the same text is
    // written again, which is how a needless write shows.
    std::map<std::uint32_t, std::string> panes;
    int paneWrites = 0;
};

// Builds a document, a view and a scripted input queue. A test queues events with Type or Click,
// then starts a request or a command; the nested input loop takes the events from the queue while
// that call is still waiting. IdleClick and direct OnChar calls bypass the queue and are for a
// view with no request pending.
struct Console : ::testing::Test {
    Console() {
        EnsureApp();
        app.currentDoc = &doc;
        app.options.m_bSelectionDialog = 0;
        doc.OnNewDocument();
        doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
        // The document is made current before the view is built, and the destructor takes the
        // steps back in reverse: the view goes first, then the current document is cleared.
        XEntityDocument::SetCurrent(&doc);
        viewer = std::make_unique<CDwgViewer>(&doc);
        viewer->SetWindow(&window);
        viewer->m_postRedraw = [] {};
        viewer->OnInitialUpdate();
        viewer->OnSize(400, 300);
        viewer->m_bActive = true;
        // One drawing unit a pixel: device (x, y) is world (x, 300 - y).
        viewer->GetGsView()->SetView({200, 150, 100}, {200, 150, 0}, {0, 1, 0}, 400, 300);
        viewer->StoreExtents();
        // The current tool and the two cycle counters are static and outlive a fixture. Without
        // this reset a test would start in the middle of the cycle an earlier one left, and the
        // expected order of entities or zoom blocks would shift.
        CDrawTool::SetCurrentId(CDrawTool::kSelection);
        CDwgViewer::s_nHitCycle = 0;
        CDwgViewer::s_nZoomCycle = 0;
        // One call of the pump runs one event and returns true, or false once the queue is empty.
        // The event is moved out and popped before it runs, so it may queue further events. The
        // view is tested for null because an earlier event may have destroyed it.
        InputLoop::SetPump([this] {
            if (events.empty()) return false;
            auto next = std::move(events.front());
            events.pop_front();
            prompts.push_back(viewer ? viewer->m_strCommandLine : std::string());
            next();
            return true;
        });
    }
    ~Console() override {
        // The pump captures this fixture, so it has to go before the members it uses do.
        InputLoop::SetPump(nullptr);
        viewer.reset();
        XEntityDocument::SetCurrent(nullptr);
    }
    // Adds a line to the document, which takes ownership. The returned pointer serves for
    // comparison and is good only while the document keeps the entity.
    XLine* Line(double x1, double y1, double x2, double y2) {
        auto line = std::make_unique<XLine>(XEntityExtents{x1, y1, x2, y2, 0, 0}, 0);
        XLine* raw = line.get();
        doc.AddEntity(std::move(line));
        return raw;
    }
    // Queues one event a character and sends nothing yet. The unsigned char keeps codes above 127
    // positive when they become the character code for OnChar.
    void Type(const std::string& text) {
        for (unsigned char c : text)
            events.push_back([this, c] { viewer->OnChar(c, 1, 0); });
    }
    // Queues a press and release 10 ms apart as one event. The device position is computed when
    // the event runs, not when it is queued, so the click still lands on the world point if the
    // view has moved meanwhile.
    void Click(double x, double y) {
        events.push_back([this, x, y] {
            XDevicePoint p;
            viewer->editorObject().WorldToDevice({x, y, 0}, p.x, p.y);
            viewer->OnLButtonDown(0, p, 0);
            viewer->OnLButtonUp(0, p, 10);
        });
    }
    // Clicks at once, outside any request. The press is stamped 1000 and the release 1000 +
    // heldMs, so heldMs is exactly the time the button was down.
    void IdleClick(double x, double y, std::int64_t heldMs = 10, unsigned flags = 0) {
        XDevicePoint p;
        viewer->editorObject().WorldToDevice({x, y, 0}, p.x, p.y);
        viewer->OnLButtonDown(flags, p, 1000);
        viewer->OnLButtonUp(flags, p, 1000 + heldMs);
    }
    // Turns the three ways a point request can end into a string: a normal return is a point,
    // InputOther carries a typed entry that is no point, InputCancel is an abort. The events that
    // end the request must be queued before the call.
    std::string PointRequestEnd() {
        try {
            viewer->GetPoint("Point:", 0, nullptr);
            return "point";
        } catch (const InputOther& other) {
            return "text:" + other.Text();
        } catch (const InputCancel&) {
            return "cancel";
        }
    }
    // Copies the selected entities in selection order, so the comparisons in the tests also check
    // the order.
    std::vector<XEntity*> Selection() const {
        std::vector<XEntity*> out;
        for (XEntity* e : doc.GetSelection().Items())
            out.push_back(e);
        return out;
    }

    // Members are destroyed in reverse order of declaration. The folders stand first and so
    // outlive the application, the document and the view, and the window outlives the view that
    // points to it.
    kst::test::IsolatedUserFolders folders;
    App app;
    CKestDoc doc;
    Window window;
    std::unique_ptr<CDwgViewer> viewer;
    std::deque<std::function<void()>> events;
    std::vector<std::string> prompts;
};

// A tool that takes its points typed or clicked, as the drawing tools do.
struct TypedPointTool : CDrawTool {
    using CDrawTool::CDrawTool;
    void OnTypedInput(const std::string& text, XCadView* view) override { OnTypedPoint(text, view); }
    // Keeps x and y for the test and stores the full point as the state's last one before the base
    // class goes on. A relative entry such as @10<100 needs that last point as its origin.
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override {
        points.push_back({p[0], p[1]});
        std::copy(p, p + 3, State().last);
        CDrawTool::OnPoint(p, q, fromClick);
    }
    std::vector<std::array<double, 2>> points;
};

// Runs entries through real point requests. A blank or Return completes an entry, but inside
// brackets a blank is part of the text, and a closing quote completes it by itself.
TEST_F(Console, EntriesAreCompletedByBracketsQuotesBlanksAndReturn) {
    Type("(a b)\r");
    EXPECT_EQ(PointRequestEnd(), "text:(a b)");
    Type("\"ab\"");
    EXPECT_EQ(PointRequestEnd(), "text:ab"); // no Return needed
    EXPECT_TRUE(viewer->GetInputBuffer().empty());

    // Backspace over ")" gives the depth back: the blank stays in the entry.
    Type("(a)");
    // After "(a)" the depth is back at 0. Removing the ")" must raise it to 1 again, or the next
    // blank would complete the entry as "(a".
    events.push_back([this] {
        viewer->OnChar(8, 1, 0);
        EXPECT_EQ(viewer->GetBracketDepth(), 1);
        EXPECT_EQ(viewer->GetInputBuffer(), "(a");
    });
    // Traced from "(a" at depth 1: the first blank is kept, ")" brings the depth to 0, and the
    // last blank now completes the entry, giving "(a )".
    Type(" ) ");
    EXPECT_EQ(PointRequestEnd(), "text:(a )");

    // "^C" ends the request at once and empties the buffer.
    Type("^C");
    EXPECT_EQ(PointRequestEnd(), "cancel");
    EXPECT_TRUE(viewer->GetInputBuffer().empty());
    // So does Escape; "^M" is an empty entry.
    events.push_back([this] { viewer->OnChar(27, 1, 0); });
    EXPECT_EQ(PointRequestEnd(), "cancel");
    Type("^M ");
    EXPECT_EQ(PointRequestEnd(), "text:");
    // The request gives back the mode it found.
    EXPECT_EQ(viewer->GetInputMode(), CDwgViewer::kModeIdle);
}

// No request runs here, so the characters go straight to the view. The blank completes "XLigne",
// and the Return that follows finds an empty entry and repeats the recent command.
TEST_F(Console, IdleEntriesRunAsCommandsAndAnEmptyOneRepeatsTheRecentCommand) {
    app.recent = "ZOOM 2X";
    for (unsigned char c : std::string("XLigne "))
        viewer->OnChar(c, 1, 0);
    viewer->OnChar(13, 1, 0);
    // The recent command is repeated without its arguments: "ZOOM 2X" comes back as "ZOOM".
    EXPECT_EQ(app.run, (std::vector<std::string>{"XLigne", "ZOOM"}));
    // A caret-C typed while idle has no request to end: it empties the line.
    viewer->OnChar('^', 1, 0);
    viewer->OnChar('C', 1, 0);
    EXPECT_TRUE(viewer->GetInputBuffer().empty());
    EXPECT_EQ(app.run.size(), 2u);
}

// A one-shot snap is spent by a click that finds its point, not by one that misses. The miss shows
// a message and the request goes on waiting.
TEST_F(Console, OneShotSnapThatFindsNothingKeepsWaiting) {
    Line(100, 100, 200, 100);
    doc.SnapOverride = 2; // end points
    doc.UpdateAllViews(nullptr, 39);
    Click(300, 250); // nothing near
    // Queued between the two clicks, this check sees the state just after the miss, while GetPoint
    // has not yet returned.
    events.push_back([this] { EXPECT_EQ(doc.SnapOverride, 2); });
    // The click is 2 units right of and 1 above the line's end. The result must be the end itself,
    // (200, 100), which proves that the snap was applied.
    Click(202, 101);
    const Point3d p = viewer->GetPoint("Point:", 0, nullptr);
    EXPECT_EQ(p, Point3d(200, 100, 0));
    EXPECT_EQ(app.messages, std::vector<std::string>{"Accrochage objet non trouvé"});
    EXPECT_EQ(doc.SnapOverride, 0);
}

// The two clicks are near different ends of the line: the first would snap to (100, 100), the
// second to (200, 100). Getting the second shows that the point answered with No was dropped and
// the request went on.
TEST_F(Console, ConfirmedClicksNeedYes) {
    Line(100, 100, 200, 100);
    app.options.m_bMouseConfirm = 1;
    doc.m_bSnapRequired = true;
    doc.m_nSnapMode = 2;
    doc.UpdateAllViews(nullptr, 39);
    app.answer = 7; // No: the click is ignored
    Click(101, 101);
    // Changes the answer from inside the queue, after the first click has been refused and before
    // the second is asked about.
    events.push_back([this] { app.answer = 6; });
    Click(199, 99);
    EXPECT_EQ(viewer->GetPoint("Point:", 0, nullptr), Point3d(200, 100, 0));
    EXPECT_EQ(app.messages,
              (std::vector<std::string>{"Confirmation du point cliqué?", "Confirmation du point cliqué?"}));
    // Without a required snap a plain click passes unasked.
    doc.m_bSnapRequired = false;
    doc.m_nSnapMode = 0;
    doc.UpdateAllViews(nullptr, 39);
    Click(50, 60);
    // The clicked position comes back unchanged, and the message count below stays at 2: mouse
    // confirmation alone, without a required snap, does not ask.
    EXPECT_EQ(viewer->GetPoint("Point:", 0, nullptr), Point3d(50, 60, 0));
    EXPECT_EQ(app.messages.size(), 2u);
}

TEST_F(Console, ClosingTheViewDuringARequestEndsItByCancel) {
    // viewer.reset() empties the smart pointer while GetPoint is still running on the object, so
    // the call goes through a raw copy. That copy must not be used again after the exception.
    CDwgViewer* v = viewer.get();
    events.push_back([this] { viewer.reset(); });
    EXPECT_THROW(v->GetPoint("Point:", 0, nullptr), InputCancel);
    EXPECT_EQ(doc.GetDwgViewer(), nullptr);
    // So it does for the view's own commands, which then touch nothing of it.
    for (int command : {6057, 35239}) {
        // With the command not taken by the application, the view runs its own, which asks for
        // points. The click answers the first request and the view is destroyed during the next
        // one.
        app.hasStack = false;
        viewer = std::make_unique<CDwgViewer>(&doc);
        viewer->SetWindow(&window);
        viewer->OnInitialUpdate();
        v = viewer.get();
        Click(10, 10);
        events.push_back([this] { viewer.reset(); });
        // OnCommand returns true although its object no longer exists: once the cancel arrives,
        // the command has to leave without reading a member of the view.
        EXPECT_TRUE(v->OnCommand(command)) << command;
        EXPECT_FALSE(viewer);
    }
    // An application that closes ends a request too.
    viewer = std::make_unique<CDwgViewer>(&doc);
    viewer->SetWindow(&window);
    viewer->OnInitialUpdate();
    // This time the view stays alive and it is the closing state of the input loop that ends the
    // request.
    events.push_back([] { InputLoop::RequestClose(); });
    EXPECT_EQ(PointRequestEnd(), "cancel");
    // The closing state belongs to the loop, not to the fixture. Left set, it would carry over to
    // the requests of later tests.
    InputLoop::ResetClosing();
}

// Three lines lie exactly on each other. Repeated clicks at one place select a, b, c and then a
// again, one at a time, and a short click does not open the list.
TEST_F(Console, IdleClicksCycleThroughOverlappingEntities) {
    XLine* a = Line(100, 100, 200, 100);
    XLine* b = Line(100, 100, 200, 100);
    XLine* c = Line(100, 100, 200, 100);
    const std::vector<XEntity*> expected{a, b, c, a};
    for (XEntity* e : expected) {
        IdleClick(150, 100);
        EXPECT_EQ(Selection(), std::vector<XEntity*>{e});
    }
    EXPECT_EQ(viewer->m_nSelectionListShows, 0);
    // The limit for a long press is 1500 ms and counts as long itself: 1499 leaves the list
    // closed, 1500 opens it.
    IdleClick(150, 100, 1499);
    EXPECT_EQ(viewer->m_nSelectionListShows, 0);
    IdleClick(150, 100, 1500);
    EXPECT_EQ(viewer->m_nSelectionListShows, 1);
    // With the list for every multiple hit, a short click shows it too.
    app.options.m_bSelectionDialog = 1;
    IdleClick(150, 100);
    EXPECT_EQ(viewer->m_nSelectionListShows, 2);
}

// Device (120, 100) is world (120, 200), since y runs down on the device and up in the drawing.
// Each coordinate goes to its own pane, ten characters wide with two decimals.
TEST_F(Console, MovesWriteTheCoordinatesOnceAPosition) {
    viewer->OnMouseMove(0, {120, 100});
    EXPECT_EQ(window.panes[1050], "    120.00");
    EXPECT_EQ(window.panes[1051], "    200.00");
    const int writes = window.paneWrites;
    viewer->OnMouseMove(0, {120, 100});
    EXPECT_EQ(window.paneWrites, writes);
    viewer->OnMouseMove(CDwgViewer::kLButton, {120, 100}); // a held button moves on
    // With the button held, the same position is written again, one write for x and one for y.
    EXPECT_EQ(window.paneWrites, writes + 2);
}

// A border of 5 pixels is split into corners and side middles, each with its own cursor, and the
// interior gives 0. The point (133, 2) is in the top border at the whole part of 400 / 3, between
// the corner zone and the middle zone, and gives -1.
TEST_F(Console, BorderZonesHaveTheirPanCursors) {
    struct Case {
        XDevicePoint p;
        int cursor;
    } cases[] = {{{10, 2}, 34132},    {{200, 2}, 34030},  {{390, 2}, 34134},   {{2, 150}, 34142},
                 {{398, 150}, 34144}, {{10, 298}, 34138}, {{200, 298}, 34136}, {{390, 298}, 34140},
                 {{200, 150}, 0},     {{133, 2}, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CDwgViewer::PanCursorOf(c.p, 400, 300, 5), c.cursor) << c.p.x << "," << c.p.y;
}

// Two points and Return select nothing. With the third, the triangle spans x 80 to 130 at y 100,
// so the line from 100 to 120 is inside, while the one at y 250 stays out.
TEST_F(Console, InclusivePolygonNeedsThreePoints) {
    XLine* inside = Line(100, 100, 120, 100);
    Line(300, 250, 320, 250);
    Click(50, 50);
    Click(150, 50);
    Type("\r");
    viewer->OnCommand(35239);
    EXPECT_TRUE(Selection().empty());
    Click(50, 50);
    Click(150, 50);
    Click(110, 150);
    Type("\r");
    viewer->OnCommand(35239);
    EXPECT_EQ(Selection(), std::vector<XEntity*>{inside});
}

// Follows a polygon through an undone first point and a refused one. The view's command line
// output is captured through m_echo, so prompts and refusals can be counted.
TEST_F(Console, UndoAndCrossingEdgesInAPolygon) {
    XLine* inside = Line(110, 90, 130, 90);
    std::vector<std::string> output;
    viewer->m_echo = [&](const std::string& text) { output.push_back(text); };
    Click(50, 50);
    // Undo takes back the only point there is, so the request for the first point comes again and
    // the polygon starts afresh.
    Type("u\r");
    Click(50, 50);
    Click(150, 50);
    Click(150, 150);
    // The segment from (150, 150) to (100, 0) meets y = 50 at x of about 116.7, within the first
    // edge from 50 to 150. The point is dropped and the three earlier ones stay, enough for the
    // Return to close the polygon.
    Click(100, 0); // crosses the first edge: refused
    Type("\r");
    viewer->OnCommand(35238);
    EXPECT_EQ(Selection(), std::vector<XEntity*>{inside});
    // The first point was asked twice; the refusal went to the command line.
    EXPECT_EQ(std::count(output.begin(), output.end(), "Premier point du polygone:"), 2);
    EXPECT_EQ(std::count(output.begin(), output.end(),
                         "Point invalide, les bords du polygone ne doivent pas s'intersecter."),
              1);
    // The editor keeps its own working set beside the document's selection, and both must hold the
    // one line.
    EXPECT_EQ(viewer->editorObject().WorkingSet().Count(), 1u);
}

// The entries build the square (50, 50), (150, 50), (150, 150), (50, 150) without a click. The two
// unreadable ones in between are refused and must leave the points already taken alone.
TEST_F(Console, TypedCoordinatesAndPointNamesAnswerThePolygonsPoints) {
    XLine* inside = Line(110, 90, 130, 90);
    Line(300, 250, 320, 250);
    auto visee = std::make_unique<CVisee>();
    visee->m_strPoint = "12";
    visee->m_dXpt = 50, visee->m_dYpt = 150;
    // Flags the sight's X and Y as known, so that its name can stand for a position.
    visee->m_nFlags |= CVisee::kKnownXY;
    doc.AddVisee(visee, -1, 0, nullptr);
    std::vector<std::string> output;
    viewer->m_echo = [&](const std::string& text) { output.push_back(text); };
    Type("50,50\r");
    Type("1,,2\r"); // refused, asked again
    Type("@100,0\r");
    Type("@100<100\r"); // grads: straight up from the point before
    Type("@10<\r");
    // An entry without a comma is looked up as a point name, not read as a number: "12" is the
    // sight at (50, 150), the fourth corner.
    Type("12\r");
    Type("\r");
    viewer->OnCommand(35239);
    EXPECT_EQ(Selection(), std::vector<XEntity*>{inside});
    // The refusal quotes the entry as typed. Counting the full text for both entries shows that
    // each was refused once.
    const std::string refusal = "Coordonnées illisibles : « %s ». Tapez x,y ou x,y,z, @dx,dy pour un déplacement, "
                                "@distance<angle pour un point polaire, ou un nom de point.";
    EXPECT_EQ(std::count(output.begin(), output.end(), platform::text::Format(refusal.c_str(), "1,,2")), 1);
    EXPECT_EQ(std::count(output.begin(), output.end(), platform::text::Format(refusal.c_str(), "@10<")), 1);
}

// The segment runs from x 50 to 160 at y 100: it crosses the lines at 100 and 150 and stops short
// of the one at 200. The line at 150 has a parent, so the parent is selected in its place although
// the path comes nowhere near it.
TEST_F(Console, PathOfTwoPointsAndEscapeSelectsWhatTheSegmentTouches) {
    XLine* crossed = Line(100, 50, 100, 150);
    Line(200, 50, 200, 150);
    XLine* child = Line(150, 50, 150, 150);
    XLine* parent = Line(300, 280, 310, 280);
    child->m_pParent = parent;
    Click(50, 100);
    Click(160, 100);
    // Escape with two points given ends the path and still selects, unlike Escape in a plain point
    // request, which cancels.
    events.push_back([this] { viewer->OnChar(27, 1, 0); });
    viewer->OnCommand(35240);
    EXPECT_EQ(Selection(), (std::vector<XEntity*>{crossed, parent}));
    // A member of a cadastral modification document is selected itself.
    doc.ClearSelection();
    const std::int16_t kind = parent->m_nKind;
    // Kind 20 makes the parent a container whose members are selected themselves, so the same path
    // now gives the child.
    parent->m_nKind = 20;
    Click(50, 100);
    Click(160, 100);
    Type("\r");
    viewer->OnCommand(35240);
    EXPECT_EQ(Selection(), (std::vector<XEntity*>{crossed, child}));
    // The kind and the parent link were set by hand. They are put back before the document takes
    // its entities down.
    parent->m_nKind = kind;
    child->m_pParent = nullptr;
}

// Three small squares far apart form three groups. Repeating the command shows everything, then
// the groups one by one, then everything again, and the counter s_nZoomCycle carries the place
// from call to call.
TEST_F(Console, ZoomExtentsCyclesThroughGroupsInPlanView) {
    Line(0, 0, 10, 10);
    Line(1000, 0, 1010, 10);
    Line(0, 1000, 10, 1010);
    std::vector<double> targets;
    std::vector<std::string> lines;
    for (int i = 0; i < 6; ++i) {
        viewer->OnCommand(6050);
        // Packs the target into one number, y divided by 10000 behind x: a target of (505, 505)
        // becomes 505.0505.
        targets.push_back(viewer->GetGsView()->Target().x() + viewer->GetGsView()->Target().y() / 10000);
        lines.push_back(viewer->m_strCommandLine);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Zoom étendu", "Zoom bloc 1", "Zoom bloc 2", "Zoom bloc 3",
                                               "Zoom étendu", "Zoom bloc 1"}));
    // All three squares span 0 to 1010 both ways, so the middle is 505. The next three values are
    // the middles of the single squares.
    EXPECT_NEAR(targets[0], 505 + 505.0 / 10000, 1e-6);
    EXPECT_NEAR(targets[1], 5 + 5.0 / 10000, 1e-6);
    EXPECT_NEAR(targets[2], 1005 + 5.0 / 10000, 1e-6);
    EXPECT_NEAR(targets[3], 5 + 1005.0 / 10000, 1e-6);
    EXPECT_DOUBLE_EQ(targets[4], targets[0]);
    // Everything shown, with the margin.
    EXPECT_GE(viewer->GetGsView()->FieldWidth(), 10 * 1.02 - 1e-9);

    // Outside a plan view: always everything, the counter kept.
    const std::uint16_t counter = CDwgViewer::s_nZoomCycle;
    // Orbiting leaves the plan view, where groups found in x and y have no use.
    viewer->editorObject().OrbitBy(40, 30);
    for (int i = 0; i < 2; ++i) {
        viewer->OnCommand(6050);
        EXPECT_EQ(viewer->m_strCommandLine, "Zoom étendu");
    }
    EXPECT_EQ(CDwgViewer::s_nZoomCycle, counter);
}

// Sends the zoom commands to an application that does not take them, so that both the text offered
// and the view's own result can be checked.
TEST_F(Console, ZoomCommandsChangeTheFieldWithoutRegenerating) {
    app.hasStack = false; // the view runs its own ZOOM
    const double field = viewer->GetGsView()->FieldWidth();
    viewer->OnCommand(34161);
    EXPECT_DOUBLE_EQ(viewer->GetGsView()->FieldWidth(), field / 2);
    viewer->OnCommand(34169);
    // The steps add up: the field is first halved, then the factor .25 makes it four times as
    // wide, so it ends at twice the start.
    EXPECT_DOUBLE_EQ(viewer->GetGsView()->FieldWidth(), field * 2);
    EXPECT_EQ(app.run, (std::vector<std::string>{"zoom 2x ", "zoom .25 "}));
    // The device has no regeneration coefficient: a view change never regenerates.
    EXPECT_EQ(viewer->m_nRegenerations, 0);
    // Zoom window by two corners, the flag 1 put back as it was.
    Click(100, 100);
    Click(200, 150);
    viewer->OnCommand(6057);
    // The window from x 100 to 200 has its middle at 150.
    EXPECT_NEAR(viewer->GetGsView()->Target().x(), 150, 1e-9);
    EXPECT_EQ(doc.m_nSnapMode & CKestDoc::kSnapOff, 0);
    // Second run with the flag set beforehand. The command must restore what it found, set or
    // clear, and not just clear the flag at the end.
    doc.m_nSnapMode = CKestDoc::kSnapOff;
    Click(100, 100);
    Click(200, 150);
    viewer->OnCommand(6057);
    EXPECT_EQ(doc.m_nSnapMode, CKestDoc::kSnapOff);
}

// With a drawing tool current and no request pending, typed entries go to the tool as points and
// none reaches the application as a command.
TEST_F(Console, AnEntryWhileAToolIsCurrentAnswersItsPointPrompt) {
    auto owned = std::make_unique<TypedPointTool>(CDrawTool::kPoly);
    // The registry takes ownership of the tool. The raw pointer is for reading its points and is
    // good until ClearRegistry.
    TypedPointTool* tool = owned.get();
    CDrawTool::Register(std::move(owned));
    CDrawTool::Register(std::make_unique<TypedPointTool>(CDrawTool::kSelection));
    CDrawTool::SetCurrentView(viewer.get());
    CDrawTool::SetCurrentId(CDrawTool::kPoly);
    // Return completes each entry, so the tool gets two points: (100, 200), then 10 units from it
    // at 100 grads, which is (100, 210).
    for (unsigned char c : std::string("100,200\r@10<100\r"))
        viewer->OnChar(c, 1, 0);
    ASSERT_EQ(tool->points.size(), 2u);
    EXPECT_DOUBLE_EQ(tool->points[0][0], 100);
    EXPECT_DOUBLE_EQ(tool->points[0][1], 200);
    EXPECT_NEAR(tool->points[1][0], 100, 1e-9); // grads: straight up
    EXPECT_NEAR(tool->points[1][1], 210, 1e-9);
    EXPECT_TRUE(app.run.empty());
    // View, tool id and registry are static. They are cleared here because the view dies with the
    // fixture and the next test expects no tools.
    CDrawTool::SetCurrentView(nullptr);
    CDrawTool::SetCurrentId(CDrawTool::kSelection);
    CDrawTool::ClearRegistry();
}

// A command that starts a tool cannot run inside a waiting request. It cancels the request and
// posts itself, to be run again once the call stack has unwound.
TEST_F(Console, GuardedCommandDuringARequestRunsAfterIt) {
    CDrawTool::Register(std::make_unique<CDrawTool>(CDrawTool::kPoly));
    std::vector<int> posted;
    // Collects the posted commands instead of delivering them, so the test can look at the state
    // in between.
    viewer->m_postCommand = [&](int id) { posted.push_back(id); };
    events.push_back([this] { viewer->OnCommand(6058); });
    EXPECT_EQ(PointRequestEnd(), "cancel");
    EXPECT_EQ(posted, std::vector<int>{6058});
    // The tool has not changed yet: during the request the command was put off, not half executed.
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    // Plays the part of the message loop and delivers the command, which now finds the view idle
    // and changes the tool.
    for (int id : posted)
        viewer->OnCommand(id);
    EXPECT_EQ(CDrawTool::GetCurrentId(), 4);
    CDrawTool::ClearRegistry();
}

// A refused mode leaves the render mode and the regeneration count as they were. An accepted one
// regenerates once, and asking for the mode already set costs nothing.
TEST_F(Console, RenderModesTheDeviceRefusesShowTheMessageOnce) {
    viewer->OnCommand(34707);
    EXPECT_EQ(app.messages, std::vector<std::string>{"Mode d'affichage non supporté par le pilote d'écran"});
    EXPECT_EQ(viewer->m_nRegenerations, 0);
    EXPECT_EQ(viewer->GetRenderMode(), 0);
    viewer->OnCommand(34706);
    EXPECT_EQ(viewer->GetRenderMode(), 1);
    EXPECT_EQ(viewer->m_nRegenerations, 1);
    viewer->OnCommand(34706); // already so: nothing
    EXPECT_EQ(viewer->m_nRegenerations, 1);
}

// While a tool is asking for points, the view shows an input tab with the prompt. It comes up
// again with each request, and an entry that is no point takes it away.
TEST_F(Console, ToolPointInputShowsTheSaisieTabUntilTextEndsIt) {
    std::vector<std::string> shown;
    int hidden = 0;
    viewer->m_showRibbon = [&](const XRibbonContextDesc& tab, const std::string& prompt) {
        EXPECT_EQ(tab.contextNameId, 33198u);
        EXPECT_EQ(tab.categoryId, 33071);
        // ASSERT leaves just this lambda when it fails, which keeps the next line from indexing an
        // empty list of panels.
        ASSERT_EQ(tab.panels.size(), 3u);
        EXPECT_EQ(tab.panels[0].commands, (std::vector<int>{32912, 32956}));
        shown.push_back(prompt);
    };
    viewer->m_hideRibbon = [&] { ++hidden; };
    viewer->m_bToolPointInput = true;
    Click(10, 10);
    viewer->GetPoint("Station:", 0, nullptr);
    EXPECT_EQ(hidden, 0); // a point keeps the tab for the tool's next point
    Type("abc\r");
    EXPECT_EQ(PointRequestEnd(), "text:abc");
    // One prompt for each of the two requests, in order, while the tab was hidden once.
    EXPECT_EQ(shown, (std::vector<std::string>{"Station:", "Point:"}));
    EXPECT_EQ(hidden, 1);
}

// The first move with the button down gives the starting place and the second turns the view.
// Escape ends the orbit and brings the view back to idle.
TEST_F(Console, OrbitTurnsTheViewWhileDraggingUntilEscape) {
    app.hasStack = false;
    events.push_back([this] { viewer->OnMouseMove(CDwgViewer::kLButton, {200, 150}); });
    events.push_back([this] { viewer->OnMouseMove(CDwgViewer::kLButton, {240, 120}); });
    events.push_back([this] { viewer->OnChar(27, 1, 0); });
    viewer->OnCommand(7091);
    const auto* v = viewer->GetGsView();
    const auto direction = (v->Position() - v->Target()).normalized();
    // In plan view the direction is (0, 0, 1). A z below 0.999 means a tilt of more than about 2.5
    // degrees, so the drag did turn the view.
    EXPECT_LT(direction.z(), 0.999);
    EXPECT_FALSE(viewer->editorObject().IsOrbiting());
    EXPECT_EQ(viewer->GetInputMode(), CDwgViewer::kModeIdle);
}

TEST_F(Console, KeysWheelHintsAndErrors) {
    const bool trace = IsLinkTrace();
    // The link trace is a switch outside the view. The key is pressed twice so that the test
    // leaves it as found.
    viewer->OnKeyDown(120, 1, 0);
    EXPECT_NE(IsLinkTrace(), trace);
    viewer->OnKeyDown(120, 1, 0);
    EXPECT_EQ(IsLinkTrace(), trace);

    // The wheel zooms about the cursor: the point under it stays.
    const Point3d before = viewer->editorObject().ToEyeToWorld(100, 80);
    const double field = viewer->GetGsView()->FieldWidth();
    // One wheel step of 120 narrows the field to nine tenths. The world point under the cursor is
    // taken before and after, and must be the same.
    EXPECT_TRUE(viewer->OnMouseWheel(0, 120, {100, 80}));
    EXPECT_NEAR(viewer->GetGsView()->FieldWidth(), field * 0.9, 1e-9);
    EXPECT_NEAR((viewer->editorObject().ToEyeToWorld(100, 80) - before).norm(), 0, 1e-9);

    // Hint 40 empties the editor's set and the selection.
    XLine* line = Line(100, 100, 200, 100);
    IdleClick(150, 100);
    EXPECT_EQ(Selection(), std::vector<XEntity*>{line});
    doc.UpdateAllViews(nullptr, 40);
    EXPECT_TRUE(Selection().empty());
    EXPECT_TRUE(viewer->editorObject().WorkingSet().IsEmpty());

    // A platform error in a handler becomes a status text.
    viewer->Guarded("Clic", [] { throw std::runtime_error("objet illisible"); });
    EXPECT_EQ(app.status.back(), "Clic: objet illisible");

    // The document cancels a pending request before its frame closes.
    events.push_back([this] { doc.CanCloseFrame(); });
    EXPECT_EQ(PointRequestEnd(), "cancel");
}

} // namespace

namespace {

// Checks the grouping behind the zoom blocks on the document alone, without a view: first the
// joining of neighbours within a distance, then the merging down to a maximum number of groups.
TEST(GroupExtents, NeighboursJoinAndTheClosestGroupsMergeBeyondTheLimit) {
    kst::test::IsolatedUserFolders folders;
    App app;
    CKestDoc doc;
    doc.OnNewDocument();
    // Twelve squares in a row: the first two 250 apart, the others ever
    // further apart beyond 990.
    auto add = [&](double x) {
        doc.AddEntity(std::make_unique<XLine>(XEntityExtents{x, 0, x + 10, 10, 0, 0}, 0));
    };
    // The squares start at 6010, 7040, 8090, 9160 and so on, so the gaps grow by 20 each time:
    // 1020, 1040, 1060. No two are equal, which makes the order of merging certain.
    auto far = [](int i) { return 5000 + 1000.0 * i + 10.0 * i * i; };
    add(0);
    add(260);
    for (int i = 1; i < 12; ++i)
        add(far(i));
    std::vector<std::array<double, 6>> groups;
    // The gap of 250 between the first two squares is under the distance of 300, so they become
    // one group from 0 to 270. With the eleven others that makes twelve, below the limit of 20.
    EXPECT_EQ(doc.GetGroupExtents(groups, 20, 300), 12);
    EXPECT_DOUBLE_EQ(groups[0][0], 0);
    EXPECT_DOUBLE_EQ(groups[0][2], 270);
    // Beyond ten, the closest groups merge: squares 1 and 2, then 3 with them.
    EXPECT_EQ(doc.GetGroupExtents(groups, 10, 300), 10);
    ASSERT_EQ(groups.size(), 10u);
    EXPECT_DOUBLE_EQ(groups[1][0], far(1));
    // Going from twelve groups to ten takes two merges. The smallest gap, 1020, joins the squares
    // at 6010 and 7040; the next, 1040, adds the one at 8090, so the group ends at 8100.
    EXPECT_DOUBLE_EQ(groups[1][2], far(3) + 10);
    EXPECT_DOUBLE_EQ(groups[2][0], far(4));
    // A limit of zero groups yields none rather than one group of everything.
    EXPECT_EQ(doc.GetGroupExtents(groups, 0, 300), 0);
}

} // namespace

namespace {

// Drives the view through update hints. Hint 3 takes entities out of the selection, hint 46 turns
// the view by the compass heading, and numbers outside the range are ignored.
TEST_F(Console, HintsThreeFortySixAndAboveFortySeven) {
    XLine* a = Line(0, 0, 10, 0);
    XLine* b = Line(0, 5, 10, 5);
    doc.Select(a, nullptr);
    doc.Select(b, nullptr);
    // The selection list itself as the hint's list leaves the selection.
    doc.UpdateAllViews(nullptr, 3, &doc.GetSelection());
    // Passing the selection's own list removes nothing, so both lines stay.
    EXPECT_EQ(Selection(), (std::vector<XEntity*>{a, b}));
    XRefArray<XEntity> leaving;
    leaving.Add(a);
    doc.UpdateAllViews(nullptr, 3, &leaving);
    EXPECT_EQ(Selection(), std::vector<XEntity*>{b});

    // 46 turns a plan view outside stake-out while the main link runs.
    XViewTransform& t = viewer->Transform();
    // The heading is static and shared by all views, hence the reset at the end. The cases below
    // lift one obstacle at a time, and the twist stays 0 until none is left.
    CCadView::s_dCompassHeading = 0.5;
    t.m_dTwist = 0;
    doc.UpdateAllViews(nullptr, 46);
    EXPECT_EQ(t.m_dTwist, 0) << "no link";
    doc.m_linkInstrument.m_bRunning = true;
    viewer->SetMode(5);
    doc.UpdateAllViews(nullptr, 46);
    EXPECT_EQ(t.m_dTwist, 0) << "stake-out";
    viewer->SetMode(0);
    const auto plan = t.m_zAxis;
    // A z axis lying in the ground plane makes this a facade view, which has no north to turn to.
    t.m_zAxis = {0, 1, 0};
    doc.UpdateAllViews(nullptr, 46);
    EXPECT_EQ(t.m_dTwist, 0) << "facade view";
    t.m_zAxis = plan;
    doc.UpdateAllViews(nullptr, 46);
    EXPECT_NEAR(t.m_dTwist, 0.5, 1e-12);
    doc.m_linkInstrument.m_bRunning = false;
    CCadView::s_dCompassHeading = 0;

    // Hints above 47 do nothing, not even a repaint request.
    const int before = viewer->m_nLinkStatusUpdates;
    // Hint 44 raises the link status counter by one and serves as the accepted counterpart to the
    // ignored hints below.
    viewer->OnUpdate(nullptr, 44, nullptr);
    EXPECT_EQ(viewer->m_nLinkStatusUpdates, before + 1);
    const auto selection = Selection();
    for (int hint : {48, 100, -1})
        viewer->OnUpdate(nullptr, hint, &leaving);
    EXPECT_EQ(Selection(), selection);
}

// Deletes a mixed selection. The plain line goes, the station of kind 14 stays, and the profile of
// kind 16 stays as long as it is selected together with others.
TEST_F(Console, DeleteKeepsSightsStationsAndAProfileAmongOthers) {
    XLine* line = Line(0, 0, 10, 0);
    XLine* profile = Line(0, 5, 10, 5);
    profile->m_nKind = 16;
    XLine* station = Line(0, 8, 10, 8);
    station->m_nKind = 14;
    for (XEntity* e :
         {static_cast<XEntity*>(line), static_cast<XEntity*>(profile), static_cast<XEntity*>(station)})
        doc.Select(e, nullptr);
    viewer->OnKeyDown(46, 1, 0);
    // Reads the entity list afresh on each call. The deleted line is compared by absence only,
    // since its pointer is no longer usable.
    auto entities = [&] {
        std::vector<XEntity*> out;
        for (XEntity* e : doc.GetEntityList().Items())
            out.push_back(e);
        return out;
    };
    EXPECT_EQ(entities(), (std::vector<XEntity*>{profile, station}));
    EXPECT_TRUE(Selection().empty());
    // Alone, the profile goes.
    doc.Select(profile, nullptr);
    viewer->OnKeyDown(46, 1, 0);
    EXPECT_EQ(entities(), std::vector<XEntity*>{station});
}

} // namespace

namespace {

// The scale is the smaller of 1000 / 400 and 600 / 300, so 2. The plot is 800 x 600 and leaves
// (1000 - 800) / 2 = 100 pixels at the left and right.
TEST_F(Console, APrintedPageIsTheViewScaledToFitAndCentredOnWhite) {
    // A line across the middle of the view (world y 150, x 0 to 400).
    Line(0, 150, 400, 150);
    QImage page(1000, 600, QImage::Format_RGB32);
    page.fill(Qt::gray);
    QPainter painter(&page);
    ASSERT_TRUE(viewer->PrintPage(painter, QRect(0, 0, 1000, 600), false));
    // The painter must let go of the image before its pixels are read.
    painter.end();
    // The 400 x 300 field fits as 800 x 600, 100 pixels in from each side.
    EXPECT_EQ(page.pixelColor(50, 300), QColor(Qt::gray)); // outside the plot
    EXPECT_EQ(page.pixelColor(150, 100), QColor(Qt::white));
    // World y 150 falls on page row 300. Eleven rows around it are searched over 780 columns, so
    // the exact row and a few missing pixels at the ends don't matter.
    int dark = 0;
    for (int x = 110; x < 890; ++x)
        for (int y = 295; y <= 305; ++y)
            dark += page.pixelColor(x, y).lightness() < 128;
    EXPECT_GE(dark, 760); // the line, black on paper
    EXPECT_TRUE(viewer->GetPrintDevice());
    EXPECT_EQ(viewer->GetPrintDevice()->LogicalPalette()[255], 0xFAFAFAu);
    EXPECT_FALSE(viewer->PrintPage(painter, QRect(0, 0, 0, 0), true));
    // The print device outlives the single page, as the checks before show, and is released here.
    viewer->EndPrinting();
    EXPECT_FALSE(viewer->GetPrintDevice());
}

} // namespace

namespace {

// Counts the ribbon contexts it shows.
struct RibbonTool : CDrawTool {
    explicit RibbonTool(int shape) : CDrawTool(shape) {}
    void ShowRibbonContext() override { ++ribbons; }
    int ribbons = 0;
};

TEST_F(Console, AClickHandsOneEntityToTheToolOfItsKindAndSeveralToTheSelectionTool) {
    XLine* line = Line(100, 100, 200, 100);
    auto owned = std::make_unique<RibbonTool>(line->m_nKind);
    RibbonTool* lineTool = owned.get();
    CDrawTool::Register(std::move(owned));
    auto selection = std::make_unique<RibbonTool>(CDrawTool::kSelection);
    RibbonTool* selectionTool = selection.get();
    CDrawTool::Register(std::move(selection));
    // Gives the tool a step as if left from earlier work, so that the reset to 0 after the click
    // can be seen.
    lineTool->SetStep(4);

    IdleClick(150, 100);
    EXPECT_EQ(Selection(), std::vector<XEntity*>{line});
    EXPECT_EQ(lineTool->m_pEntity, line);
    EXPECT_EQ(lineTool->GetStep(), 0); // not the current tool: it starts again
    EXPECT_EQ(lineTool->ribbons, 1);

    // Two entities selected: the selection tool shows its context. A plain
    // click would clear the selection first; a Ctrl click keeps it.
    XLine* other = Line(100, 200, 200, 200);
    // The line is still selected from the click before, so this makes two. The Ctrl click then
    // lands on the line already selected, and both stay.
    doc.Select(other, nullptr);
    IdleClick(150, 100, 10, CDwgViewer::kControl);
    EXPECT_EQ(Selection().size(), 2u);
    EXPECT_EQ(selectionTool->ribbons, 1);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    CDrawTool::ClearRegistry();
}

// A tool that takes a press near (150, 100) on its entity for a drag.
struct GripTool : CDrawTool {
    explicit GripTool(int shape) : CDrawTool(shape) {}
    // Records a press even when it refuses it, so a test can tell a refused press from one that
    // was never offered. A drag is taken within 2 units of (150, 100).
    bool BeginGripDrag(XCadView*, XEntity* entity, const double point[3]) override {
        presses.push_back({point[0], point[1]});
        return entity && std::hypot(point[0] - 150, point[1] - 100) < 2;
    }
    bool EndGripDrag(XCadView*, XEntity* entity) override {
        ended = entity;
        return true;
    }
    void OnMouseMove(XCadView*, unsigned, XDevicePoint p) override { moves.push_back(p); }
    std::vector<std::array<double, 2>> presses;
    std::vector<XDevicePoint> moves;
    XEntity* ended = nullptr;
};

// Goes through three presses: with nothing selected, refused by the tool, and taken by it. Only
// when the tool takes the press do moves and release go to it instead of the viewer.
TEST_F(Console, APressTheLoneSelectionsToolTakesForADragKeepsTheViewerOutUntilTheRelease) {
    XLine* line = Line(100, 100, 200, 100);
    auto owned = std::make_unique<GripTool>(line->m_nKind);
    GripTool* tool = owned.get();
    CDrawTool::Register(std::move(owned));
    CDrawTool::Register(std::make_unique<RibbonTool>(CDrawTool::kSelection));
    // Converts a world point to the device position the mouse handlers expect.
    auto device = [&](double x, double y) {
        XDevicePoint p;
        viewer->editorObject().WorldToDevice({x, y, 0}, p.x, p.y);
        return p;
    };
    // Nothing selected: the press is not offered.
    viewer->OnLButtonDown(0, device(150, 100), 0);
    EXPECT_TRUE(tool->presses.empty());
    viewer->OnLButtonUp(0, device(150, 100), 10);
    ASSERT_EQ(Selection(), std::vector<XEntity*>{line});

    // Selected: a press the tool refuses leaves the click to the viewer.
    IdleClick(120, 100);
    // (120, 100) is 30 units from the grip. The press was offered and refused, so the release ends
    // no drag.
    ASSERT_EQ(tool->presses.size(), 1u);
    EXPECT_EQ(tool->ended, nullptr);

    // Taken: the moves are the tool's, the release ends its drag and
    // selects nothing else.
    viewer->OnLButtonDown(0, device(150, 100), 0);
    ASSERT_EQ(tool->presses.size(), 2u);
    EXPECT_NEAR(tool->presses.back()[0], 150, 1e-6);
    viewer->OnMouseMove(CDwgViewer::kLButton, device(150, 200));
    EXPECT_EQ(tool->moves.size(), 1u);
    // The release is 100 units above the line. Treated as a click it would land on empty ground,
    // yet the line stays selected.
    viewer->OnLButtonUp(0, device(150, 200), 10);
    EXPECT_EQ(tool->ended, line);
    EXPECT_EQ(Selection(), std::vector<XEntity*>{line});
    CDrawTool::ClearRegistry();
}

} // namespace

// Steers the caret through a replaceable position source. It is shown when the main link runs and
// a position is known, even if that position is outside the view.
TEST_F(Console, TheCaretStandsAboveThePositionWhileTheMainLinkRuns) {
    double position[2] = {100, 100};
    bool known = true;
    // Captures the locals by reference, so changing position or known takes effect at the next
    // UpdateCaret.
    viewer->m_currentPositionOfParts = [&](double xy[2]) {
        xy[0] = position[0], xy[1] = position[1];
        return known;
    };
    viewer->UpdateCaret();
    EXPECT_FALSE(viewer->m_bCaretShown) << "no link";
    doc.m_linkInstrument.m_bRunning = true;
    known = false;
    viewer->UpdateCaret();
    EXPECT_FALSE(viewer->m_bCaretShown) << "no position yet";
    known = true;
    // Device (x, 300 - y), then 1 pixel left and 33 up; off the view: (0, 0).
    const struct {
        // World (100, 100) is device (100, 200), less 1 and 33 gives (99, 167). World (100, 290)
        // is device y 10, which would put the caret at -23, above the top edge, so it goes to (0,
        // 0).
        double x, y;
        int cx, cy;
    } cases[] = {{100, 100, 99, 167}, {100, 10, 99, 257}, {500, 100, 0, 0}, {100, 290, 0, 0}};
    for (const auto& c : cases) {
        position[0] = c.x, position[1] = c.y;
        viewer->UpdateCaret();
        EXPECT_TRUE(viewer->m_bCaretShown);
        EXPECT_NEAR(viewer->m_ptCaret.x, c.cx, 0.5) << c.x << " " << c.y;
        EXPECT_NEAR(viewer->m_ptCaret.y, c.cy, 0.5) << c.x << " " << c.y;
    }
    // A position that leaves the caret where it stands asks no repaint.
    window.paints = 0;
    viewer->UpdateCaret();
    EXPECT_EQ(window.paints, 0);

    // Drawn after a pan, the caret follows the position without a
    // measurement, and the drawing asks no further repaint.
    position[0] = 100, position[1] = 100;
    viewer->UpdateCaret();
    // The view moves 50 units to the right, so the unchanged position shifts from device x 100 to
    // 50 and the caret to 49. The height is unchanged.
    viewer->GetGsView()->SetView({250, 150, 100}, {250, 150, 0}, {0, 1, 0}, 400, 300);
    viewer->StoreExtents();
    window.paints = 0;
    QImage page(400, 300, QImage::Format_RGB32);
    {
        QPainter painter(&page);
        // The drawing itself works out the caret's place again. Asking for a repaint from here
        // would make drawing cause drawing without end, hence the count of 0 below.
        viewer->OnRedraw(painter);
    }
    EXPECT_NEAR(viewer->m_ptCaret.x, 49, 0.5);
    EXPECT_NEAR(viewer->m_ptCaret.y, 167, 0.5);
    EXPECT_EQ(window.paints, 0);

    // Once disconnected the caret is gone.
    doc.m_linkInstrument.m_bRunning = false;
    viewer->UpdateCaret();
    EXPECT_FALSE(viewer->m_bCaretShown);
    EXPECT_EQ(window.paints, 1);
    // The view outlives the test body, so the callback must be dropped before the locals it refers
    // to are gone.
    viewer->m_currentPositionOfParts = {};
}

// Moves the view in eight ways and checks the automatic centring option: it goes off when a
// running instrument is no longer in view and comes back on when the instrument is in the middle.
TEST_F(Console, MovingTheViewTellsWhetherTheInstrumentStaysFollowed) {
    app.hasStack = false; // the view runs its own ZOOM
    bool centred = true;
    viewer->m_currentPositionOfParts = [&](double xy[2]) {
        // Either the middle of whatever the view now shows, or far outside.
        const auto target = viewer->GetGsView()->Target();
        // The target is read when the callback runs, after the move. Since the views add up from
        // case to case, no fixed position would be in the middle every time.
        xy[0] = centred ? target.x() : 1e6, xy[1] = centred ? target.y() : 1e6;
        return true;
    };
    const struct {
        const char* name;
        std::function<void()> move;
        int refreshesWithoutLink; // the ×2 and ÷2 zooms refresh the buttons all the same
    } cases[] = {
        {"zoom x2", [&] { viewer->OnCommand(34161); }, 1},
        {"zoom /2", [&] { viewer->OnCommand(820); }, 1},
        {"zoom x4", [&] { viewer->OnCommand(34168); }, 0},
        {"zoom /4", [&] { viewer->OnCommand(34169); }, 0},
        {"extents", [&] { viewer->OnCommand(6050); }, 0},
        {"wheel", [&] { viewer->OnMouseWheel(0, 120, {100, 80}); }, 0},
        {"pan", [&] { viewer->OnGesturePan({100, 100}, {150, 120}); }, 0},
        {"pinch", [&] { viewer->OnPinchZoom({200, 150}, 20); }, 0},
    };
    // A reference to the option itself, so setting it here prepares the view's state and reading
    // it gives the result.
    auto& autoCentre = app.options.m_bAutoCentrage;
    // Each move runs three times: without a link, with the position far outside, and with the
    // position in the middle. The option starts at 1, so the first run shows that it is left
    // alone.
    for (const auto& c : cases) {
        doc.m_linkInstrument.m_bRunning = false;
        centred = false;
        autoCentre = 1;
        int before = viewer->m_nLinkStatusUpdates;
        c.move();
        EXPECT_EQ(autoCentre, 1) << c.name << ": no link, nothing followed";
        EXPECT_EQ(viewer->m_nLinkStatusUpdates - before, c.refreshesWithoutLink) << c.name;

        doc.m_linkInstrument.m_bRunning = true;
        before = viewer->m_nLinkStatusUpdates;
        c.move();
        EXPECT_EQ(autoCentre, 0) << c.name << ": the position left the view";
        // At least one, not exactly one, because the x2 and /2 zooms add a refresh of their own to
        // the one for the changed option.
        EXPECT_GE(viewer->m_nLinkStatusUpdates - before, 1) << c.name;
        centred = true;
        c.move();
        EXPECT_EQ(autoCentre, 1) << c.name << ": the position back in the middle";
    }
    doc.m_linkInstrument.m_bRunning = false;
    viewer->m_currentPositionOfParts = {};
}
