// The drawing view's state while an instrument is connected: the ribbon
// context and frame layout of a drawing-state switch, the auto-centring
// re-evaluated after the user moved the view, and the link-kind commands the
// field program sends for the code tool.
#include "document/CKestDoc.h"
#include "instruments/LinkKinds.h"
#include "tests/document/FakeAppServices.h"
#include "tests/view/PlanViewFixture.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using kst::test::PlanView;

struct Tool : CDrawTool {
    explicit Tool(int shape) : CDrawTool(shape) {}
};

struct LinkState : ::testing::Test {
    LinkState() {
        CDrawTool::ClearRegistry();
        for (int shape : {CDrawTool::kSelection, CDrawTool::kZoom, CCadView::kCodeObjectKind})
            CDrawTool::Register(std::make_unique<Tool>(shape));
        view.SetWindow(&window);
        view.StoreExtents();
        view.m_saveFrameLayout = [this] { ++saves; };
        view.m_recalcFrameLayout = [this] { ++layouts; };
        view.m_currentPositionOfParts = [this](double xy[2]) {
            if (!hasPosition) return false;
            xy[0] = position[0], xy[1] = position[1];
            return true;
        };
    }
    ~LinkState() override {
        view.SetWindow(nullptr);
        CDrawTool::ClearRegistry();
        CCadView::s_applyLiaisonCommand = nullptr;
    }
    FakeAppServices app;
    CKestDoc doc;
    kst::test::PlanWindow window;
    PlanView view{&doc};
    int saves = 0, layouts = 0;
    bool hasPosition = true;
    double position[2] = {0, 0};
};

TEST_F(LinkState, AConnectedInstrumentGivesTheDrawingItsOwnRibbonContext) {
    app.options.m_bAutoSaveBureau = 1;
    CDrawTool::SelectTool(CDrawTool::kZoom, 0, false, false);
    view.SetDrawingState(3);
    EXPECT_EQ(view.GetDrawingState(), 3);
    EXPECT_EQ(view.GetRibbonContext(), 524);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(layouts, 1);

    // The same state again changes nothing, not even the tool.
    CDrawTool::SelectTool(CDrawTool::kZoom, 0, false, false);
    view.SetDrawingState(3);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kZoom);
    EXPECT_EQ(saves, 1);

    // The step-by-step generation keeps the ribbon as it is.
    view.SetDrawingState(2);
    EXPECT_EQ(view.GetRibbonContext(), 524);
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);

    app.options.m_bAutoSaveBureau = 0;
    view.SetDrawingState(0);
    EXPECT_EQ(view.GetRibbonContext(), CCadView::kRibbonDrawing);
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(layouts, 2);
}

TEST_F(LinkState, MovingTheViewFollowsTheInstrumentWhileItStaysInTheMiddle) {
    // The view shows x -1 to 1 and y -0.5 to 0.5: the central zone is more
    // than 1/3 from the sides and 1/6 from the top and bottom.
    const struct Case {
        const char* name;
        bool running;
        std::uint16_t family;
        std::int16_t before;
        double x, y;
        bool known;
        std::int16_t after;
        bool refreshed;
    } cases[] = {
        {"no link: nothing", false, 0, 0, 0, 0, true, 0, false},
        {"no link, near an edge: nothing", false, 0, 1, 0.9, 0, true, 1, false},
        {"in the middle", true, 0, 0, 0, 0, true, 1, true},
        {"near the right side", true, 0, 1, 0.7, 0, true, 0, true},
        {"just inside the left limit", true, 0, 0, -0.66, 0, true, 1, true},
        {"near the top", true, 0, 1, 0, 0.4, true, 0, true},
        {"off the view", true, 0, 1, 5, 5, true, 0, true},
        {"companion program not followed, in the middle", true, links::kFamilyPendrake, 0, 0, 0, true, 0, true},
        {"companion program followed, near an edge", true, links::kFamilyPendrake, 1, 0.9, 0, true, 0, true},
        {"no position yet", true, 0, 1, 0.9, 0, false, 1, true},
    };
    for (const Case& c : cases) {
        doc.m_linkInstrument.m_bRunning = c.running;
        doc.m_linkInstrument.FormatFichier = c.family;
        app.options.m_bAutoCentrage = c.before;
        position[0] = c.x, position[1] = c.y;
        hasPosition = c.known;
        const int updates = view.m_nLinkStatusUpdates;
        view.CheckLinkStatus();
        EXPECT_EQ(app.options.m_bAutoCentrage, c.after) << c.name;
        EXPECT_EQ(view.m_nLinkStatusUpdates - updates, c.refreshed ? 1 : 0) << c.name;
        if (c.running) EXPECT_EQ(view.m_nLinkButtonImage, c.after ? 827 : 826) << c.name;
    }
    doc.m_linkInstrument.m_bRunning = false;
}

TEST_F(LinkState, TheFieldProgramsLinkKindsReachTheCodeTool) {
    std::vector<int> kinds;
    CCadView::s_applyLiaisonCommand = [&](int kind) { kinds.push_back(kind); };
    // Neither the code tool current nor a coded object selected: ignored.
    EXPECT_TRUE(view.OnCommand(34414));
    EXPECT_TRUE(kinds.empty());
    CDrawTool::SelectTool(CCadView::kCodeObjectKind, 0, false, false);
    EXPECT_TRUE(view.OnCommand(34414));
    EXPECT_TRUE(view.OnCommand(34411));
    EXPECT_TRUE(view.OnCommand(34419));
    EXPECT_EQ(kinds, (std::vector<int>{3, 0, 8}));
    EXPECT_FALSE(view.OnCommand(34420));
    EXPECT_EQ(kinds.size(), 3u);
}

} // namespace
