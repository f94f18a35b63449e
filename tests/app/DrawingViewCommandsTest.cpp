// The drawing ribbon's selection and display commands and the field book's
// copy and zoom, clicked through the main window of the program's own
// start-up on a DWG site: each changes what it says (the selection, the
// view's display, a file, a message, the clipboard, the view's centre).
#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "building/ui/CMetresCritereDialog.h"
#include "cad/dwgview/CDwgViewer.h"
#include "document/CFondDePlan.h"
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "entities/XLine.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CCarnetView.h"
#include "frame/CMainFrame.h"
#include "gis/cadastre/CContour.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/GsDevice.h"
#include "platform/drawing/GsView.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Ribbon.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "surfaces/entities/XVertex.h"
#include "tests/app/StartupFixture.h"
#include "ui/GModalDialog.h"
#include "view/CDrawTool.h"
#include "view/ui/XCadViewWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Starts the program on a site saved beforehand, opens a view in the main window and sends it
// commands as the ribbon would. StartDwg has to succeed before Open or Click is used, because both
// work through the frame it stores. The dialog responder is static, so it is set for the life of
// the fixture and removed by the destructor.
class DrawingViewCommandsTest : public StartupTest {
protected:
    // The drawing's regeneration question, and any other, answered Cancel.
    DrawingViewCommandsTest() {
        GModalDialog::SetResponder([](GModalDialog&) { return platform::kIdCancel; });
    }
    ~DrawingViewCommandsTest() override { GModalDialog::SetResponder({}); }

    // Station S1 and three observations of known coordinates.
    void SaveSite() {
        // The site is built in a separate document that is gone when the function returns. The
        // application therefore reads it from the file.
        CKestDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.InsertNewStation(0);
        doc.m_arrStations[0]->m_strNumSt = "S1";
        // The points are 10 at (1000, 2000), 11 at (1050, 2030) and 12 at (1100, 2060). The field
        // book test looks for these names and centres the drawing on the last.
        for (int i = 0; i < 3; ++i) {
            auto visee = std::make_unique<CVisee>();
            visee->m_strStation = "S1";
            visee->m_strPoint = std::to_string(10 + i);
            visee->m_strCode = "ARB";
            // The flag declares the coordinates known, as they are entered directly and the
            // observation has no measurements to compute them from.
            visee->m_nFlags |= CVisee::kKnownXY;
            visee->m_dXpt = 1000.0 + 50 * i;
            visee->m_dYpt = 2000.0 + 30 * i;
            doc.AddVisee(visee, -1);
        }
        ASSERT_TRUE(doc.OnSaveDocument(m_site));
    }

    bool StartDwg(CKestApp& app) {
        SaveSite();
        if (!Start(app, "/dwg " + m_site)) return false;
        m_frame = app.m_pRuntime->MainFrame();
        m_doc = app.GetCurrentDocument();
        return m_frame && m_doc;
    }

    // The view of the class, opened and active.
    template <class View> View* Open(CKestApp& app, const char* viewClass) {
        // Opens the view, then searches the child windows for one of the wanted type. Null means
        // that the view was refused or that no window holds it.
        if (!app.OpenViewOfClass(viewClass)) return nullptr;
        QApplication::processEvents();
        for (QMdiSubWindow* child : m_frame->MdiArea()->subWindowList()) {
            View* view = nullptr;
            // Drawing views are not widgets of the child window themselves: they are reached
            // through the XCadViewWidget around them. Other views, such as the field book, are the
            // widget itself.
            if (auto* window = dynamic_cast<XCadViewWidget*>(child->widget()))
                view = dynamic_cast<View*>(window->View());
            else
                view = dynamic_cast<View*>(child->widget());
            if (!view) continue;
            // The commands sent by Click go through the frame, so the view under test is made
            // active and the command states are brought up to date for it.
            m_frame->MdiArea()->setActiveSubWindow(child);
            QApplication::processEvents();
            m_frame->UpdateCommandStates();
            return view;
        }
        return nullptr;
    }
    CDwgViewer* OpenDrawing(CKestApp& app) { return Open<CDwgViewer>(app, CDwgViewer::kClassName); }

    void Click(std::uint32_t command) {
        // The states are refreshed first, so that the greyed test reflects what the test has just
        // done. A greyed command is reported but still sent, and pending events are run before the
        // caller checks the result.
        m_frame->UpdateCommandStates();
        EXPECT_TRUE(m_frame->IsCommandAnswered(command)) << command << " is greyed";
        EXPECT_TRUE(m_frame->OnCommand(platform::MakeCommand(command, platform::kNotifyClicked), nullptr))
            << command;
        QApplication::processEvents();
    }

    // Neither pointer is owned here. Both are null until StartDwg and belong to the application of
    // the running test, so they are of no use after ExitInstance.
    CMainFrame* m_frame = nullptr;
    CKestDoc* m_doc = nullptr;
};

TEST_F(DrawingViewCommandsTest, SelectAllSelectsAndHighlightsEveryEntityAndSelectionMakesTheToolCurrent) {
    CKestApp app;
    ASSERT_TRUE(StartDwg(app));
    CDwgViewer* viewer = OpenDrawing(app);
    ASSERT_NE(viewer, nullptr);
    // The lines start at x = 1000, 1040 and 1080 and are 10 wide. The gaps between them let a
    // later click touch one line alone.
    for (int i = 0; i < 3; ++i)
        m_doc->AddEntity(
            std::make_unique<XLine>(XEntityExtents{1000.0 + 40 * i, 2100, 1010.0 + 40 * i, 2110, 0, 0}, 0));
    const std::ptrdiff_t entities = m_doc->GetEntityList().GetCount();
    ASSERT_GE(entities, 3);

    // Another tool is made current first, so that the check on the selection tool shows the effect
    // of the command.
    CDrawTool::SelectTool(CDrawTool::kZoom, 0, false, false);
    Click(57642);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    EXPECT_EQ(m_doc->GetSelection().GetCount(), entities);
    // The drawing database highlights what the site selects.
    std::size_t inDrawing = 0;
    // An entity with no drawing object cannot be in the database's selection. Those that have one
    // are counted apart, each adding 1 to the sum.
    for (XEntity* e : m_doc->GetEntityList().Items())
        inDrawing += !e->GetDbObjectId().IsNull();
    EXPECT_EQ(m_doc->GetSelectionSet().Count(), inDrawing);

    // "Sélectionner": a click then selects what it is on, and only that.
    CDrawTool::SelectTool(CDrawTool::kZoom, 0, false, false);
    Click(6048);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    viewer->OnCommand(6050);
    // The site and the drawing database keep separate selections. Both are emptied, or the count
    // of one after the click would include what was selected before.
    m_doc->ClearSelection();
    m_doc->ClearDrawingSelection();
    XLine* middle = nullptr;
    // Only the line starting at 1040 lies within these bounds; 1000 and 1080 fall outside.
    for (XEntity* e : m_doc->GetEntityList().Items())
        if (auto* line = dynamic_cast<XLine*>(e);
            line && line->GetExtents().xmin > 1030 && line->GetExtents().xmin < 1050)
            middle = line;
    ASSERT_NE(middle, nullptr);
    // The point (1045, 2105) is the middle of the line from (1040, 2100) to (1050, 2110). The
    // view's matrix turns it into the pixel to click.
    const platform::drawing::Point3d on = platform::drawing::GsView::Transform(
        viewer->GetGsView()->WorldToDeviceMatrix(), platform::drawing::Point3d(1045, 2105, 0));
    const XDevicePoint at{static_cast<int>(std::lround(on.x())), static_cast<int>(std::lround(on.y()))};
    // Button down and up fall on the same pixel, so this is a click and not a window dragged over
    // several entities.
    viewer->OnLButtonDown(0, at, 1000);
    viewer->OnLButtonUp(0, at, 1010);
    QApplication::processEvents();
    EXPECT_EQ(m_doc->GetSelectionSet().Count(), 1u);
    EXPECT_TRUE(m_doc->GetSelectionSet().Contains(middle->GetDbObjectId()));
    app.ExitInstance();
}

TEST_F(DrawingViewCommandsTest, RefreshRedrawsAndTheWireframesSwitchTheDisplay) {
    CKestApp app;
    ASSERT_TRUE(StartDwg(app));
    CDwgViewer* viewer = OpenDrawing(app);
    ASSERT_NE(viewer, nullptr);
    const int before = viewer->m_nRegenerations;
    Click(32851);
    // The check asks for more regenerations than before and not for an exact number, as one
    // refresh may cause several.
    EXPECT_GT(viewer->m_nRegenerations, before);

    Click(34706);
    EXPECT_EQ(viewer->GetRenderMode(), 1);
    Click(34705);
    EXPECT_EQ(viewer->GetRenderMode(), 0);
    app.ExitInstance();
}

// The rows of the view's picture where something is drawn between two
// columns.
std::pair<int, int> DrawnRows(CDwgViewer& viewer, int fromColumn, int toColumn) {
    // Draws the device into an image and gives the first and last rows that differ from the
    // background. When nothing is drawn the result is the image height and -1, a bottom above the
    // top, which callers can test for.
    platform::drawing::GsDevice& device = *viewer.GetDevice();
    QImage image(device.OutputWidth(), device.OutputHeight(), QImage::Format_RGB32);
    {
        // The painter is confined to this block so that painting has ended before the pixels are
        // read.
        QPainter painter(&image);
        device.Update(painter);
    }
    // The corner pixel serves as the background colour, so nothing may be drawn in that corner.
    const QRgb ground = image.pixel(0, 0);
    int top = image.height(), bottom = -1;
    // Both columns are included, and the range is cut to the image so that no pixel outside it is
    // read.
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(0, fromColumn); x <= std::min(image.width() - 1, toColumn); ++x)
            if (image.pixel(x, y) != ground) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return {top, bottom};
}

// Seen from the side, a line that climbs 40 m stands up the picture in the
// 3D wireframe and lies flat on its plan in the 2D one; the ribbon ticks
// the mode shown, and turning the view leaves the 2D one.
TEST_F(DrawingViewCommandsTest, TheWireframesDrawTheHeightsOrNotAndTheRibbonTicksTheOneShown) {
    CKestApp app;
    ASSERT_TRUE(StartDwg(app));
    CDwgViewer* viewer = OpenDrawing(app);
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->GetDevice(), nullptr);
    platform::drawing::Database& db = *m_doc->m_pDwgDatabase;
    // The line goes straight into the database, in model space. It climbs 40 m over 10 m of x, so
    // 4 m for each metre.
    db.Open<platform::drawing::BlockTableRecord>(db.ModelSpaceId(), platform::drawing::OpenMode::ForWrite)
        ->AppendEntity(std::make_unique<platform::drawing::DbLine>(
            platform::drawing::Point3d(1020, 2100, 0), platform::drawing::Point3d(1030, 2100, 40)));
    // The line was added without the view's knowledge, so the view is regenerated before its
    // picture is examined.
    viewer->Regenerate();
    platform::drawing::GsView& view = *viewer->GetGsView();
    // The eye stands to the south at height 20 and looks level to the north with z upwards. A
    // field 60 high around that height has room for the line from 0 to 40.
    ASSERT_TRUE(view.SetView({1025, 1500, 20}, {1025, 2100, 20}, {0, 0, 1}, 60, 60));
    // The columns are taken one metre inside each end, at x = 1021 and 1029. The line is there at
    // heights 4 and 36, which gives the 32 m expected below.
    const platform::drawing::Point3d a =
        platform::drawing::GsView::Transform(view.WorldToDeviceMatrix(), {1021, 2100, 0});
    const platform::drawing::Point3d b =
        platform::drawing::GsView::Transform(view.WorldToDeviceMatrix(), {1029, 2100, 0});
    const int from = static_cast<int>(std::lround(std::min(a.x(), b.x())));
    const int to = static_cast<int>(std::lround(std::max(a.x(), b.x())));
    const double metre = view.PixelsPerUnit();
    // The tolerances below are one metre of the picture, so a metre has to cover more than one
    // pixel for them to absorb rounding.
    ASSERT_GT(metre, 1);
    platform::Ribbon& ribbon = *m_frame->Ribbon();
    // The command states are refreshed before the button is read, since the tick is set there. A
    // missing button, or one that cannot be ticked, counts as not ticked.
    auto ticked = [&](std::uint32_t id) {
        m_frame->UpdateCommandStates();
        const platform::RibbonButton* button = ribbon.FindByCommand(id);
        return button && button->isCheckable() && button->isChecked();
    };

    // The view opens in the 2D wireframe.
    EXPECT_EQ(viewer->GetRenderMode(), 0);
    EXPECT_TRUE(ticked(34705));
    EXPECT_FALSE(ticked(34706));
    auto [flatTop, flatBottom] = DrawnRows(*viewer, from, to);
    ASSERT_GE(flatBottom, flatTop) << "the line is not drawn";
    // The flat line may spread over three rows at most, which leaves room for its thickness.
    EXPECT_LE(flatBottom - flatTop, 2);

    Click(34706);
    EXPECT_TRUE(ticked(34706));
    EXPECT_FALSE(ticked(34705));
    auto [top, bottom] = DrawnRows(*viewer, from, to);
    // From 4 m to 36 m up between those columns, within a metre.
    EXPECT_NEAR(bottom - top, 32 * metre, metre);
    // Rows are counted downwards, so the low end of the climbing line, 4 m up, has a smaller row
    // number than the flat line at height 0.
    EXPECT_NEAR(flatBottom - bottom, 4 * metre, metre);

    Click(34705);
    EXPECT_TRUE(ticked(34705));
    // Going back to the 2D wireframe must give the very same rows as at the start, not merely a
    // flat line somewhere.
    EXPECT_EQ(DrawnRows(*viewer, from, to), std::make_pair(flatTop, flatBottom));

    // Turning the view shows the heights it would hide otherwise.
    QTimer::singleShot(0, m_frame, [viewer] { viewer->OnChar(27, 1, 0); });
    // The timer is queued before the command. Character 27, Escape, thus reaches the view whether
    // events are run inside the command or by processEvents after it.
    m_frame->OnCommand(platform::MakeCommand(7091, platform::kNotifyClicked), nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(viewer->editorObject().IsOrbiting());
    // Escape ends the turning, yet the view stays in the 3D wireframe that the turning brought on.
    EXPECT_EQ(viewer->GetRenderMode(), 1);
    EXPECT_TRUE(ticked(34706));
    app.ExitInstance();
}

TEST_F(DrawingViewCommandsTest, FieldBookCopiesItsRowsAsTextAndCentresTheDrawingOnOne) {
    CKestApp app;
    ASSERT_TRUE(StartDwg(app));
    // The drawing is opened first and remains open behind the field book. The centring command is
    // sent with the book active and has to act on this other view.
    CDwgViewer* viewer = OpenDrawing(app);
    ASSERT_NE(viewer, nullptr);
    auto* book = Open<CCarnetView>(app, CCarnetView::kClassName);
    ASSERT_NE(book, nullptr);

    // The clipboard is shared with the rest of the session, so it is emptied to make sure that the
    // text found later comes from this copy.
    QApplication::clipboard()->clear();
    // Everything is selected before the copy command is sent. The same select command serves the
    // drawing in another test, but here the active field book answers it.
    Click(57642);
    Click(57634);
    const std::string text = QApplication::clipboard()->text().toStdString();
    for (const char* point : {"10", "11", "12"})
        EXPECT_NE(text.find(point), std::string::npos) << point << " is not in\n" << text;

    // The last row becomes the current one, as a click on it makes it.
    book->SelectRow(0, 2);
    const CVisee* row = book->GetRowVisee(book->GetCurrentRecord());
    ASSERT_NE(row, nullptr);
    // The current row is confirmed first, so that a wrong centre cannot be due to a wrong row.
    // Point 12 puts the expected target at (1100, 2060).
    ASSERT_EQ(row->m_strPoint, "12");
    Click(7240);
    platform::drawing::GsView* gs = viewer->GetGsView();
    ASSERT_NE(gs, nullptr);
    EXPECT_NEAR(gs->Target().x(), row->m_dXpt, 0.01);
    EXPECT_NEAR(gs->Target().y(), row->m_dYpt, 0.01);
    app.ExitInstance();
}

TEST_F(DrawingViewCommandsTest, SavingTheBaseMapsWritesTheModifiedOne) {
    CKestApp app;
    ASSERT_TRUE(StartDwg(app));
    ASSERT_NE(OpenDrawing(app), nullptr);
    const fs::path plan = m_dir / "plan.dxf";
    {
        platform::drawing::Database empty;
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete when it is loaded below.
        std::ofstream(plan, std::ios::binary) << platform::drawing::DxfWriter::WriteToString(empty);
    }
    // The base map is known by a number obtained from its path. Load and Find both work with that
    // number.
    const std::uint16_t number = m_doc->m_fondsDePlan.GetId(plan.string(), true);
    ASSERT_TRUE(m_doc->m_fondsDePlan.Load(number));
    CFondDePlan* map = m_doc->m_fondsDePlan.Find(number);
    ASSERT_NE(map, nullptr);
    // Nothing in the map is really changed. The flag is set by hand to make it one that needs
    // saving, and the command must clear it.
    map->m_nState |= CFondDePlan::kModified;
    Click(34762);
    EXPECT_FALSE(map->m_nState & CFondDePlan::kModified);
    // The old file is kept aside as the new one replaces it.
    EXPECT_TRUE(fs::exists(m_dir / "plan.bak"));
    app.ExitInstance();
}

TEST_F(DrawingViewCommandsTest, PurgeSaysHowMuchWent) {
    CKestApp app;
    ASSERT_TRUE(StartDwg(app));
    ASSERT_NE(OpenDrawing(app), nullptr);
    // An empty layer gives the purge something to remove, so that the first message is the one
    // with an amount.
    m_doc->AddLayer("VIDE");
    ASSERT_NE(m_doc->FindLayerByName("VIDE"), nullptr);
    m_messages.clear();
    Click(7201);
    EXPECT_EQ(m_doc->FindLayerByName("VIDE"), nullptr);
    ASSERT_FALSE(m_messages.empty());
    const std::string said = m_messages.back();
    // The text up to the first % is the part that does not vary. Searching for it with rfind at
    // position 0 tests that the message begins with it, whatever amount follows.
    const std::string lead = GetString(59890).substr(0, GetString(59890).find('%'));
    EXPECT_EQ(said.rfind(lead, 0), 0u) << said;
    EXPECT_NE(said.find("calque"), std::string::npos) << said;

    m_messages.clear();
    // The first purge has removed what it could, so the second finds nothing and must give the
    // other message.
    Click(7201);
    ASSERT_FALSE(m_messages.empty());
    EXPECT_EQ(m_messages.back(), GetString(59891));
    app.ExitInstance();
}

TEST_F(DrawingViewCommandsTest, FloorPlanSetsComputeAndDrawOrSayThereIsNothing) {
    CKestApp app;
    ASSERT_TRUE(StartDwg(app));
    ASSERT_NE(OpenDrawing(app), nullptr);
    CReseau* set = m_doc->GetCurReseau();
    ASSERT_NE(set, nullptr) << "a new site has its set";
    ASSERT_TRUE(set->m_lstContraintes.empty());
    // Nothing to work on: each says so.
    for (auto [command, text] : {std::pair{6279u, 59892}, {6280u, 59893}, {32897u, 59894}}) {
        // The list is emptied on each turn, and the comparison then requires exactly one message,
        // the one paired with the command.
        m_messages.clear();
        Click(command);
        EXPECT_EQ(m_messages, std::vector<std::string>{GetString(text)}) << command;
    }

    // A wall of 10 m drawn 5 m long: computing the set lengthens it.
    double a[2] = {0, 0}, b[2] = {3, 4};
    // The corners are at (0, 0) and (3, 4), which are 5 apart, half the length the constraint will
    // ask for.
    XSommetReseau* from = set->GetOrCreateSommet(a, false, true);
    XSommetReseau* to = set->GetOrCreateSommet(b, false, true);
    std::vector<XSommetReseau*> ends{from, to};
    auto* wall = new XContrainte(XContrainte::kDistance, &ends, set);
    wall->m_dValeur = 10;
    // The wall is handed to the set as a raw pointer, and the test does not delete it.
    set->AddContrainte(wall);
    for (std::uint32_t command : {6279u, 6280u}) {
        // The previous result is undone, otherwise the second command would find the wall already
        // 10 long and could pass without computing anything.
        set->UndoCompute();
        m_messages.clear();
        Click(command);
        EXPECT_TRUE(m_messages.empty()) << command;
        EXPECT_TRUE(set->m_bSolved) << command;
        // Only the distance is checked, since the constraint leaves open which corner moves and in
        // what direction.
        EXPECT_NEAR(std::hypot(to->m_x - from->m_x, to->m_y - from->m_y), 10, 1e-9) << command;
    }
    app.ExitInstance();
}

TEST_F(DrawingViewCommandsTest, TheContourSwitchHidesTheContoursFromThatViewOnly) {
    CKestApp app;
    ASSERT_TRUE(StartDwg(app));
    CDwgViewer* viewer = OpenDrawing(app);
    ASSERT_NE(viewer, nullptr);
    auto made = std::make_unique<CContour>();
    made->m_strName = "P1";
    for (auto [x, y] : {std::pair{1000.0, 2000.0}, {1100.0, 2000.0}, {1100.0, 2060.0}})
        made->AddVertex(std::make_unique<XVertex>(x, y, 0.0));
    // The triangle is closed and its extents are updated before it is handed to the document, so
    // it is complete when it enters the drawing.
    made->SetClosed(true);
    made->UpdateExtents();
    // The plain pointer is taken before the move, which leaves the owning one empty.
    CContour* contour = made.get();
    m_doc->AddContour(std::move(made));
    const platform::drawing::Handle drawn = contour->GetDbObjectId().GetHandle();
    ASSERT_NE(drawn, 0u) << "the contour is in the drawing";
    platform::drawing::GsDevice* device = viewer->GetDevice();
    ASSERT_NE(device, nullptr);
    QWidget* window = nullptr;
    for (QMdiSubWindow* child : m_frame->MdiArea()->subWindowList())
        if (auto* w = dynamic_cast<XCadViewWidget*>(child->widget()); w && w->View() == viewer) window = w;
    ASSERT_NE(window, nullptr);

    // The window is painted before each look at the hidden state, so that the check sees the
    // display as the last command left it.
    window->grab();
    EXPECT_FALSE(device->IsItemHidden(drawn));
    Click(7151);
    EXPECT_EQ(viewer->m_bContours, 0);
    window->grab();
    EXPECT_TRUE(device->IsItemHidden(drawn));
    EXPECT_EQ(m_doc->GetContours().size(), 1u) << "the site keeps it";
    // The same command is a switch: the second click shows the contour again.
    Click(7151);
    window->grab();
    EXPECT_FALSE(device->IsItemHidden(drawn));
    app.ExitInstance();
}

TEST_F(DrawingViewCommandsTest, QuantitiesOpenTheCriterionDialogOverTheDrawing) {
    CKestApp app;
    ASSERT_TRUE(StartDwg(app));
    ASSERT_NE(OpenDrawing(app), nullptr);
    ResumeModalLoops();
    bool seen = false;
    // The dialog's answer is set up before the click, because the click does not return until the
    // dialog closes. Cancelling is enough, since the test asks only that the dialog opens.
    AnswerModal<CMetresCritereDialog>(
        [](CMetresCritereDialog& d) {
            d.OnCommand(platform::MakeCommand(platform::kIdCancel, platform::kNotifyClicked), nullptr);
        },
        &seen);
    Click(6379);
    EXPECT_TRUE(seen);
    app.ExitInstance();
}

} // namespace
