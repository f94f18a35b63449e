// The prism search window against the fake sensor: it searches over the
// stored window, stays open until the completion came, and says how the
// search ended.
#include "instruments/trimble/ui/CSearchTrimbleDialog.h"

#include "platform/gui/Commands.h"
#include "platform/sensor/Sensor.h"
#include "settings/MeasuringAidSections.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/FakeSensor.h"
#include "tests/instruments/LinkTestSupport.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace std::chrono_literals;
using platform::sensor::ErrorKind;
using platform::sensor::SensorError;

// The fake holds a search open until FinishSearch is called, so a test can look at the window
// while the search runs and then choose how it ends. The outcome is read from three places: the
// dialog result, the statuses and beeps of the recording host, and the message boxes collected by
// SetUp.
class TrimbleSearchDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        sensor.script.search = true;
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return 1;
        });
    }
    void TearDown() override {
        GModalDialog::SetResponder({});
        SetXMessageBoxResponder(nullptr);
    }
    // Unlike a helper that presses a button at the end, this one leaves closing to act. If act
    // returns while the window is still open, the result handed back is negative.
    int Run(GModalDialog& dialog, const std::function<void(GModalDialog&)>& act) {
        GModalDialog::SetResponder([&](GModalDialog& d) {
            if (d.Result() >= 0) return d.Result();
            act(d);
            return d.Result();
        });
        return dialog.Run();
    }
    int Count(const std::string& call) const {
        const auto calls = sensor.Calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    bool HasStatus(const std::string& text) const {
        for (const auto& s : host.Statuses())
            if (s.size() >= text.size() && s.compare(s.size() - text.size(), text.size(), text) == 0) return true;
        return false;
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::FakeSensor sensor;
    std::vector<std::string> messages;
};

TEST_F(TrimbleSearchDialogTest, SearchesTheStoredWindowAndClosesWhenFound) {
    // Stored before the dialog is built, since the dialog takes its search window from the
    // settings and not from an argument.
    WriteKeyPlageRechercheAppareil(100, 2500);
    CSearchTrimbleDialog dialog(&sensor);
    bool opened = false;
    const int result = Run(dialog, [&](GModalDialog& d) {
        opened = true;
        EXPECT_EQ(d.windowTitle().toStdString(), "Recherche...");
        d.show();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/trimble-search.png"));
        // Without an argument the search ends as a success. The window learns of it through the
        // event queue, hence the pumping until it has a result; 30 s is only the upper bound.
        sensor.FinishSearch();
        kst::test::PumpUntil([&] { return d.Result() >= 0; }, 30s);
    });
    EXPECT_TRUE(opened);
    // The window closes with the cancel code even when the prism was found, so the result does not
    // tell success from cancelling. The empty statuses and messages below show that nothing went
    // wrong.
    EXPECT_EQ(result, platform::kIdCancel);
    // 100 grads, and 2500 grads brought into the vertical limit.
    EXPECT_NEAR(sensor.lastSearch.horizontal, M_PI / 2, 1e-12);
    // 2500 grads would be about 39.27 rad; the search receives 0.5.
    EXPECT_DOUBLE_EQ(sensor.lastSearch.vertical, 0.5);
    EXPECT_EQ(Count("CancelSearch"), 0);
    EXPECT_TRUE(host.Statuses().empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(TrimbleSearchDialogTest, CancelStopsTheSearchAndWaitsForItsCompletion) {
    CSearchTrimbleDialog dialog(&sensor);
    const int result = Run(dialog, [&](GModalDialog& d) {
        // The first press sends CancelSearch and changes the title. Closing waits for the
        // completion, so the result stays negative until FinishSearch has been processed.
        d.Press(platform::kIdCancel);
        EXPECT_LT(d.Result(), 0); // still open: the search has not ended
        EXPECT_EQ(d.windowTitle().toStdString(), "arrêt recherche...");
        EXPECT_FALSE(d.GetDlgItem(platform::kIdCancel)->isEnabled());
        d.Press(platform::kIdOk); // asks nothing more of the search
        EXPECT_EQ(Count("CancelSearch"), 1);
        // The fake reports the end as an error of kind Cancelled, which the window must tell apart
        // from a failed search and keep out of the message bar.
        sensor.FinishSearch(std::make_exception_ptr(SensorError(ErrorKind::Cancelled, "cancelled")));
        kst::test::PumpUntil([&] { return d.Result() >= 0; }, 30s);
    });
    EXPECT_EQ(result, platform::kIdCancel);
    EXPECT_EQ(Count("CancelSearch"), 1);
    EXPECT_TRUE(host.Statuses().empty()); // a cancelled search says nothing
    EXPECT_EQ(host.beeps, 0);
}

TEST_F(TrimbleSearchDialogTest, HowTheSearchEndedReachesTheMessageBar) {
    struct Case {
        ErrorKind kind;
        const char* what;
        const char* shown;
        bool beep;
    };
    // A missing target and a time-out show the sensor's own text with a beep. For another sensor
    // error the text "internal" is replaced by a general sentence, without a beep.
    const Case cases[] = {
        {ErrorKind::NoTarget, "Aucune cible", "Aucune cible", true},
        {ErrorKind::TimeOut, "Délai dépassé", "Délai dépassé", true},
        {ErrorKind::Sensor, "internal", "Recherche impossible", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A host of its own for each case, so that statuses and beeps start from zero. It is not
        // handed to the dialog: constructing it is enough for it to receive the messages.
        kst::test::RecordingLinkHost caseHost;
        kst::test::FakeSensor fake;
        fake.script.search = true;
        // The search now ends by itself, so nobody calls FinishSearch and act just pumps until the
        // window closes.
        fake.script.holdSearch = false;
        fake.script.searchError = std::make_exception_ptr(SensorError(c.kind, c.what));
        CSearchTrimbleDialog dialog(&fake);
        Run(dialog, [&](GModalDialog& d) { kst::test::PumpUntil([&] { return d.Result() >= 0; }, 30s); });
        EXPECT_GE(dialog.Result(), 0);
        const auto statuses = caseHost.Statuses();
        ASSERT_EQ(statuses.size(), 1u);
        // Looks for the text inside the status, which may hold more around it.
        EXPECT_NE(statuses[0].find(c.shown), std::string::npos) << statuses[0];
        EXPECT_EQ(caseHost.beeps > 0, c.beep);
    }
}

TEST_F(TrimbleSearchDialogTest, WithoutASearchTheWindowSaysSoAndCloses) {
    sensor.script.search = false;
    CSearchTrimbleDialog dialog(&sensor);
    bool opened = false;
    const int result = Run(dialog, [&](GModalDialog&) { opened = true; });
    // The act never ran: the dialog had its result before the user could do anything.
    EXPECT_FALSE(opened);
    EXPECT_EQ(result, platform::kIdCancel);
    // This failure is told in a message box, unlike a search that began and then failed, which
    // goes to the message bar.
    EXPECT_EQ(messages, std::vector<std::string>{"Impossible d'initialiser la recherche"});
    EXPECT_EQ(Count("BeginSearch"), 0);
}

} // namespace
