#include "ui/services/XDialogInfo.h"
#include "ui/services/XGauge.h"

#include "platform/gui/Controls.h"
#include "platform/system/Event.h"
#include "settings/UserAbort.h"
#include "settings/XMessageHook.h"
#include "tests/ui/UiTestApp.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class ProgressTest : public ::testing::Test {
protected:
    ProgressTest() {
        XDialogInfo::SetCancelEventSource([this] { return &cancel; });
        kst::test::ShowActive(mainWindow);
        cancel.Set(); // left over from an earlier operation
    }
    ~ProgressTest() override { XDialogInfo::SetCancelEventSource({}); }

    QString Text(XDialogInfo& d, int id) { return platform::ControlText(d.GetDlgItem(id)); }

    QApplication& app = kst::test::EnsureApplication();
    QWidget mainWindow;
    platform::Event cancel{true};
};

} // namespace

TEST_F(ProgressTest, GaugeIsClampedAndRepaintedOnlyOnChange) {
    XDialogInfo info;
    EXPECT_TRUE(info.isVisible());
    EXPECT_FALSE(mainWindow.isEnabled());
    EXPECT_FALSE(cancel.IsSet()) << "the dialog resets the cancel event when it opens";
    ASSERT_NE(info.Gauge(), nullptr);
    EXPECT_TRUE(info.SetMessage("Envoi du script"));
    EXPECT_EQ(Text(info, XDialogInfo::kMessageId), QString("Envoi du script"));
    EXPECT_TRUE(info.SetProgress(-5, "Ligne %d", 1));
    EXPECT_EQ(info.Gauge()->Pos(), 0u);
    EXPECT_EQ(Text(info, XDialogInfo::kProgressTextId), QString("Ligne 1"));
    EXPECT_TRUE(info.SetProgress(250, "Ligne %d", 2));
    EXPECT_EQ(info.Gauge()->Pos(), 100u);
    EXPECT_EQ(Text(info, XDialogInfo::kProgressTextId), QString("Ligne 2"));
    info.SetProgress(40, "a");
    QApplication::processEvents(); // the work lets the window be shown
    const int paints = info.Gauge()->PaintCount();
    info.SetProgress(40, "b");
    EXPECT_EQ(info.Gauge()->PaintCount(), paints);
    info.SetProgress(41, "c");
    EXPECT_EQ(info.Gauge()->PaintCount(), paints + 1);
    EXPECT_FALSE(info.CloseInfo());
    EXPECT_TRUE(mainWindow.isEnabled());
}

TEST_F(ProgressTest, EscapeActsAsCancelAndTheOperationStops) {
    XDialogInfo info;
    QTest::keyClick(&info, Qt::Key_Escape);
    EXPECT_TRUE(info.isVisible()) << "cancelling leaves the dialog open";
    EXPECT_TRUE(info.IsCancelled());
    EXPECT_TRUE(cancel.IsSet());
    EXPECT_FALSE(info.SetProgress(50, "suite"));
    EXPECT_FALSE(info.Continue());
    EXPECT_TRUE(info.CloseInfo());
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_FALSE(cancel.IsSet()) << "reset when the dialog closes";
    EXPECT_FALSE(info.isVisible());
}

TEST_F(ProgressTest, CancelButtonStaysUsableWhileTheParentIsDisabled) {
    XDialogInfo info(XDialogInfo::kTemplateId, &mainWindow);
    EXPECT_FALSE(mainWindow.isEnabled());
    QWidget* button = info.GetDlgItem(2);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(info.IsCancelled());
    info.CloseInfo();
}

TEST_F(ProgressTest, UserAbortAsksOnlyWhenEscapeWasPressed) {
    int asked = 0;
    int answer = kIdNo;
    const auto previous = SetXMessageHandler([&](unsigned int, const std::string& text) {
        ++asked;
        EXPECT_EQ(text, "Voulez-vous arrêter le traitement?");
        return answer;
    });
    EXPECT_FALSE(CheckUserAbort());
    EXPECT_EQ(asked, 0) << "no Escape, no question";
    QTest::keyPress(&mainWindow, Qt::Key_Escape);
    EXPECT_FALSE(CheckUserAbort()) << "answered No: the loop goes on";
    EXPECT_EQ(asked, 1);
    QTest::keyRelease(&mainWindow, Qt::Key_Escape);
    EXPECT_FALSE(CheckUserAbort());
    EXPECT_EQ(asked, 1);
    answer = kIdYes;
    QTest::keyClick(&mainWindow, Qt::Key_Escape); // a tap between two calls
    EXPECT_TRUE(CheckUserAbort());
    EXPECT_EQ(asked, 2);

    // The Escape that closes a dialog while the program waits for the user
    // belongs to that dialog, not to the next long operation.
    QTest::keyClick(&mainWindow, Qt::Key_Escape);
    QEventLoop idle;
    QTimer::singleShot(0, &idle, &QEventLoop::quit);
    idle.exec(); // waits for the timer: the program is idle once
    EXPECT_FALSE(CheckUserAbort());
    EXPECT_EQ(asked, 2);
    SetXMessageHandler(previous);
}
