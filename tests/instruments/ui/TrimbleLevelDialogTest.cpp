// The sensor link's level against the fake sensor: streamed tilt reports
// reach the window through its queue, and the compensator is switched off
// only once confirmed.
#include "instruments/trimble/ui/CNivelleTrimbleDialog.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/sensor/Sensor.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/FakeSensor.h"
#include "tests/instruments/LinkTestSupport.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;
using Dialog = CNivelleTrimbleDialog;

// Each test drives a real CNivelleTrimbleDialog modally against a scripted fake sensor. SetUp
// answers message boxes by storing their text and returning reply, Run supplies the actions taken
// while the window is open, and the checks after it read the fake's call log and the recorded host
// messages. TearDown removes both responders, because the message box one captures this fixture.
class TrimbleLevelDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        sensor.script.compensator = true;
        sensor.script.tilt = {0.0001, -0.0002, 1};
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return reply;
        });
    }
    void TearDown() override {
        GModalDialog::SetResponder({});
        SetXMessageBoxResponder(nullptr);
    }
    // Returns the code the dialog ended with. A dialog that already has a result is left alone and
    // act is skipped, which is how a test can tell that the window closed by itself. OK is pressed
    // only if act left the window open, so act may also close it.
    int Run(Dialog& dialog, const std::function<void(GModalDialog&)>& act) {
        GModalDialog::SetResponder([&](GModalDialog& d) {
            if (d.Result() >= 0) return d.Result();
            act(d);
            if (d.Result() < 0) d.Press(platform::kIdOk);
            return d.Result();
        });
        return dialog.Run();
    }
    static std::string Text(GModalDialog& d, int id) {
        return platform::ControlText(d.GetDlgItem(id)).toStdString();
    }
    // The cast gives null for a control of another class, so the id has to name a button.
    static QAbstractButton* Check(GModalDialog& d) {
        return qobject_cast<QAbstractButton*>(d.GetDlgItem(Dialog::kCompensatorId));
    }
    // Compares whole log entries, argument included, so "SetCompensatorEnabled:0" and
    // "SetCompensatorEnabled:1" are counted apart.
    int Count(const std::string& call) const {
        const auto calls = sensor.Calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::FakeSensor sensor;
    std::vector<std::string> messages;
    // Read each time a box opens, so a test can change the answer while the dialog is running.
    int reply = kIdYes;
};

TEST_F(TrimbleLevelDialogTest, TiltReportsTitleTheWindowAndFillTheValues) {
    Dialog dialog(&sensor);
    Run(dialog, [&](GModalDialog& d) {
        // The first reading, before any report.
        EXPECT_EQ(d.windowTitle().toStdString(), "Sighting: -0.200: Trunnion: 0.100: State NotOK");
        // The third value of the scripted tilt is 1 here, which shows as NotOK. The title gives
        // the angles times 1000, so -0.0002 reads -0.200.
        EXPECT_EQ(dialog.StateIcon(), Dialog::kBadIcon);
        EXPECT_TRUE(Check(d)->isChecked());
        sensor.RaiseTilt({0.002, 0.001, 0});
        sensor.Drain();
        // The report arrives through the event queue, so the events have to be pumped before the
        // title and the values are read.
        kst::test::PumpUntil([&] { return dialog.StateIcon() == Dialog::kGoodIcon; }, 30s);
        EXPECT_EQ(d.windowTitle().toStdString(), "Sighting: 1.000: Trunnion: 2.000: State OK");
        // The value fields use a finer unit than the title: 0.002 is 2.000 in the title and 2000
        // here.
        EXPECT_EQ(Text(d, Dialog::kTrunnionValueId), "2000");
        EXPECT_EQ(Text(d, Dialog::kSightingValueId), "1000");
        d.show();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/trimble-level.png"));
    });
    EXPECT_EQ(Count("StartStreamingTiltValues"), 1);
    EXPECT_EQ(Count("StopStreamingTiltValues"), 1);
    // Closed: a late report reaches no one.
    sensor.RaiseTilt({0.003, 0.003, 1});
    sensor.Drain();
    QApplication::processEvents();
    // The late report carries state 1, which would have changed the icon to the bad one.
    EXPECT_EQ(dialog.StateIcon(), Dialog::kGoodIcon);
}

TEST_F(TrimbleLevelDialogTest, SwitchingTheCompensatorOffIsConfirmed) {
    Dialog dialog(&sensor);
    Run(dialog, [&](GModalDialog& d) {
        reply = kIdNo;
        Check(d)->setChecked(false);
        // The box is set first and pressed afterwards, so the command finds the state the user
        // would have left it in.
        d.Press(Dialog::kCompensatorId);
        EXPECT_TRUE(Check(d)->isChecked()); // No checks it again
        EXPECT_EQ(Count("SetCompensatorEnabled:0"), 0);
        reply = kIdYes;
        Check(d)->setChecked(false);
        d.Press(Dialog::kCompensatorId);
        Check(d)->setChecked(true);
        d.Press(Dialog::kCompensatorId);
    });
    // Two switch-offs were asked about, one refused and one accepted. Switching on again asks
    // nothing.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Voulez-vous arrêter le compensateur?"), 2);
    EXPECT_EQ(Count("SetCompensatorEnabled:0"), 1);
    EXPECT_EQ(Count("SetCompensatorEnabled:1"), 1);
    EXPECT_EQ(host.Reports(), (std::vector<std::string>{"Compensateur désactivé", "Compensateur activé"}));
}

TEST_F(TrimbleLevelDialogTest, AnUnreadableCompensatorClosesTheWindow) {
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        // The fixture's list spans both passes, so without this the second comparison would see
        // two messages.
        messages.clear();
        kst::test::FakeSensor fake;
        fake.script.compensator = present;
        fake.script.tiltError = std::make_exception_ptr(
            platform::sensor::SensorError(platform::sensor::ErrorKind::NotConnected, "not connected"));
        Dialog dialog(&fake);
        bool opened = false;
        Run(dialog, [&](GModalDialog&) { opened = true; });
        EXPECT_FALSE(opened);
        EXPECT_EQ(messages, std::vector<std::string>{"Impossible d'interroger l'état du compensateur"});
    }
}

} // namespace
