// The selection tool and the line tool driven through a view as the mouse
// drives them: picks, windows, grips, right clicks, pans; chains of lines.
#include "tests/tools/ToolFixture.h"

#include "document/XUndoRecording.h"

#include "platform/drawing/DxfWriter.h"
#include "settings/Texts.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"
#include "tools/CLineTool.h"
#include "tools/CSelectTool.h"
#include "ui/XPopupMenu.h"

#include <array>
#include <cmath>
#include <functional>
#include <sstream>
#include <utility>

namespace kst::test {
namespace {

// Feeds presses, moves and releases to the selection and line tools, then checks the selection,
// the step and the lines in the document. SelectToolTest registers both tools and makes its own
// counting view the current one. LineToolTest builds on it and starts with the line tool, so its
// grip tests first switch back to selection. In the selection tool, step 0 is idle, 1 an open
// window and 6 a held grip. A recorder of undo steps follows a grip move through the history, and
// the last test has ezdxf read the written lines back.
constexpr unsigned kLeft = CSelectTool::kLeftButton, kShift = CSelectTool::kShift,
                   kCtrl = CSelectTool::kControl;

// The view's own menu and the releases handed back to it are counted.
struct CountingView : ToolView {
    using ToolView::ToolView;
    void SelectionMenu(unsigned, XDevicePoint) override { ++menus; }
    void SendLButtonUp(unsigned, XDevicePoint p) override {
        ++releases;
        // Keeps the position handed back, which a test compares with the point first pressed.
        released = p;
    }
    int menus = 0, releases = 0;
    XDevicePoint released{0, 0};
};

class SelectToolTest : public ToolFixture {
protected:
    SelectToolTest() {
        CSelectTool::RegisterInstance();
        CLineTool::RegisterInstance();
        // The tools must work on the view whose calls are counted, so it replaces whichever view
        // was current.
        CDrawTool::SetCurrentView(&pan);
        select = static_cast<CSelectTool*>(CDrawTool::FindTool(CDrawTool::kSelection));
        line = static_cast<CLineTool*>(CDrawTool::FindTool(CLineTool::kShape));
        doc.m_pCurLayer = dynamic_cast<XLayer*>(doc.FindLayerByName("0"));
        // On by default here because grips are not taken without it; the grip test switches it off
        // for one case.
        app.options.m_bAccrochageActif = 1;
    }
    // Both callbacks are static and capture local variables of a test, so they are cleared before
    // the next test runs.
    ~SelectToolTest() override {
        XPopupMenu::SetResponder(nullptr);
        CSelectTool::s_showCommandsContext = nullptr;
    }

    XLine* AddLine(double x1, double y1, double x2, double y2) {
        XEntityExtents ends{x1, y1, x2, y2, 0, 0};
        auto* l = new XLine(ends, 1);
        l->m_x1 = x1, l->m_y1 = y1, l->m_x2 = x2, l->m_y2 = y2;
        // The extents are worked out from the coordinates, so this follows their assignment and
        // precedes the filing in the layer.
        l->UpdateExtents();
        doc.m_pCurLayer->AddEntity(l, false, true);
        return l;
    }
    void Press(XDevicePoint p, unsigned flags = 0) { select->OnLButtonDown(&pan, flags, p); }
    void Release(XDevicePoint p, unsigned flags = 0) { select->OnLButtonUp(&pan, flags, p); }
    // Press and release fall on the same pixel, so no drag can start between them.
    void ClickAt(XDevicePoint p, unsigned flags = 0) {
        Press(p, flags);
        Release(p, flags);
    }
    std::vector<XEntity*> Selection() const { return doc.GetSelection().Items(); }
    void World(XDevicePoint p, double w[3]) { pan.Transform().ScreenToWorld(w, p); }

    CountingView pan{&doc};
    CSelectTool* select = nullptr;
    CLineTool* line = nullptr;
};

TEST_F(SelectToolTest, PressOnEmptySpaceEmptiesTheSelectionUnlessShiftAddsTheWindow) {
    XLine* a = AddLine(0, 50, 20, 50);
    XLine* b = AddLine(100, 50, 120, 50);
    pan.Select(a, false, nullptr, false);
    // Without Shift the press alone empties the selection.
    Press(Device(60, 10));
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(select->GetStep(), 1);
    Release(Device(60, 10));
    EXPECT_EQ(select->GetStep(), 0);

    pan.Select(a, false, nullptr, false);
    // With Shift the earlier selection survives the press. The window from 90 to 130 holds b,
    // which runs from 100 to 120, but not a, which ends at 20, so the result is both, a first.
    Press(Device(90, 60), kShift);
    select->OnMouseMove(&pan, kLeft | kShift, Device(130, 40));
    XDeviceRect shown{};
    // The rectangle can be read only while the window is open; after the release FocusRect returns
    // false.
    ASSERT_TRUE(select->FocusRect(shown));
    EXPECT_EQ(shown.left, Device(90, 0).x);
    EXPECT_EQ(shown.right, Device(130, 0).x);
    Release(Device(130, 40), kShift);
    EXPECT_FALSE(select->FocusRect(shown));
    EXPECT_EQ(Selection(), (std::vector<XEntity*>{a, b}));
}

TEST_F(SelectToolTest, AClickOffEveryPickSelectsWhatTwoPixelsAroundItHold) {
    // Without a pick aperture the click finds nothing, and its empty window
    // is widened by a pixel each side.
    pan.Transform().m_dPickTolerance = 0;
    // The line lies half a unit from the first click and 2.5 units from the second, so the narrow
    // window reaches it only the first time. The second click then empties the selection.
    XLine* l = AddLine(0, 50.5, 20, 50.5);
    ClickAt(Device(10, 51));
    EXPECT_EQ(Selection(), std::vector<XEntity*>{l});
    ClickAt(Device(10, 53));
    EXPECT_TRUE(Selection().empty());
}

TEST_F(SelectToolTest, ClicksOnOverlappingLinesSelectEachInTurn) {
    XLine* first = AddLine(0, 50, 40, 50);
    XLine* second = AddLine(0, 50, 40, 50);
    XLine* third = AddLine(0, 50, 40, 50);
    // The first click takes the line filed first; further clicks at the same spot go from the last
    // filed back to the first, so the fourth click is on the first line again.
    const std::vector<XEntity*> expected = {first, third, second, first};
    for (XEntity* e : expected) {
        ClickAt(Device(20, 50));
        EXPECT_EQ(Selection(), std::vector<XEntity*>{e});
    }
}

TEST_F(SelectToolTest, GripsStartOnlyWithoutCtrlAndWithTheSnapSwitchOn) {
    XLine* l = AddLine(0, 50, 40, 50);
    struct Case {
        unsigned flags;
        std::int16_t snapSwitch;
        bool grips;
    };
    for (const Case c : {Case{0, 1, true}, Case{kCtrl, 1, false}, Case{0, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " switch " << c.snapSwitch);
        // Drops a grip still held from the case before, which would otherwise take the next press
        // as its end point.
        select->OnCancel();
        pan.Select(l, false, nullptr, false);
        app.options.m_bAccrochageActif = c.snapSwitch;
        Press(Device(0, 50), c.flags);
        // Grips need both conditions: Ctrl up and the switch on. Each of the other two cases
        // breaks just one of them.
        EXPECT_EQ(select->GetStep() == 6, c.grips);
        // Stops the test before the first record is read from an empty list.
        ASSERT_EQ(select->GripRecords().size(), c.grips ? 1u : 0u);
        if (c.grips) {
            EXPECT_EQ(select->GripRecords()[0].grip, 1);
        }
        Release(Device(0, 50), c.flags);
    }
}

TEST_F(SelectToolTest, ShiftDoubleClickTakesOnlyASelectedEntityOut) {
    XLine* a = AddLine(0, 50, 40, 50);
    XLine* b = AddLine(0, 20, 40, 20);
    pan.Select(a, false, nullptr, false);
    // A double click with Shift on b, which is not selected, neither adds it nor touches a.
    select->OnLButtonDblClk(&pan, kShift, Device(20, 20));
    EXPECT_EQ(Selection(), std::vector<XEntity*>{a});
    select->OnLButtonDblClk(&pan, kShift, Device(20, 50));
    EXPECT_TRUE(Selection().empty());
    (void)b;
}

TEST_F(SelectToolTest, ADragFromAnEntityPansFromTenPixelsAndShorterOnesAreClicks) {
    AddLine(0, 50, 40, 50);
    struct Case {
        int dx, dy;
        bool click;
    };
    // The distance counts on each axis by itself: (9, -9) is about 12.7 pixels long and still a
    // click, while 10 pixels along x alone make a pan.
    for (const Case c : {Case{9, -9, true}, Case{10, 0, false}, Case{0, 12, false}}) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        const XDevicePoint from = Device(20, 50), to{from.x + c.dx, from.y + c.dy};
        double pressed[3] = {0, 0, 0};
        // Taken before the press, because panning changes the transform that turns pixels into
        // world points.
        World(from, pressed);
        pan.releases = 0;
        Press(from);
        // A press on an entity opens no window, so the step stays 0 and the moves can pan.
        EXPECT_EQ(select->GetStep(), 0);
        // Two moves instead of one, so that the shifts of the separate moves have to add up to the
        // whole drag.
        select->OnMouseMove(&pan, kLeft, {from.x + c.dx / 2, from.y + c.dy / 2});
        select->OnMouseMove(&pan, kLeft, to);
        // Even the drag of 9 pixels moves the view; whether it was a click is settled at the
        // release.
        EXPECT_TRUE(select->IsDragPanning());
        // The pressed point has followed the cursor.
        double under[3] = {0, 0, 0};
        World(to, under);
        EXPECT_NEAR(under[0], pressed[0], 1e-9);
        EXPECT_NEAR(under[1], pressed[1], 1e-9);
        Release(to);
        EXPECT_FALSE(select->IsDragPanning());
        EXPECT_EQ(pan.releases, c.click ? 1 : 0);
        if (c.click) {
            // The release goes back to the view at the point first pressed, not where the cursor
            // ended 9 pixels further on.
            EXPECT_EQ(pan.released.x, from.x);
        }
        // The view is put back for the next case.
        pan.PanView(to, from);
    }
}

TEST_F(SelectToolTest, RightClicksOpenTheViewsMenuOrTheEntitysToolMenu) {
    XLine* a = AddLine(0, 50, 40, 50);
    XLine* b = AddLine(0, 20, 40, 20);
    std::vector<int> offered;
    // Answers instead of a user: it notes the commands offered and returns 0, so no command is
    // chosen.
    XPopupMenu::SetResponder([&](const XPopupMenu& menu) {
        offered.clear();
        for (const auto& item : menu.Items())
            offered.push_back(item.command);
        return 0;
    });
    select->OnRButtonDown(&pan, 0, Device(100, 80));
    EXPECT_EQ(pan.menus, 1);
    // The click on empty space went to the view's own menu and opened no tool menu.
    EXPECT_TRUE(offered.empty());

    pan.Select(a, false, nullptr, false);
    // The click on b replaces the selected a with b before the menu opens, and the menu is that of
    // the line tool.
    select->OnRButtonDown(&pan, 0, Device(20, 20));
    EXPECT_EQ(Selection(), std::vector<XEntity*>{b});
    EXPECT_EQ(pan.menus, 1);
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front(), CLineTool::kMenuQuit);
}

TEST_F(SelectToolTest, TwoPolylinesWithoutFacesShowTheCommandsContext) {
    std::vector<std::uint32_t> shown;
    CSelectTool::s_showCommandsContext = [&](std::uint32_t id) { shown.push_back(id); };
    for (int i = 0; i < 2; ++i) {
        auto* p = new XPolyline();
        doc.m_pCurLayer->AddEntity(p, false, true);
        // Each call adds to the selection, so both polylines are selected after the loop.
        doc.Select(p);
    }
    select->ShowRibbonContext();
    // Comparing the whole list also checks that the context was asked for once only.
    EXPECT_EQ(shown, std::vector<std::uint32_t>{33078});
}

class LineToolTest : public SelectToolTest {
protected:
    // The base constructor has run by now, so the line tool is registered before it is selected.
    LineToolTest() { CDrawTool::SelectTool(CLineTool::kShape); }
    void Point(double x, double y) {
        const double p[3] = {x, y, 0};
        // Goes to whichever tool is current, so a test that switches tools would send its points
        // there.
        CDrawTool::Current()->OnPoint(p, Device(x, y), true);
    }
    std::vector<XLine*> Lines() const {
        std::vector<XLine*> out;
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* l = dynamic_cast<XLine*>(e)) out.push_back(l);
        return out;
    }
    // Builds the menu without showing it, so the items can be checked at any stage of a chain.
    std::vector<int> Menu() {
        std::vector<int> offered;
        XPopupMenu menu;
        line->BuildContextMenu(menu);
        for (const auto& item : menu.Items())
            offered.push_back(item.command);
        return offered;
    }
};

TEST_F(LineToolTest, ThreeClicksMakeTwoLinesAndEscapeDropsOnlyTheRubberLine) {
    Point(0, 0);
    Point(10, 0);
    Point(10, 10);
    // Key 27 is Escape. The second and third clicks each filed a line, so only the one following
    // the cursor from (10, 10) is dropped.
    line->OnKeyDown(&pan, 27, 1, 0);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // The end of one line is the start of the next, with no tolerance allowed.
    EXPECT_EQ(lines[0]->m_x2, lines[1]->m_x1);
    EXPECT_EQ(lines[0]->m_y2, lines[1]->m_y1);
    EXPECT_EQ(lines[1]->m_x2, 10);
    EXPECT_EQ(lines[1]->m_y2, 10);
    EXPECT_EQ(lines[0]->m_pLayer, doc.m_pCurLayer);
    EXPECT_FALSE(line->IsBusy());
}

TEST_F(LineToolTest, CloseIsOfferedOnlyAfterTheFirstLineAndFilesTheClosingLine) {
    Point(0, 0);
    auto has = [](const std::vector<int>& m, int id) { return std::find(m.begin(), m.end(), id) != m.end(); };
    EXPECT_FALSE(has(Menu(), CLineTool::kMenuClose));
    Point(10, 0);
    Point(10, 10);
    EXPECT_TRUE(has(Menu(), CLineTool::kMenuClose));
    // Files a line from the last point (10, 10) to the chain's first point (0, 0) and ends the
    // chain.
    line->OnMenuChoice(CLineTool::kMenuClose);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]->m_x1, 10);
    EXPECT_EQ(lines[2]->m_y1, 10);
    EXPECT_EQ(lines[2]->m_x2, 0);
    EXPECT_EQ(lines[2]->m_y2, 0);
    EXPECT_FALSE(line->IsBusy());
    // The node item means nothing here.
    line->OnMenuChoice(14);
    EXPECT_EQ(doc.SnapOverride, 0);
}

TEST_F(LineToolTest, NoSnapHoldsForTheNextPointOnly) {
    Point(0, 0);
    // The choice lasts until a point is given: that point puts the override back to 0.
    line->OnMenuChoice(12);
    EXPECT_EQ(doc.SnapOverride, 4096);
    Point(10, 0);
    EXPECT_EQ(doc.SnapOverride, 0);
}

TEST_F(LineToolTest, AGripMoveOfTheStartKeepsTheEnd) {
    CDrawTool::SelectTool(CDrawTool::kSelection);
    XLine* l = AddLine(0, 50, 40, 50);
    pan.Select(l, false, nullptr, false);
    Press(Device(0, 50));
    ASSERT_EQ(select->GetStep(), 6);
    // The button is up during the move: the first press took the grip, and the second one places
    // it.
    select->OnMouseMove(&pan, 0, Device(5, 60));
    Press(Device(5, 60));
    EXPECT_EQ(l->m_x1, 5);
    EXPECT_EQ(l->m_y1, 60);
    EXPECT_EQ(l->m_x2, 40);
    EXPECT_EQ(l->m_y2, 50);
    EXPECT_EQ(select->GetStep(), 0);
    // Placing the grip also empties the selection, so a further move has to select the line again.
    EXPECT_TRUE(Selection().empty());
}

// The document's undo records as the program's controller keeps them:
// each record's changes undone last first, redone in order.
struct StepRecorder : XUndoRecording {
    using Change = std::pair<std::function<void()>, std::function<void()>>;
    void StartUndoRecord(CKestDoc&) override { steps.emplace_back(); }
    void Record(CKestDoc&, std::function<void()> undo, std::function<void()> redo) override {
        // A change reported before any step was opened is dropped, so the line a test adds itself
        // does not count as history.
        if (!steps.empty()) steps.back().push_back({std::move(undo), std::move(redo)});
    }
    void Forget(const CKestDoc&) override {
        ++forgotten;
        steps.clear();
    }
    void UndoLast() {
        // Later changes may build on earlier ones, so they are taken back from the end. The step
        // is kept, which lets RedoLast run it again.
        for (auto it = steps.back().rbegin(); it != steps.back().rend(); ++it)
            it->first();
    }
    void RedoLast() {
        for (Change& change : steps.back())
            change.second();
    }
    std::vector<std::vector<Change>> steps;
    int forgotten = 0;
};

// A line's end moved by its grip is one step of the history, undone and
// redone whole; a grip taken and let go by Escape records nothing.
TEST_F(LineToolTest, AGripMoveIsOneUndoStepAndAGripLetGoIsNone) {
    StepRecorder recorder;
    // The recorder is a local object, so the former one is kept and put back at the end.
    XUndoRecording* previous = SetUndoRecording(&recorder);
    CDrawTool::SelectTool(CDrawTool::kSelection);
    XLine* l = AddLine(0, 50, 40, 50);
    pan.Select(l, false, nullptr, false);
    Press(Device(0, 50));
    ASSERT_EQ(select->GetStep(), 6);
    select->OnMouseMove(&pan, 0, Device(5, 60));
    Press(Device(5, 60));
    ASSERT_EQ(recorder.steps.size(), 1u);
    // Looks the line up each time instead of keeping a pointer, as undo or redo may leave a
    // different object in the document. With more or fewer than one line it returns zeros, which
    // match none of the expected ends.
    auto ends = [&] {
        const auto lines = Lines();
        return lines.size() == 1u
                   ? std::array<double, 4>{lines[0]->m_x1, lines[0]->m_y1, lines[0]->m_x2, lines[0]->m_y2}
                   : std::array<double, 4>{};
    };
    EXPECT_EQ(ends(), (std::array<double, 4>{5, 60, 40, 50}));
    recorder.UndoLast();
    EXPECT_EQ(ends(), (std::array<double, 4>{0, 50, 40, 50}));
    recorder.RedoLast();
    EXPECT_EQ(ends(), (std::array<double, 4>{5, 60, 40, 50}));

    pan.Select(Lines().front(), false, nullptr, false);
    Press(Device(40, 50));
    ASSERT_EQ(select->GetStep(), 6);
    select->OnCancel();
    // Opening a step adds an entry even if no change follows, so an unchanged size shows that the
    // cancelled grip did not start one.
    EXPECT_EQ(recorder.steps.size(), 1u);
    EXPECT_EQ(recorder.forgotten, 0);
    EXPECT_EQ(ends(), (std::array<double, 4>{5, 60, 40, 50}));
    SetUndoRecording(previous);
}

TEST_F(LineToolTest, WithoutACurrentLayerNothingIsMadeAndTheUserIsTold) {
    doc.m_pCurLayer = nullptr;
    Point(0, 0);
    Point(10, 0);
    EXPECT_TRUE(Lines().empty());
    // The first point must not leave a chain waiting for its second one.
    EXPECT_FALSE(line->IsBusy());
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages.back(), ::GetString(61850));
}

TEST_F(LineToolTest, LinesDrawnAndMovedByTheirGripsReadBackInEzdxfWhereTheyWereClicked) {
    if (!HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    // The database has to be in place before the layers are written to it, and the layers before
    // the lines drawn in them.
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    XEntityDocument::SetCurrent(&doc);
    for (XLayer* layer : doc.m_arrLayers.Items())
        layer->WriteToDwg();
    // Clicks through the tools, the way the view hands them the mouse.
    std::vector<std::array<double, 3>> clicked;
    // Notes the world point of the pixel actually pressed. The expected ends come from these
    // points, so rounding to whole pixels does not matter.
    auto click = [&](CDrawTool* tool, XDevicePoint p) {
        double w[3];
        World(p, w);
        clicked.push_back({w[0], w[1], w[2]});
        tool->OnLButtonDown(&pan, 0, p);
    };
    click(line, Device(-30, 10));
    click(line, Device(40, 10));
    click(line, Device(40, 60));
    line->OnKeyDown(&pan, 27, 1, 0);
    CDrawTool::SelectTool(CDrawTool::kSelection);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    pan.Select(lines[1], false, nullptr, false);
    // Pressed without being noted, so the grip's final position below becomes entry 3 of clicked.
    Press(Device(40, 60));
    ASSERT_EQ(select->GetStep(), 6);
    // The grip goes with the next click, without a move between.
    click(select, Device(70, 80));
    // Moving the end changed the line in place of adding a third one.
    EXPECT_EQ(doc.GetEntityList().GetCount(), 2);
    kst::test::TempDir dir;
    const auto file = dir / "lines.dxf";
    platform::drawing::DxfWriter::Write(*doc.GetDwgDatabase(), file);
    // The script prints the number of audit errors first, then four coordinates per line, with
    // repr keeping all their digits. Its text starts at the margin because Python minds the
    // indentation.
    const auto result = RunPython(dir.Path(), R"(import ezdxf, sys
doc = ezdxf.readfile(sys.argv[1])
print(len(doc.audit().errors))
for e in doc.modelspace().query('LINE'):
    print(repr(e.dxf.start.x), repr(e.dxf.start.y), repr(e.dxf.end.x), repr(e.dxf.end.y))
)",
                                  "'" + file.string() + "'");
    XEntityDocument::SetCurrent(nullptr);
    std::istringstream out(result.output);
    // If the script printed nothing, the read leaves -1 here and the check fails.
    int errors = -1;
    out >> errors;
    EXPECT_EQ(errors, 0) << result.output;
    // The second line ends at entry 3, where its grip was put down, instead of entry 2, where it
    // was drawn.
    const std::array<std::array<double, 3>, 2> expected[] = {{clicked[0], clicked[1]},
                                                             {clicked[1], clicked[3]}};
    for (const auto& ends : expected) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_TRUE(out >> x1 >> y1 >> x2 >> y2) << result.output;
        EXPECT_NEAR(x1, ends[0][0], 1e-9);
        EXPECT_NEAR(y1, ends[0][1], 1e-9);
        EXPECT_NEAR(x2, ends[1][0], 1e-9);
        EXPECT_NEAR(y2, ends[1][1], 1e-9);
    }
}

} // namespace
} // namespace kst::test
