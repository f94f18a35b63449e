// The views of the main window stay where the surveyor put them: opening the
// field book again from the menu brings it forward at its size, and Escape
// on a view leaves it open. Through the program's own start-up on a site.
#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "fieldbook/ui/CCarnetView.h"
#include "frame/CMainFrame.h"
#include "frame/ribbon/RibbonIds.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Ribbon.h"
#include "tests/app/StartupFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

class ViewsStayPutTest : public StartupTest {};

QMdiSubWindow* FrameOf(CMainFrame& frame, const char* viewClass) {
    for (QMdiSubWindow* child : frame.MdiArea()->subWindowList())
        if (child->widget() && child->widget()->objectName() == QLatin1String(viewClass)) return child;
    return nullptr;
}

TEST_F(ViewsStayPutTest, TheFieldBookOpenedAgainKeepsItsSizeAndEscapeLeavesItOpen) {
    SaveSmallSite(m_site);
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    frame.resize(1366, 768);
    QApplication::processEvents();
    QMdiSubWindow* book = FrameOf(frame, CCarnetView::kClassName);
    ASSERT_NE(book, nullptr);
    const bool maximized = book->isMaximized();
    const QSize size = book->size();
    ASSERT_GT(size.width(), 300);

    // "Carnet..." twice, the second time with the book open.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(app.OpenCarnetView());
        QApplication::processEvents();
        EXPECT_EQ(FrameOf(frame, CCarnetView::kClassName), book);
        EXPECT_EQ(book->isMaximized(), maximized);
        EXPECT_EQ(book->size(), size);
        EXPECT_EQ(frame.MdiArea()->activeSubWindow(), book);
    }

    // Saving rebuilds the ribbon: the book's own categories stay with it.
    platform::Ribbon* ribbon = frame.Ribbon();
    ASSERT_NE(ribbon, nullptr);
    const int carnet = frame.CategoryIndex(ribbon::kCatCarnet);
    ASSERT_GE(carnet, 0);
    EXPECT_TRUE(ribbon->IsCategoryVisible(carnet));
    ASSERT_TRUE(app.m_pRuntime->OnFileSave(app));
    EXPECT_TRUE(ribbon->IsCategoryVisible(frame.CategoryIndex(ribbon::kCatCarnet))) << "only Menu is left";

    // Escape on the grid: the book stays, at its size.
    QTest::keyClick(book->widget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(FrameOf(frame, CCarnetView::kClassName), book);
    EXPECT_TRUE(book->isVisible());
    EXPECT_EQ(book->size(), size);
    app.ExitInstance();
}

} // namespace
