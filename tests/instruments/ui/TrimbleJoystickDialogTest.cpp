// The two joysticks of a robotic station against the fake sensor.
#include "instruments/trimble/ui/CJoystickTrimbleDialog.h"

#include "platform/gui/Commands.h"
#include "settings/MeasuringAidSections.h"
#include "settings/XOptionSections.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/ui/SensorDialogTest.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSlider>
#include <gtest/gtest.h>

#include <numbers>

namespace {

class TrimbleJoystickDialogTest : public kst::test::SensorDialogTest {
protected:
    void SetUp() override {
        sensor.script.joystick = true;
        sensor.script.joystickMaximumSpeed = 2.0;
    }
    // The prefix has to be at the start of the call, so "TurnTo" does not pick up "CancelTurnTo".
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : sensor.Calls())
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and Moving() can be checked on return.
    static void Key(QWidget& w, QEvent::Type type, int key) {
        QKeyEvent event(type, key, Qt::NoModifier);
        QApplication::sendEvent(&w, &event);
    }

    FakeAppServices app;
};

TEST_F(TrimbleJoystickDialogTest, AnArrowPressedTwiceStartsThenStopsAtTheStoredSpeed) {
    // Stored outside 1-100: the slider starts at 70.
    WriteKeyJoystickTrimbleDialog(150);
    CJoystickTrimbleDialog dialog(nullptr, &sensor);
    Run(dialog, [&](GModalDialog& d) {
        EXPECT_EQ(qobject_cast<QSlider*>(d.GetDlgItem(CJoystickTrimbleDialog::kSpeedId))->value(), 70);
        d.show();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/trimble-joystick.png"));
        // The same button is pressed twice: the first press starts direction 1, the second stops
        // it.
        d.Press(CJoystickTrimbleDialog::kFirstArrowId + 1);
        EXPECT_TRUE(dialog.Moving());
        d.Press(CJoystickTrimbleDialog::kFirstArrowId + 1);
        EXPECT_FALSE(dialog.Moving());
        d.Press(platform::kIdCancel);
    });
    EXPECT_EQ(Calls("StartJoystick"), std::vector<std::string>{"StartJoystick:1"});
    EXPECT_EQ(Calls("StopJoystick").size(), 1u);
    EXPECT_EQ(sensor.lastTurn.kind, 1);
    // The slider's 70 is a percentage of the top speed: 2.0 * 0.7 = 1.4.
    EXPECT_DOUBLE_EQ(sensor.lastTurn.speed, 2.0 * 0.7);
    std::uint16_t speed = 0;
    // The setting reads 70 after the window closes, not the 150 written before it opened.
    EXPECT_EQ(ReadKeyJoystickTrimbleDialog(speed), 70);
}

TEST_F(TrimbleJoystickDialogTest, TheArrowKeysTurnWhileHeldAndSwapSidesCounterClockwise) {
    // The flag is set before the dialog is built and is added to the default angle flags, which
    // stay on.
    app.options.m_wFlagsAngles = kDefaultAngleFlags | kAngleCounterClockwise;
    CJoystickTrimbleDialog dialog(nullptr, &sensor);
    Run(dialog, [&](GModalDialog& d) {
        Key(d, QEvent::KeyPress, Qt::Key_Left);
        EXPECT_TRUE(dialog.Moving());
        // A second key while turning does not start another turn.
        Key(d, QEvent::KeyPress, Qt::Key_Up);
        Key(d, QEvent::KeyRelease, Qt::Key_Left);
        EXPECT_FALSE(dialog.Moving());
        d.Press(platform::kIdCancel);
    });
    // Left is 6, sent as 2 when angles turn counter-clockwise.
    EXPECT_EQ(Calls("StartJoystick"), std::vector<std::string>{"StartJoystick:2"});
    EXPECT_EQ(Calls("StopJoystick").size(), 1u);
}

TEST_F(TrimbleJoystickDialogTest, FailuresAreNamedAndTheSearchButtonHandsOver) {
    // Both errors are set, but a box is expected for the stop alone; a refused start shows in
    // Moving() staying false.
    sensor.script.turnError = std::make_exception_ptr(std::runtime_error("occupé"));
    sensor.script.stopError = std::make_exception_ptr(std::runtime_error("occupé"));
    CJoystickTrimbleDialog dialog(nullptr, &sensor);
    const int result = Run(dialog, [&](GModalDialog& d) {
        d.Press(CJoystickTrimbleDialog::kFirstArrowId);
        // A refused start leaves the joystick still.
        EXPECT_FALSE(dialog.Moving());
        d.Press(CJoystickTrimbleDialog::kStopId);
        // The light was on: it goes off.
        d.Press(CJoystickTrimbleBase::kLightId);
        // Search ends the window with its own result, so that the caller can tell it from Cancel.
        d.Press(CJoystickTrimbleBase::kSearchId);
    });
    EXPECT_EQ(result, CJoystickTrimbleBase::kIdSearch);
    EXPECT_EQ(Calls("TrackLight"), std::vector<std::string>{"TrackLight:0"});
    EXPECT_EQ(messages, std::vector<std::string>{"Impossible d'arrêter la rotation"});

    // This sensor has no joystick scripted, so the window must report it; act is empty and presses
    // nothing.
    kst::test::FakeSensor bare;
    CJoystickTrimbleDialog none(nullptr, &bare);
    messages.clear();
    EXPECT_EQ(Run(none, [](GModalDialog&) {}), platform::kIdCancel);
    EXPECT_EQ(messages, std::vector<std::string>{"Impossible d'initialiser le joystick"});
}

TEST_F(TrimbleJoystickDialogTest, The5600TurnsToItsSlidersFromTheIdleAngles) {
    // Angles are in radians and 200 grads make pi: 123.7 grads become 123 on the slider and 98.2
    // become 98.
    sensor.script.idle = platform::sensor::Angles{123.7 * std::numbers::pi / 200, 98.2 * std::numbers::pi / 200};
    CJoystickTrimble5600Dialog dialog(nullptr, &sensor);
    Run(dialog, [&](GModalDialog& d) {
        auto* h = qobject_cast<QSlider*>(d.GetDlgItem(CJoystickTrimble5600Dialog::kHorizontalSliderId));
        auto* v = qobject_cast<QSlider*>(d.GetDlgItem(CJoystickTrimble5600Dialog::kVerticalSliderId));
        // Truncated to whole grads.
        EXPECT_EQ(h->value(), 123);
        EXPECT_EQ(v->value(), 98);
        h->setValue(250);
        d.show();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/trimble-joystick-5600.png"));
        d.Press(CJoystickTrimble5600Dialog::kTurnId);
        d.Press(CJoystickTrimble5600Dialog::kStopId);
        d.Press(platform::kIdCancel);
    });
    EXPECT_EQ(Calls("TurnTo"), std::vector<std::string>{"TurnTo:0"});
    EXPECT_NEAR(sensor.lastTurn.horizontal, 250 * std::numbers::pi / 200, 1e-12);
    // The vertical slider was not touched, yet the station is sent to 98 grads and not to the 98.2
    // it stood at, because the sliders hold whole grads.
    EXPECT_NEAR(sensor.lastTurn.vertical, 98 * std::numbers::pi / 200, 1e-12);
    // Stop in this window goes out as CancelTurnTo.
    EXPECT_EQ(Calls("CancelTurnTo").size(), 1u);
    EXPECT_TRUE(messages.empty());
}

} // namespace
