// The DGN drawing window: its model and view at opening, its device and
// colours, the guarded paint, the zoom steps and zoom to the extents with
// its blocks, and a drawing written by GDAL's DGN driver shown on screen.
#include "cad/dgnview/CDgnViewer.h"
#include "cad/ui/XDgnViewWidget.h"
#include "document/CKestDoc.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XLine.h"
#include "platform/drawing/DgViewGroup.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/platform/DgnTestSupport.h"
#include "tests/platform/DrawingTestSupport.h"
#include "view/CDrawTool.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>

using namespace platform::drawing;

namespace {

// Each test starts with a current document that holds an empty drawing. Open builds the viewer and
// its widget and swaps the close, beep and command line hooks for counters, so a test runs a
// command and then reads closed, beeps and lines.
struct DgnWindow : ::testing::Test {
    DgnWindow() {
        doc.OnNewDocument();
        doc.m_pDgnDatabase = std::make_shared<DgnDatabase>();
        XEntityDocument::SetCurrent(&doc);
    }
    // The document is a member and dies after this body, so the current pointer is cleared while
    // it is still valid.
    ~DgnWindow() override { XEntityDocument::SetCurrent(nullptr); }
    // Makes the window (400 by 300) and runs its initial update.
    CDgnViewer& Open(XDgnDisplaySettings settings = {}) {
        auto v = std::make_unique<CDgnViewer>(&doc, settings);
        // The widget takes over the viewer, so the plain pointer is read before the move. A second
        // Open replaces the widget, and references from the earlier call must not be used after
        // it.
        viewer = v.get();
        widget = std::make_unique<XDgnViewWidget>(std::move(v));
        widget->resize(400, 300);
        // The hooks are set before the initial update, because a failed opening asks for the close
        // from inside it.
        viewer->m_closeFrame = [this] { ++closed; };
        viewer->m_beep = [this] { ++beeps; };
        viewer->m_commandLine = [this](const std::string& text) { lines.push_back(text); };
        opened = viewer->OnInitialUpdate();
        // Runs after a failed opening too, so OnSize has to cope with a viewer that has no device.
        viewer->OnSize(400, 300);
        return *viewer;
    }
    QImage Paint() {
        QImage image(400, 300, QImage::Format_RGB32);
        QPainter p(&image);
        viewer->OnPaint(p);
        return image;
    }
    // Adds a line to the default model of the document's present drawing. A test that swaps the
    // drawing must do so before calling this.
    DgElementId Line(const Point3d& a, const Point3d& b) {
        return kst::test::AddDg(*doc.m_pDgnDatabase, doc.m_pDgnDatabase->DefaultModelId(), 1,
                                [&] { return kst::test::MakeLine(a, b); });
    }
    // Declared before the widget and so destroyed after it: the viewer was built on this
    // document's address.
    CKestDoc doc;
    // Not owned; null until the first Open.
    CDgnViewer* viewer = nullptr;
    std::unique_ptr<XDgnViewWidget> widget;
    bool opened = false;
    int closed = 0;
    int beeps = 0;
    std::vector<std::string> lines;
};

TEST_F(DgnWindow, OpensOnTheDefaultModelAndTheFirstVisibleView) {
    DgnDatabase& db = *doc.m_pDgnDatabase;
    // A null active model forces the opening to choose one itself, which the later comparison with
    // the default model relies on.
    db.SetActiveModelId(DgElementId());
    Open();
    ASSERT_TRUE(opened);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(db.ActiveModelId(), db.DefaultModelId());
    EXPECT_EQ(doc.m_idDgnModel, db.DefaultModelId());
    const auto views = db.Open<DgViewGroup>(db.RecommendedViewGroupId())->Views();
    EXPECT_EQ(doc.m_idDgnView, views.front());
    EXPECT_EQ(doc.GetDgnViewer(), viewer);
    ASSERT_TRUE(viewer->GetDevice());
}

TEST_F(DgnWindow, GivesUpWithoutDrawingViewOrDevice) {
    struct Case {
        const char* what;
        // Runs before the window is made. It receives both the document and the settings, since a
        // case may spoil either one.
        std::function<void(CKestDoc&, XDgnDisplaySettings&)> setUp;
    } cases[] = {
        {"no codification",
         [](CKestDoc& d, XDgnDisplaySettings&) {
             // With the drawing gone and the loader replaced by one that fails, the opening has no
             // drawing to show.
             d.m_pDgnDatabase.reset();
             d.m_loadCodification = [] { return false; };
         }},
        {"no device", [](CKestDoc&, XDgnDisplaySettings& s) { s.gsModule.clear(); }},
        {"no visible view",
         [](CKestDoc& d, XDgnDisplaySettings&) {
             DgnDatabase& db = *d.m_pDgnDatabase;
             for (const DgElementId& v : db.Open<DgViewGroup>(db.RecommendedViewGroupId())->Views())
                 db.Open<DgView>(v, DgOpenMode::ForWrite)->SetVisible(false);
         }},
    };
    for (const Case& c : cases) {
        // A fresh drawing for each case: the first drops it and the last hides its views. The
        // failing loader of the first case stays on the document, so the later ones need a drawing
        // of their own.
        doc.m_pDgnDatabase = std::make_shared<DgnDatabase>();
        XDgnDisplaySettings settings;
        c.setUp(doc, settings);
        // The counter belongs to the fixture and would add up over the cases, while exactly one
        // close is expected from each.
        closed = 0;
        Open(settings);
        EXPECT_FALSE(opened) << c.what;
        EXPECT_EQ(closed, 1) << c.what;
        // The site is still there.
        EXPECT_EQ(XEntityDocument::GetCurrent(), &doc);
    }
}

TEST_F(DgnWindow, CapsAndJoinsFollowTheModuleName) {
    XDgnDisplaySettings settings;
    settings.gsModule = "WinGDI.txv";
    EXPECT_TRUE(Open(settings).GetDevice()->RoundCapsAndJoins());
    settings.gsModule = "WinOpenGL.txv";
    EXPECT_FALSE(Open(settings).GetDevice()->RoundCapsAndJoins());
}

TEST_F(DgnWindow, BlackAndWhiteAndTheBackgroundComplement) {
    DgnDatabase& db = *doc.m_pDgnDatabase;
    db.SetColorAt(3, 0xFFFFFF); // the white background's colour
    db.SetColorAt(4, 0x123456);
    XDgnDisplaySettings settings;
    settings.blackAndWhite = true;
    Open(settings);
    const auto& bw = viewer->DisplayPalette();
    // Stops at 254 because entry 255 holds the background, checked separately below.
    for (int i = 0; i < 255; ++i)
        ASSERT_EQ(bw[static_cast<std::size_t>(i)], 0u) << i; // black on white
    EXPECT_EQ(bw[255], 0xFFFFFFu);

    settings.blackAndWhite = false;
    Open(settings);
    const auto& colour = viewer->DisplayPalette();
    // Entry 3 has the background's own white and would vanish on it, so it is shown as the
    // complement: 0xFFFFFF becomes 0x000000. Entry 4 differs from the background and passes
    // unchanged.
    EXPECT_EQ(colour[3], 0x000000u);
    EXPECT_EQ(colour[4], 0x123456u);
    EXPECT_EQ(colour[255], 0xFFFFFFu);
    // The drawing keeps its own colours.
    EXPECT_EQ(db.ColorAt(3), 0xFFFFFFu);
    EXPECT_EQ(db.ModelBackground(db.DefaultModelId()), 0xFFFFFFu);

    // The background choice must reach both the last palette entry and the device, or the cleared
    // area and the palette would disagree.
    settings.blackBackground = true;
    Open(settings);
    EXPECT_EQ(viewer->DisplayPalette()[255], 0u);
    EXPECT_EQ(viewer->GetDevice()->BackgroundColor(), 0u);
}

// An overlay that paints the window again while the window paints.
struct Reentry : GsDrawable {
    void Draw(ViewportDrawer&) const override {
        // The depth limit lets three nested paints through and then stops, so a broken guard in
        // OnPaint fails the test instead of recursing without end.
        if (!viewer || depth++ > 2) return;
        QImage image(10, 10, QImage::Format_RGB32);
        QPainter p(&image);
        viewer->OnPaint(p);
    }
    CDgnViewer* viewer = nullptr;
    // Mutable because Draw is const yet has to count its calls.
    mutable int depth = 0;
};

TEST_F(DgnWindow, APaintDuringAPaintDoesNotUpdateTheDeviceAgain) {
    Open();
    Reentry reentry;
    reentry.viewer = viewer;
    viewer->GetDevice()->AddOverlay(&reentry);
    // Opening may already have updated the device, so the test compares with this count and not
    // with zero.
    const int before = viewer->GetDevice()->Stats().updates;
    Paint();
    EXPECT_EQ(viewer->GetDevice()->Stats().updates, before + 1);
    EXPECT_EQ(viewer->m_nPaintsSkipped, 1);
    // The overlay is a local that dies before the fixture's widget, so the device must let go of
    // its address here.
    viewer->GetDevice()->EraseOverlay(&reentry);
}

TEST_F(DgnWindow, ZoomByTwoThenByAHalfRestoresTheField) {
    Open();
    GsView& view = *viewer->GetGsView();
    const double w = view.FieldWidth(), h = view.FieldHeight();
    viewer->OnCommand(34161);
    // The step is 1.11 to the power 6.66, about 2.004 and not exactly 2: a field 100 wide becomes
    // about 49.9. The opposite command multiplies by the same factor, which is why the width comes
    // back within rounding.
    EXPECT_NEAR(view.FieldWidth(), w / std::pow(1.11, 6.66), 1e-9 * w);
    viewer->OnCommand(34162);
    EXPECT_NEAR(view.FieldWidth(), w, 1e-9 * w);
    EXPECT_NEAR(view.FieldHeight(), h, 1e-9 * h);
}

TEST_F(DgnWindow, ZoomExtentsCyclesThroughTheBlocksOfAnUnrotatedView) {
    // Three groups of lines far apart, in the document and in the drawing.
    const double xs[] = {0, 1000, 2000};
    for (double x : xs) {
        doc.AddEntity(std::make_unique<XLine>(XEntityExtents{x, 0, x + 50, 40, 0, 0}, 0));
        Line({x, 0, 0}, {x + 50, 40, 0});
    }
    // The counter is static and outlives each viewer, so it is reset to make the first command
    // show the whole drawing whatever ran before.
    CDgnViewer::s_nBlockCounter = 0;
    Open();
    GsView& view = *viewer->GetGsView();
    std::vector<double> centres, widths;
    // Five commands make one full cycle and its restart: the whole, three blocks, the whole again.
    for (int i = 0; i < 5; ++i) {
        viewer->OnCommand(6050);
        centres.push_back(view.Target().x());
        widths.push_back(view.FieldWidth());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Zoom étendu", "Zoom bloc 1", "Zoom bloc 2", "Zoom bloc 3",
                                               "Zoom étendu"}));
    // The whole runs from 0 to 2050, so its centre is 1025 and its width with the margin 2255. The
    // first block runs from 0 to 50: centre 25, width 55.
    EXPECT_NEAR(centres[0], 1025, 1e-6);
    EXPECT_NEAR(widths[0], 2050 * 1.1, 1e-6);
    EXPECT_NEAR(centres[1], 25, 1e-6);
    EXPECT_NEAR(widths[1], 55, 1e-6);
    EXPECT_NEAR(centres[3], 2025, 1e-6);
    EXPECT_NEAR(centres[4], 1025, 1e-6);

    // Turned, the view always shows the whole drawing.
    lines.clear();
    // Once the view is turned, the command neither steps through blocks nor writes to the command
    // line, however often it runs.
    viewer->SetViewRotation(0.3);
    for (int i = 0; i < 3; ++i)
        viewer->OnCommand(6050);
    EXPECT_TRUE(lines.empty());
    const Point3d c = view.Target();
    EXPECT_NEAR(c.x(), 1025, 1e-6);
    EXPECT_NEAR(c.y(), 20, 1e-6);
}

TEST_F(DgnWindow, ExtentsBeyondTheLimitFallBackToTheDocumentsAndAnEmptyDrawingBeeps) {
    Open();
    viewer->OnCommand(6050);
    EXPECT_EQ(beeps, 1);
    // This line alone would put the centre at x = -1e10. The document's entity gives (100 + 300) /
    // 2 = 200 and (200 + 400) / 2 = 300, so the target tells which extents were used.
    Line({-2e10, 0, 0}, {0, 10, 0});
    doc.AddEntity(std::make_unique<XLine>(XEntityExtents{100, 200, 300, 400, 0, 0}, 0));
    CDgnViewer::s_nBlockCounter = 0;
    viewer->OnCommand(6050);
    // Still the one beep from the empty drawing: falling back to the document counts as a
    // successful zoom.
    EXPECT_EQ(beeps, 1);
    EXPECT_NEAR(viewer->GetGsView()->Target().x(), 200, 1e-6);
    EXPECT_NEAR(viewer->GetGsView()->Target().y(), 300, 1e-6);
}

// A V7 drawing written by GDAL's DGN driver from a CSV of our own, shown in
// the window; zoom to the extents shows the extent ogrinfo reads.
TEST(DgnWindowPeer, AGdalDrawingIsShownAtItsOgrinfoExtent) {
    if (!std::filesystem::exists("/usr/bin/ogr2ogr") || !kst::test::HasOgrinfo())
        GTEST_SKIP() << "ogr2ogr/ogrinfo (gdal-bin) missing";
    kst::test::TempDir dir;
    const std::filesystem::path csv = dir.Path() / "lines.csv", dgn = dir.Path() / "site-fdp.dgn";
    {
        // The inner scope closes the stream, so the whole CSV is on disk before ogr2ogr reads it.
        std::ofstream out(csv);
        out << "WKT,id\n"
            << "\"LINESTRING (652000 6862000,652100 6862050,652180 6862010)\",1\n"
            << "\"LINESTRING (652020 6861980,652020 6862060)\",2\n"
            << "\"POLYGON ((652120 6861990,652160 6861990,652160 6862030,652120 6862030,652120 "
               "6861990))\",3\n";
    }
    const auto written =
        kst::test::RunCommand("/usr/bin/ogr2ogr -f DGN " + dgn.string() + " " + csv.string());
    ASSERT_EQ(written.status, 0) << written.output;
    const auto info = kst::test::RunCommand("/usr/bin/ogrinfo -al -so " + dgn.string());
    std::smatch m;
    // Captures the lower x and y, then the upper x and y. The match points into info.output, which
    // must stay alive until the four numbers are converted.
    const std::regex extent(R"(Extent: \(([-\d.]+), ([-\d.]+)\) - \(([-\d.]+), ([-\d.]+)\))");
    ASSERT_TRUE(std::regex_search(info.output, m, extent)) << info.output;
    const double x0 = std::stod(m[1]), y0 = std::stod(m[2]), x1 = std::stod(m[3]), y1 = std::stod(m[4]);

    CKestDoc site;
    XEntityDocument::SetCurrent(&site);
    site.m_pDgnDatabase = DgnReader::Read(dgn);
    auto owned = std::make_unique<CDgnViewer>(&site);
    CDgnViewer* v = owned.get();
    XDgnViewWidget w(std::move(owned));
    w.resize(640, 400);
    ASSERT_TRUE(v->OnInitialUpdate());
    v->OnSize(640, 400);
    CDgnViewer::s_nBlockCounter = 0;
    v->OnCommand(6050);
    const GsView& view = *v->GetGsView();
    EXPECT_NEAR(view.Target().x(), (x0 + x1) / 2, 1e-3);
    EXPECT_NEAR(view.Target().y(), (y0 + y1) / 2, 1e-3);
    // The shapes span 652000 to 652180 and 6861980 to 6862060, so the field is about 198 by 88.
    // Each side gets its own 1.1 margin; the field is not stretched to the window's 640 by 400.
    EXPECT_NEAR(view.FieldWidth(), (x1 - x0) * 1.1, 1e-3);
    EXPECT_NEAR(view.FieldHeight(), (y1 - y0) * 1.1, 1e-3);

    QImage image(640, 400, QImage::Format_RGB32);
    {
        // The painter's scope ends before the pixels are read or the image is saved.
        QPainter p(&image);
        v->OnPaint(p);
    }
    // Counts pixels that differ from the white background, masking off the top byte, which carries
    // no colour in this format.
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(drawn, 300);
    image.save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/dgn-gdal-drawing.png"));

    // The cursor near the line string's corner: the end marker, in magenta.
    const Point3d corner = GsView::Transform(view.WorldToDeviceMatrix(), Point3d(652100, 6862050, 0));
    Point3d snapped;
    // The cursor is placed 3 and 2 pixels off the corner, so getting the exact coordinates back
    // proves a snap and not a mere conversion of the cursor position.
    v->editorObject().SetSnapModes(true, 1u << 1);
    EXPECT_TRUE(
        v->SnapMouse({static_cast<int>(corner.x()) + 3, static_cast<int>(corner.y()) + 2}, snapped, false));
    EXPECT_NEAR(snapped.x(), 652100, 1e-6);
    EXPECT_NEAR(snapped.y(), 6862050, 1e-6);
    {
        QPainter p(&image);
        v->OnPaint(p);
    }
    int magenta = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            magenta += (image.pixel(x, y) & 0xFFFFFF) == 0xFF00FF;
    EXPECT_GT(magenta, 20);
    image.save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/dgn-snap-marker.png"));
    XEntityDocument::SetCurrent(nullptr);
}

// A site whose companion drawing is damaged: the message of the opening,
// then the window opens on the new site's empty drawing.
TEST(DgnWindowSite, ADamagedCompanionOpensAnEmptyDrawing) {
    // These settings are shared by the whole process, so they are copied here and put back at the
    // end for the tests that follow.
    const XDisplaySettings saved = XDisplaySettings::Current();
    XDisplaySettings::Current().dwgBackEnd = false;
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    app.dwgMode = false;
    const auto site = dir / "Rue.kst";
    {
        // The document that writes the site is gone before another one opens the file.
        CKestDoc doc;
        doc.OnNewDocument();
        doc.SetPathName(site.string());
        ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    }
    DgnDatabase drawing;
    kst::test::AddDg(drawing, drawing.DefaultModelId(), 1, [] {
        return kst::test::MakeLine({0, 0, 0}, {10, 5, 0});
    });
    std::string bytes = DgnWriter::WriteToString(drawing);
    bytes.resize(bytes.size() - 10); // cut inside the line
    // The companion is found by name: the site's stem plus "-fdp.dgn" in the same folder. The
    // temporary stream closes at the end of this statement, before the site is opened.
    std::ofstream(dir / "Rue-fdp.dgn", std::ios::binary) << bytes;

    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    ASSERT_TRUE(doc.OpenSiteFile(site.string()));
    // Drops whatever opening the site reported, so the single message counted below comes from
    // loading the drawing.
    app.messages.clear();
    EXPECT_FALSE(doc.LoadDrawingAtOpening());
    ASSERT_EQ(app.messages.size(), 1u);
    // Loading returns false and still leaves a drawing behind, which is what lets the window open.
    ASSERT_TRUE(doc.GetDgnDatabase());
    auto owned = std::make_unique<CDgnViewer>(&doc);
    CDgnViewer* v = owned.get();
    XDgnViewWidget w(std::move(owned));
    w.resize(400, 300);
    int closed = 0, beeps = 0;
    v->m_closeFrame = [&] { ++closed; };
    v->m_beep = [&] { ++beeps; };
    EXPECT_TRUE(v->OnInitialUpdate());
    EXPECT_EQ(closed, 0);
    // Nothing of the cut line may survive as a partly read element.
    EXPECT_TRUE(doc.GetDgnDatabase()->ModelElements(doc.m_idDgnModel).empty());
    // Zooming on the empty drawing only beeps; the message count below must not grow.
    v->OnCommand(6050);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(app.messages.size(), 1u);
    XEntityDocument::SetCurrent(nullptr);
    XDisplaySettings::Current() = saved;
}

} // namespace
