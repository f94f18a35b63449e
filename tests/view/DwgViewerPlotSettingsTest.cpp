// What a layout's page set-up changes in its print: line weights drawn at
// their width, a plot-style table's colours, the drawing's limits, and the
// PDF file printer as the layout's device.
#include "cad/dwgview/CDwgViewer.h"
#include "document/CKestDoc.h"
#include "entities/XEntityDocument.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/Layout.h"
#include "platform/print/PlotSettingsValidator.h"
#include "platform/print/PrintDevice.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "view/CCadView.h"
#include "view/ui/XCadViewWidget.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using platform::drawing::Database;
using platform::drawing::Layout;
using platform::drawing::PlotSettings;
using platform::drawing::Point3d;
using platform::print::PageMetrics;

// Converts millimetres to whole dots at 25.4 mm to the inch: 100 x 60 mm at 300 dpi becomes 1181 x
// 709. The sheet and the printable area are given the same size, so the page has no unprintable
// border to shift or shrink the plot.
PageMetrics Page(int dpi, double widthMm, double heightMm) {
    PageMetrics m;
    m.dpiX = m.dpiY = dpi;
    m.sheetWidth = m.printableWidth = static_cast<int>(std::lround(widthMm * dpi / 25.4));
    m.sheetHeight = m.printableHeight = static_cast<int>(std::lround(heightMm * dpi / 25.4));
    return m;
}

// A table by colour whose colour 1 prints black.
std::string BlackRedTable() {
    // In this text a quoted value opens with a quote mark and ends at the line break, with no
    // closing mark. Entries count from 0 but their names from 1, so entry 0 is Color_1, the only
    // one given a different colour value.
    std::string t = "description=\"Rouge en noir\nplot_style{\n";
    for (int i = 0; i < 255; ++i)
        t += " " + std::to_string(i) + "{\n  name=\"Color_" + std::to_string(i + 1) + "\n  color=" +
             (i == 0 ? "-1040187392" : "-1023410176") + "\n }\n";
    t += "}\n";
    // qCompress puts a four-byte length in front of the zlib stream. The table's header carries
    // the sizes itself, so those four bytes are dropped.
    const QByteArray packed = qCompress(QByteArray::fromStdString(t)).mid(4);
    std::string head = "PIAFILEVERSION_2.0,CTBVER1,compress\r\npmzlibcodec";
    // Pins the text part to 48 bytes, so the three numbers after it start at a fixed offset and
    // the packed data at byte 60.
    head.resize(48, '\0');
    // Writes each number in four bytes, lowest byte first, whatever the host's byte order: 300
    // becomes 2C 01 00 00. The second is the unpacked length, the third the packed one.
    for (std::uint32_t v : {0u, static_cast<std::uint32_t>(t.size()), static_cast<std::uint32_t>(packed.size())})
        for (int i = 0; i < 4; ++i)
            head += static_cast<char>((v >> (8 * i)) & 0xFF);
    return head + packed.toStdString();
}

struct PlotSettingsPrint : ::testing::Test {
    // Runs once, before the first SetUp, because Qt needs an application object before a widget
    // can be created.
    static void SetUpTestSuite() { kst::test::EnsureApplication(); }
    void SetUp() override {
        SetAppServices(&app);
        site.OnNewDocument();
        // Put in after OnNewDocument, so that the test's own database is the one the document ends
        // up with.
        site.m_pDwgDatabase = std::make_shared<Database>();
        Database& db = *site.m_pDwgDatabase;
        // A red line of 0.50 mm across the middle of a 100 x 60 window.
        auto model = db.Open<platform::drawing::BlockTableRecord>(db.ModelSpaceId(),
                                                                   platform::drawing::OpenMode::ForWrite);
        auto line = std::make_unique<platform::drawing::DbLine>(Point3d(10, 30, 0), Point3d(90, 30, 0));
        // The defaults come first, so the colour and weight set below are what the line keeps. The
        // weight is in hundredths of a millimetre: 50 is 0.50 mm.
        line->SetDatabaseDefaults(&db);
        line->SetColorIndex(1);
        line->SetLineWeight(50);
        model->AppendEntity(std::move(line));
        // Something far off, so that the extents are not the limits.
        auto far = std::make_unique<platform::drawing::DbLine>(Point3d(5000, 5000, 0), Point3d(5100, 5000, 0));
        far->SetDatabaseDefaults(&db);
        model->AppendEntity(std::move(far));
        db.SetLimits({0, 0}, {100, 60});
        XEntityDocument::SetCurrent(&site);

        PlotSettings plot;
        plot.flags = PlotSettings::kModelType | PlotSettings::kPrintLineweights;
        plot.plotType = PlotSettings::kWindow;
        plot.windowMax[0] = 100;
        plot.windowMax[1] = 60;
        // With no margins, the 100 x 60 window covers a 100 x 60 mm page exactly, which the
        // thickness checks rely on.
        std::fill(std::begin(plot.margins), std::end(plot.margins), 0.0);
        SetPlot(plot);

        // The raw pointer is only for the tests' access: ownership passes to the widget on the
        // next line, so the viewer must not be deleted here or used once the widget is gone.
        viewer = new CDwgViewer(&site);
        widget = std::make_unique<XCadViewWidget>(std::unique_ptr<CDwgViewer>(viewer));
        widget->resize(800, 560);
        viewer->OnInitialUpdate();
        viewer->OnSize(800, 560);
    }
    void TearDown() override {
        // The widget goes first, while the current document and the services its viewer was set up
        // with are still in place.
        widget.reset();
        XEntityDocument::SetCurrent(nullptr);
        SetAppServices(nullptr);
        platform::print::SetPrintSystem({});
    }
    // Writes to the layout that the model space record points to. Tests call it between prints on
    // the same viewer, so a change has to show in the next print without the viewer being rebuilt.
    void SetPlot(const PlotSettings& plot) {
        Database& db = *site.m_pDwgDatabase;
        auto model = db.Open<platform::drawing::BlockTableRecord>(db.ModelSpaceId());
        db.Open<Layout>(model->LayoutId(), platform::drawing::OpenMode::ForWrite)->SetPlot(plot);
    }
    PlotSettings Plot() const { return viewer->ActivePlotSettings(); }
    // Prints straight into a picture the size of the printable area, so one pixel is one device
    // dot. The white fill matters: a new QImage holds undefined pixels, which could count as ink.
    // The bitmap choice stays in the viewer's settings after the call.
    QImage PrintImage(const PageMetrics& page, bool bitmap) {
        viewer->Settings().printViaBitmap = bitmap;
        QImage image(page.printableWidth, page.printableHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        EXPECT_TRUE(viewer->PrintPlot(p, page, false));
        p.end();
        viewer->EndPrinting();
        return image;
    }
    // Dark pixels down the column through the line's middle.
    static int Thickness(const QImage& image, int x) {
        // The limit of 200 lets red count as ink too, since qGray gives pure red 87 and white 255.
        // The whole column is counted, so this is a thickness only while a single line crosses it.
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            n += qGray(image.pixel(x, y)) < 200;
        return n;
    }

    FakeAppServices app;
    CKestDoc site;
    CDwgViewer* viewer = nullptr;
    std::unique_ptr<XCadViewWidget> widget;
};

} // namespace

TEST_F(PlotSettingsPrint, LineWeightsPrintAtTheirWidthOnlyWhenAsked) {
    for (int dpi : {100, 300, 600}) {
        const PageMetrics page = Page(dpi, 100, 60); // 1 mm a drawing unit
        // 0.5 mm comes to 2, 6 and 12 dots at 100, 300 and 600 dpi. One dot of tolerance allows
        // for rounding at the line's edges.
        const int expected = static_cast<int>(std::lround(0.5 * dpi / 25.4));
        for (bool bitmap : {false, true}) {
            const QImage image = PrintImage(page, bitmap);
            EXPECT_NEAR(Thickness(image, image.width() / 2), expected, 1) << dpi << " dpi, bitmap " << bitmap;
        }
    }
    // Only the line-weight flag changes. At 600 dpi the weighted line is about 12 dots thick, so a
    // result of exactly 1 cannot be mistaken for it.
    PlotSettings thin = Plot();
    thin.flags &= ~PlotSettings::kPrintLineweights;
    SetPlot(thin);
    const QImage image = PrintImage(Page(600, 100, 60), false);
    EXPECT_EQ(Thickness(image, image.width() / 2), 1);
}

TEST_F(PlotSettingsPrint, APlotStyleTablePrintsRedBlackAndADamagedOneIsNamed) {
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir config;
    // Points the configuration folder at the temporary one, in whose PlotStyles folder both tables
    // are written.
    ASSERT_TRUE(WriteKeyString(".\\Config\\", config.Path().string()));
    std::filesystem::create_directories(config.Path() / "PlotStyles");
    // The stream is a temporary, closed at the end of the statement, so the table is complete on
    // disk before a print looks for it. Binary mode keeps its bytes from being translated.
    std::ofstream(config.Path() / "PlotStyles" / "noir.ctb", std::ios::binary) << BlackRedTable();
    // Stops partway through the header, before the sizes and the packed data.
    std::ofstream(config.Path() / "PlotStyles" / "abime.ctb", std::ios::binary) << "PIAFILEVERSION_2.0,CTB";

    const PageMetrics page = Page(100, 100, 60);
    // Prints with the given table and returns the first dark pixel from the top of the middle
    // column. If nothing was drawn the colour is invalid, which equals neither black nor red, so a
    // missing line fails the comparison.
    auto lineColour = [&](const char* sheet, bool styles) {
        PlotSettings plot = Plot();
        plot.styleSheet = sheet;
        plot.flags = styles ? plot.flags | PlotSettings::kPlotPlotStyles : plot.flags & ~PlotSettings::kPlotPlotStyles;
        SetPlot(plot);
        const QImage image = PrintImage(page, false);
        const int x = image.width() / 2;
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 200) return QColor(image.pixel(x, y));
        return QColor();
    };
    EXPECT_EQ(lineColour("noir.ctb", true), QColor(Qt::black));
    // The sheet is still named here, so the flag alone decides whether the table applies.
    EXPECT_EQ(lineColour("noir.ctb", false), QColor(Qt::red));
    EXPECT_TRUE(app.messages.empty());
    // Messages pile up over the test, so the order of these calls matters: none after the good
    // table, one after the damaged one, two after the last name.
    EXPECT_EQ(lineColour("abime.ctb", true), QColor(Qt::red));
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_NE(app.messages[0].find("abime.ctb"), std::string::npos) << app.messages[0];
    // No noir.ctb exists one folder above PlotStyles. A black line here would mean that the folder
    // part had been dropped and the good table used.
    EXPECT_EQ(lineColour("../noir.ctb", true), QColor(Qt::red));
    EXPECT_EQ(app.messages.size(), 2u);
}

TEST_F(PlotSettingsPrint, ThePlotOfTheLimitsIsTheLimitsNotTheExtents) {
    PlotSettings plot = Plot();
    plot.plotType = PlotSettings::kLimits;
    plot.flags |= PlotSettings::kUseStandardScale | PlotSettings::kPlotCentered;
    plot.standardScale = 0;
    SetPlot(plot);
    // The picture is never looked at, only the view's target, so it is neither filled nor matched
    // to the page size.
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter p(&image);
    ASSERT_TRUE(viewer->PrintPlot(p, Page(100, 200, 150), true));
    const platform::drawing::GsView& plotted = viewer->GetPrintDevice()->View(0);
    // The limits, 0 to 100 by 0 to 60, have their centre at (50, 30). The extents include the far
    // line and would be centred near (2555, 2515). The view is read before EndPrinting, while the
    // plot is still open.
    EXPECT_NEAR(plotted.Target().x(), 50, 1e-6);
    EXPECT_NEAR(plotted.Target().y(), 30, 1e-6);
    p.end();
    viewer->EndPrinting();
}

TEST_F(PlotSettingsPrint, ALayoutSetToThePdfFilePrinterPrintsItsPaper) {
    // A new site's layout has no plotter until its page is set up.
    platform::print::PrinterChoice choice;
    PlotSettings plot = Plot();
    plot.configName = "none_device";
    SetPlot(plot);
    EXPECT_FALSE(viewer->OnPreparePrinting(choice));
    ASSERT_EQ(app.messages.size(), 1u);

    platform::print::PlotSettingsValidator::Sources none;
    // An empty printer list keeps the result independent of the printers installed on the machine.
    none.printers = [] { return std::vector<std::string>{}; };
    const platform::print::PlotSettingsValidator validator(none);
    ASSERT_EQ(validator.SetPlotCfgName(plot, platform::print::kPdfDevice, "A3_(297.00_x_420.00_MM)"), 0);
    ASSERT_EQ(validator.SetPlotRotation(plot, 1), 0);
    ASSERT_EQ(validator.SetCustomPrintScale(plot, 1, 1), 0);
    // Set after the device and paper, so 10 mm is what reaches the layout whatever those calls put
    // there.
    for (double& m : plot.margins)
        m = 10;
    SetPlot(plot);

    const std::filesystem::path out = std::filesystem::path(KST_TEST_OUTPUT).parent_path() / "cad";
    std::filesystem::create_directories(out);
    // Succeeds only if both tools are found. Without them the PDFs are still printed and checked
    // for existence, and the test is marked skipped at the end.
    const bool peer = std::system("which pdfinfo pdftoppm > /dev/null 2>&1") == 0;
    // The dark pixels' box of a page at 150 dpi, as the peer renders it.
    auto darkBox = [&](const std::filesystem::path& pdf) {
        const auto base = out / (pdf.stem().string() + "-150");
        EXPECT_EQ(std::system(("pdftoppm -r 150 -gray -singlefile '" + pdf.string() + "' '" + base.string() + "'").c_str()), 0);
        QImage image(QString::fromStdString(base.string() + ".pgm"));
        EXPECT_FALSE(image.isNull());
        QRect box;
        // Uniting with a null rectangle gives the other one, so the box starts at the first dark
        // pixel. It stays empty if the page has none.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
        return std::make_pair(box, image.size());
    };
    QRect boxes[2];
    for (bool bitmap : {false, true}) {
        viewer->Settings().printViaBitmap = bitmap;
        const auto pdf = out / (bitmap ? "page-setup-bitmap.pdf" : "page-setup.pdf");
        // Removes the file of an earlier run, so its existence afterwards shows that this print
        // wrote it.
        std::filesystem::remove(pdf);
        // Cleared on each pass, so nothing from the refused preparation or the previous route
        // carries over.
        choice = {};
        choice.outputFile = pdf.string();
        ASSERT_TRUE(viewer->PrintToDevice(choice));
        EXPECT_EQ(app.messages.size(), 1u);
        ASSERT_TRUE(std::filesystem::exists(pdf));
        if (!peer) continue;
        const auto info = out / "page-setup.txt";
        ASSERT_EQ(std::system(("pdfinfo '" + pdf.string() + "' > '" + info.string() + "'").c_str()), 0);
        std::ifstream in(info);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // 420 mm is 1190.6 points and 297 mm is 841.9, so the upright A3 sheet comes out turned on
        // its side.
        EXPECT_NE(text.find("1191 x 842"), std::string::npos) << text; // A3 landscape in points
        const auto [box, size] = darkBox(pdf);
        boxes[bitmap] = box;
        // The line, 80 mm long and turned with the plot, is inside the 10 mm
        // margins (59 pixels).
        ASSERT_FALSE(box.isEmpty());
        // The longer side is taken so the check holds whichever way the line runs. The caps add
        // half the 0.5 mm width at each end: 80.5 mm is about 475 pixels.
        EXPECT_NEAR(std::max(box.width(), box.height()), 80.5 * 150 / 25.4, 2); // with its round caps
        EXPECT_GE(box.left(), 59);
        EXPECT_GE(box.top(), 59);
        EXPECT_LE(box.right(), size.width() - 59);
        EXPECT_LE(box.bottom(), size.height() - 59);
    }
    // Leaves the test here, since without the tools both boxes are still empty and comparing them
    // would prove nothing.
    if (!peer) GTEST_SKIP() << "poppler-utils is not installed";
    // Both routes put it at the same place.
    EXPECT_LE(std::abs(boxes[0].left() - boxes[1].left()), 2);
    EXPECT_LE(std::abs(boxes[0].top() - boxes[1].top()), 2);
    EXPECT_LE(std::abs(boxes[0].right() - boxes[1].right()), 2);
    EXPECT_LE(std::abs(boxes[0].bottom() - boxes[1].bottom()), 2);
}
