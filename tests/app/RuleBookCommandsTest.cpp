// The drawing view's rule-book commands, through the view as the ribbon
// sends them: a cancelled book choice shows nothing, a read book runs and
// its results show once under the drawing.
#include "checker/rulebook/CCahierDesCharges.h"
#include "checker/rulebook/CRegle.h"
#include "checker/ui/CResultVerifView.h"
#include "document/CKestDoc.h"
#include "frame/CMainFrame.h"
#include "tests/app/StartupFixture.h"
#include "tests/common/TempDir.h"
#include "view/CCadView.h"
#include "view/ui/XCadViewWidget.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

int ResultPanes(QWidget* window) {
    int n = 0;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (dynamic_cast<CResultVerifView*>(w)) ++n;
    return n;
}

TEST_F(StartupTest, TheDrawingChecksItsRuleBookAndShowsTheResultsUnderIt) {
    kst::test::TempDir dir;
    CCahierDesCharges file;
    file.m_regles.push_back(std::make_unique<CRegle>());
    file.m_regles[0]->m_strCode = "MUR";
    file.m_regles[0]->m_critere.m_strSelection = "CALQUE=Murs";
    const std::string path = (dir / "murs.chg").string();
    ASSERT_TRUE(file.Save(path));
    bool choose = false;
    auto previous = CCahierDesCharges::SetFileNameAsker([&](bool, bool, std::string& p) {
        p = path;
        return choose;
    });

    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CKestDoc& doc = *app.GetCurrentDocument();
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    ASSERT_TRUE(app.OpenDrawingView());
    QMdiSubWindow* window = frame.MdiArea()->currentSubWindow();
    auto* widget = dynamic_cast<XCadViewWidget*>(window->widget());
    ASSERT_NE(widget, nullptr);
    auto* view = dynamic_cast<CCadView*>(widget->View());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsCommandEnabled(6469));
    ASSERT_TRUE(view->IsCommandEnabled(6473));

    EXPECT_TRUE(view->OnCommand(6469));
    EXPECT_TRUE(doc.m_cahierDesCharges.m_regles.empty());
    EXPECT_EQ(ResultPanes(window), 0) << "a cancelled choice runs nothing and shows nothing";

    choose = true;
    EXPECT_TRUE(view->OnCommand(6469));
    EXPECT_EQ(doc.m_cahierDesCharges.m_regles.size(), 1u);
    EXPECT_EQ(ResultPanes(window), 1);
    EXPECT_TRUE(view->OnCommand(6473));
    EXPECT_EQ(ResultPanes(window), 1) << "the pane is replaced, not added";
    CCahierDesCharges::SetFileNameAsker(previous);
    app.ExitInstance();
}

} // namespace
