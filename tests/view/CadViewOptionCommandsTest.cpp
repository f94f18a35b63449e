// The drawing view's commands that open an option dialog: what they start
// the dialog from and what they do with its answer.
#include "document/CKestDoc.h"
#include "tests/document/FakeAppServices.h"
#include "tests/view/PlanViewFixture.h"
#include "view/CCadView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct FrameServices : FakeAppServices {
    void SendFrameCommand(int command) override { frameCommands.push_back(command); }
    std::vector<int> frameCommands;
};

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
    EXPECT_NEAR(c.from.m_dt - std::floor(c.from.m_dt), 5.0 / 24, 1e-9);
    EXPECT_EQ(std::floor(c.from.m_dt), std::floor(c.to.m_dt)) << "the same day";
}

TEST(ObjectFilterStart, FromFiveInTheMorningOfTheDayToTheMomentGiven) {
    struct Case {
        int hour, minute;
    } cases[] = {{14, 30}, {0, 0}, {4, 59}, {23, 59}};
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
    EXPECT_FALSE(view.OnOptionCommand(6266)) << "another view command is not one of these";
}

} // namespace
