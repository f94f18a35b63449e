// The radio rover set-up against the fake sensor.
#include "instruments/trimble/ui/CGPSTrimbleRTKDialog.h"

#include "platform/gui/Commands.h"
#include "tests/instruments/ui/SensorDialogTest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

using namespace std::chrono_literals;
using Dialog = CGPSTrimbleRTKDialog;

// The fake offers RTK, a radio and two channels, one free and one busy, which the window lists
// when it opens. Run and the recorded messages come from the shared base fixture, and the tests
// compare what was picked in the window with the survey the fake was asked to start.
class TrimbleRoverDialogTest : public kst::test::SensorDialogTest {
protected:
    void SetUp() override {
        sensor.script.rtk = true;
        sensor.script.radio = true;
        sensor.script.channels = {{12, 450.125, false}, {3, 446.5, true}};
    }
    static QComboBox* Combo(GModalDialog& d, int id) { return qobject_cast<QComboBox*>(d.GetDlgItem(id)); }
    int Count(const std::string& call) const {
        const auto calls = sensor.Calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

};

TEST_F(TrimbleRoverDialogTest, OkStartsARadioRoverOnTheChosenChannel) {
    std::atomic<int> completions{0};
    // The completion is counted through a reference, so completions is declared before the dialog
    // and outlives it. Being atomic, it may be raised from another thread.
    Dialog dialog(&sensor, [&](const platform::sensor::AsyncResult&) { ++completions; });
    const int result = Run(dialog, [&](GModalDialog& d) {
        auto* channels = Combo(d, Dialog::kChannelsId);
        // A failed ASSERT leaves this lambda but not the test, so the checks after Run still
        // execute.
        ASSERT_EQ(channels->count(), 2);
        EXPECT_EQ(channels->itemText(0).toStdString(), "12 / 450.125 / Libre");
        EXPECT_EQ(channels->itemText(1).toStdString(), "3 / 446.500 / Occupé");
        // The channels keep the order of the scan, 12 before 3, and the first one is preselected.
        EXPECT_EQ(channels->currentIndex(), 0);
        EXPECT_EQ(Combo(d, Dialog::kFormatId)->currentText().toStdString(), "CMRPLUS");
        d.show();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/trimble-radio-rover.png"));
        // The base index is taken on 16 bits.
        qobject_cast<QLineEdit*>(d.GetDlgItem(Dialog::kBaseIndexId))->setText("65538");
        Combo(d, Dialog::kFormatId)->setCurrentIndex(3);
        d.Press(platform::kIdOk);
    });
    EXPECT_EQ(result, platform::kIdOk);
    // Stops the test here if no survey was begun, since lastSurvey would then hold nothing to
    // compare.
    ASSERT_EQ(Count("BeginStartSurvey"), 1);
    EXPECT_EQ(sensor.lastSurvey.link.kind, 5);
    EXPECT_EQ(sensor.lastSurvey.link.channel, 12);
    EXPECT_EQ(sensor.lastSurvey.source.kind, 3);
    // 65538 is 65536 + 2, so 2 is left in 16 bits.
    EXPECT_EQ(sensor.lastSurvey.source.baseIndex, 2);
    EXPECT_EQ(sensor.lastSurvey.source.dataFormat, 3);
    sensor.Drain();
    // Checked after Drain, because the completion may come once the window has already closed.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(TrimbleRoverDialogTest, ScanningAgainRefillsTheChannelsAndCancelStartsNothing) {
    Dialog dialog(&sensor, {});
    const int result = Run(dialog, [&](GModalDialog& d) {
        // Changed after the window has opened, so the new channel can come only from the second
        // scan.
        sensor.script.channels = {{7, 440.0, false}};
        d.Press(Dialog::kScanId);
        // One entry and not three: a scan replaces the list instead of adding to it.
        ASSERT_EQ(Combo(d, Dialog::kChannelsId)->count(), 1);
        EXPECT_EQ(Combo(d, Dialog::kChannelsId)->currentText().toStdString(), "7 / 440.000 / Libre");
        d.Press(platform::kIdCancel);
    });
    EXPECT_EQ(result, platform::kIdCancel);
    // One scan on opening and one for the button.
    EXPECT_EQ(Count("ScanForChannels"), 2);
    EXPECT_EQ(Count("BeginStartSurvey"), 0);
}

TEST_F(TrimbleRoverDialogTest, AReceiverWithoutRtkShowsTheErrorAndCloses) {
    sensor.script.rtk = false;
    Dialog dialog(&sensor, {});
    // OK is pressed in case the window is still open, and the count below shows that it starts no
    // survey either.
    Run(dialog, [&](GModalDialog& d) { d.Press(platform::kIdOk); });
    EXPECT_EQ(Count("BeginStartSurvey"), 0);
    EXPECT_EQ(messages, std::vector<std::string>{"erreur"});
}

} // namespace
