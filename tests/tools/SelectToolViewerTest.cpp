// The selection tool behind the viewers' input: in the DGN view a click
// picks, a drag from an entity pans the view and its device scrolls the
// kept picture, the release of the pan is no click; in the DWG view a right
// click on empty space gives up the point a command waits for.
#include "cad/dgnview/CDgnViewer.h"
#include "cad/dwgview/CDwgViewer.h"
#include "document/CKestDoc.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XLine.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/GsView.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tools/CLineTool.h"
#include "tools/CSelectTool.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <deque>

namespace {

// The view's paint writes its labels: fonts need the GUI application.
void EnsureGuiApplication() {
    static int argc = 1;
    static char name[] = "tests_tools";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
}

struct HoldingWindow : XViewWindow {
    XDeviceRect ClientRect() const override { return {0, 0, 400, 300}; }
    void InvalidateRect(const XDeviceRect*, bool) override {}
    void UpdateWindow() override {}
    void PostPaint() override {}
    bool AskYesNo(const std::string&) override { return true; }
    void HoldMouse(bool hold) override { held.push_back(hold); }
    std::vector<bool> held;
};

struct DgnSelection : ::testing::Test {
    DgnSelection() {
        EnsureGuiApplication();
        // A site in DGN mode: the objects it adds get their elements, among
        // which a click picks.
        saved = XDisplaySettings::Current();
        XDisplaySettings::Current().dwgBackEnd = false;
        app.dwgMode = false;
        app.options.m_bAccrochageActif = 1;
        doc.OnNewDocument();
        doc.m_pDgnDatabase = std::make_shared<platform::drawing::DgnDatabase>();
        doc.m_pCurLayer = doc.FindLayer("0");
        XEntityDocument::SetCurrent(&doc);
        viewer = std::make_unique<CDgnViewer>(&doc);
        viewer->SetWindow(&window);
        opened = viewer->OnInitialUpdate();
        viewer->OnSize(400, 300);
        if (opened) {
            // One drawing unit a pixel: device (x, y) is world (x, 300 - y).
            viewer->GetGsView()->SetView({200, 150, 100}, {200, 150, 0}, {0, 1, 0}, 400, 300);
            viewer->StoreExtents();
        }
        viewer->Transform().m_dPickTolerance = 3;
        viewer->m_bActive = true; // the window the user works in
        CDrawTool::ClearRegistry();
        CSelectTool::RegisterInstance();
        CLineTool::RegisterInstance();
        CDrawTool::SetCurrentView(viewer.get());
        CDrawTool::SetCurrentId(CDrawTool::kSelection);
    }
    ~DgnSelection() override {
        CDrawTool::ClearRegistry();
        CDrawTool::SetCurrentView(nullptr);
        viewer.reset();
        XEntityDocument::SetCurrent(nullptr);
        XDisplaySettings::Current() = saved;
    }
    XLine* Line(double x1, double y1, double x2, double y2) {
        auto l = std::make_unique<XLine>(XEntityExtents{x1, y1, x2, y2, 0, 0}, 1);
        l->m_x1 = x1, l->m_y1 = y1, l->m_x2 = x2, l->m_y2 = y2;
        l->UpdateExtents();
        XLine* kept = l.get();
        doc.AddEntity(std::move(l));
        if (kept->DgnId().IsNull()) kept->AddToDatabase(nullptr, doc.m_pDgnDatabase.get());
        return kept;
    }
    XDevicePoint Device(double x, double y) {
        XDevicePoint p{0, 0};
        const double w[3] = {x, y, 0};
        viewer->Transform().WorldToScreen(w, p);
        return p;
    }
    void Paint() {
        QPainter painter(&screen);
        viewer->OnPaint(painter);
    }
    std::vector<XEntity*> Selection() const { return doc.GetSelection().Items(); }

    kst::test::IsolatedUserFolders folders;
    XDisplaySettings saved;
    FakeAppServices app;
    CKestDoc doc;
    HoldingWindow window;
    std::unique_ptr<CDgnViewer> viewer;
    bool opened = false;
    QImage screen{400, 300, QImage::Format_RGB32};
};

TEST_F(DgnSelection, AClickPicksAndADragFromTheLinePansWithTheKeptPictureScrolled) {
    ASSERT_TRUE(opened);
    XLine* line = Line(100, 100, 200, 100);
    const XDevicePoint on = Device(150, 100);
    viewer->OnLButtonDown(0, on);
    viewer->OnLButtonUp(0, on);
    ASSERT_EQ(Selection(), std::vector<XEntity*>{line});

    Paint();
    viewer->OnLButtonDown(0, on);
    XDevicePoint p = on;
    for (int step = 0; step < 4; ++step) {
        p.x += 4, p.y -= 3;
        viewer->OnMouseMove(CSelectTool::kLeftButton, p);
        Paint();
        SCOPED_TRACE(step);
        // The pressed world point stays under the cursor, and only the
        // strips the pan uncovered were drawn.
        double w[3];
        viewer->Transform().ScreenToWorld(w, p);
        EXPECT_NEAR(w[0], 150, 1e-6);
        EXPECT_NEAR(w[1], 100, 1e-6);
        EXPECT_TRUE(viewer->GetDevice()->Stats().lastWasScroll);
    }
    viewer->OnLButtonUp(0, p);
    EXPECT_EQ(window.held, (std::vector<bool>{true, false}));
    // The release of the pan selected nothing else and kept the line.
    EXPECT_EQ(Selection(), std::vector<XEntity*>{line});
    EXPECT_EQ(CDrawTool::FindTool(CDrawTool::kSelection)->GetStep(), 0);
}

// A right click on empty space while a command waits for a point ends the
// wait through "&Quitter..." instead of opening the view's menu; idle, it
// opens the menu.
TEST(DwgSelection, ARightClickOnEmptySpaceGivesUpTheAwaitedPointElseOpensTheMenu) {
    EnsureGuiApplication();
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    doc.OnNewDocument();
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    XEntityDocument::SetCurrent(&doc);
    HoldingWindow window;
    auto viewer = std::make_unique<CDwgViewer>(&doc);
    viewer->SetWindow(&window);
    std::vector<int> posted;
    viewer->m_postCommand = [&](int command) {
        posted.push_back(command);
        viewer->OnCommand(command);
    };
    int menus = 0;
    viewer->m_runSelectionMenu = [&](XDevicePoint) {
        ++menus;
        return 0;
    };
    viewer->OnInitialUpdate();
    viewer->OnSize(400, 300);
    viewer->m_bActive = true;
    CDrawTool::ClearRegistry();
    CSelectTool::RegisterInstance();
    CDrawTool::SetCurrentView(viewer.get());
    CDrawTool::SetCurrentId(CDrawTool::kSelection);

    std::deque<std::function<void()>> events{[&] { viewer->OnRButtonDown(0, {200, 150}); }};
    platform::drawing::InputLoop::SetPump([&] {
        if (events.empty()) return false;
        auto next = std::move(events.front());
        events.pop_front();
        next();
        return true;
    });
    bool cancelled = false;
    try {
        viewer->GetPoint("Point:", 0, nullptr);
    } catch (const platform::drawing::InputCancel&) {
        cancelled = true;
    }
    platform::drawing::InputLoop::SetPump(nullptr);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(posted, std::vector<int>{XCadView::kCmdQuitInput});
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(viewer->GetInputMode(), CDwgViewer::kModeIdle);

    viewer->OnRButtonDown(0, {200, 150});
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(posted.size(), 1u);
    CDrawTool::ClearRegistry();
    CDrawTool::SetCurrentView(nullptr);
    viewer.reset();
    XEntityDocument::SetCurrent(nullptr);
}

} // namespace
