#include "entities/XRaster.h"
#include "EntityFixture.h"
#include "entities/InsertTransform.h"
#include "entities/XBlock.h"
#include "entities/XDisplaySettings.h"
#include "entities/XPainterDevice.h"
#include "entities/XPlanView.h"
#include "entities/XRasterCalibration.h"
#include "entities/XRasterImage.h"
#include "geodesy/XCoord.h"
#include "platform/archive/Archive.h"
#include "platform/drawing/DgTransform.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "tests/common/ImageDrawer.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <regex>
#include <sys/resource.h>
#include <zlib.h>

using namespace platform::drawing;
using kst::test::FakeDocument;
using kst::test::RunCommand;
using kst::test::TempDir;

namespace {

// A picture of the given size written by GDAL, red in every band but the
// first: the fixtures of the readers come from a program that is not ours.
std::string GdalImage(const TempDir& dir, const std::string& name, const std::string& format, int w, int h) {
    // The prefix keeps the intermediate GeoTIFF apart from the result, which is itself a GeoTIFF
    // in one case.
    const std::string source = (dir / ("src-" + name + ".tif")).string();
    const std::string out = (dir / name).string();
    auto made =
        RunCommand("/usr/bin/gdal_create -q -of GTiff -outsize " + std::to_string(w) + " " +
                   std::to_string(h) + " -bands 3 -burn 200 -burn 30 -burn 30 -ot Byte '" + source + "'");
    // A failure of either command gives an empty path, which the caller must check before it uses
    // the name.
    if (made.status != 0) return {};
    auto copied = RunCommand("/usr/bin/gdal_translate -q -of " + format + " '" + source + "' '" + out + "'");
    return copied.status == 0 ? out : std::string();
}

bool HasGdal() {
    return std::filesystem::exists("/usr/bin/gdal_create") &&
           std::filesystem::exists("/usr/bin/gdal_translate");
}

// A PNG whose lower-left quarter is red and the rest blue.
std::string QuarterPng(const TempDir& dir, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    // Rows of a QImage count down from the top, so the lower half starts at h / 2. For 40 × 20 the
    // red covers columns 0 to 19 and rows 10 to 19.
    for (int y = h / 2; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            image.setPixelColor(x, y, QColor(255, 0, 0));
    const std::string path = (dir / "quarter.png").string();
    image.save(QString::fromStdString(path), "PNG");
    return path;
}

// Puts itself in place as the program's dialogs while it lives and restores the former ones after.
// It must outlive the calls that may ask something, and two of them must be destroyed in reverse
// order.
struct Dialogs : XRasterDialogs {
    Dialogs() { previous = XRasterDialogs::Set(this); }
    ~Dialogs() override { XRasterDialogs::Set(previous); }
    // An empty name is the answer of a user who cancels.
    std::string ChooseImageFile(void*) override { return file; }
    // With ok false the answer is a cancel and g is left as it was; otherwise x and y are filled
    // and the height is not touched.
    bool AskGroundPoint(XEntityDocument*, double g[3]) override {
        if (!ok) return false;
        g[0] = ground[0], g[1] = ground[1];
        return true;
    }
    void EditCalibration(XRaster& r) override { edited = &r; }
    void ShowInformation(const std::string& text) override { messages.push_back(text); }
    XRasterDialogs* previous;
    std::string file;
    bool ok = true;
    double ground[2] = {0, 0};
    XRaster* edited = nullptr;
    std::vector<std::string> messages;
};

using Corners = std::vector<std::array<double, 2>>;
Corners CornersOf(const XRaster& r) {
    Corners c;
    for (const auto& p : r.m_corners)
        c.push_back({p[0], p[1]});
    return c;
}

// Expects at least four points, in the raster's order: for a raster not turned, lower left, lower
// right, upper right, upper left.
void ExpectCorners(const XRaster& r, const Corners& expected, double tolerance = 1e-9) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(r.m_corners[i][0], expected[i][0], tolerance) << "corner " << i + 1;
        EXPECT_NEAR(r.m_corners[i][1], expected[i][1], tolerance) << "corner " << i + 1;
    }
}

} // namespace

TEST(XRaster, PlacementFromExtentsAndFromTheChosenFile) {
    kst::test::EnsureGuiApplication();
    TempDir dir;
    const std::string big = QuarterPng(dir, 400, 300);
    // Empty extents give the raster the picture's own size, one unit a pixel.
    XRaster empty(XEntityExtents{}, big);
    EXPECT_EQ(empty.m_nKind, XRaster::kKind);
    ExpectCorners(empty, {{0, 0}, {400, 0}, {400, 300}, {0, 300}});

    QImage small(200, 100, QImage::Format_RGB32);
    small.fill(Qt::green);
    const std::string chosen = (dir / "small.png").string();
    ASSERT_TRUE(small.save(QString::fromStdString(chosen)));
    Dialogs dialogs;
    dialogs.file = chosen;
    // With no file name the raster asks the dialog for one. The width of 10 is kept and the height
    // follows the picture's proportions: 10 × 100 / 200 = 5, not the 20 of the extents.
    XRaster placed(XEntityExtents{0, 0, 10, 20, 0, 0}, "");
    EXPECT_EQ(placed.GetFileName(), chosen);
    ExpectCorners(placed, {{0, 0}, {10, 0}, {10, 5}, {0, 5}});
    // Cancel in the file dialog changes nothing.
    dialogs.file.clear();
    EXPECT_FALSE(placed.LoadImage(nullptr, nullptr));
    EXPECT_EQ(placed.GetFileName(), chosen);

    // A stretch whose base vector lies across one axis changes nothing.
    const double a[3] = {0, 0, 0}, b[3] = {0, 3, 0}, c[3] = {7, 9, 0};
    placed.Stretch(a, b, c);
    ExpectCorners(placed, {{0, 0}, {10, 0}, {10, 5}, {0, 5}});
    // From a, the base (10, 5) is taken to (20, 15): factors of 2 in x and 3 in y, so the corner
    // at (10, 5) lands on (20, 15).
    const double b2[3] = {10, 5, 0}, c2[3] = {20, 15, 0};
    placed.Stretch(a, b2, c2);
    ExpectCorners(placed, {{0, 0}, {20, 0}, {20, 15}, {0, 15}});
}

TEST(XRaster, TurnedRasterIsHitOnItsImageOnly) {
    TempDir dir;
    XRaster r(XEntityExtents{}, QuarterPng(dir, 100, 100));
    const double centre[2] = {0, 0};
    // Turned by 45° about corner 1, the square stands on its tip: its corners are (0, 0), (70.7,
    // 70.7), (0, 141.4) and (-70.7, 70.7).
    r.Rotate2(centre, std::numbers::pi / 4);
    // Corner 3 at (0, 141.4): a rectangle around it and nothing else.
    const double around3[4] = {-5, 136, 5, 146};
    EXPECT_TRUE(r.IntersectsRect(around3));
    // Inside the box, off the picture: the box's lower-left quarter.
    const double off[4] = {-70, 5, -60, 15};
    EXPECT_FALSE(r.IntersectsRect(off));
    // A rectangle inside the picture, holding no corner.
    const double inside[4] = {-1, 60, 1, 62};
    EXPECT_TRUE(r.IntersectsRect(inside));

    double result[3];
    const double onImage[3] = {0, 70, 0}, offImage[3] = {-65, 10, 0};
    // -2 is the answer for a hit on the image and 0 for a miss; after a hit GetHitPoint gives the
    // point touched.
    EXPECT_EQ(r.HitTest(onImage, result, 1, 0, nullptr), -2);
    EXPECT_EQ(r.GetHitPoint()[1], 70);
    EXPECT_EQ(r.HitTest(offImage, result, 1, 0, nullptr), 0);
    // Just above corner 1, where the picture is narrowest, the point still counts as inside.
    EXPECT_TRUE(r.IsInsideImage(0, 0.001));
    EXPECT_FALSE(r.IsInsideImage(-65, 10));
}

TEST(XRaster, ImagesWrittenByGdalAreReadAtTheSizeGdalinfoGives) {
    if (!HasGdal()) GTEST_SKIP() << "gdal-bin is not installed";
    kst::test::EnsureGuiApplication();
    TempDir dir;
    const std::map<std::string, std::string> formats = {
        {"PNG", "a.png"}, {"JPEG", "b.jpg"}, {"GTiff", "c.tiff"}, {"BMP", "d.bmp"}};
    for (const auto& [format, name] : formats) {
        // A missing TIFF plugin is a failure and not a skip, but the loop goes on so that the
        // other formats are still checked.
        if (format == "GTiff" && !QImageReader::supportedImageFormats().contains("tiff")) {
            ADD_FAILURE() << "Qt reads no TIFF: qt5-image-formats-plugins is missing";
            continue;
        }
        // The sides differ, so a width and height exchanged by a reader would show.
        const std::string path = GdalImage(dir, name, format, 37, 23);
        ASSERT_FALSE(path.empty()) << format;
        auto info = RunCommand("/usr/bin/gdalinfo '" + path + "'");
        std::smatch m;
        // The expected size is the one gdalinfo prints, not the one asked of GDAL above.
        ASSERT_TRUE(std::regex_search(info.output, m, std::regex("Size is (\\d+), (\\d+)"))) << info.output;
        XRaster r(XEntityExtents{}, path);
        EXPECT_EQ(r.GetImageWidth(), std::stoi(m[1])) << format;
        EXPECT_EQ(r.GetImageHeight(), std::stoi(m[2])) << format;
    }
}

TEST(XRaster, UnreadablePicturesGiveSizeZeroAndDrawNothing) {
    kst::test::EnsureGuiApplication();
    TempDir dir;
    const std::string good = QuarterPng(dir, 64, 64);
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Half the file keeps the PNG's signature and header, so the size could still be read; the
    // raster must give 0 all the same because the pixels are not all there.
    std::ofstream((dir / "cut.png").string(), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::string noise(4000, '\0');
    // The bytes are the same at each run. They start with 13 and 252, which is not how a JPEG
    // begins, so the extension alone must not make the file pass.
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919u + 13u) & 0xff);
    std::ofstream((dir / "noise.jpg").string(), std::ios::binary) << noise;
    for (const std::string name : {"missing.png", "cut.png", "noise.jpg"}) {
        // The extents are given, so the raster has a place even though the picture has no size;
        // the corners must stay on it.
        XRaster r(XEntityExtents{0, 0, 10, 10, 0, 0}, (dir / name).string());
        EXPECT_EQ(r.GetImageWidth(), 0) << name;
        EXPECT_EQ(r.GetImageHeight(), 0) << name;
        QImage canvas(50, 50, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        {
            // The block ends the painter before the canvas is read.
            QPainter painter(&canvas);
            XPainterDevice dc(painter);
            r.Draw(dc, XPlanView(0, 0, 1, 50, 50), true);
        }
        // The view is 50 high at one unit a pixel, so pixel (5, 45) is world (5, 5), the middle of
        // the raster.
        EXPECT_EQ(canvas.pixelColor(5, 45), QColor(Qt::white)) << name;
        ExpectCorners(r, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    }
}

TEST(XRaster, ArchiveRecordByFormatAndByteIdenticalResave) {
    kst::test::EnsureGuiApplication();
    TempDir dir;
    FakeDocument doc;
    XRaster r(XEntityExtents{}, QuarterPng(dir, 40, 20));
    const double centre[2] = {0, 0};
    r.Rotate2(centre, 0.5);
    // The record refers to a layer and a line type, so the raster gets both, and its document,
    // before it is written.
    r.m_pDoc = &doc;
    r.m_pLayer = doc.layers[1].get();
    r.m_pLineType = doc.lineTypes[0].get();
    platform::Archive out;
    out.WriteObject(&r);

    platform::Archive in(out.Bytes());
    // The archive needs the document before the object is read, as the document's format decides
    // which fields are expected.
    in.SetDocument(&doc);
    auto back = in.ReadObject<XRaster>();
    EXPECT_EQ(in.Remaining(), 0u);
    ExpectCorners(*back, CornersOf(r));
    EXPECT_EQ(back->GetImageWidth(), 40);
    platform::Archive again;
    again.WriteObject(back.get());
    // Equal but for the identity, which is the new entity's own.
    const std::size_t identity = 97, own = out.Bytes().find(r.GetFileName()) - 1;
    ASSERT_EQ(again.Bytes().size(), out.Bytes().size());
    EXPECT_EQ(again.Bytes().substr(own), out.Bytes().substr(own));
    EXPECT_EQ(again.Bytes().substr(0, identity), out.Bytes().substr(0, identity));
    EXPECT_EQ(again.Bytes().substr(identity + 8, own - identity - 8),
              out.Bytes().substr(identity + 8, own - identity - 8));

    // Format 8 has no corners: they come from the extents.
    const std::string old = out.Bytes().substr(0, out.Bytes().size() - 96);
    doc.format = 8;
    platform::Archive in8(old);
    in8.SetDocument(&doc);
    auto eight = in8.ReadObject<XRaster>();
    EXPECT_EQ(in8.Remaining(), 0u);
    // The raster was turned by 0.5, so its extents are the box around it. The corners read in
    // format 8 are those of the box, and the turn is lost.
    const XEntityExtents& e = r.GetExtents();
    ExpectCorners(*eight, {{e.xmin, e.ymin}, {e.xmax, e.ymin}, {e.xmax, e.ymax}, {e.xmin, e.ymax}});

    // A record cut short stops the load with the archive's error.
    doc.format = 11;
    // The missing 20 bytes fall within the last corner's 24, so all the fields before it read well
    // and the error comes at the very end.
    const std::string cut = out.Bytes().substr(0, out.Bytes().size() - 20);
    platform::Archive inCut(cut);
    inCut.SetDocument(&doc);
    EXPECT_ANY_THROW(inCut.ReadObject<XRaster>());
}

TEST(XRaster, DrawsTheTurnedPictureOnItsCornersAndInABlock) {
    kst::test::EnsureGuiApplication();
    TempDir dir;
    XRaster r(XEntityExtents{}, QuarterPng(dir, 40, 20));
    const double to[3] = {50, 50, 0}, from[3] = {0, 0, 0};
    // The move puts corner 1 on (50, 50), and the turn is made about that same point, so corner 1
    // stays there.
    r.Move(from, to);
    const double centre[2] = {50, 50};
    r.Rotate2(centre, std::numbers::pi / 6);
    auto paint = [&](const XPlanView& view, int w, int h) {
        QImage canvas(w, h, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        XPainterDevice dc(painter);
        r.Draw(dc, view, true);
        // The painter must let go of the canvas before the canvas is returned.
        painter.end();
        return canvas;
    };
    // World (x, y) at one pixel a unit: device (x, 150 - y).
    QImage canvas = paint(XPlanView(0, 0, 1, 150, 150), 150, 150);
    // Gives the pixel under a world point on a canvas 150 high: the device's y runs downwards,
    // hence 150 - y.
    auto at = [&](const QImage& c, double x, double y) { return c.pixelColor(int(x), int(150 - y)); };
    const double cs = std::cos(std::numbers::pi / 6), sn = std::sin(std::numbers::pi / 6);
    // Takes a place on the picture, u along its base and v up its side, to the world. image(3, 3)
    // is 50 + 2.6 - 1.5 = 51.1 and 50 + 1.5 + 2.6 = 54.1.
    auto image = [&](double u, double v) {
        return std::array<double, 2>{50 + u * cs - v * sn, 50 + u * sn + v * cs};
    };
    auto p = image(3, 3); // beside corner 1: the lower-left pixel is red
    EXPECT_EQ(at(canvas, p[0], p[1]), QColor(255, 0, 0));
    p = image(37, 17); // beside corner 3: blue
    EXPECT_EQ(at(canvas, p[0], p[1]), QColor(0, 0, 255));
    p = image(30, -5); // below the picture: untouched
    EXPECT_EQ(at(canvas, p[0], p[1]), QColor(Qt::white));
    canvas.save(QString::fromStdString((dir / "turned.png").string()));

    // A window that misses the raster draws nothing.
    QImage away = paint(XPlanView(500, 500, 1, 50, 50), 50, 50);
    EXPECT_EQ(away.pixelColor(25, 25), QColor(Qt::white));

    // In a block the insert transform places it: moved by (-50, -50).
    XBlock block;
    r.SetOwnerBlock(&block);
    InsertTransformScope scope;
    // Corner 1 goes from (50, 50) to (5, 5), so the part looked at stays on the canvas. The
    // raster's own corners are not changed, which is why the check subtracts 45 itself.
    InsertTransform::Current().translation[0] = -45;
    InsertTransform::Current().translation[1] = -45;
    canvas = paint(XPlanView(0, 0, 1, 150, 150), 150, 150);
    p = image(3, 3);
    EXPECT_EQ(at(canvas, p[0] - 45, p[1] - 45), QColor(255, 0, 0));
    // The block is declared after the raster and so is destroyed first; the raster must not keep a
    // pointer to it.
    r.SetOwnerBlock(nullptr);
}

TEST(XRaster, CalibrationTranslatesThenFitsAndListsItsResiduals) {
    kst::test::EnsureGuiApplication();
    TempDir dir;
    Dialogs dialogs;
    XRaster r(XEntityExtents{}, QuarterPng(dir, 100, 50));
    const double clicked[3] = {10, 10, 0};
    dialogs.ground[0] = 1010, dialogs.ground[1] = 2010;
    // One pair of points can fix a translation but no turn or scale: the click at (10, 10) goes to
    // (1010, 2010), so the whole picture moves by (1000, 2000).
    r.AddHomologousPoint(clicked);
    ExpectCorners(r, {{1000, 2000}, {1100, 2000}, {1100, 2050}, {1000, 2050}}, 1e-6);
    EXPECT_EQ(r.CalibrationLines(), (std::vector<std::string>{"1 (10.00, 10.00) 0.00 m"}));

    // A second point turns and scales: the image doubles and turns a quarter.
    const double second[3] = {1090, 2010, 0}; // pixel (90, 10)
    // The ground points are 160 apart, due north of each other, while the pixels (10, 10) and (90,
    // 10) are 80 apart along the base: the scale is 160 / 80 = 2 and the turn a quarter.
    dialogs.ground[0] = 1010, dialogs.ground[1] = 2170;
    r.AddHomologousPoint(second);
    EXPECT_EQ(r.CalibrationLines(),
              (std::vector<std::string>{"1 (10.00, 10.00) 0.00 m", "2 (90.00, 10.00) 0.00 m"}));
    const auto turned = CornersOf(r);
    // The base of the picture is 100 pixels, so its length in the world divided by 100 is the
    // scale.
    const double scale = std::hypot(turned[1][0] - turned[0][0], turned[1][1] - turned[0][1]) / 100;
    EXPECT_NEAR(scale, 2, 1e-9);

    // Cancel in the list puts back what it opened with.
    {
        // Opening the list takes note of the raster's state. Changes made in it act on the raster
        // at once, and Cancel undoes them from that note.
        XRasterCalibration list(r);
        // -1 is no line of the list, so nothing is given and the answer is false.
        EXPECT_FALSE(list.Reassign(-1, 0, 0));
        EXPECT_TRUE(list.Reassign(1, 5000, 5000));
        EXPECT_NE(CornersOf(r), turned);
        list.Cancel();
        ExpectCorners(r, turned);
        EXPECT_EQ(r.HomologousPoints().GetCount(), 2u);
    }
    // A station given to point 2 replaces its ground point only.
    {
        XRasterCalibration list(r);
        // Indices count from 0, the numbers shown from 1: index 1 is the line that starts with 2.
        // Its pixel stays (90, 10) while its ground point changes.
        EXPECT_TRUE(list.Reassign(1, 1010, 2190));
        EXPECT_EQ(list.Lines()[1].substr(0, 16), "2 (90.00, 10.00)");
        XCoord s, t;
        r.HomologousPoints().GetPoint(1, s, t);
        EXPECT_EQ(t.x, 1010);
        EXPECT_EQ(t.y, 2190);
        // Deleting the second keeps the turn and the scale, the first fits.
        const auto before = CornersOf(r);
        // One point is left, which again fixes a translation alone. The turn and the scale stay
        // those of the two points just before the removal, so the edges measured from corner 1
        // must be equal while corner 1 itself may move.
        EXPECT_TRUE(list.Remove(1));
        const auto after = CornersOf(r);
        for (int i = 1; i < 4; ++i) {
            EXPECT_NEAR(after[i][0] - after[0][0], before[i][0] - before[0][0], 1e-6);
            EXPECT_NEAR(after[i][1] - after[0][1], before[i][1] - before[0][1], 1e-6);
        }
        EXPECT_EQ(list.Lines(), (std::vector<std::string>{"1 (10.00, 10.00) 0.00 m"}));
    }
}

TEST(XRaster, CalibrationClicksOnTheBorderAreTakenOutsideRefused) {
    kst::test::EnsureGuiApplication();
    TempDir dir;
    Dialogs dialogs;
    XRaster r(XEntityExtents{}, QuarterPng(dir, 100, 50));
    // The first two clicks lie exactly on the edges x = 0 and x = 100, the third half a unit past
    // the right one.
    const double left[3] = {0, 20, 0}, right[3] = {100, 20, 0}, outside[3] = {100.5, 20, 0};
    // The ground points equal the clicks, so the fit leaves the picture where it is and the third
    // click can be judged on the same border.
    dialogs.ground[0] = 0, dialogs.ground[1] = 20;
    r.AddHomologousPoint(left);
    dialogs.ground[0] = 100;
    r.AddHomologousPoint(right);
    EXPECT_EQ(r.HomologousPoints().GetCount(), 2u);
    EXPECT_TRUE(dialogs.messages.empty());
    r.AddHomologousPoint(outside);
    EXPECT_EQ(r.HomologousPoints().GetCount(), 2u);
    EXPECT_EQ(dialogs.messages, (std::vector<std::string>{GetString(33319)}));
    EXPECT_EQ(dialogs.messages[0], "Le point cliqué doit être à l'intérieur de l'image");
    // A cancel when the ground point is asked must leave no half of a pair behind.
    dialogs.ok = false;
    r.AddHomologousPoint(left);
    EXPECT_EQ(r.HomologousPoints().GetCount(), 2u);
    // The list opens for a raster that has points. The one without points, below, must not reach
    // the dialog at all.
    r.EditCalibration();
    EXPECT_EQ(dialogs.edited, &r);
    XRaster none(XEntityExtents{}, QuarterPng(dir, 10, 10));
    dialogs.edited = nullptr;
    none.EditCalibration();
    EXPECT_EQ(dialogs.edited, nullptr);
    EXPECT_FALSE(r.ApplyCalibration());

    // The points show as red crosses numbered beside them.
    QImage canvas(120, 60, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        XPainterDevice dc(painter);
        const double any[3] = {0, 0, 0};
        // The view starts at (-10, -5) with one unit a pixel and is 60 high, so world (0, 20) is x
        // = 0 + 10 = 10 and y = 60 - 25 = 35.
        r.DrawHoverMeasure(dc, XPlanView(-10, -5, 1, 120, 60), any);
    }
    canvas.save(QString::fromStdString((dir / "crosses.png").string()));
    // Point 1 is at world (0, 20): device (10, 35).
    EXPECT_EQ(canvas.pixelColor(13, 35), QColor(255, 0, 0));
    EXPECT_EQ(canvas.pixelColor(10, 32), QColor(255, 0, 0));
    EXPECT_EQ(canvas.pixelColor(14, 35), QColor(Qt::white));
    // The number's top row: it is written lower by the document's larger font.
    auto numberTop = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 16; x < 40; ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white)) return y;
        return -1;
    };
    const int top = numberTop(canvas);
    EXPECT_GE(top, 27);
    struct LargeFont : FakeDocument {
        void GetScreenFont(XFontRecord& font) const override {
            DefaultScreenFont(font);
            font.height = -25;
        }
    } doc;
    r.m_pDoc = &doc;
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        XPainterDevice dc(painter);
        const double any[3] = {0, 0, 0};
        r.DrawHoverMeasure(dc, XPlanView(-10, -5, 1, 120, 60), any);
    }
    EXPECT_GE(numberTop(canvas), top + 8);
    // This document is declared after the raster and destroyed before it, so the pointer is
    // cleared.
    r.m_pDoc = nullptr;
}

TEST(XRaster, DwgImageWithSharedDefinitionsAndTheReadingOfEzdxf) {
    kst::test::EnsureGuiApplication();
    TempDir dir;
    // Two directories hold different pictures of the same file name, which makes the names of
    // their definitions clash.
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    QImage photo(80, 40, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    const std::string first = (dir / "a" / "IMG_0001.jpg").string();
    const std::string other = (dir / "b" / "IMG_0001.jpg").string();
    ASSERT_TRUE(photo.save(QString::fromStdString(first), "JPEG"));
    // The second picture is 60 wide and not 80, so the sizes tell which definition belongs to
    // which file.
    ASSERT_TRUE(photo.scaled(60, 40).save(QString::fromStdString(other), "JPEG"));

    FakeDocument doc(true);
    auto* r1 = doc.Add(new XRaster(XEntityExtents{}, first));
    const double centre[2] = {0, 0};
    const double to[3] = {100, 200, 0}, from[3] = {0, 0, 0};
    r1->Move(from, to);
    r1->Rotate2(centre, 0.3);
    auto* r2 = doc.Add(new XRaster(XEntityExtents{}, first));
    auto* r3 = doc.Add(new XRaster(XEntityExtents{}, other));
    ASSERT_FALSE(r1->m_idDwg.IsNull());
    {
        auto image = r1->m_idDwg.Open<DbRasterImage>();
        EXPECT_EQ(image->DisplayFlags(), 3);
        EXPECT_EQ(image->Brightness(), 50);
        EXPECT_EQ(image->Contrast(), 50);
        // In the database U and V are the full edges of the picture: origin + U is corner 2 and
        // origin + V is corner 4. The DXF file has them for one pixel, so the script multiplies by
        // the image size.
        EXPECT_NEAR(image->Origin().x(), r1->m_corners[0][0], 1e-9);
        EXPECT_NEAR((image->Origin() + image->U()).x(), r1->m_corners[1][0], 1e-9);
        EXPECT_NEAR((image->Origin() + image->V()).y(), r1->m_corners[3][1], 1e-9);
        // Rasters of the same path share one definition; the same name in another directory needs
        // its own.
        EXPECT_EQ(image->ImageDefId(), r2->m_idDwg.Open<DbRasterImage>()->ImageDefId());
        EXPECT_NE(image->ImageDefId(), r3->m_idDwg.Open<DbRasterImage>()->ImageDefId());
    }
    // The name is what follows the last slash of either kind, without the extension. In the last
    // case the dot is in the directory and must not cut anything.
    EXPECT_EQ(XRaster::DefinitionName("C:\\photos\\IMG_0001.jpg"), "IMG_0001");
    EXPECT_EQ(XRaster::DefinitionName("/photos/IMG_0001.jpg"), "IMG_0001");
    EXPECT_EQ(XRaster::DefinitionName("plan"), "plan");
    EXPECT_EQ(XRaster::DefinitionName("a.b\\plan"), "plan");

    // Moved in the database, the image gives its corners back.
    const auto before = CornersOf(*r2);
    {
        auto image = r2->m_idDwg.Open<DbRasterImage>(OpenMode::ForWrite);
        // With the reactor gone, the move is not passed on to the raster as it happens, so the new
        // corners can come from ReadDwg alone.
        image->RemoveReactor(r2->DwgReactor());
        image->TransformBy(Matrix3d(Eigen::Translation3d(5, 7, 0)));
    }
    r2->ReadDwg(r2->m_idDwg);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(r2->m_corners[i][0], before[i][0] + 5, 1e-9);
        EXPECT_NEAR(r2->m_corners[i][1], before[i][1] + 7, 1e-9);
    }

    const auto path = dir / "images.dxf";
    DxfWriter::Write(*doc.db, path);
    auto reread = DxfReader::Read(path);
    // The file must also hold the drawing's raster variables, which the script prints later as
    // VARS.
    EXPECT_FALSE(reread->RasterVariablesId().IsNull());

    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    // Prints the definitions by name, then the images with their placing and flags, the raster
    // variables and the count of audit errors. The last directory of a path, a or b, shows which
    // of the two files of the same name is meant.
    static const char* kScript = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
images = doc.rootdict['ACAD_IMAGE_DICT']
print('DEFS', sorted(images.keys()))
for name, d in sorted(images.items()):
    print('DEF', name, d.dxf.filename.split('/')[-2], tuple(d.dxf.image_size)[:2])
for img in doc.modelspace().query('IMAGE'):
    u = img.dxf.u_pixel * img.dxf.image_size[0]
    d = doc.entitydb[img.dxf.image_def_handle]
    print('IMAGE %.6f %.6f %.6f %.6f %d %d %d %s' % (img.dxf.insert[0], img.dxf.insert[1], u[0], u[1],
          img.dxf.flags, img.dxf.brightness, img.dxf.contrast, d.dxf.filename.split('/')[-2]))
v = doc.rootdict['ACAD_IMAGE_VARS']
print('VARS', v.dxf.frame, v.dxf.quality, v.dxf.units)
auditor = doc.audit()
print('ERRORS', len(auditor.errors))
)";
    auto out = kst::test::RunPython(dir.Path(), kScript, "'" + path.string() + "'");
    ASSERT_EQ(out.status, 0) << out.output;
    // The second definition of a name already taken gets the suffix _2.
    EXPECT_NE(out.output.find("DEFS ['IMG_0001', 'IMG_0001_2']"), std::string::npos) << out.output;
    EXPECT_NE(out.output.find("DEF IMG_0001 a (80.0, 40.0)"), std::string::npos) << out.output;
    EXPECT_NE(out.output.find("DEF IMG_0001_2 b (60.0, 40.0)"), std::string::npos) << out.output;
    // The expected line is made from the corners of the first raster, which was moved and turned,
    // so it checks both its insertion point and its base edge.
    const std::string line = platform::text::Format(
        "IMAGE %.6f %.6f %.6f %.6f 3 50 50 a", r1->m_corners[0][0], r1->m_corners[0][1],
        r1->m_corners[1][0] - r1->m_corners[0][0], r1->m_corners[1][1] - r1->m_corners[0][1]);
    EXPECT_NE(out.output.find(line), std::string::npos) << line << "\n" << out.output;
    EXPECT_NE(out.output.find("VARS 1 1 1"), std::string::npos) << out.output;
    EXPECT_NE(out.output.find("ERRORS 0"), std::string::npos) << out.output;
}

TEST(XRaster, DgnAttachmentPlacedMovedAndKeptInTheV7File) {
    kst::test::EnsureGuiApplication();
    TempDir dir;
    const XDisplaySettings saved = XDisplaySettings::Current();
    XDisplaySettings::Current().dwgBackEnd = false;
    // A destructor does the restoring because an ASSERT that fails leaves the test at once, and
    // the DGN back end would stay on for the tests that follow.
    struct Restore {
        XDisplaySettings saved;
        ~Restore() { XDisplaySettings::Current() = saved; }
    } restore{saved};
    FakeDocument doc;
    doc.MakeDgnDatabase();
    auto* r = doc.Add(new XRaster(XEntityExtents{}, QuarterPng(dir, 40, 20)));
    const double centre[2] = {0, 0};
    const double to[3] = {1000, 2000, 0}, from[3] = {0, 0, 0};
    // The turn is made about the origin while corner 1 is there, and the move follows, so corner 1
    // ends at (1000, 2000).
    r->Rotate2(centre, 0.4);
    r->Move(from, to);
    ASSERT_FALSE(r->DgnId().IsNull());
    const auto placed = CornersOf(*r);
    {
        auto a = r->DgnId().Open<DgRasterAttachmentHeader>();
        EXPECT_EQ(a->m_fileName, r->GetFileName());
        EXPECT_EQ(a->m_imageWidth, 40);
        EXPECT_EQ(a->m_imageHeight, 20);
        // The extent is the size of the box around the turned picture: 40 × cos 0.4 = 36.84 wide,
        // and 40 × sin 0.4 + 20 × cos 0.4 = 34.00 high.
        EXPECT_NEAR(a->m_extent[0], placed[1][0] - placed[0][0], 1e-9);
        EXPECT_NEAR(a->m_extent[1], placed[2][1] - placed[0][1], 1e-9);
        EXPECT_NEAR(a->m_u.x(), std::cos(0.4), 1e-9); // 40 units over 40 pixels
        EXPECT_NEAR(a->m_u.y(), std::sin(0.4), 1e-9);
        EXPECT_EQ(a->m_viewFlags, 0xff);
    }
    // A move in the drawing comes back into the raster.
    TransformDgElement(*doc.dgnDb, r->DgnId(), Matrix3d(Eigen::Translation3d(3, 4, 0)));
    // The element has moved by (3, 4) in the database; reading it must give the raster the same
    // move, with its turn kept.
    r->ReadDgn(r->DgnId());
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(r->m_corners[i][0], placed[i][0] + 3, 1e-6);
        EXPECT_NEAR(r->m_corners[i][1], placed[i][1] + 4, 1e-6);
    }

    const auto path = dir / "site-fdp.dgn";
    DgnWriter::Write(*doc.dgnDb, path);
    auto back = DgnReader::Read(path);
    // Counts the attachments read back, so that one lost or written twice would be noticed.
    int found = 0;
    for (DgElementId id : back->ModelElements(back->DefaultModelId()))
        if (auto a = id.Open<DgElement>();
            auto* raster = dynamic_cast<const DgRasterAttachmentHeader*>(a.get())) {
            ++found;
            EXPECT_EQ(raster->m_fileName, r->GetFileName());
            EXPECT_EQ(raster->m_imageWidth, 40);
            // The raster has taken the move by now, so the file must hold the moved origin. The
            // pixel vector keeps the length of 1 and the turn of 0.4.
            EXPECT_NEAR(raster->m_origin.x(), r->m_corners[0][0], 1e-6);
            EXPECT_NEAR(raster->m_v.y(), std::cos(0.4), 1e-9);
            EXPECT_EQ(raster->m_viewFlags, 0xff);
        }
    EXPECT_EQ(found, 1);
    if (!kst::test::HasOgrinfo()) GTEST_SKIP() << "gdal-bin is not installed";
    auto info = RunCommand("/usr/bin/ogrinfo -ro -al -q '" + path.string() + "'");
    EXPECT_EQ(info.status, 0) << info.output;
}

namespace {

// The limits of a test, put back as they were whatever it does.
struct LimitsScope {
    // Initialised before the constructor's body runs, so it holds the limits in force before the
    // new ones are set.
    XRasterImage::Limits saved = XRasterImage::GetLimits();
    explicit LimitsScope(const XRasterImage::Limits& limits) { XRasterImage::SetLimits(limits); }
    ~LimitsScope() { XRasterImage::SetLimits(saved); }
};

} // namespace

TEST(XRasterImage, APicturePastALimitIsAFrameOfItsSizeAndNothingGoesWithoutAWord) {
    TempDir dir;
    // The notices are kept for the whole program; emptying them here leaves out what earlier tests
    // caused.
    XRasterImage::TakeNotices();
    const std::string small = QuarterPng(dir, 40, 30), large = (dir / "grande.png").string(),
                      second = (dir / "seconde.png").string(), damaged = (dir / "abimee.png").string();
    QImage(100, 100, QImage::Format_RGB32).save(QString::fromStdString(large));
    QImage(60, 60, QImage::Format_RGB32).save(QString::fromStdString(second));
    // The file has a PNG's signature and nothing usable after it, so it exists and is recognised
    // but cannot be decoded.
    std::ofstream(damaged, std::ios::binary) << "\x89PNG\r\n\x1a\n pas une image";
    // 5,000 pixels for one, 15,000 bytes for all (the small one takes 4,800).
    LimitsScope limits({5000, 15000});
    // The picture held counts against the total for as long as this pointer keeps it: 40 × 30 × 4
    // = 4,800 of the 15,000 bytes.
    auto kept = XRasterImage::Load(small);
    EXPECT_FALSE(kept->IsNull());
    EXPECT_TRUE(XRasterImage::TakeNotices().empty());

    struct Case {
        std::string path;
        int width, height;
        bool frame;
        const char* told; // a piece of the message
    };
    const Case cases[] = {
        {large, 100, 100, true, "mégapixels"}, // 10,000 pixels: past the limit of one
        {second, 60, 60, true, "Mo"},          // 14,400 bytes more: past the limit of all
        {damaged, 0, 0, false, "ne peut pas être lue"},
        {(dir / "absente.png").string(), 0, 0, false, "introuvable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto image = XRasterImage::Load(c.path);
        // IsNull is true for both kinds of refusal. A frame still knows its size, while a picture
        // that is missing or damaged has neither frame nor size.
        EXPECT_TRUE(image->IsNull());
        EXPECT_EQ(image->IsFrame(), c.frame);
        EXPECT_EQ(image->Width(), c.width);
        EXPECT_EQ(image->Height(), c.height);
        // Taking the notices also empties them, so each case must find exactly one, its own.
        const auto notices = XRasterImage::TakeNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find(c.path), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find(c.told), std::string::npos) << notices[0];
    }
    // The picture held let go, the second one fits.
    kept.reset();
    EXPECT_FALSE(XRasterImage::Load(second)->IsNull());
    EXPECT_TRUE(XRasterImage::TakeNotices().empty());

    // A raster of a frame is placed on the picture's size and drawn as a
    // frame, not as pixels.
    FakeDocument doc;
    // The limits still hold here, so the raster gets a frame of 10,000 pixels; its corners must
    // come from the size kept in that frame.
    XRaster raster(XEntityExtents{}, large);
    EXPECT_EQ(raster.GetImageWidth(), 100);
    EXPECT_NEAR(raster.m_corners[2][0], 100, 1e-9);
    EXPECT_NEAR(raster.m_corners[2][1], 100, 1e-9);
}

namespace {

// A PNG of 16 bits a channel, RGBA, every pixel transparent black, made
// without holding its pixels: each row is compressed on its own (a full
// flush forgets what came before), so every row after the first has the
// same bytes, and the check value of bytes all zero is known. A 15000 ×
// 15000 picture takes some 2 MB this way and 1.8 GB once decoded.
std::string ZeroRgba64Png(int width, int height) {
    // PNG writes its numbers with the high byte first.
    auto be32 = [](std::string& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>((v >> shift) & 0xFF);
    };
    // A chunk is the length of its data, its type, the data and a CRC. The length leaves the type
    // out, while the CRC covers type and data together.
    auto chunk = [&be32](std::string& out, const char* type, const std::string& data) {
        be32(out, static_cast<std::uint32_t>(data.size()));
        const std::string typed = type + data;
        out += typed;
        be32(out, static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                     static_cast<uInt>(typed.size()))));
    };
    const std::string row(1 + std::size_t(width) * 8, '\0'); // filter byte, then 4 channels of 2 bytes
    z_stream z{};
    deflateInit(&z, 9);
    std::string out(row.size() + 1024, '\0');
    // Gives one input to the stream and returns all that comes out. A full buffer may mean that
    // more is waiting, so it goes on until deflate leaves some room.
    auto feed = [&](const std::string& input, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        z.avail_in = static_cast<uInt>(input.size());
        std::string produced;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            produced.append(out.data(), out.size() - z.avail_out);
        } while (z.avail_out == 0);
        return produced;
    };
    // The first output also carries the stream's header, so it differs from the second. A full
    // flush ends on a whole byte, which is why copies of the second can simply be put one after
    // another.
    const std::string first = feed(row, Z_FULL_FLUSH), again = feed(row, Z_FULL_FLUSH);
    std::string end = feed(std::string(), Z_FINISH);
    deflateEnd(&z);
    // Adler-32 of n zero bytes: the sum of bytes stays 1, the sum of sums is n.
    const std::uint64_t total = std::uint64_t(row.size()) * std::uint64_t(height);
    // The last 4 bytes are the check value of the two rows really compressed. They are replaced by
    // that of the full height, or a decoder would refuse the picture.
    end.resize(end.size() - 4);
    be32(end, static_cast<std::uint32_t>(((total % 65521) << 16) | 1));
    std::string idat = first;
    // Starts at 1 because the first row is already in, with the stream's header.
    for (int y = 1; y < height; ++y)
        idat += again;
    idat += end;
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    be32(header, static_cast<std::uint32_t>(width));
    be32(header, static_cast<std::uint32_t>(height));
    header +=
        std::string("\x10\x06\x00\x00\x00", 5); // 16 bits, RGBA, deflate, no filter change, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", idat);
    chunk(png, "IEND", "");
    return png;
}

// On Linux this is the highest memory use so far, in kilobytes. It never goes down, so a
// difference of two readings shows how far the peak rose between them.
long PeakKilobytes() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

TEST(XRasterImage, TheBudgetCountsThePixelsAsQtDecodesThem) {
    TempDir dir;
    XRasterImage::TakeNotices();
    // 100 x 100 at 8 bytes a pixel: 80,000 bytes decoded, 40,000 if it
    // were counted at 4.
    const std::string small = (dir / "seize-bits.png").string();
    std::ofstream(small, std::ios::binary) << ZeroRgba64Png(100, 100);
    {
        // 80,000 bytes fit in 100,000, so the picture is loaded and keeps its 16 bits a channel.
        LimitsScope limits({1'000'000, 100'000});
        const auto image = XRasterImage::Load(small);
        ASSERT_FALSE(image->IsNull()) << testing::PrintToString(XRasterImage::TakeNotices());
        EXPECT_EQ(image->Full().format(), QImage::Format_RGBA64);
        EXPECT_EQ(image->Full().pixel(50, 50), 0u);
        EXPECT_EQ(image->Full().sizeInBytes(), 80'000);
    }
    {
        // 60,000 lies between the two ways of counting: at 4 bytes a pixel the picture would pass,
        // at its real 8 it must not. The first image is gone with its block and takes no share.
        LimitsScope limits({1'000'000, 60'000});
        const auto image = XRasterImage::Load(small);
        EXPECT_TRUE(image->IsFrame());
        const auto notices = XRasterImage::TakeNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find("100 × 100 pixels, 8 octets par pixel"), std::string::npos) << notices[0];
    }

    // The picture as a user meets it: a 15000 x 15000 PNG of 2 MB placed in
    // a drawing, with the program's own limits. It stays a frame, said so,
    // and the program never holds anything near its 1.8 GB.
    const std::string huge = (dir / "immense.png").string();
    std::ofstream(huge, std::ios::binary) << ZeroRgba64Png(15000, 15000);
    EXPECT_LT(std::filesystem::file_size(huge), 4u << 20);
    // Read after the file is made, so the memory used in making it is already in the peak.
    const long before = PeakKilobytes();
    FakeDocument doc;
    XRaster raster(XEntityExtents{}, huge);
    EXPECT_EQ(raster.GetImageWidth(), 15000);
    EXPECT_TRUE(raster.GetImage() && raster.GetImage()->IsFrame());
    const auto notices = XRasterImage::TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("15000 × 15000 pixels, 8 octets par pixel"), std::string::npos) << notices[0];
    // The total allowed by default is 1024 Mo, and 15000 × 15000 × 8 is 1,800,000,000 bytes, well
    // past it.
    EXPECT_NE(notices[0].find("1024 Mo"), std::string::npos) << notices[0];
    const std::uint64_t budget = XRasterImage::GetLimits().bytes;
    // Decoding first and refusing after would raise the peak by the picture's whole size; the
    // growth must stay under an eighth of the budget, so the size has to be judged before the
    // pixels are read.
    EXPECT_LT(std::uint64_t(PeakKilobytes() - before) * 1024, budget / 8);
}
