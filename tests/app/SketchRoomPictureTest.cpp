// A room being drawn with the constraint tool in a drawing window, as the
// surveyor sees it: three walls placed and the rubber line to the cursor.
// The picture is kept under the build folder.
#include "building/CReseau.h"
#include "building/sketch/ExContrainte.h"
#include "building/sketch/XContrainte.h"
#include "cad/dwgview/CDwgViewer.h"
#include "cad/ui/XDwgViewWidget.h"
#include "document/CKestDoc.h"
#include "entities/XEntityDocument.h"
#include "platform/drawing/ClassRegistry.h"
#include "platform/drawing/Database.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "tools/CContrainteTool.h"
#include "view/CDrawTool.h"

#include <QApplication>

#include <utility>

#include <gtest/gtest.h>

namespace {

TEST(SketchRoomPicture, ThreeWallsAndTheRubberLineToTheCursor) {
    kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    // The walls' mirrors, as the program registers them at start.
    const bool registered = !platform::drawing::ClassRegistry::Find(ExContrainte::kClassName);
    if (registered) ExContrainte::RegisterClass();
    FakeAppServices app;
    app.dwgMode = true;
    CKestDoc site;
    site.OnNewDocument();
    site.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    app.currentDoc = &site;
    XEntityDocument::SetCurrent(&site);
    auto owned = std::make_unique<CDwgViewer>(&site);
    CDwgViewer* v = owned.get();
    XDwgViewWidget w(std::move(owned));
    w.resize(640, 400);
    w.show();
    v->OnInitialUpdate();
    v->OnSize(640, 400);
    v->m_bActive = true;
    // The room fills the window.
    v->GetGsView()->SetView({2, 1.5, 100}, {2, 1.5, 0}, {0, 1, 0}, 8, 5);
    CDrawTool::ClearRegistry();
    CContrainteTool::RegisterInstance();
    // The walls keep the drawn lengths: no value dialog is asked.
    const auto askValue = std::exchange(CContrainteTool::s_askValue, nullptr);
    const auto editSymbol = std::exchange(CContrainteTool::s_editSymbol, nullptr);
    const auto showContext = std::exchange(CContrainteTool::s_showRibbonContext, nullptr);
    CDrawTool::SetCurrentView(v);
    auto* tool =
        static_cast<CContrainteTool*>(CDrawTool::SelectTool(CContrainteTool::kShape, 1, false, false));
    ASSERT_NE(tool, nullptr);
    site.m_nSnapMode = CKestDoc::kSnapNone;
    // The room's corners, 4 m by 3 m, in the middle of the window.
    const double corners[3][3] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}};
    for (const auto& c : corners) {
        XDevicePoint q{0, 0};
        v->Transform().WorldToScreen(c, q);
        tool->OnPoint(c, q, true);
    }
    ASSERT_EQ(site.GetCurReseau()->m_lstContraintes.size(), 2u);
    for (XContrainte* wall : site.GetCurReseau()->m_lstContraintes)
        EXPECT_FALSE(wall->GetDbObjectId().IsNull()) << "each wall is drawn in the drawing";
    const double cursor[3] = {0.5, 2.5, 0};
    XDevicePoint q{0, 0};
    v->Transform().WorldToScreen(cursor, q);
    tool->OnMouseMove(v, 0, q);
    EXPECT_FALSE(tool->Tracking().Empty()) << "the rubber line from the last corner";
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/sketch-room.png")));
    tool->OnCancel();
    CDrawTool::SetCurrentView(nullptr);
    CDrawTool::ClearRegistry();
    XEntityDocument::SetCurrent(nullptr);
    if (registered) ExContrainte::UnregisterClass();
    CContrainteTool::s_askValue = askValue;
    CContrainteTool::s_editSymbol = editSymbol;
    CContrainteTool::s_showRibbonContext = showContext;
}

} // namespace
