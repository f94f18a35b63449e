// The measurement pane floated from "Fenêtres" and the "Dernière information"
// banner close as the user expects: with Escape and with their own button,
// through the program's own windows.
#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "frame/CInfoDialog.h"
#include "frame/CMainFrame.h"
#include "frame/XPaneMesureDialog.h"
#include "platform/gui/Commands.h"
#include "tests/app/StartupFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <functional>

namespace {

class TransientWindowsCloseTest : public StartupTest {
protected:
    void SetUp() override { ResumeModalLoops(); }
    static void Click(CMainFrame& frame, std::uint32_t id) {
        ASSERT_TRUE(frame.IsCommandAnswered(id)) << id;
        frame.OnCommand(platform::MakeCommand(id, platform::kNotifyClicked), nullptr);
        QCoreApplication::processEvents();
    }
};

TEST_F(TransientWindowsCloseTest, MeasurePaneAndBannerCloseWithEscapeAndTheirButton) {
    SaveSmallSite(m_site);
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    frame.UpdateCommandStates();
    XPaneMesureDialog* pane = frame.MesurePane();
    CInfoDialog* banner = frame.InfoDialog();
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(banner, nullptr);
    QWidget* view =
        frame.MdiArea()->currentSubWindow() ? frame.MdiArea()->currentSubWindow()->widget() : &frame;

    // Each way to close, for each window: Escape where the keys go, then the
    // window's own button.
    const std::function<void()> escapePane = [&] { QTest::keyClick(pane, Qt::Key_Escape); };
    // A floating pane wears the window manager's frame: its close button
    // sends the window a close, and the frame's title bar must be on the
    // screen, below the ribbon and its application button.
    const std::function<void()> buttonPane = [&] {
        const int title = pane->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        const QRect work(frame.centralWidget()->mapToGlobal(QPoint(0, 0)), frame.centralWidget()->size());
        EXPECT_GE(pane->geometry().top() - title, work.top()) << "the title bar is over the ribbon";
        EXPECT_TRUE(pane->screen()->availableGeometry().contains(pane->geometry()));
        pane->close();
    };
    for (const auto& close : {escapePane, buttonPane}) {
        Click(frame, 34167);
        ASSERT_TRUE(pane->isVisible());
        ASSERT_TRUE(pane->isFloating());
        close();
        QCoreApplication::processEvents();
        EXPECT_FALSE(pane->isVisible());
    }
    // The banner never has the keys: Escape in the view closes it first,
    // and the next Escape goes to the view as before.
    const std::function<void()> escapeBanner = [&] { QTest::keyClick(view, Qt::Key_Escape); };
    const std::function<void()> buttonBanner = [&] {
        ASSERT_NE(banner->CloseButton(), nullptr);
        ASSERT_TRUE(banner->CloseButton()->isVisible());
        banner->CloseButton()->click();
    };
    for (const auto& close : {escapeBanner, buttonBanner}) {
        Click(frame, 34305);
        ASSERT_TRUE(banner->isVisible());
        close();
        QCoreApplication::processEvents();
        EXPECT_FALSE(banner->isVisible());
    }
    app.ExitInstance();
}

} // namespace
