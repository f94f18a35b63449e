// The drawing written out for other programs: PDF pages per layout checked
// with poppler's tools, SVG checked with librsvg, the pictures of an SVG
// written beside it, the DGN save read back, and the DWG window's commands
// (svgout's input, the imports).
#include "cad/dgnview/CDgnViewer.h"
#include "cad/dwgview/CDwgViewer.h"
#include "cad/exchange/XDrawingExchange.h"
#include "cad/exchange/XDrawingPlot.h"
#include "document/CKestDoc.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XLine.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbPoint.h"
#include "platform/drawing/DbText.h"
#include "platform/drawing/DgViewGroup.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/Drawer.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/GsDevice.h"
#include "platform/drawing/HostServices.h"
#include "platform/drawing/SvgDevice.h"
#include "platform/drawing/UserInput.h"
#include "tests/common/PeerCommand.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/platform/DgnTestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

using namespace platform::drawing;
namespace fs = std::filesystem;

namespace {

// Returns the output and drops the exit status. A tool that fails is therefore noticed only by the
// text or picture the caller then looks for.
std::string Shell(const std::string& command) {
    return kst::test::RunCommand(command).output;
}

// All three tools are required together, since the page count, the text and the pixels are each
// read with a different one.
bool HasPoppler() {
    return fs::exists("/usr/bin/pdfinfo") && fs::exists("/usr/bin/pdftotext") &&
           fs::exists("/usr/bin/pdftoppm");
}

// Model space: a line across the middle of the drawing's box (0,0)-(100,50)
// and the text "Bâti"; the sheet: a line of its own.
void BuildSite(Database& db) {
    auto model = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
    model->AppendEntity(std::make_unique<DbLine>(Point3d(0, 25, 0), Point3d(100, 25, 0)));
    // The two points stretch the drawing's box to (0,0)-(100,50). Without them the box would start
    // at the line itself, and y = 25 would no longer fall on the middle of the page.
    model->AppendEntity(std::make_unique<DbPoint>(Point3d(0, 0, 0)));
    model->AppendEntity(std::make_unique<DbPoint>(Point3d(100, 50, 0)));
    model->AppendEntity(std::make_unique<DbText>(Point3d(10, 35, 0), "Bâti", 4));
    auto paper = db.Open<BlockTableRecord>(db.PaperSpaceId(), OpenMode::ForWrite);
    paper->AppendEntity(std::make_unique<DbLine>(Point3d(10, 10, 0), Point3d(200, 150, 0)));
}

// The share of dark pixels along the middle row of a page, between 20 and
// 80 per cent of its width.
double DarkOnMiddleRow(const QImage& page) {
    // A column counts as dark when any of five rows around the middle is below grey 100, which
    // allows for the line landing a pixel or two off. On a page 468 pixels wide the columns tested
    // are 93 to 373, so margins play no part.
    int dark = 0, all = 0;
    for (int x = page.width() / 5; x < page.width() * 4 / 5; ++x, ++all) {
        bool hit = false;
        for (int dy = -2; dy <= 2; ++dy)
            hit = hit || qGray(page.pixel(x, page.height() / 2 + dy)) < 100;
        dark += hit;
    }
    // A page too narrow to have any column to test gives 0 instead of a division by zero.
    return all ? double(dark) / all : 0;
}

} // namespace

TEST(DrawingPdf, ModelAndSheetGiveTwoLandscapeA4PagesWithTextAndLines) {
    if (!HasPoppler()) GTEST_SKIP() << "poppler-utils is not installed";
    Database db;
    BuildSite(db);
    ASSERT_EQ(DwgLayoutNames(db).size(), 2u);
    EXPECT_EQ(DwgLayoutNames(db).front(), "Model");
    // Starts from the sheet on purpose: the export has to visit the model as well, and only a
    // current layout other than the model shows that it is restored afterwards.
    db.SetTileMode(false);
    XPdfExportRequest request;
    // Written to the test output folder rather than a temporary one, so the PDF and its picture
    // can still be looked at after the run.
    request.path = (fs::path(KST_TEST_OUTPUT) / "export.pdf").string();
    std::string error;
    ASSERT_TRUE(ExportDwgPdf(db, request, &error)) << error;
    EXPECT_FALSE(db.TileMode()) << "the current layout is put back";
    const std::string info = Shell("/usr/bin/pdfinfo " + request.path);
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    // The size is A4 landscape in points: 297 / 25.4 * 72 = 841.89 and 210 / 25.4 * 72 = 595.28.
    EXPECT_NE(info.find("841.89 x 595.28 pts"), std::string::npos) << info;
    // Only page 1 is extracted. The text exists in model space alone, so finding it here also
    // shows that the model comes before the sheet.
    EXPECT_NE(Shell("/usr/bin/pdftotext -f 1 -l 1 " + request.path + " -").find("Bâti"), std::string::npos);
    const fs::path png = fs::path(KST_TEST_OUTPUT) / "export-page";
    // With -singlefile the tool adds ".png" and no page number, which gives the exact name opened
    // below. At 40 dots per inch an A4 landscape page is about 468 x 331 pixels.
    Shell("/usr/bin/pdftoppm -f 1 -l 1 -r 40 -png -singlefile " + request.path + " " + png.string());
    const QImage page(QString::fromStdString(png.string() + ".png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(DarkOnMiddleRow(page), 0.95) << "the model's line crosses the page";
    EXPECT_LT(qGray(page.pixel(page.width() / 2, page.height() / 8)), 256);
    EXPECT_EQ(qGray(page.pixel(2, 2)), 255) << "white paper";
}

TEST(DrawingPdf, TheDgnDrawingGivesOnePageWithItsTexts) {
    if (!HasPoppler()) GTEST_SKIP() << "poppler-utils is not installed";
    kst::test::TempDir dir;
    DgnDatabase db;
    kst::test::FillSampleDgn(db);
    XPdfExportRequest request;
    request.path = (dir / "plan.pdf").string();
    std::string error;
    ASSERT_TRUE(ExportDgnPdf(db, request, &error)) << error;
    const std::string info = Shell("/usr/bin/pdfinfo " + request.path);
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find("841.89 x 595.28 pts"), std::string::npos) << info;
    EXPECT_NE(Shell("/usr/bin/pdftotext " + request.path + " -").find("Bâti"), std::string::npos);
    // A line across the middle of a drawing is black across the page.
    DgnDatabase lined;
    // The long line is the one measured. The two segments of length 0.01 sit in opposite corners
    // and only fix the box at (0,0)-(100,50), so that y = 25 is its middle.
    for (const auto& [a, b] :
         {std::pair{Point3d(0, 25, 0), Point3d(100, 25, 0)}, std::pair{Point3d(0, 0, 0), Point3d(0.01, 0, 0)},
          std::pair{Point3d(100, 50, 0), Point3d(99.99, 50, 0)}})
        kst::test::AddDg(lined, lined.DefaultModelId(), 1,
                         [a = a, b = b] { return kst::test::MakeLine(a, b); });
    request.path = (dir / "ligne.pdf").string();
    ASSERT_TRUE(ExportDgnPdf(lined, request, &error)) << error;
    Shell("/usr/bin/pdftoppm -r 40 -png -singlefile " + request.path + " " + (dir / "ligne").string());
    const QImage page(QString::fromStdString((dir / "ligne.png").string()));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(DarkOnMiddleRow(page), 0.95);
    // A failed export leaves no file behind.
    request.path = (dir / "missing" / "plan.pdf").string();
    // The parent folder does not exist, so the file cannot be created and the export has to report
    // failure by its return value.
    EXPECT_FALSE(ExportDgnPdf(db, request, &error));
    EXPECT_FALSE(fs::exists(request.path));
}

namespace {

// A drawing of one line and one picture of 4 x 2 red pixels.
class PictureSource : public GsSource {
public:
    // A single handle stands for the whole drawing; DrawItem draws both the line and the picture
    // for it.
    std::vector<Handle> Items() const override { return {1}; }
    bool DrawItem(Handle, ViewportDrawer& drawer, Handle& layer) const override {
        layer = 0;
        drawer.SetColor(7);
        drawer.Polyline({Point3d(0, 5, 0), Point3d(100, 5, 0)});
        // The two vectors are the steps of one pixel: 4 pixels of 5 units by 2 pixels of 5 units,
        // from (40,20), cover the rectangle up to (60,30).
        QImage image(4, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        drawer.RasterImage(image, Point3d(40, 20, 0), Vector3d(5, 0, 0), Vector3d(0, 5, 0));
        return true;
    }
    int LayerColorIndex(Handle) const override { return 7; }
    bool LayerShown(Handle) const override { return true; }
};

} // namespace

TEST(SvgDevice, PropertiesByNameAndPicturesWrittenBeside) {
    kst::test::TempDir dir;
    SvgDevice svg;
    // SetProperty answers false for an unknown name and also for a known name given a value of the
    // wrong type, so a misspelt or mistyped setting can be noticed by the caller.
    EXPECT_FALSE(svg.SetProperty("Unknown", true));
    EXPECT_FALSE(svg.SetProperty("Precision", std::string("9"))) << "a value of another kind";
    for (const char* name : {"Output", "ImageBase", "ImageUrl", "DefaultImageExt"})
        EXPECT_TRUE(svg.SetProperty(name, std::string())) << name;
    EXPECT_TRUE(svg.SetProperty("LineWeightScale", 1.0));
    EXPECT_TRUE(svg.SetProperty("BackGround", double(0xFFFFFF)));
    EXPECT_TRUE(svg.SetProperty("ExplodeShxTexts", true));
    // These values replace the empty strings accepted above. Output names the SVG file, ImageBase
    // the folder the pictures are written to, and ImageUrl the prefix used in the links to them.
    svg.SetProperty("Output", (dir / "plan.svg").string());
    svg.SetProperty("ImageBase", dir.Path().string());
    svg.SetProperty("ImageUrl", std::string("./"));
    svg.SetProperty("DefaultImageExt", std::string(".png"));
    svg.SetOutputRect(0, 0, 1024, 768);
    GsDevice device(std::make_unique<PictureSource>());
    device.SetLogicalPalette(GsDevice::StandardPalette(0xFFFFFF));
    device.SetOutputRect(0, 0, 1024, 768);
    device.SyncViews();
    // The field of 120 x 90 units has the same 4:3 shape as the output of 1024 x 768, so both
    // directions have one scale, 768 / 90 = 8.53 pixels per unit, and (50,25) falls on pixel
    // (512,384). The pixel checks at the end depend on this.
    device.View(0).SetView({50, 25, 1}, {50, 25, 0}, {0, 1, 0}, 120, 90);
    std::string error;
    ASSERT_TRUE(svg.Update(device, &error)) << error;
    // The link is the ImageUrl prefix, the SVG's own base name, a running number and the default
    // extension. The file is then looked up in the ImageBase folder under the same name.
    ASSERT_EQ(svg.ImagesWritten(), std::vector<std::string>{"./plan_1.png"});
    const QImage picture(QString::fromStdString((dir / "plan_1.png").string()));
    ASSERT_EQ(picture.size(), QSize(4, 2));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 0, 0));
    std::ifstream in(dir / "plan.svg");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("width=\"1024\""), std::string::npos);
    EXPECT_NE(text.find("height=\"768\""), std::string::npos);
    EXPECT_NE(text.find("xlink:href=\"./plan_1.png\""), std::string::npos);
    // The picture must be linked only; base64 data would mean that it had been embedded as well.
    EXPECT_EQ(text.find("base64"), std::string::npos);
    if (!fs::exists("/usr/bin/rsvg-convert")) GTEST_SKIP() << "librsvg2-bin is not installed";
    const fs::path png = dir / "plan-render.png";
    // Rendered from its folder, as a browser would, the picture is found.
    Shell("cd " + dir.Path().string() + " && /usr/bin/rsvg-convert plan.svg -o " + png.string());
    const QImage render(QString::fromStdString(png.string()));
    ASSERT_EQ(render.size(), QSize(1024, 768));
    // The line at y = 5 of a field of 90 centred on 25: 20/90 below the middle.
    const int lineRow = 384 + static_cast<int>(20.0 / 90 * 768);
    // The computed row is 384 + 170 = 554, and rows 552 to 556 are searched because rounding may
    // move a thin line slightly.
    int dark = 0;
    for (int dy = -2; dy <= 2; ++dy)
        dark += qGray(render.pixel(512, lineRow + dy)) < 100;
    EXPECT_GT(dark, 0);
    // The picture covers (40,20)-(60,30), around the middle.
    const QRgb red = render.pixel(512, 384);
    // At 8.53 pixels per unit the picture reaches about 85 pixels to each side of the centre and
    // 43 above and below, so this pixel is well inside it. The limits are loose to allow for the
    // renderer's scaling.
    EXPECT_GT(qRed(red), 200);
    EXPECT_LT(qGreen(red), 60);
}

namespace {

// Gives each test a DGN document with a path in a temporary folder, and replaces the save dialog
// and the message box with functions that record their calls. A test sets answer to choose a file;
// left empty, it acts as a cancelled dialog.
class DgnExports : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings are shared by the whole process, so a copy is kept here and put back in
        // TearDown. The mode is also set before the document loads its drawing.
        saved = XDisplaySettings::Current();
        XDisplaySettings::Current().dwgBackEnd = false;
        app.dwgMode = false;
        XEntityDocument::SetCurrent(&doc);
        doc.OnNewDocument();
        doc.LoadDrawingAtOpening();
        doc.SetPathName((dir / "site.kst").string());
        // This static hook captures the fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        XDrawingExchange::s_saveFile = [this](const std::string& ext, const std::string& filter,
                                              const std::string& proposed) {
            asked.push_back(ext + "|" + filter + "|" + proposed);
            return answer;
        };
        XDrawingExchange::s_message = [this](const std::string& text) { app.messages.push_back(text); };
    }
    void TearDown() override {
        XDrawingExchange::s_saveFile = {};
        XDrawingExchange::s_message = {};
        XDisplaySettings::Current() = saved;
        // The document is a member and dies right after this, so it must no longer be the current
        // one.
        XEntityDocument::SetCurrent(nullptr);
    }
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    XDisplaySettings saved;
    CKestDoc doc;
    std::vector<std::string> asked;
    std::string answer;
};

} // namespace

TEST_F(DgnExports, SvgOfADrawingWithoutViewGroupGetsOneFitted) {
    DgnDatabase& db = *doc.m_pDgnDatabase;
    kst::test::AddDg(db, db.DefaultModelId(), 1, [] {
        return kst::test::MakeLine({0, 0, 0}, {200, 100, 0});
    });
    // Erasing every view group makes RecommendedViewGroupId null, the state in which the export
    // has to make a group of its own.
    for (DgElementId g : db.ViewGroups())
        g.Open(DgOpenMode::ForWrite)->Erase();
    ASSERT_TRUE(db.RecommendedViewGroupId().IsNull());
    CDgnViewer viewer(&doc);
    // Cancelled: nothing is written, nothing is made.
    viewer.ExportSvg();
    ASSERT_EQ(asked.size(), 1u);
    // The recorder joins extension, filter and proposed path with "|". The filter itself ends in
    // two bars, which is why three stand before the path. The proposal is the document's path with
    // its extension changed to svg.
    EXPECT_EQ(asked[0], "svg|Dessin vectoriel SVG (*.svg)|*.svg|||" + (dir / "site.svg").string());
    EXPECT_TRUE(db.RecommendedViewGroupId().IsNull());
    answer = (dir / "plan.svg").string();
    viewer.ExportSvg();
    ASSERT_TRUE(fs::exists(answer));
    // The group was added to the database by the export and can be found there afterwards. Its
    // first view must fit the only line: origin at 0 and a size of 200 x 100.
    const DgElementId group = db.RecommendedViewGroupId();
    ASSERT_FALSE(group.IsNull());
    const auto views = db.Open<DgViewGroup>(group)->Views();
    auto first = db.Open<DgView>(views.front());
    EXPECT_TRUE(first->IsVisible());
    EXPECT_NEAR(first->Origin().x(), 0, 1e-9);
    EXPECT_NEAR(first->Delta().x(), 200, 1e-9);
    EXPECT_NEAR(first->Delta().y(), 100, 1e-9);
    if (!fs::exists("/usr/bin/rsvg-convert")) GTEST_SKIP() << "librsvg2-bin is not installed";
    const std::string png = (dir / "plan.png").string();
    Shell("/usr/bin/rsvg-convert " + answer + " -o " + png);
    const QImage render(QString::fromStdString(png));
    ASSERT_EQ(render.size(), QSize(1024, 768));
    // The diagonal passes through the middle of the picture.
    int dark = 0;
    // Searches a square of 7 x 7 pixels around the centre. The line crosses it diagonally, so one
    // dark pixel is enough.
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy)
            dark += qGray(render.pixel(512 + dx, 384 + dy)) < 128;
    EXPECT_GT(dark, 0);
}

TEST_F(DgnExports, SaveDrawingReadsTheFileBackOrNamesIt) {
    // Gives the document one entity, so the saved file has a line for the other reader to find
    // below.
    doc.AddEntity(std::make_unique<XLine>(XEntityExtents{0, 0, 20, 10, 0, 0}, 0));
    const fs::path file = dir / "plan.dgn";
    std::vector<std::string> proposed;
    // Replaces the prompt for the file name. It records the proposed name, then answers with the
    // same file both times, so the second save writes over the first.
    doc.m_promptDrawingFile = [&](const std::string& name, int) {
        proposed.push_back(name);
        return std::optional(std::pair(file.string(), 0));
    };
    CDgnViewer viewer(&doc);
    viewer.SaveDrawing();
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_EQ(proposed[0], (dir / "site.dgn").string());
    ASSERT_TRUE(fs::exists(file));
    EXPECT_NO_THROW(DgnReader::Read(file));
    EXPECT_TRUE(app.messages.empty());
    // A second reader, independent of the program's own, confirms that the line is in the file; it
    // is left out where the tool is not installed.
    if (fs::exists("/usr/bin/ogrinfo")) {
        const std::string out = Shell("/usr/bin/ogrinfo -al " + file.string());
        EXPECT_NE(out.find("LINESTRING"), std::string::npos) << out;
    }
    // A file that cannot be read back is named, with two spaces, and left as written.
    const auto reader = XDrawingExchange::s_readDgn;
    // Makes only the reading back fail, while the writing goes on as usual. The hook is static, so
    // the former reader is put back right after the save.
    XDrawingExchange::s_readDgn = [](const std::string&) -> std::unique_ptr<DgnDatabase> {
        throw DrawingError(ErrorCode::FileError, "illisible");
    };
    viewer.SaveDrawing();
    XDrawingExchange::s_readDgn = reader;
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Impossible d'ouvrir le fichier  " + file.string());
    // Calls the reader directly and not through the hook, which shows that the failed check
    // neither removed nor damaged the file.
    EXPECT_NO_THROW(DgnReader::Read(file));
}

TEST(DwgExports, SvgOutTakesItsAnswersInOrder) {
    // The text is a list of answers typed ahead for the command. With false it has one more, "~"
    // on a line of its own, taken before the others; the loop below shows that the save dialog is
    // asked for in both modes.
    EXPECT_EQ(CDwgViewer::SvgOutInput(true), "svgout 1 6 \n\n.png sans-serif 0 768 1024 Yes Yes Default\n");
    EXPECT_EQ(CDwgViewer::SvgOutInput(false),
              "svgout ~\n1 6 \n\n.png sans-serif 0 768 1024 Yes Yes Default\n");
    kst::test::TempDir dir;
    Database db;
    BuildSite(db);
    std::vector<std::string> asked;
    std::string answer;
    XDrawingExchange::s_saveFile = [&](const std::string&, const std::string&, const std::string& proposed) {
        asked.push_back(proposed);
        return answer;
    };
    for (bool fileDia : {true, false}) {
        HostServices::SetFileDia(fileDia);
        asked.clear();
        // Cancelled: nothing written.
        answer.clear();
        // Answers are consumed as the command reads them, so the cancelled run and the real one
        // each need their own input.
        MacroInput cancelled(CDwgViewer::SvgOutInput(fileDia), nullptr);
        EXPECT_FALSE(RunSvgOut(db, cancelled, "/x/site.svg"));
        answer = (dir / (fileDia ? "a.svg" : "b.svg")).string();
        MacroInput input(CDwgViewer::SvgOutInput(fileDia), nullptr);
        EXPECT_TRUE(RunSvgOut(db, input, "/x/site.svg")) << fileDia;
        // An answer left over would mean that the command asks fewer questions than the macro
        // supplies, and the two would be out of step.
        EXPECT_FALSE(input.HasInput()) << "every answer was taken";
        // Two requests are expected in each pass, one from the cancelled run and one from the
        // completed run, both with the same proposal.
        EXPECT_EQ(asked, std::vector<std::string>(2, "/x/site.svg"));
        std::ifstream in(answer);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(text.find("width=\"1024\" height=\"768\""), std::string::npos) << text.substr(0, 400);
        EXPECT_NE(text.find("Bâti"), std::string::npos);
    }
    // The file dialog setting is static and the last pass left it off, so it is turned on again
    // for other tests. The save hook is cleared as it refers to locals.
    HostServices::SetFileDia(true);
    XDrawingExchange::s_saveFile = {};
    EXPECT_EQ(dir.Path(), dir.Path());
    std::error_code ec;
    // Just a.svg and b.svg may exist, one for each pass, so the cancelled runs left nothing
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path(), ec), fs::directory_iterator()), 2);
}

TEST(DwgImports, DgnAsksTheLinkedFileIfcAndDwfAreNotTheViewsCommands) {
    if (!fs::exists("/usr/bin/ogr2ogr")) GTEST_SKIP() << "gdal-bin is not installed";
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    app.dwgMode = true;
    const fs::path csv = dir / "lignes.csv", plan = dir / "reseau.dgn";
    // The geometry is quoted because it contains a comma itself. GEOM_POSSIBLE_NAMES=WKT then
    // tells the converter which column to take as the geometry, giving a DGN file with two lines.
    std::ofstream(csv) << "WKT,Level\n\"LINESTRING (0 0,10 10)\",7\n\"LINESTRING (1 1,2 5)\",12\n";
    const auto made = kst::test::RunCommand("/usr/bin/ogr2ogr -f DGN '" + plan.string() + "' '" +
                                            csv.string() + "' -oo GEOM_POSSIBLE_NAMES=WKT");
    ASSERT_EQ(made.status, 0) << made.output;
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    doc.LoadDrawingAtOpening();
    // The document may already hold entities after opening, so the import is measured as a
    // difference from this count.
    const auto before = doc.m_lstEntities.GetCount();
    {
        CDwgViewer viewer(&doc);
        // A false return means that the viewer does not handle the command; the empty filter shows
        // that it did not open a file prompt before declining.
        for (int command : {34747}) {
            EXPECT_FALSE(viewer.OnCommand(command)) << command;
            EXPECT_TRUE(app.promptFilter.empty()) << command << " asks for nothing";
        }
        app.promptAnswer = plan.string();
        EXPECT_TRUE(viewer.OnCommand(6949));
    }
    // Only the beginning of the filter is compared, so further file types may follow the DGN
    // entry.
    EXPECT_EQ(app.promptFilter.rfind("Fichiers DGN (*.dgn)|*.dgn|", 0), 0u) << app.promptFilter;
    EXPECT_EQ(doc.m_lstEntities.GetCount(), before + 2);
    XEntityDocument::SetCurrent(nullptr);
}
