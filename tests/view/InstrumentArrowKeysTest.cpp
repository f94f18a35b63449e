// The arrow keys of a drawing view whose document has an instrument
// connected turn the instrument instead of panning: a press sends the view
// the command of its way, a release stops the motion, and a held arrow
// neither starts a second motion nor pans while the first one runs.
#include "document/CKestDoc.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "tests/view/PlanViewFixture.h"
#include "view/CDrawTool.h"
#include "view/InstrumentKeys.h"
#include "view/ui/XCadViewWidget.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr unsigned kEscape = 27, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

struct Tool : CDrawTool {
    explicit Tool(int shape) : CDrawTool(shape) {}
    void OnCancel() override {
        ++cancels;
        CDrawTool::OnCancel();
    }
    int cancels = 0;
};

struct RecordingView : kst::test::PlanView {
    using PlanView::PlanView;
    void PostCommand(int command) override { commands.push_back(command); }
    void ZoomAtDevicePoint(XDevicePoint p, double factor) override { pans.push_back(p); }
    std::vector<int> commands;
    std::vector<XDevicePoint> pans;
};

struct ArrowKeys : ::testing::Test {
    ArrowKeys() {
        CDrawTool::ClearRegistry();
        auto owned = std::make_unique<Tool>(CDrawTool::kSelection);
        tool = owned.get();
        CDrawTool::Register(std::move(owned));
        CDrawTool::SetCurrentId(CDrawTool::kSelection);
        view.SetWindow(&window);
        view.OnActivateView(true);
        instrument_keys::Get().connected = [this](XCadView* v) { return v == &view && connected; };
        instrument_keys::Get().motionRunning = [this](XCadView*) { return running; };
    }
    ~ArrowKeys() override {
        instrument_keys::Get() = {};
        view.SetWindow(nullptr);
        CDrawTool::SetCurrentView(nullptr);
        CDrawTool::ClearRegistry();
    }
    FakeAppServices app;
    CKestDoc doc;
    kst::test::PlanWindow window;
    RecordingView view{&doc};
    Tool* tool = nullptr;
    bool connected = true, running = false;
};

TEST_F(ArrowKeys, EachArrowSendsTheCommandOfItsWayAndItsReleaseStopsTheMotion) {
    struct Case {
        unsigned key;
        int command;
    };
    for (const Case& c : {Case{kLeft, 2315}, Case{kUp, 2316}, Case{kRight, 2314}, Case{kDown, 2317}}) {
        SCOPED_TRACE(c.key);
        view.commands.clear();
        view.OnKeyDown(c.key, 1, 0);
        view.OnKeyUp(c.key, 1, 0);
        EXPECT_EQ(view.commands, (std::vector<int>{c.command, instrument_keys::kCmdAnnuler}));
        EXPECT_TRUE(view.pans.empty());
    }
}

TEST_F(ArrowKeys, OtherKeysAreIgnoredWhileTheInstrumentIsConnected) {
    view.OnKeyDown(kEscape, 1, 0);
    view.OnKeyDown('A', 1, 0);
    view.OnKeyUp('A', 1, 0);
    EXPECT_EQ(tool->cancels, 0);
    EXPECT_TRUE(view.commands.empty());
}

TEST_F(ArrowKeys, AHeldArrowNeitherRestartsNorPansWhileTheMotionRuns) {
    running = true;
    view.OnKeyDown(kRight, 1, 0);
    EXPECT_TRUE(view.commands.empty());
    EXPECT_TRUE(view.pans.empty());
    // Escape still ends the tool's operation.
    view.OnKeyDown(kEscape, 1, 0);
    EXPECT_EQ(tool->cancels, 1);
    view.OnKeyUp(kRight, 1, 0);
    EXPECT_EQ(view.commands, (std::vector<int>{instrument_keys::kCmdAnnuler}));
}

TEST_F(ArrowKeys, WithoutAConnectedInstrumentTheArrowsPan) {
    for (bool installed : {true, false}) {
        SCOPED_TRACE(installed);
        view.pans.clear();
        connected = false;
        if (!installed) instrument_keys::Get() = {};
        view.OnKeyDown(kLeft, 1, 0);
        view.OnKeyUp(kLeft, 1, 0);
        EXPECT_TRUE(view.commands.empty());
        ASSERT_EQ(view.pans.size(), 1u);
        EXPECT_EQ(view.pans[0].x, 200 / 3);
        EXPECT_EQ(view.pans[0].y, 50);
    }
}

// The window hands the view a key's release once, when the key is let go:
// the repeats of a held arrow leave the instrument turning.
TEST(ArrowKeyWindow, OnlyTheLastReleaseOfAHeldArrowStopsTheMotion) {
    kst::test::EnsureApplication();
    FakeAppServices app;
    CKestDoc doc;
    auto owned = std::make_unique<RecordingView>(&doc);
    RecordingView* view = owned.get();
    XCadViewWidget window(std::move(owned));
    view->OnActivateView(true);
    instrument_keys::Get().connected = [view](XCadView* v) { return v == view; };
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(&window, &repeat);
    }
    EXPECT_TRUE(view->commands.empty());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &release);
    EXPECT_EQ(view->commands, (std::vector<int>{instrument_keys::kCmdAnnuler}));
    instrument_keys::Get() = {};
    CDrawTool::SetCurrentView(nullptr);
}

} // namespace
