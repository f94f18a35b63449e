// The DWG view's sheets and plots: a paper layout written by a peer, the
// placement of a plot on a page, its tiles, the printer preparation and a
// plot printed to a PDF file; and the floating buttons with the zoom pad,
// as the surveyor sees them.
#include "cad/dwgview/CDwgViewer.h"
#include "cad/dwgview/XPlotLayout.h"
#include "cad/ui/XDwgViewWidget.h"
#include "document/CKestDoc.h"
#include "entities/XEntityDocument.h"
#include "entities/XLine.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/Layout.h"
#include "platform/drawing/NamedViews.h"
#include "platform/print/PrintDevice.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/platform/DrawingTestSupport.h"
#include "tests/ui/UiTestApp.h"
#include "ui/GModalDialog.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/VexaButton.h"
#include "view/CDrawTool.h"
#include "view/XPropertiesPane.h"
#include "view/ui/CDialogZoom.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>

namespace {

using platform::drawing::Database;
using platform::drawing::Layout;
using platform::drawing::PlotSettings;
using platform::print::PageMetrics;

// The offset is taken off on both sides, in pixels: Page(254, 2970, 2100, 50) leaves a printable
// part of 2870 x 2000.
PageMetrics Page(int dpi, int sheetW, int sheetH, int off) {
    PageMetrics m;
    m.dpiX = m.dpiY = dpi;
    m.sheetWidth = sheetW;
    m.sheetHeight = sheetH;
    m.offsetX = m.offsetY = off;
    m.printableWidth = sheetW - 2 * off;
    m.printableHeight = sheetH - 2 * off;
    return m;
}

TEST(PlotLayout, PaperAskedOfThePrinter) {
    PlotSettings plot;
    plot.paperWidth = 297;
    plot.paperHeight = 210;
    XPlotPaperRequest r = PlotPaperRequest(plot);
    // Landscape follows from the sheet's sides and its rotation together, while length and width
    // are given in tenths of a millimetre and do not change when the plot is turned: 297 mm is
    // 2970 before and after.
    EXPECT_TRUE(r.landscape);
    EXPECT_EQ(r.length, 2970);
    EXPECT_EQ(r.width, 2100);
    plot.rotation = 1; // turned by 90 degrees: portrait
    r = PlotPaperRequest(plot);
    EXPECT_FALSE(r.landscape);
    EXPECT_EQ(r.length, 2970);
    EXPECT_EQ(r.width, 2100);
    // A printer that turns landscape pages by 270 degrees swaps 90 and 270.
    EXPECT_EQ(PlotQuarterTurns(plot, false, 270), 3);
    // The swap needs both a 270 degree printer and the flag left false. With the flag true, or
    // with a printer that turns by 90, rotation 1 stays one quarter turn.
    EXPECT_EQ(PlotQuarterTurns(plot, true, 270), 1);
    EXPECT_EQ(PlotQuarterTurns(plot, false, 90), 1);
    plot.rotation = 2;
    // A half turn is its own opposite (4 - 2 = 2), so the swap leaves it alone.
    EXPECT_EQ(PlotQuarterTurns(plot, false, 270), 2);
}

TEST(PlotLayout, TilesOfALargePlotOverlapByEightPixels) {
    // The 2500 pixels of width are cut into 1000, 1000 and 500 and the 1800 of height into 1000
    // and 800, which makes three columns of two tiles.
    const std::vector<XPlotTile> tiles = PlanPlotTiles(QRect(10, 20, 2500, 1800), 1000, 1000);
    ASSERT_EQ(tiles.size(), 6u);
    // Column by column.
    EXPECT_EQ(tiles[0].placed, QRect(10, 20, 1000, 1000));
    EXPECT_EQ(tiles[1].placed, QRect(10, 1020, 1000, 800));
    // Each column holds two tiles, so index 2 starts the second column and index 5 is the bottom
    // of the third, with the remainders 500 and 800.
    EXPECT_EQ(tiles[2].placed, QRect(1010, 20, 1000, 1000));
    EXPECT_EQ(tiles[5].placed, QRect(2010, 1020, 500, 800));
    // The rendered rectangle is counted from the plot's own corner, without the (10, 20) of its
    // place on the page. It begins 8 pixels early and ends 8 late, hence 1000 + 2 * 8 = 1016.
    EXPECT_EQ(tiles[0].rendered, QRect(-8, -8, 1016, 1016));
    // Tile 3 is the second row of the second column: its own part starts at (1000, 1000), less the
    // overlap of 8.
    EXPECT_EQ(tiles[3].rendered, QRect(992, 992, 1016, 1016));
    const std::vector<XPlotTile> one = PlanPlotTiles(QRect(0, 0, 900, 900), 1000, 1000);
    ASSERT_EQ(one.size(), 1u);
    // A single tile has no neighbour and gets no overlap. It is rendered at the full tile size,
    // and only the placed part is cut down to the 900 pixels of the plot.
    EXPECT_EQ(one[0].rendered, QRect(0, 0, 1000, 1000));
    EXPECT_EQ(one[0].placed, QRect(0, 0, 900, 900));
    // Only the direction cut in several tiles overlaps.
    const std::vector<XPlotTile> row = PlanPlotTiles(QRect(0, 0, 1500, 400), 1000, 1000);
    ASSERT_EQ(row.size(), 2u);
    // Across, the second tile starts at 1000 - 8 = 992 and is 1016 wide. Downwards there is one
    // tile, so it starts at 0 and keeps the full 1000 although the plot is 400 high.
    EXPECT_EQ(row[1].rendered, QRect(992, 0, 1016, 1000));
    EXPECT_TRUE(PlanPlotTiles(QRect(), 1000, 1000).empty());
    // A plot far wider than its page renders only the tiles on the page.
    const std::vector<XPlotTile> onPage =
        PlanPlotTiles(QRect(-500000, 0, 1000000, 1800), 1000, 1000, QRect(0, 0, 1500, 1200));
    // The plot starts 500 whole tiles left of the page, so a tile edge falls on x = 0. A page of
    // 1500 x 1200 is then touched by the columns at 0 and 1000 and by the rows at 0 and 1000.
    ASSERT_EQ(onPage.size(), 4u);
    EXPECT_EQ(onPage[0].placed, QRect(0, 0, 1000, 1000));
    // The page selects tiles but does not trim them: this one reaches x = 2000 on a page 1500
    // wide, and its height of 800 comes from the end of the plot at 1800.
    EXPECT_EQ(onPage[3].placed, QRect(1000, 1000, 1000, 800));
}

TEST(PlotLayout, APlotIsPlacedByItsScaleMarginsAndCentring) {
    // A4 landscape at 254 dpi (10 pixels a millimetre), 5 mm unprintable.
    const PageMetrics page = Page(254, 2970, 2100, 50);
    PlotSettings plot;
    plot.paperWidth = 297;
    plot.paperHeight = 210;
    for (double& m : plot.margins)
        m = 10;
    // Fitted and centred: 100 x 50 units in 2770 x 1900 pixels.
    plot.flags = PlotSettings::kUseStandardScale | PlotSettings::kPlotCentered;
    plot.standardScale = 0;
    plot.plotType = PlotSettings::kExtents;
    XPlotPlacement p = PlacePlot(plot, page, 100, 50, false);
    // Pixels are counted from the corner of the printable part. A margin of 10 mm is 100 pixels
    // from the paper's edge, so 100 - 50 = 50 here, and 2970 - 2 * 100 = 2770 remain across.
    EXPECT_EQ(p.printable, QRect(50, 50, 2770, 1900));
    // The smaller ratio decides: 2770 / 100 = 27.7 against 1900 / 50 = 38.
    EXPECT_NEAR(p.pixelsPerUnit, 27.7, 1e-9);
    // The height is 50 * 27.7 = 1385. Centring leaves (1900 - 1385) / 2 = 257.5 above it, and 50 +
    // 257.5 is cut to 307.
    EXPECT_EQ(p.drawing, QRect(50, 307, 2770, 1385));
    EXPECT_EQ(p.clipped, p.drawing);
    // Turned by 90 degrees the box stands up.
    plot.rotation = 1;
    p = PlacePlot(plot, page, 100, 50, false);
    EXPECT_EQ(p.quarterTurns, 1);
    // The turned box is 50 wide and 100 high, so the height now limits the scale: 1900 / 100 = 19
    // against 2770 / 50 = 55.4.
    EXPECT_NEAR(p.pixelsPerUnit, 19.0, 1e-9);
    EXPECT_EQ(p.drawing.size(), QSize(950, 1900));
    // At 1:100 in millimetres, from the plot origin (the printable part's
    // lower-left corner), cut by the margins.
    plot.rotation = 0;
    plot.flags = 0;
    plot.numerator = 1;
    plot.denominator = 100;
    plot.originX = 5;
    plot.originY = 2;
    p = PlacePlot(plot, page, 50000, 1000, false);
    EXPECT_NEAR(p.pixelsPerUnit, 0.1, 1e-12);
    // The origin of 5 mm moves the plot 50 pixels right of the margin, to 100. The y axis of the
    // page runs down, so the bottom is 50 + 1900 - 20 = 1930 and the top 1930 - 100 = 1830.
    EXPECT_EQ(p.drawing, QRect(100, 1830, 5000, 100));
    // The area inside the margins ends at 50 + 2770 = 2820, which leaves 2820 - 100 = 2720 of the
    // 5000 pixels.
    EXPECT_EQ(p.clipped, QRect(100, 1830, 2720, 100));
    // A layout plot is the paper at its size from the paper's corner.
    plot.plotType = PlotSettings::kLayout;
    plot.originX = plot.originY = 0;
    p = PlacePlot(plot, page, 297, 210, false);
    // The 1:100 still set above has no effect on a layout plot: 297 mm at 10 pixels each is 2970.
    // The paper's corner lies 50 pixels outside the printable part, hence the negative position.
    EXPECT_EQ(p.drawing, QRect(-50, -50, 2970, 2100));
    EXPECT_EQ(p.clipped, p.printable);
    // Nothing to plot, or no page.
    EXPECT_TRUE(PlacePlot(plot, page, 0, 10, false).drawing.isEmpty());
    EXPECT_TRUE(PlacePlot(plot, PageMetrics{}, 10, 10, false).printable.isEmpty());
}

// A site whose drawing is a DXF file with a sheet: model lines and a
// viewport onto them, written by ezdxf.
// Button pictures come from a cache of their own.
void EnsurePictures() {
    // Being static, the folder lasts until the process ends, so it outlives both fixtures that
    // share the pictures. The check below keeps the second fixture from setting the cache folder
    // again.
    static kst::test::TempDir cache;
    if (!BitmapRegistry::getInstance()) BitmapRegistry::setCacheFolder((cache.Path() / "bitmaps").string());
}

// Fixture for the sheet tests. Each test gets its own folder, writes the DXF file there, reads it
// into the site's database and makes that site the current document.
struct Sheet : ::testing::Test {
    static void SetUpTestSuite() {
        kst::test::EnsureApplication();
        EnsurePictures();
    }
    // A skip or a failed assertion leaves this method early and the test body does not run, but
    // TearDown still does, so it must cope with a site that was never filled.
    void SetUp() override {
        SetAppServices(&app);
        if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
        // The tests below rely on these numbers: the viewport is 200 x 150 mm around (120, 105)
        // and shows 45 units of height around (1050, 2015), and the six model lines take the
        // colours 1 to 6.
        const auto r = kst::test::RunPython(dir.Path(), R"(
import sys, ezdxf
doc = ezdxf.new('R2000')
msp = doc.modelspace()
for i in range(6):
    msp.add_line((1000 + 10 * i, 2000), (1040 + 10 * i, 2030), dxfattribs={'color': 1 + i % 6})
msp.add_circle((1050, 2015), 12, dxfattribs={'color': 4})
layout = doc.layouts.get('Layout1')
layout.page_setup(size=(297, 210), margins=(10, 10, 10, 10), units='mm', device='Imprimante du bureau')
layout.add_viewport(center=(120, 105), size=(200, 150), view_center_point=(1050, 2015), view_height=45)
layout.add_line((230, 30), (280, 30), dxfattribs={'color': 3})
layout.add_text('PLAN DE MASSE', dxfattribs={'height': 6, 'insert': (225, 40)})
doc.saveas(sys.argv[1])
)",
                                            "'" + (dir.Path() / "sheet.dxf").string() + "'");
        // The script's output is shown on failure, since a Python error would otherwise appear
        // only as a status.
        ASSERT_EQ(r.status, 0) << r.output;
        site.OnNewDocument();
        site.m_pDwgDatabase =
            std::shared_ptr<Database>(platform::drawing::DxfReader::Read(dir.Path() / "sheet.dxf"));
        XEntityDocument::SetCurrent(&site);
    }
    // These are process-wide settings that point into the fixture or hold a test's own functions.
    // Left in place, they would reach the next test after this object is gone.
    void TearDown() override {
        XEntityDocument::SetCurrent(nullptr);
        SetAppServices(nullptr);
        platform::print::SetPrintSystem({});
    }
    // Goes from the paper space record to its layout and returns the plot settings by value, so
    // the caller's copy does not change the drawing.
    PlotSettings SheetPlot() {
        Database& db = *site.m_pDwgDatabase;
        auto paper = db.Open<platform::drawing::BlockTableRecord>(db.PaperSpaceId());
        return db.Open<Layout>(paper->LayoutId())->Plot();
    }
    // Members are destroyed in reverse order: the site goes first, then the folder, and the
    // services last.
    FakeAppServices app;
    kst::test::TempDir dir;
    CKestDoc site;
};

TEST_F(Sheet, APeersLayoutShowsItsSheetAndViewport) {
    const PlotSettings plot = SheetPlot();
    EXPECT_EQ(plot.configName, "Imprimante du bureau");
    EXPECT_DOUBLE_EQ(plot.paperWidth, 297);
    EXPECT_DOUBLE_EQ(plot.paperHeight, 210);
    EXPECT_DOUBLE_EQ(plot.margins[0], 10);
    // With tile mode off the viewer shows the paper layout instead of model space, which the
    // device checks below depend on.
    site.m_pDwgDatabase->SetTileMode(false);

    auto owned = std::make_unique<CDwgViewer>(&site);
    // The widget takes over the viewer, so this plain pointer is valid only as long as w lives.
    CDwgViewer* v = owned.get();
    XDwgViewWidget w(std::move(owned));
    w.resize(800, 560);
    w.show();
    v->OnInitialUpdate();
    v->OnSize(800, 560);
    v->ZoomExtents(); // the sheet whole
    QApplication::processEvents();
    platform::drawing::GsDevice* device = v->GetDevice();
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->IsPaperLayout());
    // View 0 is the sheet as a whole and view 1 the viewport of the script.
    ASSERT_EQ(device->ViewCount(), 2);
    EXPECT_TRUE(device->IsOverallActive());
    EXPECT_EQ(v->GetGsView(), &device->View(0));
    EXPECT_DOUBLE_EQ(device->PaperWidth(), 297);
    // The viewport looks at the model lines.
    const platform::drawing::GsView& vp = device->View(1);
    EXPECT_NEAR(vp.Target().x(), 1050, 1e-9);
    EXPECT_NEAR(vp.FieldHeight(), 45, 1e-9);
    // The whole sheet in 800 x 560 pixels gets at most 560 / 210 = 2.67 pixels a millimetre, so
    // the 200 mm viewport is about 533 wide. The bound of 300 leaves room for a border around the
    // sheet.
    EXPECT_GT(vp.Width(), 300);

    QImage image(800, 560, QImage::Format_RGB32);
    {
        QPainter p(&image);
        v->OnRedraw(p);
    }
    // Counts exact matches of a colour, edges of the rectangle included; blended pixels are not
    // counted.
    auto count = [&](QColor c, const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += image.pixelColor(x, y) == c;
        return n;
    };
    const QRect inside(vp.Left(), vp.Top(), vp.Width(), vp.Height());
    EXPECT_GT(count(QColor(255, 0, 0), inside), 50);   // a model line through the viewport
    EXPECT_GT(count(QColor(0, 255, 255), inside), 50); // the circle
    // The viewport shows 45 * 200 / 150 = 60 units across, from x = 1020 to 1080. The red line
    // starts at x = 1000, so equal counts prove that the part left of the viewport is cut off.
    EXPECT_EQ(count(QColor(255, 0, 0), QRect(0, 0, 800, 560)), count(QColor(255, 0, 0), inside));
    EXPECT_GT(count(QColor(0, 255, 0), QRect(0, 0, 800, 560)), 20); // the sheet's own line

    // The sheet as the surveyor sees it, with the floating buttons.
    const std::string folder = KST_TEST_OUTPUT;
    EXPECT_TRUE(w.grab().save(QString::fromStdString(folder + "/dwg-sheet.png")));

    // The zoom pad opens in the view's top-right corner.
    CDialogZoom pad(*v, &w);
    ASSERT_TRUE(pad.Create());
    pad.show();
    QApplication::processEvents();
    const QPoint corner = w.mapToGlobal(QPoint(w.width(), 0));
    // QRect::right() is left + width - 1, so one is added to compare it with the view's outer
    // edge.
    EXPECT_EQ(pad.frameGeometry().right() + 1, corner.x());
    EXPECT_EQ(pad.geometry().top(), corner.y());
    EXPECT_TRUE(pad.grab().save(QString::fromStdString(folder + "/dwg-zoom-pad.png")));
    pad.close();

    // The viewport made active: its zoom is kept by its record, and only
    // it has a border.
    const platform::drawing::ObjectId vpId = device->ViewportOf(1);
    // The database is told first and the views are rebuilt from it afterwards. The rebuild
    // replaces the view objects, so the reference vp taken above must not be used from here on.
    site.m_pDwgDatabase->SetActiveViewportId(vpId);
    device->RebuildViews();
    const platform::drawing::GsView* active = v->GetGsView(); // the views are built again
    EXPECT_EQ(active, &device->View(1));
    // This command halves the height shown, from 45 to 22.5, and the new value must reach the
    // viewport's record in the database, not just the view on screen.
    v->OnCommand(818);
    auto record = site.m_pDwgDatabase->Open<platform::drawing::DbViewport>(vpId);
    EXPECT_NEAR(record->ViewHeight(), 22.5, 1e-9);
    record.Close();
    {
        QPainter p(&image);
        v->OnRedraw(p);
    }
    EXPECT_TRUE(device->HasViewBorder(device->ActiveIndex()));
    EXPECT_FALSE(device->HasViewBorder(0));
    // The redraw in between must not bring back the former zoom.
    EXPECT_NEAR(device->ActiveView().FieldHeight(), 22.5, 1e-9);
}

TEST_F(Sheet, APlotWithoutAUsablePrinterIsRefused) {
    site.m_pDwgDatabase->SetTileMode(false);
    auto v = std::make_unique<CDwgViewer>(&site);
    XCadViewWidget w(std::move(v));
    // The widget owns the viewer, and the cast holds because the view handed over above is a
    // CDwgViewer.
    auto* viewer = static_cast<CDwgViewer*>(w.View());
    viewer->OnInitialUpdate();
    platform::print::PrinterChoice choice;
    // The system knows no printer of that name.
    platform::print::SetPrintSystem({{}, {}, [](const std::string&) { return std::nullopt; }});
    EXPECT_FALSE(viewer->OnPreparePrinting(choice));
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0],
              "Imprimante du bureau : cette configuration d'imprimante est inutilisable. Choisissez "
              "un traceur pour la présentation courante dans la mise en page.");
    // Model space has no plotter at all.
    site.m_pDwgDatabase->SetTileMode(true);
    {
        Database& db = *site.m_pDwgDatabase;
        auto model = db.Open<platform::drawing::BlockTableRecord>(db.ModelSpaceId());
        auto layout = db.Open<Layout>(model->LayoutId(), platform::drawing::OpenMode::ForWrite);
        // This is a copy: the changed name reaches the layout only through SetPlot. The block ends
        // the write access before the viewer reads the settings again.
        PlotSettings none = layout->Plot();
        none.configName = "None";
        layout->SetPlot(none);
    }
    // In tile mode the layout of model space decides, so the sheet's printer name no longer
    // matters. Messages add up, and this refusal is the second.
    EXPECT_FALSE(viewer->OnPreparePrinting(choice));
    ASSERT_EQ(app.messages.size(), 2u);
    EXPECT_EQ(app.messages[1],
              "Aucun traceur n'est choisi. Choisissez un traceur pour la présentation courante "
              "dans la mise en page.");
}

TEST_F(Sheet, ThePlotOfANamedViewShowsThatView) {
    Database& db = *site.m_pDwgDatabase;
    platform::drawing::SetNamedViews(db, {platform::drawing::NamedView{"Rond-point", {1050, 2015}, 30, 20}});
    // Makes the model layout plot a view by name, whether or not the drawing has a view of that
    // name.
    auto plotView = [&](const char* name) {
        auto model = db.Open<platform::drawing::BlockTableRecord>(db.ModelSpaceId());
        auto layout = db.Open<Layout>(model->LayoutId(), platform::drawing::OpenMode::ForWrite);
        PlotSettings plot = layout->Plot();
        plot.plotType = PlotSettings::kView;
        plot.viewName = name;
        layout->SetPlot(plot);
    };
    auto v = std::make_unique<CDwgViewer>(&site);
    XCadViewWidget w(std::move(v));
    auto* viewer = static_cast<CDwgViewer*>(w.View());
    w.resize(800, 560);
    viewer->OnInitialUpdate();
    viewer->OnSize(800, 560);
    // The display is centred on (0, 0), far from the named view, so the plotted target tells which
    // of the two was used.
    viewer->GetGsView()->SetView({0, 0, 1}, {0, 0, 0}, {0, 1, 0}, 100, 70);
    // The view's centre is plotted; a name the drawing does not have plots
    // the display.
    for (const auto& [name, x, y] :
         {std::tuple{"rond-point", 1050.0, 2015.0}, std::tuple{"Ailleurs", 0.0, 0.0}}) {
        plotView(name);
        QImage image(800, 560, QImage::Format_RGB32);
        QPainter p(&image);
        // The lookup ignores case, as "rond-point" finds "Rond-point". The image is smaller than
        // the page's printable part, which does no harm here because only the view's target is
        // checked.
        ASSERT_TRUE(viewer->PrintPlot(p, Page(100, 1169, 827, 20), true)) << name;
        const platform::drawing::GsView& plotted = viewer->GetPrintDevice()->View(0);
        EXPECT_NEAR(plotted.Target().x(), x, 1e-6) << name;
        EXPECT_NEAR(plotted.Target().y(), y, 1e-6) << name;
        // The painter is ended while its image still exists. The reference to the plotted view
        // belongs to the print device and is not used after EndPrinting.
        p.end();
        viewer->EndPrinting();
    }
}

TEST_F(Sheet, ThePlotOfTheSheetIsPrintedToAPdfFile) {
    site.m_pDwgDatabase->SetTileMode(false);
    auto v = std::make_unique<CDwgViewer>(&site);
    XCadViewWidget w(std::move(v));
    auto* viewer = static_cast<CDwgViewer*>(w.View());
    w.resize(800, 560);
    viewer->OnInitialUpdate();
    viewer->OnSize(800, 560);
    // The layout's printer is a black-and-white one of the system.
    platform::print::SetPrintSystem(
        {{}, {}, [](const std::string& name) {
             // Every name is accepted. The false in the answer is what makes the viewer treat the
             // printer as black and white.
             return std::optional<platform::print::PrinterInfo>({name, "lp0", false});
         }});
    platform::print::PrinterChoice choice;
    ASSERT_TRUE(viewer->OnPreparePrinting(choice));
    EXPECT_TRUE(viewer->IsMonochromePrinter());
    EXPECT_EQ(choice.printerName, "Imprimante du bureau");
    EXPECT_FALSE(choice.portrait);
    // The paper is named with its short side first, and the landscape direction is carried by the
    // portrait flag alone.
    EXPECT_DOUBLE_EQ(choice.paperWidthMm, 210);
    EXPECT_DOUBLE_EQ(choice.paperHeightMm, 297);

    // Both routes give the same page: straight onto it, and in tiles.
    const PageMetrics page = Page(100, 1169, 827, 20); // A4 landscape at 100 dpi
    // Plots the sheet by one of the two routes and returns the picture, with the print device
    // closed again so that the next plot starts afresh.
    auto plot = [&](bool bitmap) {
        viewer->Settings().printViaBitmap = bitmap;
        QImage image(page.printableWidth, page.printableHeight, QImage::Format_RGB32);
        // Grey marks the pixels that the plot never touches, to tell them from the white it
        // paints.
        image.fill(Qt::gray);
        QPainter p(&image);
        EXPECT_TRUE(viewer->PrintPlot(p, page, true));
        EXPECT_EQ(viewer->IsPrintingViaBitmap(), bitmap);
        // The black-and-white printer gets grey levels only.
        for (std::uint32_t c : viewer->GetPrintDevice()->LogicalPalette())
            EXPECT_TRUE((c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == (c >> 16)) << std::hex << c;
        p.end();
        viewer->EndPrinting();
        return image;
    };
    const QImage direct = plot(false), tiled = plot(true);
    int differ = 0, dark = 0;
    for (int y = 0; y < direct.height(); ++y)
        for (int x = 0; x < direct.width(); ++x) {
            differ += direct.pixel(x, y) != tiled.pixel(x, y);
            // The grey fill has a qGray value of exactly 160, so the strict comparison leaves
            // untouched margins out of the count.
            dark += qGray(direct.pixel(x, y)) < 160;
        }
    EXPECT_GT(dark, 500);
    // The two routes may differ in half a percent of the pixels: 1129 * 787 / 200 is about 4440.
    EXPECT_LT(differ, direct.width() * direct.height() / 200);
    // The margins of 10 mm stay empty; the printable part is paper white.
    EXPECT_EQ(direct.pixelColor(10, 10), QColor(Qt::gray));
    EXPECT_EQ(direct.pixelColor(100, 100), QColor(Qt::white));
    EXPECT_TRUE(direct.save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/dwg-sheet-plot.png")));

    // Printed without a dialog into a PDF file that a peer reads.
    const auto pdf = dir.Path() / "plan.pdf";
    // Clearing the choice drops the printer name and paper found above, so the call gets a file
    // name and nothing else. The bitmap setting is still on from the second plot.
    choice = {};
    choice.toFile = true;
    choice.outputFile = pdf.string();
    ASSERT_TRUE(viewer->PrintToDevice(choice));
    // Printing to a device cleans up after itself, unlike PrintPlot, whose callers here call
    // EndPrinting.
    EXPECT_FALSE(viewer->GetPrintDevice());
    const std::string info = "pdfinfo '" + pdf.string() + "' > '" + (dir.Path() / "info.txt").string() + "'";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // The PDF tools are not optional as ezdxf is: without pdfinfo this assertion fails instead of
    // skipping.
    ASSERT_EQ(std::system(info.c_str()), 0);
    std::ifstream in(dir.Path() / "info.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto pages = text.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << text;
    // The label "Pages:" has 6 characters, and atoi skips the blanks before the number.
    EXPECT_EQ(std::atoi(text.c_str() + pages + 6), 1) << text;
    // A point is 1/72 inch: 297 / 25.4 * 72 = 841.9 and 210 / 25.4 * 72 = 595.3, rounded.
    EXPECT_NE(text.find("842 x 595"), std::string::npos) << text; // A4 landscape in points
    // A picture of the page under the build folder, as a reader shows it.
    const std::string png = std::string(KST_TEST_OUTPUT) + "/dwg-sheet-pdf";
    EXPECT_EQ(std::system(("pdftoppm -r 50 -png -singlefile '" + pdf.string() + "' '" + png + "'").c_str()),
              0);
}

// Tools that stand for the zoom and selection tools.
struct ZoomTool : CDrawTool {
    ZoomTool() : CDrawTool(CDrawTool::kZoom) {}
};
// Like the zoom tool it has an identifier and no behaviour of its own; the tests look only at
// which tool is current.
struct SelectionTool : CDrawTool {
    SelectionTool() : CDrawTool(CDrawTool::kSelection) {}
};

// Fixture for the buttons: a viewer on an empty drawing in a shown widget of 640 x 400, with
// options that each test changes through app.
struct Buttons : ::testing::Test {
    static void SetUpTestSuite() {
        kst::test::EnsureApplication();
        EnsurePictures();
    }
    Buttons() {
        SetAppServices(&app);
        site.OnNewDocument();
        site.m_pDwgDatabase = std::make_shared<Database>();
        auto owned = std::make_unique<CDwgViewer>(&site);
        viewer = owned.get();
        widget = std::make_unique<XDwgViewWidget>(std::move(owned));
        widget->resize(640, 400);
        widget->show();
        viewer->OnInitialUpdate();
        QApplication::processEvents();
    }
    ~Buttons() override {
        // The widget owns the viewer, which works on the site and the services, so it goes first.
        // The latch is static and would otherwise stay on for the next test.
        widget.reset();
        SetAppServices(nullptr);
        CCadView::s_bSelectionAddLatch = false;
    }
    FakeAppServices app;
    CKestDoc site;
    // Not owned here: it dies with the widget.
    CDwgViewer* viewer;
    std::unique_ptr<XDwgViewWidget> widget;
};

TEST_F(Buttons, FloatingButtonsArePlacedByTheirUnitAndShowTheViewsImages) {
    app.options.m_wZoomButtonSize = 50;
    // The constructor has already placed the buttons with the former unit. One pixel more each way
    // makes this a real change of size, as the same size would send no resize event.
    widget->resize(641, 401); // a new size places them again
    QApplication::processEvents();
    auto at = [&](int id) { return widget->FloatingButton(id)->geometry(); };
    // The right edge is 641 - 50 = 591.
    EXPECT_EQ(at(824), QRect(591, 0, 50, 50));
    // This button is two units wide and centred: (641 - 100) / 2 = 270, rounded down.
    EXPECT_EQ(at(975), QRect(270, 0, 100, 100));
    // The bottom row stands 5 pixels above the edge: 401 - 50 - 5 = 346. Its middle button is at
    // (641 - 50) / 2 = 295, and its neighbours are 50 + 5 = 55 to either side.
    EXPECT_EQ(at(820), QRect(240, 346, 50, 50));
    EXPECT_EQ(at(912), QRect(295, 346, 50, 50));
    EXPECT_EQ(at(818), QRect(350, 346, 50, 50));
    EXPECT_TRUE(widget->FloatingButton(824)->HasPicture());
    EXPECT_FALSE(widget->FloatingButton(975)->isVisibleTo(widget.get()));

    // The link button without a link: the latch, then back.
    auto click = [&](int id) {
        widget->OnCommand(static_cast<std::uint32_t>(id), widget->FloatingButton(id));
    };
    click(912);
    EXPECT_TRUE(CCadView::s_bSelectionAddLatch);
    EXPECT_EQ(widget->FloatingButton(912)->BaseId(), 911u);
    // The latch also changes the picture of the corner button, although that one was not pressed.
    EXPECT_EQ(widget->FloatingButton(824)->BaseId(), 911u);
    click(912);
    EXPECT_EQ(widget->FloatingButton(912)->BaseId(), 824u);
    // Without the shortcuts option the three bottom buttons go.
    app.options.m_bRaccourcisZoom = 0;
    // The option is a plain value in the services; this command makes the buttons follow it.
    viewer->OnCommand(CDrawTool::kCmdRefreshButtons);
    EXPECT_FALSE(widget->FloatingButton(820)->isVisibleTo(widget.get()));
    EXPECT_FALSE(widget->FloatingButton(912)->isVisibleTo(widget.get()));
    EXPECT_TRUE(widget->FloatingButton(824)->isVisibleTo(widget.get()));
}

TEST_F(Buttons, TheCodeAndMeasureButtonShowsOnlyInSurveyWithTheCodeFirst) {
    VexaButton* button = widget->FloatingButton(975);
    app.options.m_bInterpretGeocodif = 1;
    app.options.m_bPreSaisieCode = 1;
    for (int mode : {4, 5, 0}) {
        viewer->SetMode(mode);
        EXPECT_FALSE(button->isVisibleTo(widget.get())) << mode;
    }
    viewer->SetMode(6);
    EXPECT_TRUE(button->isVisibleTo(widget.get()));
    EXPECT_TRUE(button->HasPicture());
    // The mode is left and entered again so that the button is decided anew with the changed
    // option.
    viewer->SetMode(0);
    app.options.m_bPreSaisieCode = 0;
    viewer->SetMode(6);
    EXPECT_FALSE(button->isVisibleTo(widget.get()));
    viewer->SetMode(0);
}

TEST_F(Buttons, TheZoomButtonEndsAWaitingZoomOrSendsThePadsAnswer) {
    // The pad's answers and the commands they send.
    const std::pair<int, int> table[] = {{0, 6057}, {1, 6075}, {2, 0},    {3, 6053}, {4, 6054},
                                         {5, 6073}, {6, 6074}, {7, 6050}, {8, 6097}, {-1, 0}};
    // Answers 2 and -1 give 0, which stands for no command; answer 7, used below, gives 6050.
    for (const auto& [result, command] : table)
        EXPECT_EQ(CCadView::ZoomPadCommand(result), command) << result;

    // The pad answering zoom extents runs it; 824 only refreshes.
    int pads = 0, answer = 7;
    // Replaces the pad's modal run. Both variables are captured by reference, so a later change of
    // answer takes effect without setting the function again.
    viewer->m_runZoomPad = [&] {
        ++pads;
        return answer;
    };
    // Moves the view to the corner near (2.5, 2.5) first, so a target at x = 1015 can only come
    // from the zoom that the pad's answer runs.
    viewer->ZoomToWorldRect(std::array<double, 4>{0, 0, 5, 5}.data());
    const int before = viewer->m_nLinkStatusUpdates;
    viewer->OnCommand(824);
    EXPECT_EQ(pads, 1);
    EXPECT_NEAR(viewer->GetGsView()->Target().x(), 1015, 1e-6); // the empty site's extents
    EXPECT_EQ(viewer->m_nLinkStatusUpdates, before + 1);

    // A zoom tool waiting for its window is ended instead.
    CDrawTool::Register(std::make_unique<ZoomTool>());
    CDrawTool::Register(std::make_unique<SelectionTool>());
    // Option 0 is the zoom tool waiting for its window: the command ends the tool, and the pad
    // count stays at 1.
    CDrawTool::SelectTool(CDrawTool::kZoom, 0);
    viewer->OnCommand(824);
    EXPECT_EQ(pads, 1);
    EXPECT_NE(CDrawTool::GetCurrentId(), CDrawTool::kZoom);
    // Waiting in option 2 it opens the pad.
    CDrawTool::SelectTool(CDrawTool::kZoom, 2);
    // With -1 the pad closes without a command.
    answer = -1;
    viewer->OnCommand(824);
    EXPECT_EQ(pads, 2);
    // The current tool is shared by the process, so it is ended before the test leaves.
    CDrawTool::EndTool();
}

TEST_F(Buttons, ThePadsButtonsAnswerAndSwitch) {
    int result = -2;
    // The responder takes the place of the modal loop: it presses one button and returns the
    // answer this leaves in the dialog. Here result holds the button to press, not the answer.
    GModalDialog::SetResponder([&](GModalDialog& d) {
        static_cast<CDialogZoom&>(d).Press(result);
        return d.Result();
    });
    // Builds a new pad for each press, so no answer is carried over; what lasts between presses is
    // the latch and the options.
    auto press = [&](int id) {
        result = id;
        CDialogZoom pad(*viewer, widget.get());
        return pad.RunPad();
    };
    EXPECT_EQ(press(818), 3);
    EXPECT_EQ(press(823), 7);
    EXPECT_EQ(press(822), 8);
    EXPECT_EQ(press(824), -1);
    EXPECT_FALSE(CCadView::s_bSelectionAddLatch);
    // The switches change their setting and answer -1, so the view sends no zoom command for them.
    EXPECT_EQ(press(911), -1);
    EXPECT_TRUE(CCadView::s_bSelectionAddLatch);
    app.options.m_nActiverVoix = 0;
    EXPECT_EQ(press(34713), -1);
    EXPECT_EQ(app.options.m_nActiverVoix, 1);
    // Without a link the auto-centring stays as it is.
    app.options.m_bAutoCentrage = 1;
    EXPECT_EQ(press(826), -1);
    EXPECT_EQ(app.options.m_bAutoCentrage, 1);
    // The responder is global and refers to a local variable, so it must be removed before this
    // test returns.
    GModalDialog::SetResponder(nullptr);

    // The switches' pictures: no link, spoken feedback on.
    CDialogZoom pad(*viewer, widget.get());
    ASSERT_TRUE(pad.Create());
    EXPECT_EQ(static_cast<VexaButton*>(pad.GetDlgItem(826))->BaseId(), 828u);
    EXPECT_EQ(static_cast<VexaButton*>(pad.GetDlgItem(34713))->BaseId(), 34713u);
    EXPECT_TRUE(static_cast<VexaButton*>(pad.GetDlgItem(817))->HasPicture());
}

// Stands in for the properties pane and keeps the arguments of each call in order.
struct RecordingPane : XPropertiesPane {
    void ShowSelection(XCadView* view, int extra, bool showPane, int reserved) override {
        calls.push_back({view, extra, showPane, reserved});
    }
    struct Call {
        XCadView* view;
        int extra;
        bool show;
        int reserved;
    };
    std::vector<Call> calls;
};

TEST_F(Buttons, TheSelectionReachesThePropertiesPane) {
    RecordingPane pane;
    XPropertiesPane* before = SetPropertiesPane(&pane);
    viewer->OnActivateView(false);
    // Deactivating may already have reached the pane, so the list is emptied and the next check
    // counts the activation alone.
    pane.calls.clear();
    viewer->OnActivateView(true);
    ASSERT_EQ(pane.calls.size(), 1u);
    EXPECT_EQ(pane.calls[0].view, viewer);
    // Activating the view passes the selection on without asking for the pane to be shown; the
    // explicit refresh below passes its own arguments through.
    EXPECT_FALSE(pane.calls[0].show);
    EXPECT_EQ(pane.calls[0].reserved, 0);
    viewer->RefreshSelectionProperties(true, 3);
    ASSERT_EQ(pane.calls.size(), 2u);
    EXPECT_TRUE(pane.calls[1].show);
    EXPECT_EQ(pane.calls[1].extra, 3);
    // The pane is a local object, so the former one is put back before it goes away.
    SetPropertiesPane(before);
    viewer->RefreshSelectionProperties(true, 0); // no pane: nothing
    EXPECT_EQ(pane.calls.size(), 2u);
}

} // namespace

// Checks that a lineweight keeps its printed width unless the layout asks for scaling, in which
// case it follows the plot scale, by both printing routes.
TEST_F(Sheet, ASheetThatScalesLineweightsPrintsThemAtItsPlotScale) {
    Database& db = *site.m_pDwgDatabase;
    db.SetTileMode(false);
    // A line of 1.00 mm above the viewport, in a colour of its own.
    {
        auto paper = db.Open<platform::drawing::BlockTableRecord>(db.PaperSpaceId(),
                                                                  platform::drawing::OpenMode::ForWrite);
        // The viewport's top is at 105 + 75 = 180 mm, so a line at 192 stays clear of it and
        // inside the 10 mm margin.
        auto line = std::make_unique<platform::drawing::DbLine>(platform::drawing::Point3d(30, 192, 0),
                                                                platform::drawing::Point3d(110, 192, 0));
        // The defaults come first so that the colour and weight set next are the ones that remain.
        line->SetDatabaseDefaults(&db);
        line->SetColorIndex(30);
        // Lineweights are in hundredths of a millimetre.
        line->SetLineWeight(100);
        paper->AppendEntity(std::move(line));
    }
    auto v = std::make_unique<CDwgViewer>(&site);
    XCadViewWidget w(std::move(v));
    auto* viewer = static_cast<CDwgViewer*>(w.View());
    w.resize(800, 560);
    viewer->OnInitialUpdate();
    viewer->OnSize(800, 560);
    auto setPlot = [&](double denominator, bool scaleWeights, bool fitTwoSheets) {
        auto paper = db.Open<platform::drawing::BlockTableRecord>(db.PaperSpaceId());
        auto layout = db.Open<Layout>(paper->LayoutId(), platform::drawing::OpenMode::ForWrite);
        PlotSettings plot = layout->Plot();
        plot.plotType = PlotSettings::kWindow;
        plot.windowMin[0] = plot.windowMin[1] = 0;
        // Fitted, a window of twice the sheet prints at half its size.
        plot.windowMax[0] = fitTwoSheets ? 594 : 297;
        plot.windowMax[1] = fitTwoSheets ? 420 : 210;
        // The flags are replaced as a whole. With the standard scale flag the scale of 0 means
        // fitted; without it the numerator and denominator apply.
        plot.flags = PlotSettings::kPrintLineweights | PlotSettings::kPlotCentered |
                     (scaleWeights ? PlotSettings::kScaleLineweights : 0) |
                     (fitTwoSheets ? PlotSettings::kUseStandardScale : 0);
        plot.standardScale = 0;
        plot.numerator = 1;
        plot.denominator = denominator;
        layout->SetPlot(plot);
    };
    // Rows holding the line's orange: its printed width in pixels.
    auto printedWidth = [&](bool bitmap) {
        // With no unprintable border the image is the whole sheet, so 1 mm of line is 10 rows of
        // pixels.
        const PageMetrics page = Page(254, 2970, 2100, 0); // A4 landscape, 10 pixels a millimetre
        viewer->Settings().printViaBitmap = bitmap;
        QImage image(page.printableWidth, page.printableHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        EXPECT_TRUE(viewer->PrintPlot(p, page, false));
        p.end();
        viewer->EndPrinting();
        int rows = 0;
        for (int y = 0; y < image.height(); ++y) {
            bool orange = false;
            for (int x = 0; x < image.width() && !orange; ++x) {
                const QColor c = image.pixelColor(x, y);
                // The thresholds take the full orange and refuse edges blended with white, whose
                // blue is higher; this is one reason for the tolerance of a pixel below.
                orange = c.red() > 200 && c.green() > 80 && c.green() < 180 && c.blue() < 60;
            }
            // The line is horizontal, so each row counts once however many orange pixels it holds.
            rows += orange;
        }
        return rows;
    };
    struct Case {
        double denominator;
        bool scaleWeights;
        // The unscaled width is 10 whatever the scale. Scaled, 1:2 gives 10 / 2 = 5 and 1:4 gives
        // 2.5; fitting 594 mm into 297 halves the plot, so it also gives 5.
        double width; // pixels
        bool fitTwoSheets = false;
    };
    for (const Case& c : {Case{1, false, 10}, Case{2, false, 10}, Case{1, true, 10}, Case{2, true, 5},
                          Case{4, true, 2.5}, Case{1, true, 5, true}, Case{1, false, 10, true}})
        for (bool bitmap : {false, true}) {
            setPlot(c.denominator, c.scaleWeights, c.fitTwoSheets);
            EXPECT_NEAR(printedWidth(bitmap), c.width, 1)
                << "1:" << c.denominator << (c.scaleWeights ? " scaled" : "") << (c.fitTwoSheets ? " fitted" : "")
                << (bitmap ? " tiles" : "");
        }
}
