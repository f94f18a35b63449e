// The selection manager each drawing viewer gets with its layer dialog:
// shown by the view's ambiguous picks, hidden by hints 5 and 40, selecting
// through its own viewer; and where the list windows open beside the main
// window. Both companions go when the viewer's window is destroyed.
#include "cad/dgnview/CDgnViewer.h"
#include "cad/dwgview/CDwgViewer.h"
#include "document/CKestDoc.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XLine.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DgnDatabase.h"
#include "properties/ui/CLevelDialog.h"
#include "properties/ui/CSelectionListDialog.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "view/CDrawTool.h"

#include <QMainWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The managers made since the set given, that is, the new viewer's.
CSelectionListDialog* NewManager(const std::vector<QPointer<QWidget>>& before) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* manager = dynamic_cast<CSelectionListDialog*>(w);
        if (!manager) continue;
        bool old = false;
        for (const auto& b : before)
            old = old || b == w;
        if (!old) return manager;
    }
    return nullptr;
}

std::vector<QPointer<QWidget>> TopLevels() {
    std::vector<QPointer<QWidget>> all;
    for (QWidget* w : QApplication::topLevelWidgets())
        all.emplace_back(w);
    return all;
}

class ViewerManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        kst::test::EnsureApplication();
        saved = XDisplaySettings::Current();
        CLevelDialog::InstallViewerHooks();
        ASSERT_TRUE(doc.OnNewDocument());
        XEntityDocument::SetCurrent(&doc);
        CDrawTool::SetCurrentId(CDrawTool::kSelection);
    }
    void TearDown() override {
        CDwgViewer::s_makeLayerDialog = nullptr;
        CDgnViewer::s_makeLayerDialog = nullptr;
        XEntityDocument::SetCurrent(nullptr);
        XDisplaySettings::Current() = saved;
    }
    XLine* Line() {
        auto line = std::make_unique<XLine>(XEntityExtents{0, 0, 10, 10, 0, 0}, 0);
        XLine* raw = line.get();
        doc.AddEntity(std::move(line));
        return raw;
    }
    // The viewer's manager after a pick that found both lines, hidden by
    // each of the two hints, and what a click on a row selects.
    template <class Viewer> void Check(Viewer& viewer, CSelectionListDialog* manager) {
        ASSERT_NE(manager, nullptr);
        EXPECT_FALSE(manager->isVisible());
        XLine *a = Line(), *b = Line();
        for (int hint : {5, 40}) {
            viewer.ShowSelectionList({a, b});
            EXPECT_TRUE(manager->isVisible()) << hint;
            EXPECT_EQ(manager->Rows().Entities(), (std::vector<XEntity*>{a, b}));
            doc.UpdateAllViews(nullptr, hint);
            EXPECT_FALSE(manager->isVisible()) << hint;
            EXPECT_EQ(manager->Rows().Entities().size(), 2u) << "its list is kept while hidden";
        }
        doc.Select(a, nullptr);
        manager->OnCellClick(1, 1);
        EXPECT_EQ(doc.GetSelection().Items(), std::vector<XEntity*>{b}) << "the entity alone";
    }

    FakeAppServices app;
    XDisplaySettings saved;
    CKestDoc doc;
};

} // namespace

TEST_F(ViewerManagerTest, TheDwgViewersManagerIsShownHiddenAndSelects) {
    XDisplaySettings::Current().dwgBackEnd = true;
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    const auto before = TopLevels();
    auto viewer = std::make_unique<CDwgViewer>(&doc);
    viewer->m_postRedraw = [] {};
    viewer->OnInitialUpdate();
    QPointer<CSelectionListDialog> manager = NewManager(before);
    Check(*viewer, manager);
    viewer.reset();
    EXPECT_TRUE(manager.isNull()) << "the manager goes with its view";
}

TEST_F(ViewerManagerTest, TheDgnViewerHasItsOwnManager) {
    XDisplaySettings::Current().dwgBackEnd = false;
    app.dwgMode = false;
    doc.m_pDgnDatabase = std::make_shared<platform::drawing::DgnDatabase>();
    const auto before = TopLevels();
    auto viewer = std::make_unique<CDgnViewer>(&doc);
    viewer->m_postRedraw = [] {};
    ASSERT_TRUE(viewer->OnInitialUpdate());
    QPointer<CSelectionListDialog> manager = NewManager(before);
    Check(*viewer, manager);
    viewer.reset();
    EXPECT_TRUE(manager.isNull()) << "the manager goes with its view";
}

// The viewer's new layer dialog among the top-level windows.
CLevelDialog* NewLayerDialog(const std::vector<QPointer<QWidget>>& before) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = dynamic_cast<CLevelDialog*>(w);
        if (!dialog) continue;
        bool old = false;
        for (const auto& b : before)
            old = old || b == w;
        if (!old) return dialog;
    }
    return nullptr;
}

TEST_F(ViewerManagerTest, DestroyingTheWindowDeletesBothCompanionsAndTheViewNoLongerReachesThem) {
    for (const bool dwg : {true, false}) {
        SCOPED_TRACE(dwg ? "DWG" : "DGN");
        XDisplaySettings::Current().dwgBackEnd = dwg;
        app.dwgMode = dwg;
        const auto before = TopLevels();
        std::unique_ptr<CCadView> viewer;
        if (dwg) {
            doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
            auto v = std::make_unique<CDwgViewer>(&doc);
            v->m_postRedraw = [] {};
            v->OnInitialUpdate();
            viewer = std::move(v);
        } else {
            doc.m_pDgnDatabase = std::make_shared<platform::drawing::DgnDatabase>();
            auto v = std::make_unique<CDgnViewer>(&doc);
            v->m_postRedraw = [] {};
            ASSERT_TRUE(v->OnInitialUpdate());
            viewer = std::move(v);
        }
        QPointer<CSelectionListDialog> manager = NewManager(before);
        QPointer<CLevelDialog> layers = NewLayerDialog(before);
        ASSERT_FALSE(manager.isNull());
        ASSERT_FALSE(layers.isNull());
        XLine* a = Line();
        viewer->ShowSelectionList({a});
        viewer->OnCommand(32853);
        ASSERT_TRUE(manager->isVisible());
        ASSERT_TRUE(layers->isVisible());
        viewer->OnDestroy();
        EXPECT_TRUE(manager.isNull()) << "the manager goes with the window";
        EXPECT_TRUE(layers.isNull()) << "the layer dialog goes with the window";
        // What reached them before now does nothing.
        viewer->ShowSelectionList({a});
        viewer->OnCommand(32853);
        doc.UpdateAllViews(nullptr, 5);
        doc.UpdateAllViews(nullptr, 47);
        EXPECT_EQ(NewManager(before), nullptr);
        EXPECT_EQ(NewLayerDialog(before), nullptr);
    }
}

TEST_F(ViewerManagerTest, ListWindowsOpenAlongTheMainWindowsRightEdge) {
    QMainWindow main;
    main.setGeometry(100, 50, 900, 700);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QRect frame = main.geometry();
    CSelectionListDialog manager(&doc);
    ASSERT_TRUE(manager.Create());
    const QRect placed = manager.geometry();
    EXPECT_EQ(placed.right(), frame.right());
    EXPECT_EQ(placed.top(), frame.top());
    EXPECT_EQ(placed.height(), frame.height());
    EXPECT_EQ(placed.width(), manager.MinimumFrameSize().width()) << "its own width";
    // A main window lower than the list leaves it at its size of creation.
    main.setGeometry(100, 50, 900, 60);
    CSelectionListDialog low(&doc);
    ASSERT_TRUE(low.Create());
    EXPECT_EQ(low.geometry().right(), main.geometry().right());
    EXPECT_EQ(low.height(), low.MinimumFrameSize().height());
}
