// The drawing tools' tabs on the main window, through the program's own
// start-up on a site in DGN mode: the zoom clicks say what to click and offer
// "Quitter", and Escape in "Objet topographique" ends the mode and its tab.
#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "cad/dgnview/CDgnViewer.h"
#include "cad/ui/XDgnViewWidget.h"
#include "frame/CMainFrame.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Ribbon.h"
#include "tests/app/StartupFixture.h"
#include "ui/GModalDialog.h"
#include "view/CDrawTool.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

class ToolTabsTest : public StartupTest {
protected:
    // The drawing's regeneration question, and any other, answered Cancel.
    ToolTabsTest() {
        GModalDialog::SetResponder([](GModalDialog&) { return platform::kIdCancel; });
    }
    ~ToolTabsTest() override { GModalDialog::SetResponder({}); }
    // The drawing view's window, opened and active.
    XDgnViewWidget* OpenDrawing(CKestApp& app, CMainFrame& frame) {
        if (!app.OpenViewOfClass(CDgnViewer::kClassName)) return nullptr;
        QApplication::processEvents();
        for (QMdiSubWindow* child : frame.MdiArea()->subWindowList())
            if (auto* widget = dynamic_cast<XDgnViewWidget*>(child->widget())) {
                frame.MdiArea()->setActiveSubWindow(child);
                QApplication::processEvents();
                return widget;
            }
        return nullptr;
    }
    static int VisibleContexts(platform::Ribbon& ribbon) {
        int n = 0;
        for (int i = 0; i < ribbon.CategoryCount(); ++i)
            n += ribbon.Category(i)->IsContext() && ribbon.IsCategoryVisible(i);
        return n;
    }
    static void Click(CMainFrame& frame, std::uint32_t command) {
        frame.OnCommand(platform::MakeCommand(command, platform::kNotifyClicked), nullptr);
        QApplication::processEvents();
    }
};

TEST_F(ToolTabsTest, ZoomClicksPromptAndQuitAndEscapeEndsTheObjectMode) {
    SaveSmallSite(m_site);
    CKestApp app;
    ASSERT_TRUE(Start(app, "/dgn " + m_site));
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    platform::Ribbon& ribbon = *frame.Ribbon();
    XDgnViewWidget* widget = OpenDrawing(app, frame);
    ASSERT_NE(widget, nullptr);
    CDgnViewer* viewer = widget->Viewer();

    // The zoom menu's "Zoom x2" and "Zoom /2" wait for the click of their centre.
    for (std::uint32_t zoom : {6053u, 6073u}) {
        Click(frame, zoom);
        ASSERT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kZoom) << zoom;
        EXPECT_EQ(viewer->CommandLine().GetPrompt(), "Cliquez le centre du zoom") << zoom;
        const int tab = ribbon.ActiveCategory();
        ASSERT_TRUE(ribbon.Category(tab) && ribbon.Category(tab)->IsContext()) << zoom;
        platform::RibbonButton* quit = ribbon.Category(tab)->FindByCommand(32971);
        ASSERT_NE(quit, nullptr) << zoom;
        EXPECT_EQ(quit->text(), QStringLiteral("Quitter"));
        frame.UpdateCommandStates();
        EXPECT_TRUE(quit->isEnabled());
        Click(frame, 32971);
        EXPECT_NE(CDrawTool::GetCurrentId(), CDrawTool::kZoom) << zoom;
        EXPECT_EQ(VisibleContexts(ribbon), 0) << zoom;
    }

    // "Objet topographique" shows its tab; Escape ends both.
    Click(frame, 6704);
    ASSERT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kCode);
    ASSERT_GT(VisibleContexts(ribbon), 0);
    QTest::keyClick(widget, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_NE(CDrawTool::GetCurrentId(), CDrawTool::kCode);
    EXPECT_EQ(VisibleContexts(ribbon), 0);
    EXPECT_TRUE(widget->isVisible()) << "Escape leaves the view open";
    app.ExitInstance();
}

} // namespace
