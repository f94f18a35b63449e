// The drawing view's commands that open an option dialog: what they start
// the dialog from and what they do with its answer.
#include "document/CKestDoc.h"
#include "tests/document/FakeAppServices.h"
#include "tests/view/PlanViewFixture.h"
#include "tests/ui/UiTestApp.h"
#include "ui/GModalDialog.h"
#include "view/CCadView.h"
#include "view/ui/XCadViewWidget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Records the commands sent to the frame instead of running them.
struct FrameServices : FakeAppServices {
    void SendFrameCommand(int command) override { frameCommands.push_back(command); }
    std::vector<int> frameCommands;
};

// Counts the repaint requests. The erased flag latches: one request with erase in either round is
// enough to fail the test.
struct CountingWindow : kst::test::PlanWindow {
    void InvalidateRect(const XDeviceRect*, bool erase) override {
        ++invalidated;
        erased = erased || erase;
    }
    int invalidated = 0;
    bool erased = false;
};

struct OptionCommands : ::testing::Test {
    OptionCommands() { view.SetWindow(&window); }
    // Detaches the window while both it and the view still exist, since members are destroyed only
    // after this body.
    ~OptionCommands() override { view.SetWindow(nullptr); }
    FrameServices app;
    CKestDoc doc;
    CountingWindow window;
    kst::test::PlanView view{&doc};
};

TEST_F(OptionCommands, TheObservationLabelsRepaintTheViewOnOkOnly) {
    EXPECT_TRUE(view.OnCommand(CCadView::kCmdObservationLabels)) << "without a dialog: answered, nothing done";
    EXPECT_EQ(window.invalidated, 0);
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        window.invalidated = 0;
        int asked = 0;
        // The hook captures locals of the round by reference, so each round has to install its
        // own.
        view.m_optionDialogs.observationFilter = [&] {
            ++asked;
            return ok;
        };
        EXPECT_TRUE(view.OnCommand(CCadView::kCmdObservationLabels));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(window.invalidated, ok ? 1 : 0);
        EXPECT_FALSE(window.erased) << "repainted without erasing";
    }
}

// The hook copies the choice as the dialog would receive it, so the starting values can be checked
// after both rounds. Cancel must send the frame nothing.
TEST_F(OptionCommands, TheObjectFilterStartsTodayAtFiveAndRefreshesTheFrameOnOk) {
    std::vector<XObjectFilterChoice> shown;
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        app.frameCommands.clear();
        view.m_optionDialogs.objectFilter = [&](XObjectFilterChoice& choice) {
            shown.push_back(choice);
            return ok;
        };
        EXPECT_TRUE(view.OnCommand(CCadView::kCmdObjectFilter));
        EXPECT_EQ(app.frameCommands, ok ? std::vector<int>{CCadView::kCmdFrameRefresh} : std::vector<int>{});
    }
    ASSERT_EQ(shown.size(), 2u);
    const XObjectFilterChoice& c = shown[0];
    EXPECT_TRUE(c.themes.empty());
    EXPECT_EQ(c.limited, 1);
    EXPECT_EQ(c.from.m_status, platform::DateTime::Valid);
    EXPECT_EQ(c.to.m_status, platform::DateTime::Valid);
    // The date is a count of days whose fraction is the time, so five in the morning is 5/24,
    // about 0.2083. Equal whole parts mean the same day.
    EXPECT_NEAR(c.from.m_dt - std::floor(c.from.m_dt), 5.0 / 24, 1e-9);
    EXPECT_EQ(std::floor(c.from.m_dt), std::floor(c.to.m_dt)) << "the same day";
}

TEST(ObjectFilterStart, FromFiveInTheMorningOfTheDayToTheMomentGiven) {
    struct Case {
        int hour, minute;
    } cases[] = {{14, 30}, {0, 0}, {4, 59}, {23, 59}};
    // The start stays at 05:00 even when the moment given is earlier: for 4:59 the range is
    // expected to be 05:00 to 04:59, neither swapped nor moved to the day before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour * 100 + c.minute);
        const platform::DateTime now = platform::DateTime::FromParts(2021, 3, 4, c.hour, c.minute);
        const XObjectFilterChoice choice = CCadView::ObjectFilterStart(now);
        EXPECT_EQ(choice.from, platform::DateTime::FromParts(2021, 3, 4, 5, 0));
        EXPECT_EQ(choice.to, now);
        EXPECT_EQ(choice.limited, 1);
    }
}

TEST_F(OptionCommands, TheDirectionCommandOnlyRunsTheSliders) {
    int runs = 0;
    view.m_optionDialogs.viewDirection = [&] { ++runs; };
    EXPECT_TRUE(view.OnCommand(CCadView::kCmdViewDirection));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(window.invalidated, 0);
    // False tells the caller that the command was not handled here, whereas the direction command
    // is answered with true.
    EXPECT_FALSE(view.OnOptionCommand(6266)) << "another view command is not one of these";
}

TEST(OptionDialogHooks, TheWindowOpensEachOptionDialog) {
    kst::test::EnsureApplication();
    FakeAppServices app;
    CKestDoc doc;
    auto owned = std::make_unique<CCadView>(&doc);
    // The window takes ownership of the view below, so this pointer is good only while the window
    // lives.
    CCadView* view = owned.get();
    std::vector<int> opened;
    // The responder answers every dialog with Cancel, so none waits for a user. It is shared by
    // all dialogs and captures a local list, hence the reset at the end.
    GModalDialog::SetResponder([&](GModalDialog& d) {
        opened.push_back(d.TemplateId());
        d.Press(platform::kIdCancel);
        return d.Result();
    });
    {
        // The inner block destroys the window and its view while the document and the responder
        // are still there.
        XCadViewWidget window(std::move(owned));
        XOptionDialogs& d = view->m_optionDialogs;
        std::int16_t limited = 0, count = 0;
        std::int32_t value = 0;
        double shift = 0;
        std::string text;
        std::vector<std::string> texts;
        XPolylineEditOptions edits;
        XObjectFilterChoice choice;
        XLotLayers lots;
        // Every dialog answers Cancel: none reports OK.
        EXPECT_FALSE(d.regeneration(limited, count));
        EXPECT_FALSE(d.polylineEdits(edits));
        EXPECT_FALSE(d.altitudeShift(text, shift));
        EXPECT_FALSE(d.priority(text, value));
        EXPECT_FALSE(d.codeReplacement(texts));
        EXPECT_FALSE(d.textOverlap(texts, value));
        EXPECT_FALSE(d.altitudes(value));
        EXPECT_FALSE(d.sketchOptions());
        EXPECT_FALSE(d.observationFilter());
        EXPECT_FALSE(d.objectFilter(choice));
        // This hook returns nothing, so only its number in the list below shows that the dialog
        // opened.
        d.viewDirection();
        EXPECT_FALSE(d.exportVersion());
        EXPECT_FALSE(d.setName(true, text));
        EXPECT_FALSE(d.lotLayers(lots));
        // The numbers follow the order of the calls above, so a hook added or moved there needs
        // the same change here.
        EXPECT_EQ(opened, (std::vector<int>{484, 461, 459, 8573, 9249, 398, 380, 403, 8564, 6007, 451, 448, 485, 430}));
    }
    GModalDialog::SetResponder(nullptr);
}

} // namespace
