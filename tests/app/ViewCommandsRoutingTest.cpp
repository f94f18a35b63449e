// Commands of the tables and of the multimedia tool clicked through the main
// window of the program's own start-up on a DWG site: "Tout sélectionner" of
// the tables, the print preview of the rule, verification and shares grids,
// the code table's comment assignment, the marker's photos.
#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "cad/dwgview/CDwgViewer.h"
#include "codification/ui/CCodeDeportDialog.h"
#include "codification/ui/CCodeView.h"
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "entities/XRaster.h"
#include "fieldbook/CVisee.h"
#include "frame/CMainFrame.h"
#include "grids/ui/KestArrayView.h"
#include "media/multimedia/XMultimedia.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/FrameView.h"
#include "tests/app/StartupFixture.h"
#include "tools/CMultimediaTool.h"
#include "ui/GModalDialog.h"
#include "view/CDrawTool.h"
#include "view/ui/XCadViewWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>

#include <memory>
#include <string>

namespace {

// Each test gets its own program, started on a freshly saved site, and works through the helpers
// below: Open brings a view to the front, Answered asks whether a command is enabled there, and
// Click sends it.
class ViewCommandsRoutingTest : public StartupTest {
protected:
    void SetUp() override {
        ResumeModalLoops();
        // This document only serves to write the site file. The tests work on the one the program
        // loads from it, reached through m_doc.
        CKestDoc site;
        ASSERT_TRUE(site.OnNewDocument());
        for (int i = 0; i < 3; ++i) {
            site.InsertNewStation(i);
            // Index 0 becomes "S1", index 1 "S2" and index 2 "S3"; the sighting below refers to
            // the first by that name.
            site.m_arrStations[static_cast<std::size_t>(i)]->m_strNumSt = "S" + std::to_string(i + 1);
        }
        auto visee = std::make_unique<CVisee>();
        visee->m_strStation = "S1";
        visee->m_strPoint = "10";
        // The flag is added with |= so that flags already set on a new sighting are kept.
        visee->m_nFlags |= CVisee::kKnownXY;
        visee->m_dXpt = 1000, visee->m_dYpt = 2000;
        site.AddVisee(visee, -1);
        // Saving has to come before Start, which is given the path of this file.
        ASSERT_TRUE(site.OnSaveDocument(m_site));
        ASSERT_TRUE(Start(m_app, "/dwg " + m_site));
        m_frame = m_app.m_pRuntime->MainFrame();
        m_doc = m_app.GetCurrentDocument();
        // A fatal failure in SetUp keeps the test body from running, so the tests use both
        // pointers without checking them again.
        ASSERT_NE(m_frame, nullptr);
        ASSERT_NE(m_doc, nullptr);
    }
    void TearDown() override {
        // The tool is chosen through a static call, not through this fixture, so the selection
        // tool is put back while the program is still running, before ExitInstance.
        CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
        m_app.ExitInstance();
    }

    // The view of the class, opened and active.
    template <class View> View* Open(const std::string& viewClass) {
        // Opening only reports success, so the view is then looked up among the MDI children. A
        // CAD view is asked from the XCadViewWidget around it; other views are the child widget
        // itself. Null means that the opening failed or no child matched.
        if (!m_app.OpenViewOfClass(viewClass)) return nullptr;
        QApplication::processEvents();
        for (QMdiSubWindow* child : m_frame->MdiArea()->subWindowList()) {
            View* view = nullptr;
            if (auto* window = dynamic_cast<XCadViewWidget*>(child->widget()))
                view = dynamic_cast<View*>(window->View());
            else
                view = dynamic_cast<View*>(child->widget());
            // The cast alone can't tell the tables apart, since "CStationView" and "CCalculView"
            // are both opened as KestArrayView; the class name of the frame view decides.
            const auto* frameView = dynamic_cast<const platform::FrameView*>(child->widget());
            if (!view || (frameView && frameView->ViewClassName() != viewClass)) continue;
            // Activation comes first, then the pending events, then the command states, so that
            // the states are worked out for this view and not for the one active before.
            m_frame->MdiArea()->setActiveSubWindow(child);
            QApplication::processEvents();
            m_frame->UpdateCommandStates();
            return view;
        }
        return nullptr;
    }

    // States are refreshed on each question, so a change made since the last one, such as cleared
    // marks, counts in the answer.
    bool Answered(std::uint32_t command) {
        m_frame->UpdateCommandStates();
        return m_frame->IsCommandAnswered(command);
    }
    // The result is taken before pending events run; it says whether the frame handled the
    // command, not what followed from it.
    bool Click(std::uint32_t command) {
        const bool handled =
            m_frame->OnCommand(platform::MakeCommand(command, platform::kNotifyClicked), nullptr);
        QApplication::processEvents();
        return handled;
    }

    CKestApp m_app;
    // Both pointers are borrowed from m_app after Start and are not deleted here; they serve until
    // TearDown ends the program.
    CMainFrame* m_frame = nullptr;
    CKestDoc* m_doc = nullptr;
};

TEST_F(ViewCommandsRoutingTest, SelectAllMarksEveryRowOfTheStationCalculationAndSharesTables) {
    for (const char* viewClass : {"CStationView", "CCalculView", "CTantiemeView"}) {
        SCOPED_TRACE(viewClass);
        auto* view = Open<KestArrayView>(viewClass);
        ASSERT_NE(view, nullptr);
        // Marks are cleared first, so the full count found after the click comes from the command.
        view->Rows().ClearMarkedRows();
        if (view->Rows().GetRecordCount() == 0) {
            EXPECT_FALSE(Answered(57642)) << "an empty table has no row to choose";
            continue;
        }
        ASSERT_TRUE(Answered(57642)) << "57642 is greyed";
        EXPECT_TRUE(Click(57642));
        EXPECT_EQ(view->Rows().Marks().size(), view->Rows().GetRecordCount());
    }
    // The loop would also pass if every table were empty. The three stations saved in SetUp rule
    // that out, and their marks are read again after the other tables have been opened.
    auto* stations = Open<KestArrayView>("CStationView");
    ASSERT_NE(stations, nullptr);
    EXPECT_EQ(stations->Rows().Marks().size(), 3u) << "the three stations";
}

TEST_F(ViewCommandsRoutingTest, TheRuleAndSharesGridsShowTheirPrintPreview) {
    for (const char* viewClass : {"CVerifView", "CTantiemeView"}) {
        SCOPED_TRACE(viewClass);
        ASSERT_NE(Open<KestArrayView>(viewClass), nullptr);
        EXPECT_TRUE(Answered(57607)) << "print is greyed";
        ASSERT_TRUE(Answered(57609)) << "print preview is greyed";
        bool seen = false;
        int pages = 0;
        // The answer is set up before the click because the click returns only once the preview is
        // closed. Pages are counted inside it, while the preview widget exists; if none is found,
        // the count stays 0 and the last check fails. Rejecting closes the dialog without
        // printing.
        AnswerModal<QPrintPreviewDialog>(
            [&pages](QPrintPreviewDialog& dialog) {
                if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) pages = preview->pageCount();
                dialog.reject();
            },
            &seen);
        EXPECT_TRUE(Click(57609));
        EXPECT_TRUE(seen) << "no preview shows";
        EXPECT_GE(pages, 1) << "the preview has no page";
    }
    // A table whose grid is not printed this way leaves the commands alone.
    ASSERT_NE(Open<KestArrayView>("CStationView"), nullptr);
    EXPECT_FALSE(Answered(57609));
}

TEST_F(ViewCommandsRoutingTest, TheCodeTablesCommentAssignmentOpensItsDialog) {
    ASSERT_NE(Open<CCodeView>(CCodeView::kClassName), nullptr);
    ASSERT_TRUE(Answered(34246)) << "34246 is greyed";
    m_answer = platform::kIdYes;
    bool seen = false;
    AnswerModal<CCodeCommentaireDeportDialog>(
        [](CCodeCommentaireDeportDialog& dialog) {
            // Cancel closes the dialog at once: the test is about the command reaching it, not
            // about what it assigns.
            dialog.OnCommand(platform::MakeCommand(platform::kIdCancel, platform::kNotifyClicked), nullptr);
        },
        &seen);
    EXPECT_TRUE(Click(34246));
    EXPECT_TRUE(seen) << "34246 opens no comment dialog";
}

TEST_F(ViewCommandsRoutingTest, TheMarkersPhotoCommandPlacesItsPhotosBesideIt) {
    ASSERT_NE(Open<CDwgViewer>(CDwgViewer::kClassName), nullptr);
    auto* layer = dynamic_cast<XLayer*>(m_doc->GetLayerAt(0));
    ASSERT_NE(layer, nullptr);
    auto owned = std::make_unique<XMultimedia>();
    owned->m_pDoc = m_doc;
    owned->m_x = 1000, owned->m_y = 2000, owned->m_z = 0;
    // The extents are updated after the coordinates are set, so that they are worked out from the
    // marker's final position.
    owned->UpdateExtents();
    owned->LinkToVisee(nullptr);
    owned->MakeUniqueName();
    ASSERT_TRUE(owned->EnsureFolder());
    // The unique_ptr holds the marker through the folder check, so a failure there still frees it.
    // From here the layer receives the raw pointer, which the test goes on using.
    XMultimedia* marker = owned.release();
    layer->AddEntity(marker, false, true);
    marker->AddToDatabase();
    const auto folder = marker->GetFolder();
    ASSERT_TRUE(folder);
    for (const char* name : {"a.png", "b.png"}) {
        QImage image(40, 20, QImage::Format_RGB32);
        // A new QImage has uninitialised pixels, hence the fill. The format saved follows from the
        // .png suffix.
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(QString::fromStdString((*folder / name).string())));
    }
    // The list is built anew at each call. It is empty before the click, so the two rasters found
    // afterwards, for a.png and b.png, both come from the command.
    auto rasters = [this] {
        std::vector<XRaster*> found;
        for (XEntity* e : m_doc->GetEntityList().Items())
            if (auto* r = dynamic_cast<XRaster*>(e)) found.push_back(r);
        return found;
    };
    ASSERT_TRUE(rasters().empty());

    CDrawTool* tool = CDrawTool::SelectTool(CMultimediaTool::kShape);
    ASSERT_NE(tool, nullptr);
    // The marker is handed to the tool directly instead of being picked in the view, and before
    // the command's state is asked for.
    tool->m_pEntity = marker;
    ASSERT_TRUE(Answered(32963)) << "\"Afficher photos\" is greyed";
    EXPECT_TRUE(Click(32963));
    const std::vector<XRaster*> placed = rasters();
    EXPECT_EQ(placed.size(), 2u) << "one raster per photo";
}

} // namespace
