// The DGN window's clicks (borders, routing, the pick and the cycle through
// the objects under the pointer, the selection manager), its console (typed
// answers, the point prompt's snap rules and ribbon, nesting and the view
// going away) and its selection by fence and polygons.
#include "cad/dgnview/CDgnViewer.h"
#include "cad/dwgview/OdExClickSelection.h"
#include "cad/ui/XDgnViewWidget.h"
#include "document/CFondDePlan.h"
#include "document/CKestDoc.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XLine.h"
#include "fieldbook/CVisee.h"
#include "platform/drawing/DgDraw.h"
#include "platform/drawing/DgElement.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/GsView.h"
#include "platform/drawing/HostServices.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "view/CDrawTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <filesystem>

using namespace platform::drawing;

namespace {

// A tool that only counts the clicks it gets.
class CountingTool : public CDrawTool {
public:
    explicit CountingTool(int shape) : CDrawTool(shape) {}
    // Does not call the base class, so a click has no effect beyond the count.
    void OnLButtonDown(XCadView*, unsigned, XDevicePoint) override { ++clicks; }
    int clicks = 0;
};

// Runs the viewer's blocking prompts without a real event loop. A test first queues what the user
// will do with Type, ClickLater or Later, then calls GetPoint, GetString or SelectByPoints; while
// that call waits, the pump set here plays the queue one event at a time.
struct DgnInput : ::testing::Test {
    DgnInput() {
        // The display settings are global; the copy is put back by the destructor.
        saved = XDisplaySettings::Current();
        XDisplaySettings::Current().dwgBackEnd = false;
        app.dwgMode = false;
        app.answer = 6;
        doc.OnNewDocument();
        doc.m_pDgnDatabase = std::make_shared<DgnDatabase>();
        XEntityDocument::SetCurrent(&doc);
        CDrawTool::SetCurrentId(CDrawTool::kSelection);
        // Static state that clicks and other tests change: without the reset, a test would depend
        // on those run before it.
        CDgnViewer::s_nCycleIndex = 0;
        CDgnViewer::s_bPointEntryRibbon = true;
        OdExClickSelection::s_bWindowSelectionMode = false;
        HostServices::SetPickBox(6);
        InputLoop::SetPump([this] {
            if (events.empty()) return false;
            // The event leaves the queue before it runs, because it may itself open a prompt that
            // pumps the same queue, or push an event to the front. False tells the waiting loop
            // that nothing is left.
            auto next = std::move(events.front());
            events.pop_front();
            next();
            return true;
        });
    }
    ~DgnInput() override {
        // The pump goes first as it uses this fixture's queue, and the current view is cleared
        // before the widget destroys the viewer it points to. The document stays current until the
        // view is gone.
        InputLoop::SetPump(nullptr);
        CDrawTool::SetCurrentView(nullptr);
        widget.reset();
        XEntityDocument::SetCurrent(nullptr);
        XDisplaySettings::Current() = saved;
        CDrawTool::SetCurrentId(CDrawTool::kSelection);
    }
    // The window (400 by 300) over the drawing's box (0, 0) to (400, 300).
    CDgnViewer& Open() {
        auto v = std::make_unique<CDgnViewer>(&doc);
        viewer = v.get();
        widget = std::make_unique<XDgnViewWidget>(std::move(v));
        widget->resize(400, 300);
        // The hooks are set before OnInitialUpdate, so what the start-up itself shows is recorded
        // too.
        viewer->m_commandLine = [this](const std::string& text) { lines.push_back(text); };
        viewer->m_showSelectionList = [this](const std::vector<XEntity*>& list) { listed = list; };
        viewer->m_showRibbon = [this](const XRibbonContextDesc& tab, const std::string&) {
            tabs.push_back(tab);
        };
        viewer->m_hideRibbon = [this] { ++hides; };
        EXPECT_TRUE(viewer->OnInitialUpdate());
        viewer->OnSize(400, 300);
        // The box has the size of the window, so one drawing unit is one pixel, which the
        // distances in the tests count on.
        const double box[4] = {0, 0, 400, 300};
        viewer->ZoomToWorldRect(box);
        viewer->m_bActive = true;
        CDrawTool::SetCurrentView(viewer);
        return *viewer;
    }
    XLine* Line(double x1, double y1, double x2, double y2) {
        auto line = std::make_unique<XLine>(XEntityExtents{x1, y1, x2, y2, 0, 0}, 0);
        // The document takes the line over; the raw pointer is kept to compare selections with.
        XLine* raw = line.get();
        doc.AddEntity(std::move(line));
        // Only a line that AddEntity left without a DGN element gets one here; a second element
        // would lie under the same clicks.
        if (raw->DgnId().IsNull()) raw->AddToDatabase(nullptr, doc.m_pDgnDatabase.get());
        return raw;
    }
    // Goes through the view's present matrix and rounds to the nearest pixel, so a result holds
    // only until the view moves.
    XDevicePoint At(double x, double y) {
        const Point3d d = GsView::Transform(viewer->GetGsView()->WorldToDeviceMatrix(), Point3d(x, y, 0));
        return {static_cast<int>(std::lround(d.x())), static_cast<int>(std::lround(d.y()))};
    }
    // The times are made up: the press is at 1000 and the release held later, which lets a test
    // set the length of a press without waiting.
    void Click(XDevicePoint p, std::int64_t held = 10, unsigned flags = 0) {
        viewer->OnLButtonDown(flags, p, 1000);
        viewer->OnLButtonUp(flags, p, 1000 + held);
    }
    void Type(const std::string& text) {
        // One event for each byte. The unsigned type keeps bytes above 127, as in accented
        // letters, from turning negative.
        for (unsigned char c : text)
            events.push_back([this, c] { viewer->OnChar(c, 1, 0); });
    }
    void Later(std::function<void()> f) { events.push_back(std::move(f)); }
    void ClickLater(double x, double y) {
        // The place is converted when the event runs, not when it is queued, so it follows a view
        // that moved in between.
        events.push_back([this, x, y] { Click(At(x, y)); });
    }
    std::vector<XEntity*> Selection() const { return doc.GetSelection().Items(); }

    FakeAppServices app;
    XDisplaySettings saved;
    CKestDoc doc;
    CDgnViewer* viewer = nullptr;
    std::unique_ptr<XDgnViewWidget> widget;
    std::deque<std::function<void()>> events;
    std::vector<std::string> lines;
    std::vector<XEntity*> listed;
    std::vector<XRibbonContextDesc> tabs;
    int hides = 0;
};

// A tool that takes its points typed or clicked, as the drawing tools do.
struct TypedPointTool : CDrawTool {
    using CDrawTool::CDrawTool;
    void OnTypedInput(const std::string& text, XCadView* view) override { OnTypedPoint(text, view); }
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override {
        points.push_back({p[0], p[1]});
        // The point is remembered as the last one because relative entries start from it: after
        // 100,200 the entry @3,4 gives (103, 204).
        std::copy(p, p + 3, State().last);
        CDrawTool::OnPoint(p, q, fromClick);
    }
    std::vector<std::array<double, 2>> points;
};

TEST_F(DgnInput, BordersShowTheirCursorAndRecentreOnlyWhenWide) {
    Open();
    // The point (5, 5) lies inside a border of 12 pixels and outside one of 0. The width 0 comes
    // first, as the click with 12 moves the view.
    for (int margin : {0, 12}) {
        app.options.m_wBordsActifs = static_cast<std::int16_t>(margin);
        const Point3d before = viewer->GetGsView()->Target();
        viewer->OnMouseMove(0, {200, 150});
        viewer->OnMouseMove(0, {5, 5});
        EXPECT_EQ(viewer->GetCursorResource(), margin ? 34132 : CDgnViewer::kCursorView) << margin;
        Click({5, 5});
        const bool moved = (viewer->GetGsView()->Target() - before).norm() > 1e-6;
        EXPECT_EQ(moved, margin != 0) << margin;
    }
}

TEST_F(DgnInput, TheWindowShowsItsCursorsAsPictures) {
    const int borders[] = {34030, 34132, 34134, 34136, 34138, 34140, 34142, 34144};
    std::vector<QImage> pictures;
    for (int id : borders) {
        const QCursor c = XDgnViewWidget::ResourceCursor(id);
        ASSERT_EQ(c.shape(), Qt::BitmapCursor) << id;
        EXPECT_EQ(c.pixmap().size(), QSize(32, 32)) << id;
        EXPECT_EQ(c.hotSpot(), QPoint(16, 16)) << id;
        pictures.push_back(c.pixmap().toImage());
    }
    // Each direction has a picture of its own.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i], pictures[j]) << borders[i] << " " << borders[j];
    // An id without a picture falls back to the arrow.
    EXPECT_EQ(XDgnViewWidget::ResourceCursor(99999).shape(), Qt::ArrowCursor);

    Open();
    app.options.m_wBordsActifs = 12;
    viewer->OnMouseMove(0, {5, 5});
    // OnMouseMove changes the viewer's cursor; the widget is asked here to put it on show.
    widget->ShowViewCursor();
    EXPECT_EQ(widget->cursor().shape(), Qt::BitmapCursor);
    viewer->OnMouseMove(0, {200, 150});
    widget->ShowViewCursor();
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);
    // A point request shows the cross.
    Later([this] {
        // Runs while GetPoint below waits, the only time the cross can be seen. The Escape queued
        // after it ends the prompt.
        viewer->OnMouseMove(0, {210, 150});
        widget->ShowViewCursor();
        EXPECT_EQ(widget->cursor().shape(), Qt::CrossCursor);
    });
    Type("\x1b");
    EXPECT_THROW(viewer->GetPoint("Point:", 0, nullptr), InputCancel);
}

TEST_F(DgnInput, ReloadingTheMapsReadsEachOnceAndLeavesTheOthers) {
    kst::test::TempDir dir;
    const std::filesystem::path plan = dir / "plan.dgn";
    {
        // Another site's drawing as the map: one line.
        CKestDoc other;
        // The other site has to be current while its drawing is made and saved; doc becomes
        // current again after this block.
        XEntityDocument::SetCurrent(&other);
        other.OnNewDocument();
        other.LoadDrawingAtOpening();
        other.AddEntityToLayer(other.GetCurrentLayer()->m_strName,
                               std::make_unique<XLine>(XEntityExtents{0, 0, 5, 5, 0, 0}, 0));
        ASSERT_TRUE(other.OnSaveDocument((dir / "plan-source.kst").string()));
        // Saving the site wrote its drawing beside it under the site's name with -fdp; that file
        // becomes the map.
        std::filesystem::rename(dir / "plan-source-fdp.dgn", plan);
    }
    XEntityDocument::SetCurrent(&doc);
    Open();
    CFondDePlanDictionary& maps = doc.m_fondsDePlan;
    const std::uint16_t linked = maps.GetId(plan.string(), true);
    ASSERT_TRUE(maps.Load(linked));
    // Counts the document's entities that carry this map's number. The cast matches the signed
    // field they keep it in.
    auto count = [this](std::uint16_t number) {
        int n = 0;
        for (XEntity* e : doc.m_lstEntities.Items())
            if (e && e->m_nBackgroundMap == static_cast<std::int16_t>(number)) ++n;
        return n;
    };
    const auto once = count(linked);
    // With no entities from the map, the comparison after the reload would hold without proving
    // anything.
    ASSERT_GT(once, 0);
    // A map not marked to load at opening stays loaded as it is.
    const std::uint16_t plain = maps.GetId((dir / "autre.dgn").string(), false);
    // The state is set by hand, as the file autre.dgn is not written by this test.
    maps.Find(plain)->m_nState = CFondDePlan::kLoaded;

    EXPECT_TRUE(viewer->OnCommand(35170));
    // The same count means that the old entities of the map were neither kept beside the new ones
    // nor lost.
    EXPECT_EQ(count(linked), once);
    EXPECT_TRUE(maps.Find(linked)->m_nState & CFondDePlan::kLoaded);
    EXPECT_EQ(maps.Find(plain)->m_nState, CFondDePlan::kLoaded);
}

TEST_F(DgnInput, ClicksCycleThroughTheObjectsUnderThePointer) {
    Open();
    Line(100, 100, 300, 200);
    Line(100, 200, 300, 100);
    Line(200, 50, 200, 250);
    Line(10, 10, 50, 10); // elsewhere
    // The first three lines all pass through (200, 150), which is the middle of each.
    const XDevicePoint spot = At(200, 150);
    std::vector<XEntity*> taken;
    for (int i = 0; i < 4; ++i) {
        Click(spot);
        ASSERT_EQ(Selection().size(), 1u) << i;
        taken.push_back(Selection().front());
        // The editor's set holds the selected object's element alone.
        ASSERT_EQ(viewer->editorObject().Selection().size(), 1u) << i;
        EXPECT_EQ(viewer->editorObject().Selection().front(), taken.back()->DgnId()) << i;
    }
    // Three different objects in three clicks; the fourth click starts again with the first.
    EXPECT_NE(taken[0], taken[1]);
    EXPECT_NE(taken[1], taken[2]);
    EXPECT_NE(taken[0], taken[2]);
    EXPECT_EQ(taken[3], taken[0]);
    // A click on nothing empties both selections.
    Click(At(380, 280));
    EXPECT_TRUE(Selection().empty());
    EXPECT_TRUE(viewer->editorObject().Selection().empty());
}

TEST_F(DgnInput, TheGripsOfTheSelectionAreShownAndDragged) {
    Open();
    XLine* line = Line(100, 100, 300, 100);
    Click(At(200, 100));
    ASSERT_EQ(Selection(), std::vector<XEntity*>{line});
    ASSERT_EQ(viewer->GripManager().Grips().size(), 2u);

    // A click on the end at (100, 100) drags it where the next click says,
    // though the line is the one selected object.
    ClickLater(120, 150);
    Click(At(100, 100));
    EXPECT_EQ(viewer->GripManager().m_nDrags, 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Spécifiez le point d'étirement:"), lines.end());
    std::vector<Point3d> ends;
    // The element's geometry is read through its end snap points, so the test sees where the ends
    // really are in the database.
    GetDgOsnapPoints(*doc.m_pDgnDatabase->Open<DgElement>(line->DgnId()), OsnapKind::kEnd, Point3d(0, 0, 0),
                     nullptr, ends);
    ASSERT_EQ(ends.size(), 2u);
    auto near = [&](double x, double y) {
        // Half a unit is half a pixel here, which allows for the rounding of a click. The lambda
        // refers to ends, so it also serves after the list is filled again.
        return std::any_of(ends.begin(), ends.end(),
                           [&](const Point3d& p) { return std::hypot(p.x() - x, p.y() - y) < 0.5; });
    };
    EXPECT_TRUE(near(120, 150));
    EXPECT_TRUE(near(300, 100));
    // The grips follow the moved end.
    const auto& grips = viewer->GripManager().Grips();
    EXPECT_TRUE(std::any_of(grips.begin(), grips.end(), [](const OdDgExGripManager::Grip& g) {
        return std::hypot(g.point.x() - 120, g.point.y() - 150) < 0.5;
    }));

    // Escape during a drag leaves the element alone; Escape while idle
    // empties the selection and its grips.
    Type("\x1b");
    Click(At(300, 100));
    // A drag given up is not counted.
    EXPECT_EQ(viewer->GripManager().m_nDrags, 1);
    ends.clear();
    GetDgOsnapPoints(*doc.m_pDgnDatabase->Open<DgElement>(line->DgnId()), OsnapKind::kEnd, Point3d(0, 0, 0),
                     nullptr, ends);
    EXPECT_TRUE(near(300, 100));
    // Sent directly and not queued, as no prompt is waiting.
    viewer->OnChar(27, 1, 0);
    EXPECT_TRUE(viewer->GripManager().Grips().empty());
}

TEST_F(DgnInput, TheSelectionManagerOpensAfterALongPressOrAtOnce) {
    Open();
    Line(100, 100, 300, 200);
    Line(100, 200, 300, 100);
    const struct {
        int setting;
        std::int64_t held;
        bool shown;
    } cases[] = {{0, 1499, false}, {0, 1500, true}, {1, 10, true}};
    for (const auto& c : cases) {
        app.options.m_bSelectionDialog = static_cast<std::int16_t>(c.setting);
        listed.clear();
        Click(At(200, 150), c.held);
        // Two lines cross at the point clicked, so the list offers both.
        EXPECT_EQ(listed.size(), c.shown ? 2u : 0u) << c.setting << " " << c.held;
    }
}

TEST_F(DgnInput, AnEntryWhileAToolIsCurrentAnswersItsPointPrompt) {
    Open();
    auto owned = std::make_unique<TypedPointTool>(CDrawTool::kCode);
    // The registry takes the tool over; the raw pointer must not be used after ClearRegistry.
    TypedPointTool* tool = owned.get();
    CDrawTool::Register(std::move(owned));
    CDrawTool::SetCurrentId(CDrawTool::kCode);
    // No prompt runs here, so the characters go straight to the view. The space ends the first
    // entry and the carriage return the second, which gives two points.
    for (unsigned char c : std::string("100,200 @3,4\r"))
        viewer->OnChar(c, 1, 0);
    ASSERT_EQ(tool->points.size(), 2u);
    EXPECT_DOUBLE_EQ(tool->points[1][0], 103);
    EXPECT_DOUBLE_EQ(tool->points[1][1], 204);
    CDrawTool::ClearRegistry();
}

TEST_F(DgnInput, ClicksGoToTheToolTheOverlayOrTheRightButtonFirst) {
    Open();
    Line(100, 100, 300, 200);
    auto tool = std::make_unique<CountingTool>(CDrawTool::kCode);
    CountingTool* code = tool.get();
    CDrawTool::Register(std::move(tool));
    CDrawTool::SetCurrentId(CDrawTool::kCode);
    bool data = false;
    // The hook reads data by reference, so changing the variable below changes its answer from the
    // next click on.
    viewer->m_instrumentData = [&] { return data; };
    Click(At(200, 150));
    EXPECT_EQ(code->clicks, 1);
    EXPECT_TRUE(Selection().empty());
    // Once a data line came in, the click selects.
    data = true;
    Click(At(200, 150));
    EXPECT_EQ(code->clicks, 1);
    EXPECT_EQ(Selection().size(), 1u);
    CDrawTool::SetCurrentId(CDrawTool::kSelection);

    // The overlay's active part takes the click alone.
    Click(At(380, 280));
    viewer->m_overlayClick = [](XDevicePoint) { return true; };
    Click(At(200, 150));
    EXPECT_TRUE(Selection().empty());
    viewer->m_overlayClick = nullptr;

    // The middle button re-centres.
    const Point3d before = viewer->GetGsView()->Target();
    viewer->OnMButtonDown(0, At(300, 200));
    // The view was centred at x = 200; the point clicked becomes its centre.
    EXPECT_NEAR(viewer->GetGsView()->Target().x(), 300, 1e-6);
    EXPECT_NE(viewer->GetGsView()->Target().x(), before.x());
}

TEST_F(DgnInput, TypedCharactersAnswerAPointPrompt) {
    Open();
    // A space or a carriage return ends an entry, but a space inside parentheses or quotes belongs
    // to it, and the quotes themselves are dropped. A caret with a letter acts as the control
    // character: ^C cancels and ^M enters, here with nothing typed.
    const struct {
        const char* typed;
        const char* text; // null: cancelled
    } cases[] = {
        {"1,2\r", "1,2"},    {"(1 2)\r", "(1 2)"}, {"(1)\b 2)\r", "(1 2)"}, // the space stays inside again
        {"\"a b\" ", "a b"}, {"^Cx", nullptr},     {"^M ", ""},
        {"7\x1b", nullptr},
    };
    for (const auto& c : cases) {
        Type(c.typed);
        try {
            viewer->GetPoint("Point:", 0, nullptr);
            // A typed answer leaves GetPoint as an exception, InputOther with the text or
            // InputCancel, so a normal return is a failure.
            ADD_FAILURE() << c.typed << ": answered by a point";
        } catch (const InputOther& other) {
            ASSERT_NE(c.text, nullptr) << c.typed;
            EXPECT_EQ(other.Text(), c.text) << c.typed;
        } catch (const InputCancel&) {
            EXPECT_EQ(c.text, nullptr) << c.typed;
        }
        // An entry may end before all its characters are used, as with the x after ^C; what is
        // left must not answer the next case.
        events.clear();
        EXPECT_EQ(viewer->GetInputMode(), CDgnViewer::kModeIdle);
        EXPECT_TRUE(viewer->GetTyped().empty()) << c.typed;
    }
}

TEST_F(DgnInput, EchoShowsThePromptOrTheTypedInput) {
    Open();
    Type("12");
    // A backspace with a repeat count of 2 removes both characters at once: the echo goes from
    // "12" to the prompt without showing "1" again.
    Later([this] { viewer->OnChar(8, 2, 0); });
    Type("\x1b");
    EXPECT_THROW(viewer->GetPoint("Premier\nPoint:", 0, nullptr), InputCancel);
    // Only the last line of the prompt is echoed, so "Premier" does not appear.
    const std::vector<std::string> expected = {"Point:", "1", "12", "Point:", "Point:"};
    EXPECT_EQ(lines, expected);
}

TEST_F(DgnInput, EscapeWhileIdleEmptiesTheSelection) {
    Open();
    Line(100, 100, 300, 200);
    Click(At(200, 150));
    ASSERT_EQ(Selection().size(), 1u);
    viewer->OnChar(27, 1, 0);
    EXPECT_TRUE(Selection().empty());
    EXPECT_TRUE(viewer->editorObject().Selection().empty());
}

TEST_F(DgnInput, NestedPromptsRestoreInOrderAndAClosedViewCancels) {
    Open();
    Later([this] {
        EXPECT_EQ(viewer->GetInputMode(), CDgnViewer::kModePoint);
        // Pushed to the front, because the click meant for the outer prompt is already in the
        // queue and would otherwise reach the inner one first.
        events.push_front([this] { viewer->OnChar(27, 1, 0); });
        EXPECT_THROW(viewer->GetString("Texte:", 0, nullptr), InputCancel);
        // The inner prompt has ended by an exception, and the outer one's text, mode and cursor
        // must be back even so.
        EXPECT_EQ(viewer->GetPrompt(), "Point:");
        EXPECT_EQ(viewer->GetInputMode(), CDgnViewer::kModePoint);
        EXPECT_EQ(viewer->GetCurCursor(), CDgnViewer::kCursorCross);
    });
    ClickLater(50, 50);
    const Point3d p = viewer->GetPoint("Point:", 0, nullptr);
    EXPECT_NEAR(p.x(), 50, 1.0);
    EXPECT_EQ(viewer->GetInputMode(), CDgnViewer::kModeIdle);
    EXPECT_EQ(viewer->GetCurCursor(), CDgnViewer::kCursorView);
    EXPECT_TRUE(viewer->GetPrompt().empty());

    // The view goes away while it waits.
    CDgnViewer* v = viewer;
    Later([this] {
        widget.reset();
        viewer = nullptr;
    });
    EXPECT_THROW(v->GetPoint("Point:", 0, nullptr), InputCancel);
}

TEST_F(DgnInput, APromptShowsThePointEntryTabOnlyWithTheSwitchOn) {
    Open();
    for (bool on : {true, false}) {
        CDgnViewer::s_bPointEntryRibbon = on;
        tabs.clear();
        hides = 0;
        Type("\x1b");
        EXPECT_THROW(viewer->GetPoint("Point:", 0, nullptr), InputCancel);
        ASSERT_EQ(tabs.size(), on ? 1u : 0u);
        // The tab is taken away even though the prompt ends by an exception, and nothing is hidden
        // that was not shown.
        EXPECT_EQ(hides, on ? 1 : 0);
        if (!on) continue;
        EXPECT_EQ(tabs[0].contextNameId, 33198u);
        EXPECT_EQ(tabs[0].categoryId, 33071);
        ASSERT_EQ(tabs[0].panels.size(), 3u);
        EXPECT_EQ(tabs[0].panels[0].nameId, 33199u);
        EXPECT_EQ(tabs[0].panels[1].nameId, 33551u);
        EXPECT_EQ(tabs[0].panels[2].nameId, 6057u);
    }
}

TEST_F(DgnInput, AClickedPointMeetsTheSnapRules) {
    Open();
    Line(100, 100, 300, 200);
    // An endpoint snap in force: a click on nothing is refused with a
    // message and the prompt waits.
    app.options.m_bZoomFlash = 0;
    doc.SnapOverride = 2;
    doc.UpdateAllViews(nullptr, 39);
    ClickLater(50, 250);
    // The checks are queued between the clicks, so they run inside the one GetPoint below and see
    // the prompt still waiting after a refused click.
    Later([this] {
        EXPECT_EQ(viewer->GetResponse(), CDgnViewer::kResponseNone);
        ASSERT_FALSE(app.messages.empty());
        EXPECT_EQ(app.messages.back(), ::GetString(54358));
    });
    // Confirmation asked: No keeps the prompt, Yes takes the snapped point.
    Later([this] {
        // Set from an event so that it applies only from the second click on; the first is to be
        // refused by the snap alone.
        app.options.m_bMouseConfirm = 1;
        app.answer = 7;
    });
    // One unit off in x and y from the end at (100, 100), near enough for the snap to find it.
    ClickLater(101, 101);
    Later([this] {
        EXPECT_EQ(viewer->GetResponse(), CDgnViewer::kResponseNone);
        EXPECT_EQ(app.messages.back(), ::GetString(58742));
        app.answer = 6;
    });
    ClickLater(101, 101);
    const Point3d p = viewer->GetPoint("Point:", 0, nullptr);
    // The tight tolerance proves that the answer is the end of the line, not the place clicked at
    // (101, 101).
    EXPECT_NEAR(p.x(), 100, 1e-6);
    EXPECT_NEAR(p.y(), 100, 1e-6);
    // The one-shot override is spent.
    EXPECT_EQ(doc.SnapOverride, 0);
}

// Adds three lines far enough apart for a fence to take one alone: a at y = 100 and b at y = 200,
// both from x = 100 to 200, and c upright at x = 300.
struct Fence : DgnInput {
    void SetUp() override {
        Open();
        a = Line(100, 100, 200, 100);
        b = Line(100, 200, 200, 200);
        c = Line(300, 50, 300, 250);
    }
    XLine *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(Fence, AFenceSelectsWhatItTouches) {
    // The fence runs along x = 150 from y = 50 to 150: it crosses a at y = 100 and ends before b
    // at y = 200.
    ClickLater(150, 50);
    ClickLater(150, 150);
    Type("\r");
    viewer->SelectByPoints(4);
    EXPECT_EQ(Selection(), std::vector<XEntity*>{a});
    // One point selects nothing and leaves the selection alone.
    ClickLater(300, 150);
    Type("\r");
    viewer->SelectByPoints(4);
    EXPECT_EQ(Selection(), std::vector<XEntity*>{a});
}

TEST_F(Fence, TypedCoordinatesAndPointNamesAnswerTheFencePoints) {
    auto visee = std::make_unique<CVisee>();
    visee->m_strPoint = "12";
    visee->m_dXpt = 150, visee->m_dYpt = 150;
    // Marks the coordinates as known, as the point is to be found by its name "12" and used at
    // (150, 150).
    visee->m_nFlags |= CVisee::kKnownXY;
    doc.AddVisee(visee, -1, 0, nullptr);
    Type("150,50\r");
    Type("@10<\r"); // refused, asked again
    // With the refused entry skipped, the fence is again (150, 50) to (150, 150) and takes a
    // alone.
    Type("12\r");
    Type("\r");
    viewer->SelectByPoints(4);
    EXPECT_EQ(Selection(), std::vector<XEntity*>{a});
    const std::string refusal = platform::text::Format(::GetString(79301).c_str(), "@10<");
    EXPECT_NE(std::find(lines.begin(), lines.end(), refusal), lines.end());
    // From the last point given.
    doc.ClearSelection();
    Type("280,150\r");
    // Counted from the point before it, this is (320, 150), so the fence crosses c at x = 300.
    Type("@40,0\r");
    Type("\r");
    viewer->SelectByPoints(4);
    EXPECT_EQ(Selection(), std::vector<XEntity*>{c});
}

TEST_F(Fence, UndoAsksTheFirstPointAgain) {
    for (int mode : {4, 5}) {
        lines.clear();
        ClickLater(150, 50);
        Type("Undo\r");
        Type("\x1b");
        viewer->SelectByPoints(mode);
        // The two modes word their first question differently, so the text expected depends on the
        // mode.
        const char* first = mode == 4 ? "Premier point de la clôture:" : "Premier point:";
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), first);
        const auto undo = std::find(lines.begin(), lines.end(), "Undo");
        ASSERT_NE(undo, lines.end()) << mode;
        // The search starts at the echo of "Undo", so the question asked at the beginning does not
        // count.
        EXPECT_NE(std::find(undo, lines.end(), first), lines.end()) << mode;
    }
}

TEST_F(Fence, PolygonsRefuseCrossingEdgesAndEscapeSelectsWithWhatWasGiven) {
    // Inside only: b lies wholly in the square, c crosses it.
    ClickLater(90, 150);
    ClickLater(90, 250);
    ClickLater(320, 250);
    // A bow tie: refused, the list keeps three.
    ClickLater(20, 200);
    Later([this] {
        EXPECT_NE(
            std::find(lines.begin(), lines.end(), "Point invalide: les segments ne doivent pas se couper."),
            lines.end());
    });
    // Takes the place of the refused corner and completes the rectangle from (90, 150) to (320,
    // 250). Line c starts at y = 50, below it, so mode 5 leaves c out.
    ClickLater(320, 150);
    Type("\x1b");
    viewer->SelectByPoints(5);
    EXPECT_EQ(Selection(), std::vector<XEntity*>{b});

    // Crossing: the same square takes c too.
    ClickLater(90, 150);
    ClickLater(90, 250);
    ClickLater(320, 250);
    ClickLater(320, 150);
    Type("\r");
    viewer->SelectByPoints(6);
    auto selected = Selection();
    // Both lists are sorted because the order of the selection is not what is tested.
    std::sort(selected.begin(), selected.end());
    std::vector<XEntity*> expected{b, c};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(selected, expected);
}

TEST_F(Fence, SnapIsOnAfterwardsWithItsKinds) {
    // Snap starts switched off but with its kinds set; the selection must switch it on and leave
    // the mask alone, even when Escape ends it at once.
    viewer->editorObject().SetSnapModes(false, 0x6);
    Type("\x1b");
    viewer->SelectByPoints(6);
    EXPECT_TRUE(viewer->editorObject().IsSnapOn());
    EXPECT_EQ(viewer->editorObject().SnapMask(), 0x6u);
}

} // namespace

namespace {

TEST_F(DgnInput, AnElementMovedIsPickedAtItsNewPlaceAfterAnUpdate) {
    Open();
    XLine* line = Line(100, 100, 300, 100);
    DgEditor& editor = viewer->editorObject();
    // Both places are converted beforehand; the view does not move, only the element does.
    const XDevicePoint before = At(200, 100), after = At(200, 250);
    ASSERT_EQ(editor.ElementsAt(before.x, before.y).size(), 1u);
    {
        // The block ends the write access before the views are told of the change.
        auto element = doc.m_pDgnDatabase->Open<DgLine2d>(line->DgnId(), DgOpenMode::ForWrite);
        element->SetStartPoint({100, 250, 0});
        element->SetEndPoint({300, 250, 0});
    }
    // The pick must follow the database after this update: nothing may be left at the old place.
    doc.UpdateAllViews(nullptr, 0);
    EXPECT_TRUE(editor.ElementsAt(before.x, before.y).empty());
    EXPECT_EQ(editor.ElementsAt(after.x, after.y), std::vector<DgElementId>{line->DgnId()});
}

} // namespace

namespace {

TEST_F(DgnInput, ANothingClickOpensAWindowOnlyWithShiftDownOrTheWindowMode) {
    Open();
    XLine* inside = Line(150, 150, 180, 160);
    Line(10, 10, 390, 290); // crosses the window: a window takes it not
    bool shift = false;
    viewer->m_shiftDown = [&] { return shift; };
    // Way 0 has neither condition, way 1 has Shift down and way 2 the window mode. Way 0 must come
    // first, since lines is not emptied and its check wants no corner prompt in it.
    for (int way = 0; way < 3; ++way) {
        shift = way == 1;
        OdExClickSelection::s_bWindowSelectionMode = way == 2;
        Click(At(380, 20));
        ASSERT_TRUE(Selection().empty()) << way;
        if (way == 0) {
            EXPECT_EQ(std::find(lines.begin(), lines.end(), "Spécifiez le coin opposé:"), lines.end());
            continue;
        }
        // The opposite corner is queued first, because the click that sets the first corner waits
        // for it.
        ClickLater(200, 200);
        // The window runs from (100, 120) to (200, 200). The short line lies wholly inside; the
        // long one passes through it and is left out.
        Click(At(100, 120));
        EXPECT_EQ(Selection(), std::vector<XEntity*>{inside}) << way;
        // The mode serves for one window and is off again afterwards.
        EXPECT_FALSE(OdExClickSelection::s_bWindowSelectionMode) << way;
        Click(At(380, 20));
    }
}

} // namespace
