// The tool switch: SelectTool, suspension and EndTool with the shared state
// record, the 34179 refresh the current view answers, and the floating
// buttons' images.
#include "view/CCadView.h"
#include "view/CDrawTool.h"

#include "entities/XLine.h"
#include "instruments/CDistoNotify.h"
#include "instruments/CRecepThreadInfo.h"

#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts what the switch asks of it.
struct Tool : CDrawTool {
    explicit Tool(int shape) : CDrawTool(shape) {}
    // The overrides that count and then call the base class keep the real tool behaviour running.
    // DrawTracking, OnDistoKey and ShowRibbonContext only record.
    void OnCancel() override {
        ++cancels;
        CDrawTool::OnCancel();
    }
    void OnActivate() override {
        ++activations;
        CDrawTool::OnActivate();
    }
    void SetOption(int option) override {
        options.push_back(option);
        CDrawTool::SetOption(option);
    }
    void Suspend(bool active) override {
        suspends.push_back(active);
        CDrawTool::Suspend(active);
    }
    void DrawTracking() override { ++trackings; }
    void OnDistoKey(int key, double distance) override { distoKeys.emplace_back(key, distance); }
    std::vector<std::pair<int, double>> distoKeys;
    void ShowRibbonContext() override { ++ribbons; }
    int cancels = 0, activations = 0, trackings = 0, ribbons = 0;
    std::vector<int> options;
    std::vector<bool> suspends;
};

struct View : XCadView {
    bool OnCommand(int command) override {
        // Answers true to every command, so the record holds each refresh the tool switch sends to
        // the current view.
        commands.push_back(command);
        return true;
    }
    std::vector<int> commands;
};

struct Tools : ::testing::Test {
    Tools() {
        // The registry and the current tool are static, so each test starts by emptying them and
        // registering four counting tools of its own.
        CDrawTool::ClearRegistry();
        for (int shape : {CDrawTool::kSelection, CDrawTool::kPoly, 1, CDrawTool::kZoom}) {
            auto tool = std::make_unique<Tool>(shape);
            // The raw pointer is kept before ownership moves to the registry. It stays usable
            // until ClearRegistry destroys the tool.
            tools[shape] = tool.get();
            CDrawTool::Register(std::move(tool));
        }
        CDrawTool::SetCurrentView(&view);
    }
    ~Tools() override {
        // Clears the statics that would outlive the test: the tools, and the frame text callback,
        // which may capture a local variable of the test body.
        CDrawTool::ClearRegistry();
        CDrawTool::s_frameText = nullptr;
    }
    std::map<int, Tool*> tools;
    View view;
};

TEST_F(Tools, SelectingTheCurrentToolAndUnknownIds) {
    Tool& selection = *tools[CDrawTool::kSelection];
    // The selection tool selected while current is returned untouched.
    EXPECT_EQ(CDrawTool::SelectTool(CDrawTool::kSelection, 7), &selection);
    // No cancel, no activation, no option and no ribbon change: option 7 is dropped as well,
    // because the call returns before it reaches the tool.
    EXPECT_EQ(selection.cancels + selection.activations, 0);
    EXPECT_TRUE(selection.options.empty());
    EXPECT_EQ(selection.ribbons, 0);

    // Any other tool selected again is cancelled and activated again.
    Tool& poly = *tools[CDrawTool::kPoly];
    ASSERT_EQ(CDrawTool::SelectTool(CDrawTool::kPoly, 2), &poly);
    EXPECT_EQ(selection.cancels, 1);
    // The fourth argument controls the ribbon. With false the tool is still cancelled and
    // activated again with its new option, but poly's ribbon count stays at the 1 of the first
    // selection.
    CDrawTool::SelectTool(CDrawTool::kPoly, 3, false, false);
    EXPECT_EQ(poly.cancels, 1);
    EXPECT_EQ(poly.activations, 2);
    EXPECT_EQ(poly.options, (std::vector<int>{2, 3}));
    EXPECT_EQ(poly.ribbons, 1);
    EXPECT_EQ(CDrawTool::State().option, 3);

    // An id no tool has changes nothing.
    EXPECT_EQ(CDrawTool::SelectTool(77, 1), nullptr);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kPoly);
    EXPECT_EQ(CDrawTool::State().option, 3);
}

TEST_F(Tools, SuspensionThenEndToolRestoresTheSuspendedTool) {
    Tool& poly = *tools[CDrawTool::kPoly];
    Tool& zoom = *tools[CDrawTool::kZoom];
    CDrawTool::SelectTool(CDrawTool::kPoly, 5);
    auto& state = CDrawTool::State();
    // Distinct values in the shared record, the busy flag, the tracking shape and the step, so
    // that each can be recognised once the suspension ends.
    state.last[0] = 10, state.last[1] = 20, state.last[2] = 3;
    state.second[0] = 40, state.second[1] = 50;
    poly.SetBusy(true);
    poly.m_nTrackingShape = 6;
    poly.SetStep(3);

    // The third argument asks for suspension: poly is put aside with Suspend(false) instead of
    // being cancelled, since OnCancel would lose the work in progress.
    CDrawTool::SelectTool(CDrawTool::kZoom, 1, true);
    EXPECT_EQ(state.suspendedId, CDrawTool::kPoly);
    EXPECT_EQ(poly.cancels, 0);
    EXPECT_EQ(poly.suspends, std::vector<bool>{false}); // its tracking goes
    EXPECT_EQ(poly.trackings, 1);
    EXPECT_FALSE(CDrawTool::HasLastPoint()); // the zoom tool starts afresh
    // Overwrites the shared record as a running zoom would. EndTool must bring back the saved
    // copy: 10 and not 99, option 5 and not 4.
    state.last[0] = 99;
    state.option = 4;

    view.commands.clear();
    CDrawTool::EndTool();
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kPoly);
    EXPECT_EQ(state.option, 5);
    EXPECT_EQ(state.last[0], 10);
    EXPECT_EQ(state.last[1], 20);
    EXPECT_EQ(state.second[0], 40);
    EXPECT_EQ(poly.m_nTrackingShape, 6);
    EXPECT_TRUE(poly.IsBusy());
    EXPECT_EQ(poly.GetStep(), 3); // kept through the suspension
    EXPECT_EQ(poly.suspends, (std::vector<bool>{false, true}));
    EXPECT_EQ(poly.trackings, 2); // drawn again
    EXPECT_EQ(state.suspendedId, -1);
    // The tool that ends is not cancelled when a suspended one takes over, unlike poly at the next
    // EndTool.
    EXPECT_EQ(zoom.cancels, 0);
    EXPECT_EQ(view.commands, std::vector<int>{CDrawTool::kCmdRefreshButtons});

    // Without a suspended tool, EndTool gives control to the selection tool.
    view.commands.clear();
    CDrawTool::EndTool();
    Tool& selection = *tools[CDrawTool::kSelection];
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    EXPECT_EQ(poly.cancels, 1);
    EXPECT_EQ(selection.options.back(), 0);
    // The cancel refreshes the buttons too; EndTool's own refresh is last.
    EXPECT_EQ(view.commands.back(), CDrawTool::kCmdRefreshButtons);

    // With the selection tool current it only refreshes the buttons.
    view.commands.clear();
    const int activations = selection.activations;
    CDrawTool::EndTool();
    EXPECT_EQ(selection.activations, activations);
    EXPECT_EQ(view.commands, std::vector<int>{CDrawTool::kCmdRefreshButtons});
}

TEST_F(Tools, SelectionWithoutSuspensionForgetsTheSuspendedTool) {
    CDrawTool::SelectTool(CDrawTool::kPoly, 0);
    CDrawTool::SelectTool(CDrawTool::kZoom, 0, true);
    // A plain selection while a tool is suspended cancels the current zoom tool and sets the
    // suspended id back to -1, so a later EndTool cannot return to poly.
    CDrawTool::SelectTool(1, 0);
    EXPECT_EQ(CDrawTool::State().suspendedId, -1);
    EXPECT_EQ(tools[CDrawTool::kZoom]->cancels, 1);
}

// A tool handed an entity without being made current (the companion's
// designation) must not keep it once it goes, nor drop another one.
TEST_F(Tools, EveryToolForgetsAnEntityThatGoesAndKeepsTheOthers) {
    auto gone = std::make_unique<XLine>();
    auto kept = std::make_unique<XLine>();
    CDrawTool::SelectTool(CDrawTool::kPoly, 0);
    tools[CDrawTool::kPoly]->m_pEntity = gone.get();
    tools[1]->m_pEntity = gone.get();
    tools[CDrawTool::kZoom]->m_pEntity = kept.get();
    // Destroying the entity must clear the pointer in each registered tool that holds it, whether
    // current or not: poly is current, tool 1 is not.
    gone.reset();
    EXPECT_EQ(tools[CDrawTool::kPoly]->m_pEntity, nullptr);
    EXPECT_EQ(tools[1]->m_pEntity, nullptr);
    EXPECT_EQ(tools[CDrawTool::kZoom]->m_pEntity, kept.get());
    tools[CDrawTool::kZoom]->m_pEntity = nullptr;
}

TEST_F(Tools, LastPointFrameTextAndFloatingButtons) {
    auto& state = CDrawTool::State();
    // Only x and y decide whether there is a last point: a height of 12 alone does not count.
    state.last[0] = 0, state.last[1] = 0, state.last[2] = 12;
    EXPECT_FALSE(CDrawTool::HasLastPoint());
    // The comparison is with exact zero, without a tolerance: even 1e-300 makes a point.
    state.last[1] = 1e-300;
    EXPECT_TRUE(CDrawTool::HasLastPoint());

    std::string frame;
    CDrawTool::s_frameText = [&](const std::string& text) { frame = text; };
    // "Point " and 1500 letters make 1506 characters, and the text handed on must be cut to
    // kMaxFrameText.
    const std::string longText(1500, 'x');
    CDrawTool::SetFrameText("Point %s", longText.c_str());
    EXPECT_EQ(frame.size(), CDrawTool::kMaxFrameText);
    EXPECT_EQ(frame.substr(0, 7), "Point x");

    FakeAppServices app;
    CKestDoc* none = nullptr;
    // This view has no document and is not the current view, so the refreshes sent by SelectTool
    // go to the fixture's view. It receives only the direct calls below.
    CCadView cad(none);
    int shown = 0;
    cad.m_onFloatingButtons = [&] { ++shown; };
    // The zoom tool's option names its button's image.
    const std::pair<int, int> byOption[] = {{0, 817}, {1, 825}, {2, 824}, {3, 818},
                                            {4, 819}, {5, 820}, {6, 821}, {9, 824}};
    for (const auto& [option, image] : byOption) {
        CDrawTool::SelectTool(CDrawTool::kZoom, option, false, false);
        EXPECT_TRUE(cad.OnCommand(CDrawTool::kCmdRefreshButtons));
        EXPECT_EQ(cad.m_nZoomButtonImage, image) << "option " << option;
        EXPECT_EQ(cad.m_nLinkButtonImage, 824);
    }
    CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
    // The latch is static: it is put back to false below so that it does not reach other tests.
    CCadView::s_bSelectionAddLatch = true;
    cad.OnUpdate(nullptr, 44, nullptr);
    EXPECT_EQ(cad.m_nZoomButtonImage, 911);
    EXPECT_EQ(cad.m_nLinkButtonImage, 911);
    CCadView::s_bSelectionAddLatch = false;
    // Eight refresh commands from the loop and one OnUpdate.
    EXPECT_EQ(shown, 9);
    EXPECT_FALSE(cad.OnCommand(34180));
}

TEST_F(Tools, TheDistanceMetersKeyReachesTheCurrentToolWithTheLastDistance) {
    CDrawTool::ReceiveDistoKeys();
    CDrawTool::SetCurrentId(CDrawTool::kPoly);
    CRecepThreadInfo link;
    CDistoNotify notify(link);
    XDistoReading reading;
    // The measured value is in thousandths: 00012345 is read as 12.345 and remembered by the
    // notifier. The key message that follows carries only the key number, 2, and the tool receives
    // both.
    link.SetRecepText("31..00+00012345\r\n");
    ASSERT_TRUE(notify.ReadDistoMeasure(reading, 0, 0));
    link.SetRecepText("5000..00+00000002\r\n");
    ASSERT_TRUE(notify.ReadDistoMeasure(reading, 0, 0));
    EXPECT_EQ(tools[CDrawTool::kPoly]->distoKeys, (std::vector<std::pair<int, double>>{{2, 12.345}}));
    EXPECT_TRUE(tools[CDrawTool::kSelection]->distoKeys.empty());
    // No tool of the current id: nobody hears the key.
    CDrawTool::SetCurrentId(55);
    link.SetRecepText("5000..00+00000003\r\n");
    EXPECT_TRUE(notify.ReadDistoMeasure(reading, 0, 0));
    EXPECT_EQ(tools[CDrawTool::kPoly]->distoKeys.size(), 1u);
    // The receiver is static and would go on sending keys to the tools after this test.
    CDistoNotify::SetKeyReceiver({});
}

} // namespace
