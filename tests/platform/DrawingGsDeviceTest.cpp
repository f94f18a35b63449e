// The camera matrices of a view and the screen device that paints a
// database through its primitive cache.
#include "platform/drawing/GsDevice.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/DbPolyline.h"
#include "platform/drawing/DbSolid.h"
#include "platform/drawing/GsRaster.h"
#include "platform/drawing/Layout.h"
#include "platform/drawing/PictureBands.h"
#include "platform/drawing/SymbolTable.h"
#include "tests/platform/DrawingTestSupport.h"
#include "tests/ui/UiTestApp.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QStaticText>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

using namespace platform::drawing;

Point3d Dev(const GsView& v, const Point3d& p) {
    return GsView::Transform(v.WorldToDeviceMatrix(), p);
}

TEST(GsView, PlanViewMapsTheFieldOntoTheViewportAtOneScale) {
    GsView v;
    v.SetViewport(0, 0, 200, 100);
    ASSERT_TRUE(v.SetView({50, 50, 100}, {50, 50, 0}, {0, 1, 0}, 100, 100));
    EXPECT_DOUBLE_EQ(v.PixelsPerUnit(), 1.0); // the lower side decides
    EXPECT_TRUE(Dev(v, {50, 50, 0}).head<2>().isApprox(Eigen::Vector2d(100, 50)));
    EXPECT_TRUE(Dev(v, {60, 70, 0}).head<2>().isApprox(Eigen::Vector2d(110, 30))); // y downwards
    // Eye to world and back is the identity; the eye origin is the target.
    const Point3d eye = GsView::Transform(v.ViewingMatrix(), {60, 70, 5});
    EXPECT_TRUE(eye.isApprox(Point3d(10, 20, 5)));
    EXPECT_TRUE(GsView::Transform(v.EyeToWorldMatrix(), eye).isApprox(Point3d(60, 70, 5)));
    const Extents3d shown = v.VisibleWorldBox();
    EXPECT_NEAR(shown.MinPoint().x(), -50, 1e-9);
    EXPECT_NEAR(shown.MaxPoint().x(), 150, 1e-9);
}

TEST(GsView, TwistedAndPerspectiveViews) {
    GsView v;
    v.SetViewport(0, 0, 100, 100);
    // Up along world x: world +x goes up the screen, world +y to the left.
    ASSERT_TRUE(v.SetView({0, 0, 10}, {0, 0, 0}, {1, 0, 0}, 100, 100));
    EXPECT_TRUE(Dev(v, {10, 0, 0}).head<2>().isApprox(Eigen::Vector2d(50, 40)));
    EXPECT_TRUE(Dev(v, {0, 10, 0}).head<2>().isApprox(Eigen::Vector2d(40, 50)));
    ASSERT_TRUE(v.SetView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 100, 100, GsView::Projection::kPerspective));
    // A point halfway to the camera looks twice as far from the centre.
    EXPECT_NEAR(Dev(v, {10, 0, 5}).x() - 50, 2 * (Dev(v, {10, 0, 0}).x() - 50), 1e-9);
    // Cameras that cannot be built keep the previous one.
    EXPECT_FALSE(v.SetView({0, 0, 0}, {0, 0, 0}, {0, 1, 0}, 1, 1));
    EXPECT_FALSE(v.SetView({0, 0, 1}, {0, 0, 0}, {0, 0, 1}, 1, 1));
    EXPECT_FALSE(v.SetView({0, 0, 1}, {0, 0, 0}, {0, 1, 0}, 0, 1));
    EXPECT_TRUE(v.IsPerspective());
}

TEST(GsView, ZoomDollyPanAndExtents) {
    GsView v;
    v.SetViewport(0, 0, 400, 200);
    v.SetView({0, 0, 1}, {0, 0, 0}, {0, 1, 0}, 100, 100);
    v.Zoom(2);
    EXPECT_DOUBLE_EQ(v.FieldWidth(), 50);
    v.Zoom(0); // nonsense factors change nothing
    EXPECT_DOUBLE_EQ(v.FieldWidth(), 50);
    v.Dolly(5, -3, 0);
    EXPECT_TRUE(v.Target().isApprox(Point3d(5, -3, 0)));
    // Panning by device pixels moves the picture by as much.
    const Point3d before = Dev(v, {7, 7, 0});
    v.PanDevice(12, -8);
    EXPECT_TRUE((Dev(v, {7, 7, 0}) - before).head<2>().isApprox(Eigen::Vector2d(12, -8)));
    // A 100 x 10 box with a margin of 50 pixels: 300 pixels for 100 units.
    v.ZoomExtents(Extents3d({1000, 5000, 0}, {1100, 5010, 0}), 50);
    EXPECT_NEAR(v.PixelsPerUnit(), 3.0, 1e-12);
    EXPECT_TRUE(Dev(v, {1000, 5005, 0}).head<2>().isApprox(Eigen::Vector2d(50, 100)));
    EXPECT_TRUE(Dev(v, {1100, 5005, 0}).head<2>().isApprox(Eigen::Vector2d(350, 100)));
    v.ZoomExtents(Extents3d()); // nothing to fit
    EXPECT_NEAR(v.PixelsPerUnit(), 3.0, 1e-12);
}

struct GsDeviceTest : ::testing::Test {
    GsDeviceTest() : device(&db) {
        device.SetOutputRect(0, 0, 100, 100);
        device.ActiveView().SetView({50, 50, 10}, {50, 50, 0}, {0, 1, 0}, 100, 100);
        device.SetBackgroundColor(0);
    }
    ObjectId AddLine(Point3d a, Point3d b, short color) {
        auto line = std::make_unique<DbLine>(a, b);
        line->SetDatabaseDefaults(&db);
        line->SetColorIndex(color);
        return db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite)
            ->AppendEntity(std::move(line));
    }
    QImage Paint(int width = 100, int height = 100) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QPainter p(&image);
        device.Update(p);
        return image;
    }
    // The picture a second device of the database draws from nothing in
    // this device's view.
    QImage DrawnFromNothing(GsDevice& fresh) {
        fresh.ActiveView() = device.ActiveView();
        fresh.Regenerate();
        QImage full(100, 100, QImage::Format_RGB32);
        full.fill(Qt::gray);
        QPainter p(&full);
        fresh.Update(p);
        return full;
    }
    Database db;
    GsDevice device;
};

TEST_F(GsDeviceTest, PaletteBackgroundAndProperties) {
    const GsDevice::Palette dark = GsDevice::StandardPalette(0), light = GsDevice::StandardPalette(0xFFFFFF);
    EXPECT_EQ(dark[7], 0xFFFFFFu);
    EXPECT_EQ(light[7], 0u);
    EXPECT_EQ(dark[1], 0x0000FFu); // red in the low byte
    EXPECT_EQ(light[0], 0xFFFFFFu);
    for (const char* name : {"DoubleBufferEnabled", "EnableSoftwareHLR", "DiscardBackFaces", "BlocksCache"}) {
        EXPECT_TRUE(device.HasProperty(name)) << name;
        EXPECT_TRUE(device.SetProperty(name, true));
        EXPECT_TRUE(device.Property(name));
    }
    EXPECT_FALSE(device.HasProperty("RegenCoef"));
    EXPECT_FALSE(device.SetProperty("RegenCoef", true));
    EXPECT_EQ(device.ViewCount(), 1);
    EXPECT_FALSE(device.IsPaperLayout());
}

TEST_F(GsDeviceTest, PaintsEntitiesInPaletteColoursAndCachesThem) {
    AddLine({10, 50, 0}, {90, 50, 0}, 1);   // red across the middle
    AddLine({50, 10, 0}, {50, 30, 0}, 256); // by layer "0": colour 7, white on black
    QImage image = Paint();
    EXPECT_EQ(image.pixelColor(30, 50), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(50, 80), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(0, 0, 0));
    EXPECT_EQ(device.Stats().entitiesDrawn, 2);
    // A second update draws from the cache; a regeneration draws again.
    device.InvalidatePicture();
    Paint();
    EXPECT_EQ(device.Stats().entitiesDrawn, 2);
    device.Regenerate();
    Paint();
    EXPECT_EQ(device.Stats().entitiesDrawn, 4);
    // A new palette shows without a regeneration of the entities.
    GsDevice::Palette pal = GsDevice::StandardPalette(0);
    pal[1] = 0x00FF00; // green
    device.SetLogicalPalette(pal);
    EXPECT_EQ(Paint().pixelColor(30, 50), QColor(0, 255, 0));
    EXPECT_EQ(device.Stats().entitiesDrawn, 4);
}

TEST_F(GsDeviceTest, AChangedOrErasedEntityIsDrawnAgain) {
    const ObjectId id = AddLine({10, 50, 0}, {90, 50, 0}, 1);
    Paint();
    db.Open<DbLine>(id, OpenMode::ForWrite)->SetEndPoint({90, 60, 0});
    QImage image = Paint();
    EXPECT_EQ(device.Stats().entitiesDrawn, 2);
    EXPECT_EQ(image.pixelColor(89, 40), QColor(255, 0, 0));
    db.Open<DbLine>(id, OpenMode::ForWrite)->Erase();
    EXPECT_EQ(Paint().pixelColor(30, 50).red(), 0);
    // A layer switched off hides its entities.
    AddLine({10, 20, 0}, {90, 20, 0}, 3);
    EXPECT_EQ(Paint().pixelColor(30, 80), QColor(0, 255, 0));
    auto layer =
        db.Open<LayerTableRecord>(db.Open<SymbolTable>(db.LayerTableId())->GetAt("0"), OpenMode::ForWrite);
    layer->SetIsOff(true);
    layer.Close();
    EXPECT_EQ(Paint().pixelColor(30, 80), QColor(0, 0, 0));
}

// A whole picture drawn again reads the lone lines from what the walk
// before kept of them, once nothing changed: each change to an entity, its
// layer or the device since then shows in it, as a device drawing from
// nothing draws it.
TEST_F(GsDeviceTest, AWholePictureDrawnAgainShowsEveryChangeSince) {
    std::vector<ObjectId> lines;
    for (int i = 0; i < 10; ++i)
        lines.push_back(AddLine({5, 4 + 9.0 * i, 0}, {95, 7 + 9.0 * i, 0}, short(1 + i % 6)));
    lines.push_back(AddLine({40, 2, 0}, {60, 2, 0}, 256)); // by layer
    auto made = std::make_unique<DbPolyline>();
    made->SetDatabaseDefaults(&db);
    for (int i = 0; i < 8; ++i)
        made->AddVertex({10.0 + i * 10, 96.0 + (i % 2) * 2});
    made->SetColorIndex(4);
    db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite)->AppendEntity(std::move(made));
    GsDevice fresh(&db);
    fresh.SetOutputRect(0, 0, 100, 100);
    fresh.SetBackgroundColor(0);
    auto layer = [&] {
        return db.Open<LayerTableRecord>(db.Open<SymbolTable>(db.LayerTableId())->GetAt("0"),
                                         OpenMode::ForWrite);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"nothing", [] {}},
        {"nothing again", [] {}},
        {"an end moved", [&] { db.Open<DbLine>(lines[2], OpenMode::ForWrite)->SetEndPoint({95, 30, 0}); }},
        {"another colour", [&] { db.Open<DbLine>(lines[4], OpenMode::ForWrite)->SetColorIndex(5); }},
        {"erased", [&] { db.Open<DbLine>(lines[6], OpenMode::ForWrite)->Erase(); }},
        {"appended", [&] { AddLine({50, 5, 0}, {50, 90, 0}, 2); }},
        {"highlighted",
         [&] {
             device.Highlight(lines[8]);
             fresh.Highlight(lines[8]);
         }},
        {"no longer highlighted",
         [&] {
             device.Highlight(lines[8], false);
             fresh.Highlight(lines[8], false);
         }},
        {"the layer's colour", [&] { layer()->SetColor(3); }},
        {"weights drawn",
         [&] {
             db.Open<DbLine>(lines[0], OpenMode::ForWrite)->SetLineWeight(100);
             device.SetLineWeightScale(0.05);
             fresh.SetLineWeightScale(0.05);
         }},
        {"the layer off", [&] { layer()->SetIsOff(true); }},
        {"the layer on", [&] { layer()->SetIsOff(false); }},
        {"regenerated", [&] { device.Regenerate(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        device.InvalidatePicture();
        EXPECT_TRUE(Paint() == DrawnFromNothing(fresh));
    }
}

TEST_F(GsDeviceTest, APanByWholePixelsScrollsTheKeptPicture) {
    for (int i = 0; i < 20; ++i)
        AddLine({i * 5.0, 0, 0}, {i * 5.0 + 3, 100, 0}, short(1 + i % 6));
    Paint();
    device.ActiveView().PanDevice(7, -4);
    const QImage scrolled = Paint();
    EXPECT_TRUE(device.Stats().lastWasScroll);
    // The same view drawn from nothing gives the same picture.
    device.Regenerate();
    const QImage full = Paint();
    EXPECT_FALSE(device.Stats().lastWasScroll);
    EXPECT_EQ(scrolled, full);
    // A zoom cannot scroll.
    device.ActiveView().Zoom(2);
    Paint();
    EXPECT_FALSE(device.Stats().lastWasScroll);
}

// A property set again to its value, or the bands turned, keeps the picture:
// the next pan scrolls it. A property changed lets it go.
TEST_F(GsDeviceTest, OnlyAChangedPropertyLetsTheKeptPictureGo) {
    for (int i = 0; i < 20; ++i)
        AddLine({i * 5.0, 0, 0}, {i * 5.0 + 3, 100, 0}, short(1 + i % 6));
    Paint();
    const auto panned = [&] {
        device.ActiveView().PanDevice(3, 2);
        Paint();
        return device.Stats().lastWasScroll;
    };
    EXPECT_TRUE(device.SetProperty("DoubleBufferEnabled", true));
    EXPECT_TRUE(panned());
    EXPECT_TRUE(device.SetProperty("DrawInBands", !device.Property("DrawInBands")));
    EXPECT_TRUE(panned());
    EXPECT_TRUE(device.SetProperty("BlocksCache", !device.Property("BlocksCache")));
    EXPECT_FALSE(panned());
}

// Pans every way over a drawing wider than the view, the drawing changing
// between them: each scrolled picture is the picture drawn from nothing by
// a second device with the same view (the strips come from the index of the
// boxes, which follows the entities that move).
TEST_F(GsDeviceTest, PansEveryWayGiveThePictureDrawnFromNothing) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> at(-150, 250), d(-15, 15);
    std::vector<ObjectId> ids;
    for (int i = 0; i < 400; ++i) {
        const double x = at(random), y = at(random);
        ids.push_back(AddLine({x, y, 0}, {x + d(random), y + d(random), 0}, short(1 + i % 6)));
    }
    GsDevice fresh(&db);
    fresh.SetOutputRect(0, 0, 100, 100);
    fresh.SetBackgroundColor(0);
    Paint();
    const struct {
        int dx, dy;
        bool moveOne;
    } steps[] = {{9, 5, false},   {-13, 2, false}, {0, -7, false}, {4, 0, true},
                 {-6, -6, false}, {11, 13, false}, {-3, 8, true},  {0, 0, false}};
    int scrolls = 0;
    for (const auto& step : steps) {
        if (step.moveOne) {
            // A line moved into the middle of the view.
            db.Open<DbLine>(ids[static_cast<std::size_t>(scrolls)], OpenMode::ForWrite)
                ->SetStartPoint(Point3d(50, 50, 0));
            Paint();
        }
        device.ActiveView().PanDevice(step.dx, step.dy);
        const QImage scrolled = Paint();
        scrolls += device.Stats().lastWasScroll;
        EXPECT_EQ(scrolled, DrawnFromNothing(fresh)) << step.dx << " " << step.dy;
    }
    EXPECT_GE(scrolls, 6);
}

// An entity changed in place has only the part of the kept picture where
// its old and new primitives differ painted again: after each change the
// picture is the one a second device draws from nothing, and the lines away
// from the change are not painted again.
TEST_F(GsDeviceTest, AnEntityChangedInPlaceRepaintsOnlyWhereItDiffers) {
    for (int i = 0; i < 12; ++i)
        AddLine({i * 8.0 + 2, 0, 0}, {i * 8.0 + 6, 100, 0}, short(1 + i % 6));
    auto made = std::make_unique<DbPolyline>();
    made->SetDatabaseDefaults(&db);
    for (int i = 0; i < 40; ++i)
        made->AddVertex({2.0 + i * 2, 10.0 + (i % 2) * 6});
    made->SetColorIndex(3);
    const ObjectId id =
        db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite)->AppendEntity(std::move(made));
    AddLine({0, 13, 0}, {100, 13, 0}, 4); // over the polyline
    GsDevice fresh(&db);
    fresh.SetOutputRect(0, 0, 100, 100);
    fresh.SetBackgroundColor(0);
    auto drawnFromNothing = [&] { return DrawnFromNothing(fresh); };
    Paint();
    const int whole = device.Stats().primitivesPainted;
    auto vertices = [](DbPolyline& p) { return p.Vertices(); };
    // A few of the lines, some of them, none or all.
    enum Painted { kFew, kSome, kNone, kWhole };
    const struct {
        const char* what;
        std::function<void(DbPolyline&)> change;
        Painted painted;
    } steps[] = {
        {"a vertex added", [](DbPolyline& p) { p.AddVertex({90, 40}); }, kFew},
        {"a middle vertex moved",
         [&](DbPolyline& p) {
             auto v = vertices(p);
             v[20].point = Point2d(42, 30);
             p.SetVertices(v);
         },
         kFew},
        {"an arc", [&](DbPolyline& p) {
             auto v = vertices(p);
             v[5].bulge = 0.8;
             p.SetVertices(v);
         },
         kFew},
        {"the last vertex taken off", [&](DbPolyline& p) {
             auto v = vertices(p);
             v.pop_back();
             p.SetVertices(v);
         },
         kFew},
        {"closed", [](DbPolyline& p) { p.SetClosed(true); }, kSome}, // its edge back runs across
        {"another colour", [](DbPolyline& p) { p.SetColorIndex(5); }, kSome},
        {"nothing", [](DbPolyline& p) { p.SetColorIndex(5); }, kNone},
        {"across the view",
         [&](DbPolyline& p) {
             auto v = vertices(p);
             v[1].point = Point2d(98, 95);
             p.SetVertices(v);
         },
         kWhole},
    };
    for (const auto& step : steps) {
        step.change(*db.Open<DbPolyline>(id, OpenMode::ForWrite));
        const QImage kept = Paint();
        EXPECT_EQ(kept, drawnFromNothing()) << step.what;
        const int painted = device.Stats().primitivesPainted;
        if (step.painted == kFew || step.painted == kSome) {
            EXPECT_GT(painted, 0) << step.what;
            EXPECT_LT(painted, step.painted == kFew ? whole / 2 : whole) << step.what;
        } else {
            EXPECT_EQ(painted, step.painted == kNone ? 0 : whole) << step.what;
        }
    }
    // A change and a pan together paint the whole picture.
    db.Open<DbPolyline>(id, OpenMode::ForWrite)->AddVertex({50, 60});
    device.ActiveView().PanDevice(3, 0);
    EXPECT_EQ(Paint(), drawnFromNothing());
    EXPECT_FALSE(device.Stats().lastWasScroll);
    // An entity erased is not followed: the whole picture again.
    db.Open<DbPolyline>(id, OpenMode::ForWrite)->Erase();
    EXPECT_EQ(Paint(), drawnFromNothing());
    EXPECT_EQ(device.Stats().primitivesPainted, whole - 1);
}

struct ArcsTest : GsDeviceTest {
    ObjectId Add(std::unique_ptr<DbCircle> curve, short color) {
        curve->SetDatabaseDefaults(&db);
        curve->SetColorIndex(color);
        return db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite)
            ->AppendEntity(std::move(curve));
    }
};

// Circles of every size on the screen, from under a pixel to most of the
// picture, each alone: whatever the number of lines it is drawn with at
// that size, every pixel lit lies within a pixel of the curve, and the
// curve has no gap.
TEST_F(ArcsTest, TheyStayOnTheirCurveAtEverySize) {
    for (const double radius : {0.4, 1.5, 3.0, 7.5, 16.0, 31.0, 45.0}) {
        const ObjectId id = Add(std::make_unique<DbCircle>(Point3d(50.3, 49.6, 0), radius), 2);
        device.Regenerate();
        const QImage alone = Paint();
        const QRgb ground = alone.pixel(0, 0);
        int lit = 0;
        // Parts of the curve three pixels long or more.
        const auto parts = static_cast<std::size_t>(std::clamp(2 * M_PI * radius / 3, 1.0, 36.0));
        std::vector<bool> turns(parts, false);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                if (alone.pixel(x, y) == ground) continue;
                ++lit;
                // Pixel centres against the curve (y runs down the picture).
                const double dx = x + 0.5 - 50.3, dy = 50.4 - (y + 0.5);
                EXPECT_LT(std::abs(std::hypot(dx, dy) - radius), 1.2) << radius << " at " << x << "," << y;
                turns[static_cast<std::size_t>((std::atan2(dy, dx) + M_PI) / (2 * M_PI) * parts) % parts] =
                    true;
            }
        EXPECT_GE(lit, std::max(1, static_cast<int>(4 * radius))) << radius;
        for (std::size_t t = 0; t < turns.size(); ++t)
            EXPECT_TRUE(turns[t]) << radius << ": a gap in part " << t << " of " << parts;
        db.Open<DbEntity>(id, OpenMode::ForWrite)->Erase();
    }
}

// Arcs and circles all over and around the picture, of every size: a pan's
// strips and a change in place draw them as a picture drawn from nothing
// does.
TEST_F(ArcsTest, StripsAndChangesDrawThemAsTheWholePicture) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> at(-60, 160), r(0.2, 70), a(0, 6.3);
    std::vector<ObjectId> arcs;
    for (int i = 0; i < 300; ++i) {
        const Point3d centre(at(random), at(random), 0);
        if (i % 3) {
            const double start = a(random), end = a(random);
            arcs.push_back(Add(std::make_unique<DbArc>(centre, r(random), start, end), short(1 + i % 6)));
        } else {
            Add(std::make_unique<DbCircle>(centre, r(random) / 2), short(1 + i % 6));
        }
    }
    GsDevice fresh(&db);
    fresh.SetOutputRect(0, 0, 100, 100);
    fresh.SetBackgroundColor(0);
    Paint();
    int scrolls = 0;
    for (const auto& [dx, dy] :
         std::vector<std::pair<int, int>>{{9, 5}, {-13, 2}, {0, -7}, {-6, -6}, {11, 13}}) {
        device.ActiveView().PanDevice(dx, dy);
        const QImage scrolled = Paint();
        scrolls += device.Stats().lastWasScroll;
        EXPECT_EQ(scrolled, DrawnFromNothing(fresh)) << dx << " " << dy;
    }
    EXPECT_GE(scrolls, 4);
    // An arc made longer, shorter and larger in place: where it changed is
    // painted again, with the lines its new size takes.
    const ObjectId changed = arcs[7];
    db.Open<DbArc>(changed, OpenMode::ForWrite)->SetCenter({48.2, 51.7, 0});
    db.Open<DbArc>(changed, OpenMode::ForWrite)->SetRadius(30);
    Paint();
    for (const auto& change : std::vector<std::function<void(DbArc&)>>{
             [](DbArc& arc) { arc.SetEndAngle(arc.EndAngle() + 0.7); },
             [](DbArc& arc) { arc.SetStartAngle(arc.StartAngle() + 0.3); },
             [](DbArc& arc) { arc.SetRadius(6); }, [](DbArc& arc) { arc.SetRadius(40); }}) {
        change(*db.Open<DbArc>(changed, OpenMode::ForWrite));
        EXPECT_EQ(Paint(), DrawnFromNothing(fresh));
    }
}

// A sheet of 200 x 100 mm with one viewport onto model space, shown at
// 2 pixels a millimetre in a 440 x 220 window.
struct PaperLayoutTest : GsDeviceTest {
    PaperLayoutTest() {
        auto paper = db.Open<BlockTableRecord>(db.PaperSpaceId());
        PlotSettings plot;
        plot.paperWidth = 200;
        plot.paperHeight = 100;
        db.Open<Layout>(paper->LayoutId(), OpenMode::ForWrite)->SetPlot(plot);
        paper.Close();
        // The sheet's own viewport comes first, as in every sheet.
        auto overall = std::make_unique<DbViewport>();
        overall->SetDatabaseDefaults(&db);
        overall->SetCenterPoint({100, 50, 0});
        overall->SetSize(200, 100);
        overall->SetNumber(1);
        overall->SetColorIndex(8);
        AppendTo(db.PaperSpaceId(), std::move(overall));
        auto vp = std::make_unique<DbViewport>();
        vp->SetDatabaseDefaults(&db);
        vp->SetCenterPoint({50, 50, 0});
        vp->SetSize(80, 80);
        vp->SetNumber(2);
        vp->SetViewCenter({0, 0});
        vp->SetViewHeight(20);
        vp->SetColorIndex(5);
        viewport = AppendTo(db.PaperSpaceId(), std::move(vp));
        AddLine({-100, 0, 0}, {100, 0, 0}, 1); // red, wider than the viewport shows
        auto onSheet = std::make_unique<DbLine>(Point3d(150, 20, 0), Point3d(190, 20, 0));
        onSheet->SetDatabaseDefaults(&db);
        onSheet->SetColorIndex(3);
        AppendTo(db.PaperSpaceId(), std::move(onSheet));
        device.SetOutputRect(0, 0, 440, 220);
    }
    ObjectId AppendTo(ObjectId space, std::unique_ptr<DbEntity> e) {
        return db.Open<BlockTableRecord>(space, OpenMode::ForWrite)->AppendEntity(std::move(e));
    }
    QImage PaintSheet() { return Paint(440, 220); }
    ObjectId viewport;
};

TEST_F(PaperLayoutTest, TheSheetShowsItsViewportsOntoModelSpace) {
    const GsView modelCamera = device.ActiveView();
    db.SetTileMode(false);
    QImage image = PaintSheet();
    ASSERT_TRUE(device.IsPaperLayout());
    ASSERT_EQ(device.ViewCount(), 2);
    EXPECT_TRUE(device.IsOverallActive());
    EXPECT_EQ(device.ViewportOf(1), viewport);
    EXPECT_DOUBLE_EQ(device.PaperWidth(), 200);
    // Paper (10, 10)-(90, 90) on the sheet centred at (220, 110).
    const GsView& v = device.View(1);
    EXPECT_EQ(v.Left(), 40);
    EXPECT_EQ(v.Top(), 30);
    EXPECT_EQ(v.Width(), 160);
    EXPECT_EQ(v.Height(), 160);
    EXPECT_EQ(image.pixelColor(120, 110), QColor(255, 0, 0));
    // Model space is cut at the viewport's edge.
    EXPECT_NE(image.pixelColor(30, 110), QColor(255, 0, 0));
    EXPECT_NE(image.pixelColor(210, 110), QColor(255, 0, 0));
    // What lies on the sheet itself: its line, and the sheet apart from
    // what is around it.
    EXPECT_EQ(image.pixelColor(360, 170), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(300, 60), QColor(0, 0, 0));
    EXPECT_NE(image.pixelColor(5, 5), QColor(0, 0, 0));

    // The viewport looking elsewhere is shown at once.
    db.Open<DbViewport>(viewport, OpenMode::ForWrite)->SetViewCenter({0, 5});
    image = PaintSheet();
    EXPECT_NE(image.pixelColor(120, 110), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(120, 150), QColor(255, 0, 0));

    // The active viewport is the active view; the sheet's view object stays.
    const GsView* sheet = &device.View(0);
    db.SetActiveViewportId(viewport);
    device.RebuildViews();
    device.SyncViews();
    EXPECT_EQ(device.ActiveIndex(), 1);
    EXPECT_FALSE(device.IsOverallActive());
    EXPECT_EQ(&device.View(0), sheet);

    // Back on the model tab: one view, with the camera it had.
    db.SetTileMode(true);
    image = PaintSheet();
    EXPECT_FALSE(device.IsPaperLayout());
    EXPECT_EQ(device.ViewCount(), 1);
    EXPECT_TRUE(device.ActiveView().Target().isApprox(modelCamera.Target()));
    EXPECT_DOUBLE_EQ(device.ActiveView().FieldWidth(), modelCamera.FieldWidth());
}

TEST_F(PaperLayoutTest, ATileOfTheSheetIsThePictureCutOut) {
    db.SetTileMode(false);
    device.SetProperty("DoubleBufferEnabled", false);
    const QImage whole = PaintSheet();
    // The tile (100, 80)-(300, 200) drawn on its own image.
    QImage tile(200, 120, QImage::Format_RGB32);
    tile.fill(Qt::gray);
    QPainter p(&tile);
    p.translate(-100, -80);
    device.UpdateRect(p, QRect(100, 80, 200, 120));
    p.end();
    EXPECT_EQ(tile, whole.copy(100, 80, 200, 120));
}

// Lines, filled triangles, wide squares and clear areas all over the view.
struct OverlayShapes : GsDrawable {
        void Draw(ViewportDrawer& d) const override {
            std::mt19937 random(3);
            std::uniform_real_distribution<double> at(-5, 105), near(-9, 9);
            for (int i = 0; i < 120; ++i) {
                const Point3d c(at(random), at(random), 0), e(near(random), near(random), 0);
                d.SetTrueColor(0x0000FF | static_cast<std::uint32_t>(i * 40) << 8);
                d.SetTransparency(i % 7 == 0 ? 50 : 255);
                d.SetLineWeight(i % 5 == 0 ? 40 : ViewportDrawer::kLineWeightDefault);
                switch (i % 3) {
                case 0:
                    d.Polyline({c, c + 3 * e});
                    break;
                case 1:
                    d.SetFill(true);
                    d.Polygon({c, c + e, c + Point3d(e.y(), -e.x(), 0)});
                    d.SetFill(false);
                    break;
                default:
                    d.Polyline({c + Point3d(4, 4, 0), c + Point3d(-4, 4, 0), c + Point3d(-4, -4, 0),
                                c + Point3d(4, -4, 0)},
                               true);
                }
            }
            d.SetTransparency(255);
            d.SetLineWeight(ViewportDrawer::kLineWeightDefault);
        }
};

// Into a plain picture the opaque overlay is written straight; through a
// clipped painter without the kept picture the painter draws it: the two
// pictures agree.
TEST_F(GsDeviceTest, OverlayWrittenStraightLooksAsPainted) {
    OverlayShapes shapes;
    device.AddOverlay(&shapes);
    QImage direct(100, 100, QImage::Format_RGB32), painted(100, 100, QImage::Format_RGB32);
    {
        QPainter p(&direct);
        device.Update(p);
    }
    device.SetProperty("DoubleBufferEnabled", false);
    {
        QPainter p(&painted);
        p.setClipRect(painted.rect());
        device.Update(p);
    }
    device.SetProperty("DoubleBufferEnabled", true);
    device.EraseOverlay(&shapes);
    const QImage ground = Paint();
    int lit = 0, differing = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            lit += painted.pixel(x, y) != ground.pixel(x, y);
            differing += painted.pixel(x, y) != direct.pixel(x, y);
        }
    EXPECT_GT(lit, 2000);
    EXPECT_LE(differing, 2) << lit;
}

// A window's painter is clipped to what needs painting: the overlay goes
// over a copy of the kept picture, as a plain picture gets it, and nothing
// outside the clip is touched.
TEST_F(GsDeviceTest, AWindowsClippedPainterGetsTheOverlayWrittenStraight) {
    OverlayShapes shapes;
    device.AddOverlay(&shapes);
    QImage direct(100, 100, QImage::Format_RGB32), window(100, 100, QImage::Format_RGB32);
    {
        QPainter p(&direct);
        device.Update(p);
    }
    const QRect clip(10, 20, 50, 60);
    window.fill(QColor(1, 2, 3));
    for (int pass = 0; pass < 2; ++pass) { // a new copy, then one reused
        QPainter p(&window);
        p.setClipRect(clip);
        device.Update(p);
    }
    device.EraseOverlay(&shapes);
    const QImage ground = Paint();
    int lit = 0, differing = 0, outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            if (!clip.contains(x, y)) {
                outside += window.pixel(x, y) != QColor(1, 2, 3).rgb();
                continue;
            }
            lit += window.pixel(x, y) != ground.pixel(x, y);
            differing += window.pixel(x, y) != direct.pixel(x, y);
        }
    EXPECT_GT(lit, 500);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(outside, 0);
    // The kept picture itself stays without the overlay.
    EXPECT_EQ(Paint(), ground);
}

// A window repainted whole but for a button over it: the picture and the
// overlay land at the window's place in its backing store as a plain
// picture gets them, and neither the button's pixels nor those around the
// window change, however the painter is moved and clipped.
TEST_F(GsDeviceTest, AWindowRepaintedWholeKeepsWhatLiesUnderItsButtons) {
    OverlayShapes shapes;
    device.AddOverlay(&shapes);
    QImage direct(100, 100, QImage::Format_RGB32);
    {
        QPainter p(&direct);
        device.Update(p);
    }
    const struct {
        const char* name;
        QPoint place;  // the window in the backing store
        bool system;   // the hole in the system clip, as a widget's children
        QRect hole;    // in the window's pixels
    } cases[] = {
        {"painter's clip", {0, 0}, false, {90, 3, 8, 12}},
        {"system clip, window moved", {13, 7}, true, {40, 40, 9, 9}},
        {"painter's clip, window moved", {5, 20}, false, {0, 0, 12, 10}},
    };
    const QColor behind(1, 2, 3);
    for (const auto& c : cases) {
        QImage store(130, 140, QImage::Format_RGB32);
        store.fill(behind);
        const QRegion allowed = QRegion(0, 0, 100, 100).subtracted(c.hole);
        for (int pass = 0; pass < 2; ++pass) {
            if (c.system) store.paintEngine()->setSystemClip(allowed.translated(c.place));
            QPainter p(&store);
            p.translate(c.place);
            if (!c.system) p.setClipRegion(allowed);
            device.Update(p);
            p.end();
            store.paintEngine()->setSystemClip(QRegion());
        }
        int differing = 0, touched = 0;
        for (int y = 0; y < store.height(); ++y)
            for (int x = 0; x < store.width(); ++x) {
                const QPoint at = QPoint(x, y) - c.place;
                if (allowed.contains(at))
                    differing += store.pixel(x, y) != direct.pixel(at);
                else
                    touched += store.pixel(x, y) != behind.rgb();
            }
        EXPECT_EQ(differing, 0) << c.name;
        EXPECT_EQ(touched, 0) << c.name;
    }
    device.EraseOverlay(&shapes);
}

// On a shown window with an opaque button over it, the view shows the
// overlay as a plain picture gets it and the button stays whole.
TEST_F(GsDeviceTest, AShownWindowShowsTheOverlayAroundItsButton) {
    kst::test::EnsureApplication();
    OverlayShapes shapes;
    device.AddOverlay(&shapes);
    QImage direct(100, 100, QImage::Format_RGB32);
    {
        QPainter p(&direct);
        device.Update(p);
    }
    struct View : QWidget {
        explicit View(QWidget* parent, GsDevice& d) : QWidget(parent), device(d) {
            setAttribute(Qt::WA_OpaquePaintEvent);
        }
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            device.Update(p);
        }
        GsDevice& device;
    };
    QWidget top;
    top.resize(160, 130);
    View view(&top, device);
    view.setGeometry(20, 10, 100, 100);
    QWidget button(&view);
    button.setGeometry(60, 5, 15, 15);
    button.setAutoFillBackground(true);
    QPalette palette = button.palette();
    palette.setColor(QPalette::Window, QColor(200, 10, 10));
    button.setPalette(palette);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    for (int pass = 0; pass < 2; ++pass)
        view.repaint();
    const QImage shown = top.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(top.winId()).toImage().convertToFormat(
        QImage::Format_RGB32);
    for (const QImage* image : {&shown, &screen}) {
        int differing = 0, buttonPixels = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const QRgb at = image->pixel(20 + x, 10 + y);
                if (button.geometry().contains(x, y))
                    buttonPixels += at == QColor(200, 10, 10).rgb();
                else
                    differing += at != direct.pixel(x, y);
            }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(buttonPixels, 15 * 15);
    }
    device.EraseOverlay(&shapes);
}

// The painter's font and pen for a text of that height and colour, false
// for texts under two pixels, which the device leaves out.
bool UseTextFont(QPainter& p, const GsDevice::Palette& palette, double height, short color) {
    const int size = static_cast<int>(std::lround(height));
    if (size < 2) return false;
    QFont font;
    font.setPixelSize(size);
    p.setFont(font);
    const std::uint32_t rgb = palette[static_cast<std::size_t>(color)];
    p.setPen(QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
    return true;
}

// Texts over lines: upright ones at their size, turned and stretched ones,
// overlapping in their drawing order, those under two pixels left out. The
// picture is the lines' picture with each text painted over it in turn.
TEST_F(GsDeviceTest, TextsArePaintedOverTheLinesInTheirOrder) {
    kst::test::EnsureApplication(); // the texts need the fonts of a GUI application
    device.SetOutputRect(0, 0, 200, 150);
    device.ActiveView().SetView({100, 75, 10}, {100, 75, 0}, {0, 1, 0}, 200, 150);
    for (int i = 0; i < 30; ++i)
        AddLine({i * 7.0, 0, 0}, {i * 7.0 + 20, 150, 0}, short(1 + i % 6));
    const QImage lines = Paint(200, 150);
    const struct {
        double x, y, height, rotation, widthFactor;
        short color;
        const char* text;
    } texts[] = {{10, 120, 12, 0, 1, 1, "P12"},       {18, 116, 12, 0, 1, 3, "Borne 7"},
                 {40, 60, 1.2, 0, 1, 2, "invisible"}, {60, 40, 9, 0.5, 1, 4, "Mur"},
                 {120, 90, 10, 0, 1.5, 5, "Axe"},     {150, 20, 2, 0, 1, 6, "R"},
                 {30, 30, 20.4, 0, 1, 7, "Été"}};
    auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
    for (const auto& t : texts) {
        auto text = std::make_unique<DbText>();
        text->SetDatabaseDefaults(&db);
        text->SetPosition(Point3d(t.x, t.y, 0));
        text->SetHeight(t.height);
        text->SetRotation(t.rotation);
        text->SetWidthFactor(t.widthFactor);
        text->SetColorIndex(t.color);
        text->SetTextString(t.text);
        space->AppendEntity(std::move(text));
    }
    space.Close();
    const QImage painted = Paint(200, 150);

    QImage expected = lines;
    QPainter p(&expected);
    const GsDevice::Palette palette = device.LogicalPalette();
    for (const auto& t : texts) {
        if (!UseTextFont(p, palette, t.height, t.color)) continue;
        p.save();
        p.translate(t.x, 150 - t.y);
        // Turned at its own width: at its angle cut to tenths of a degree.
        if (t.rotation != 0 && t.widthFactor == 1)
            p.rotate(-static_cast<int>(t.rotation * 1800 / M_PI) / 10.0);
        else
            p.rotate(-t.rotation * 180 / M_PI);
        p.scale(t.widthFactor, 1);
        p.drawText(QPointF(0, 0), QString::fromUtf8(t.text));
        p.restore();
    }
    p.end();
    EXPECT_NE(painted, lines);
    int differences = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            differences += painted.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differences, 0);
}

// Upright texts wherever they fall within a pixel, and so many that the
// device cannot keep all their glyphs: each paint is the painter's drawing
// of the texts in their order over the background.
struct UprightText {
    double x, y, height;
    short color;
    std::string text;
};

struct UprightTextsTest : GsDeviceTest {
    void Place(const std::vector<UprightText>& texts, int width, int height) {
        device.SetOutputRect(0, 0, width, height);
        device.ActiveView().SetView({width / 2.0, height / 2.0, 10}, {width / 2.0, height / 2.0, 0},
                                    {0, 1, 0}, width, height);
        auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        for (const UprightText& t : texts) {
            auto text = std::make_unique<DbText>();
            text->SetDatabaseDefaults(&db);
            text->SetPosition(Point3d(t.x, t.y, 0));
            text->SetHeight(t.height);
            text->SetColorIndex(t.color);
            text->SetTextString(t.text);
            space->AppendEntity(std::move(text));
        }
        space.Close();
    }
    int Differences(const std::vector<UprightText>& texts, const QImage& painted) {
        QImage expected(painted.size(), QImage::Format_RGB32);
        expected.fill(Qt::black);
        QPainter p(&expected);
        const GsDevice::Palette palette = device.LogicalPalette();
        for (const UprightText& t : texts) {
            if (!UseTextFont(p, palette, t.height, t.color)) continue;
            // From the top-left corner, as the device lays its texts out.
            QStaticText text(QString::fromStdString(t.text));
            text.setTextFormat(Qt::PlainText);
            p.drawStaticText(QPointF(t.x, painted.height() - t.y - QFontMetricsF(p.font()).ascent()), text);
        }
        p.end();
        int differences = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                differences += painted.pixel(x, y) != expected.pixel(x, y);
        return differences;
    }
};

TEST_F(UprightTextsTest, AtAnyPlaceWithinAPixelTheyAreThePaintersTexts) {
    kst::test::EnsureApplication();
    std::vector<UprightText> texts = {
        {0.3, 100.5, 12, 1, "Pile"},                                         // a glyph on the left edge
        {-3.7, 60.25, 12, 2, "Axe"},                                         // across it
        {150.49, 3.2, 16.3, 3, "Borne 17"},                                  // across the bottom
        {290.1, 180.6, 9, 4, "W"},                                           // across the right
        {40.125, 199.9, 11, 5, "Été"},                                       // across the top
        {100.74, 120.26, 8, 6, "P1042"},    {101.26, 120.74, 8, 7, "P1042"}, // overlapping
        {60.5, 40.5, 25, 1, "fiffl"},       {20.01, 150.99, 1.4, 2, "invisible"}};
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(-10, 300), y(-5, 205);
    const double heights[] = {3, 5.4, 7, 8, 10.6, 14, 20};
    for (int i = 0; i < 200; ++i)
        texts.push_back(
            {x(random), y(random), heights[i % 7], short(1 + i % 7), "P" + std::to_string(i * 37)});
    Place(texts, 300, 200);
    for (int pass = 0; pass < 2; ++pass) { // the glyphs made, then those kept
        device.InvalidatePicture();
        EXPECT_EQ(Differences(texts, Paint(300, 200)), 0) << pass;
    }
}

TEST_F(UprightTextsTest, MoreGlyphsThanTheDeviceKeepsAreDrawnAlike) {
    kst::test::EnsureApplication();
    // Letters and digits 50 to 63 pixels high, each a few kilobytes at each
    // of the quarters of a pixel its places fall on: several times what the
    // device keeps.
    std::vector<UprightText> texts;
    const std::string glyphs = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int line = 0; line < 28; ++line)
        texts.push_back({5 + line * 0.27, 1850 - 65.0 * (line + 1), 50 + line / 2 + 0.3, short(1 + line % 7),
                         glyphs.substr(line % 2 * 31, 31)});
    Place(texts, 1300, 1850);
    for (int pass = 0; pass < 2; ++pass) {
        device.InvalidatePicture();
        EXPECT_EQ(Differences(texts, Paint(1300, 1850)), 0) << pass;
    }
}

// A whole picture's lines drawn in bands on several cores are the lines one
// walk draws: lines of several colours over each other, across the bands'
// edges and out of the picture, a highlighted one among them.
TEST_F(GsDeviceTest, APictureDrawnInBandsIsThePictureDrawnInOneWalk) {
    if (BandThreads() < 2) GTEST_SKIP() << "one core: nothing drawn in bands";
    device.SetOutputRect(0, 0, 320, 300);
    device.ActiveView().SetView({160, 150, 10}, {160, 150, 0}, {0, 1, 0}, 320, 300);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> x(-40, 360), y(-40, 340), d(-150, 150);
    for (int i = 0; i < 3000; ++i) {
        const double x0 = x(random), y0 = y(random);
        AddLine({x0, y0, 0}, {x0 + d(random) * (i % 3), y0 + d(random) * (i % 5), 0}, short(1 + i % 7));
    }
    for (int i = 0; i < 300; i += 7) // level lines on the rows of the bands' edges
        AddLine({-10, i + 0.5, 0}, {330, i + 0.5, 0}, short(1 + i % 5));
    const ObjectId highlighted = AddLine({5, 5, 0}, {300, 290, 0}, 2);
    device.HighlightItem(highlighted.GetHandle(), true);
    const auto paint = [&](bool bands) {
        EXPECT_TRUE(device.SetProperty("DrawInBands", bands));
        device.Regenerate();
        return Paint(320, 300);
    };
    const QImage banded = paint(true), walked = paint(false);
    int differ = 0, lit = 0;
    for (int py = 0; py < banded.height(); ++py)
        for (int px = 0; px < banded.width(); ++px) {
            differ += banded.pixel(px, py) != walked.pixel(px, py);
            lit += walked.pixel(px, py) != walked.pixel(0, 0);
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(lit, 20000);
    EXPECT_EQ(paint(true), banded) << "bands drawn again";
}

// A picture of many entities painted again in bands is walked range by
// range on the cores, its curves' points kept in a row from one paint to the
// next: it is what one walk draws, where curves and lines of several colours
// lie over each other across the bands' edges and the ranges', some above
// the plan, among symbols, a highlighted curve, a wide one, hidden ones,
// entities by layer on a layer turned off and then on and given another
// colour, after the palette changed under every colour, and after a curve
// moved.
TEST_F(GsDeviceTest, ManyEntitiesWalkedOnTheCoresAreWhatOneWalkDraws) {
    if (BandThreads() < 2) GTEST_SKIP() << "one core: nothing drawn in bands";
    device.SetOutputRect(0, 0, 400, 360);
    device.ActiveView().SetView({200, 180, 10}, {200, 180, 0}, {0, 1, 0}, 400, 360);
    auto space = [&] { return db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite); };
    ObjectId layer;
    {
        auto record = std::make_unique<LayerTableRecord>();
        record->SetName("TALUS");
        record->SetColor(3);
        layer = db.Open<SymbolTable>(db.LayerTableId(), OpenMode::ForWrite)->Add(std::move(record));
    }
    ObjectId block;
    {
        auto record = std::make_unique<BlockTableRecord>();
        record->SetName("BORNE");
        block = db.Open<SymbolTable>(db.BlockTableId(), OpenMode::ForWrite)->Add(std::move(record));
        auto b = block.Open<BlockTableRecord>(OpenMode::ForWrite);
        auto line = std::make_unique<DbLine>(Point3d(-1, -1, 0), Point3d(1, 1, 0));
        line->SetDatabaseDefaults(&db);
        line->SetColorIndex(0);
        b->AppendEntity(std::move(line));
        b->AppendEntity(std::make_unique<DbCircle>(Point3d(0, 0, 0), 0.7));
    }
    std::mt19937 random(23);
    std::uniform_real_distribution<double> x(-30, 430), y(-30, 390), r(0.3, 25), a(0, 6.3), d(-30, 30);
    std::vector<ObjectId> ids;
    for (int i = 0; i < 24000; ++i) {
        // Some of them above the plan.
        const Point3d centre(x(random), y(random), i % 13 == 0 ? 2.5 : 0);
        const double radius = r(random);
        std::unique_ptr<DbEntity> entity;
        switch (i % 4) {
        case 0:
            entity = std::make_unique<DbCircle>(centre, radius);
            break;
        case 1: {
            const double start = a(random), end = a(random);
            entity = std::make_unique<DbArc>(centre, radius, start, end);
            break;
        }
        case 2:
            entity =
                std::make_unique<DbLine>(centre, Point3d(centre.x() + d(random), centre.y() + d(random), 0));
            break;
        default:
            if (i % 40 == 3) {
                auto reference = std::make_unique<DbBlockReference>(centre, block);
                reference->SetScaleFactors({4, 4, 1});
                entity = std::move(reference);
            } else {
                auto outline = std::make_unique<DbPolyline>();
                for (int k = 0; k < 3 + i % 5; ++k)
                    outline->AddVertex(
                        {centre.x() + radius * std::cos(k * 1.7), centre.y() + radius * std::sin(k * 1.7)});
                outline->SetClosed(i % 8 == 3);
                entity = std::move(outline);
            }
        }
        entity->SetDatabaseDefaults(&db);
        if (i % 9 == 0)
            entity->SetLayer(layer); // by layer, colour and weight
        else
            entity->SetColorIndex(short(1 + i % 7));
        ids.push_back(space()->AppendEntity(std::move(entity)));
    }
    ids[100].Open<DbEntity>(OpenMode::ForWrite)->SetLineWeight(50);
    device.SetLineWeightScale(0.05);
    device.HighlightItem(ids[201].GetHandle(), true);
    std::set<Handle> hidden;
    for (std::size_t i = 302; i < ids.size(); i += 50)
        hidden.insert(ids[i].GetHandle());
    device.SetHiddenItems(hidden);
    const auto paint = [&](bool bands) {
        EXPECT_TRUE(device.SetProperty("DrawInBands", bands));
        device.InvalidatePicture();
        return Paint(400, 360);
    };
    const auto expectOneWalks = [&](const char* what) {
        SCOPED_TRACE(what);
        // The first picture walks the list once; those after it, as long
        // as no entity changes, share the walk out.
        const QImage walked = paint(false), banded = paint(true), again = paint(true);
        int lit = 0, differ = 0, differAgain = 0;
        for (int py = 0; py < walked.height(); ++py)
            for (int px = 0; px < walked.width(); ++px) {
                lit += walked.pixel(px, py) != qRgb(0, 0, 0);
                differ += banded.pixel(px, py) != walked.pixel(px, py);
                differAgain += again.pixel(px, py) != walked.pixel(px, py);
            }
        EXPECT_GT(lit, 40000);
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(differAgain, 0);
    };
    expectOneWalks("first");
    device.ActiveView().Zoom(1.3);
    expectOneWalks("zoomed");
    const auto talus = [&] { return layer.Open<LayerTableRecord>(OpenMode::ForWrite); };
    talus()->SetIsOff(true);
    expectOneWalks("the layer off");
    talus()->SetIsOff(false);
    talus()->SetColor(5);
    expectOneWalks("the layer on in another colour");
    device.SetLogicalPalette(GsDevice::StandardPalette(0xFFFFFF));
    expectOneWalks("another palette");
    {
        // Larger, elsewhere, at the same stride as before.
        auto circle = ids[12000].Open<DbCircle>(OpenMode::ForWrite);
        circle->SetCenter({200, 180, 0});
        circle->SetRadius(circle->Radius() + 0.01);
    }
    expectOneWalks("a circle moved");
}

// A plan of many symbols, each of lines, a circle and an attribute, walked
// on the cores is what one walk draws: the symbols' lines and circles filed
// by the walk's ranges, their attributes in their order among the texts;
// symbols by layer, hidden, highlighted or wide among them, and lone lines
// between them.
TEST_F(GsDeviceTest, ManySymbolsWalkedOnTheCoresAreWhatOneWalkDraws) {
    kst::test::EnsureApplication();
    if (BandThreads() < 2) GTEST_SKIP() << "one core: nothing drawn in bands";
    device.SetOutputRect(0, 0, 400, 360);
    device.ActiveView().SetView({200, 180, 10}, {200, 180, 0}, {0, 1, 0}, 400, 360);
    auto space = [&] { return db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite); };
    ObjectId layer;
    {
        auto record = std::make_unique<LayerTableRecord>();
        record->SetName("ARBRES");
        record->SetColor(3);
        layer = db.Open<SymbolTable>(db.LayerTableId(), OpenMode::ForWrite)->Add(std::move(record));
    }
    ObjectId block;
    {
        auto record = std::make_unique<BlockTableRecord>();
        record->SetName("ARBRE");
        block = db.Open<SymbolTable>(db.BlockTableId(), OpenMode::ForWrite)->Add(std::move(record));
        auto b = block.Open<BlockTableRecord>(OpenMode::ForWrite);
        for (int i = 0; i < 6; ++i) {
            const double from = i * M_PI / 3, to = (i + 1) * M_PI / 3;
            auto line = std::make_unique<DbLine>(Point3d(std::cos(from), std::sin(from), 0),
                                                 Point3d(std::cos(to), std::sin(to), 0));
            line->SetDatabaseDefaults(&db);
            line->SetColorIndex(0);
            b->AppendEntity(std::move(line));
        }
        b->AppendEntity(std::make_unique<DbCircle>(Point3d(0, 0, 0), 0.5));
    }
    DbAttributeDefinition definition;
    definition.SetTag("NUM");
    definition.SetTextString("7");
    definition.SetHeight(1.2);
    definition.SetPosition({1.2, 0.2, 0});
    std::mt19937 random(31);
    std::uniform_real_distribution<double> x(-20, 420), y(-20, 380), a(0, 6.3), d(-15, 15);
    std::vector<ObjectId> ids;
    for (int i = 0; i < 10000; ++i) {
        const Point3d at(x(random), y(random), 0);
        if (i % 10 == 5) {
            auto line = std::make_unique<DbLine>(at, Point3d(at.x() + d(random), at.y() + d(random), 0));
            line->SetDatabaseDefaults(&db);
            line->SetColorIndex(short(1 + i % 7));
            ids.push_back(space()->AppendEntity(std::move(line)));
            continue;
        }
        auto reference = std::make_unique<DbBlockReference>(at, block);
        reference->SetDatabaseDefaults(&db);
        if (i % 9 == 0)
            reference->SetLayer(layer); // by layer, colour and weight
        else
            reference->SetColorIndex(short(1 + i % 7));
        reference->SetScaleFactors({3, 3, 1});
        reference->SetRotation(a(random));
        const Matrix3d placement = reference->BlockTransform();
        const ObjectId id = space()->AppendEntity(std::move(reference));
        if (i % 3 != 1) { // some without their attribute
            auto attribute = std::make_unique<DbAttribute>();
            attribute->SetDatabaseDefaults(&db);
            attribute->SetAttributeFromBlock(definition, placement);
            id.Open<DbBlockReference>(OpenMode::ForWrite)->AppendAttribute(std::move(attribute));
        }
        ids.push_back(id);
    }
    ids[100].Open<DbEntity>(OpenMode::ForWrite)->SetLineWeight(50);
    device.SetLineWeightScale(0.05);
    device.HighlightItem(ids[201].GetHandle(), true);
    std::set<Handle> hidden;
    for (std::size_t i = 302; i < ids.size(); i += 50)
        hidden.insert(ids[i].GetHandle());
    device.SetHiddenItems(hidden);
    const auto paint = [&](bool bands) {
        EXPECT_TRUE(device.SetProperty("DrawInBands", bands));
        device.InvalidatePicture();
        return Paint(400, 360);
    };
    const auto expectOneWalks = [&](const char* what) {
        SCOPED_TRACE(what);
        // The first picture walks the list once; those after it, as long
        // as no entity changes, share the walk out.
        const QImage walked = paint(false), banded = paint(true), again = paint(true);
        int lit = 0, differ = 0, differAgain = 0;
        for (int py = 0; py < walked.height(); ++py)
            for (int px = 0; px < walked.width(); ++px) {
                lit += walked.pixel(px, py) != walked.pixel(0, 0);
                differ += banded.pixel(px, py) != walked.pixel(px, py);
                differAgain += again.pixel(px, py) != walked.pixel(px, py);
            }
        EXPECT_GT(lit, 20000);
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(differAgain, 0);
    };
    expectOneWalks("first");
    device.ActiveView().Zoom(1.3);
    expectOneWalks("zoomed");
    const auto trees = [&] { return layer.Open<LayerTableRecord>(OpenMode::ForWrite); };
    trees()->SetIsOff(true);
    expectOneWalks("the layer off");
    trees()->SetIsOff(false);
    trees()->SetColor(5);
    expectOneWalks("the layer on in another colour");
}

// Arcs, circles and symbols as the drawing view shows them, drawn in bands,
// are what one walk draws: curves of several colours over each other and
// over lines, across the bands' edges and the picture's, one highlighted and
// one wide among them; symbols whose lines take their reference's colour,
// with turned attributes. On a plain and on a turned plan view.
struct CurvesInBandsTest : GsDeviceTest, ::testing::WithParamInterface<bool> {};

TEST_P(CurvesInBandsTest, CurvesAndSymbolsDrawnInBandsAreWhatOneWalkDraws) {
    kst::test::EnsureApplication();
    if (BandThreads() < 2) GTEST_SKIP() << "one core: nothing drawn in bands";
    const Vector3d up = GetParam() ? Vector3d(std::sin(0.3), std::cos(0.3), 0) : Vector3d(0, 1, 0);
    device.SetOutputRect(0, 0, 320, 300);
    device.ActiveView().SetView({160, 150, 10}, {160, 150, 0}, up, 320, 300);
    std::mt19937 random(17);
    std::uniform_real_distribution<double> x(-30, 350), y(-30, 330), r(0.3, 40), a(0, 6.3);
    auto space = [&] { return db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite); };
    std::vector<ObjectId> curves;
    for (int i = 0; i < 1500; ++i) {
        const Point3d centre(x(random), y(random), 0);
        const double radius = r(random);
        std::unique_ptr<DbCircle> curve;
        if (i % 3) {
            const double start = a(random), end = a(random);
            curve = std::make_unique<DbArc>(centre, radius, start, end);
        } else {
            curve = std::make_unique<DbCircle>(centre, radius);
        }
        curve->SetDatabaseDefaults(&db);
        curve->SetColorIndex(short(1 + i % 7));
        curves.push_back(space()->AppendEntity(std::move(curve)));
        if (i % 5 == 0) AddLine(centre, {centre.x() + radius, centre.y() - radius, 0}, short(1 + i % 6));
        if (i % 25 == 0) { // closed outlines, their last edge drawn back to the first corner
            auto outline = std::make_unique<DbPolyline>();
            outline->SetDatabaseDefaults(&db);
            for (int k = 0; k < 3 + i % 4; ++k)
                outline->AddVertex(
                    {centre.x() + radius * std::cos(k * 1.9), centre.y() + radius * std::sin(k * 1.9)});
            outline->SetClosed(true);
            outline->SetColorIndex(short(1 + i % 5));
            space()->AppendEntity(std::move(outline));
        }
    }
    curves[10].Open<DbEntity>(OpenMode::ForWrite)->SetLineWeight(50);
    device.SetLineWeightScale(0.05);
    device.HighlightItem(curves[20].GetHandle(), true);

    ObjectId block;
    {
        auto record = std::make_unique<BlockTableRecord>();
        record->SetName("ARBRE");
        block = db.Open<SymbolTable>(db.BlockTableId(), OpenMode::ForWrite)->Add(std::move(record));
        auto b = block.Open<BlockTableRecord>(OpenMode::ForWrite);
        for (int i = 0; i < 10; ++i) {
            const double from = i * M_PI / 5, to = (i + 1) * M_PI / 5;
            auto line = std::make_unique<DbLine>(Point3d(std::cos(from), std::sin(from), 0),
                                                 Point3d(std::cos(to), std::sin(to), 0));
            line->SetDatabaseDefaults(&db);
            line->SetColorIndex(0);
            b->AppendEntity(std::move(line));
        }
        b->AppendEntity(std::make_unique<DbCircle>(Point3d(0, 0, 0), 0.5));
    }
    DbAttributeDefinition definition;
    definition.SetTag("NUM");
    definition.SetTextString("12.50");
    definition.SetHeight(1.5);
    definition.SetPosition({1.2, 0.2, 0});
    for (int i = 0; i < 200; ++i) {
        auto reference = std::make_unique<DbBlockReference>(Point3d(x(random), y(random), 0), block);
        reference->SetDatabaseDefaults(&db);
        reference->SetColorIndex(short(1 + i % 7));
        reference->SetScaleFactors({6, 6, 1});
        reference->SetRotation(a(random));
        const Matrix3d placement = reference->BlockTransform();
        const ObjectId id = space()->AppendEntity(std::move(reference));
        auto attribute = std::make_unique<DbAttribute>();
        attribute->SetDatabaseDefaults(&db);
        attribute->SetAttributeFromBlock(definition, placement);
        id.Open<DbBlockReference>(OpenMode::ForWrite)->AppendAttribute(std::move(attribute));
    }
    const auto paint = [&](bool bands) {
        EXPECT_TRUE(device.SetProperty("DrawInBands", bands));
        device.Regenerate();
        return Paint(320, 300);
    };
    const QImage banded = paint(true), walked = paint(false);
    int differ = 0, lit = 0;
    for (int py = 0; py < banded.height(); ++py)
        for (int px = 0; px < banded.width(); ++px) {
            differ += banded.pixel(px, py) != walked.pixel(px, py);
            lit += walked.pixel(px, py) != walked.pixel(0, 0);
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(lit, 20000);
    EXPECT_EQ(paint(true), banded) << "bands drawn again";
    // The cache kept: the next zoom's picture in bands is the walk's too.
    device.ActiveView().Zoom(1.25);
    device.SetProperty("DrawInBands", false);
    const QImage zoomedWalk = Paint(320, 300);
    device.SetProperty("DrawInBands", true);
    device.InvalidatePicture();
    EXPECT_EQ(Paint(320, 300), zoomedWalk);
}

INSTANTIATE_TEST_SUITE_P(View, CurvesInBandsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Turned" : "Plain"; });

// The background goes into the bands with the lines only where nothing is
// painted before them: filled outlines under circles, painted again from
// the kept walk after a zoom, keep their pixels, and both pictures are what
// one walk draws.
TEST_F(GsDeviceTest, FilledOutlinesUnderCurvesInBandsAreKeptWhenPaintedAgain) {
    if (BandThreads() < 2) GTEST_SKIP() << "one core: nothing drawn in bands";
    device.SetOutputRect(0, 0, 400, 300);
    device.ActiveView().SetView({200, 150, 10}, {200, 150, 0}, {0, 1, 0}, 400, 300);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> x(0, 400), y(0, 300), r(3, 20);
    auto space = [&] { return db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite); };
    for (int i = 0; i < 3000; ++i) {
        const Point3d centre(x(random), y(random), 0);
        if (i % 50 == 0) {
            const double side = r(random);
            auto solid = std::make_unique<DbSolid>(centre, Point3d(centre.x() + side, centre.y(), 0),
                                                   Point3d(centre.x(), centre.y() + side, 0),
                                                   Point3d(centre.x() + side, centre.y() + side, 0));
            solid->SetDatabaseDefaults(&db);
            solid->SetColorIndex(3);
            space()->AppendEntity(std::move(solid));
            continue;
        }
        auto curve = std::make_unique<DbCircle>(centre, r(random));
        curve->SetDatabaseDefaults(&db);
        curve->SetColorIndex(short(1 + i % 2));
        space()->AppendEntity(std::move(curve));
    }
    const auto filled = [](const QImage& picture) {
        int n = 0;
        for (int py = 0; py < picture.height(); ++py)
            for (int px = 0; px < picture.width(); ++px)
                n += picture.pixel(px, py) == qRgb(0, 255, 0);
        return n;
    };
    device.SetProperty("DrawInBands", true);
    const QImage first = Paint(400, 300);
    for (const double zoom : {1.0001, 1 / 1.0001}) {
        device.ActiveView().Zoom(zoom);
        device.SetProperty("DrawInBands", false);
        device.InvalidatePicture();
        const QImage walked = Paint(400, 300);
        device.SetProperty("DrawInBands", true);
        device.InvalidatePicture();
        const QImage banded = Paint(400, 300);
        EXPECT_EQ(banded, walked) << zoom;
        EXPECT_GT(filled(banded), 1000) << zoom;
    }
    EXPECT_GT(filled(first), 1000);
}

// Curves so dense that each band draws its share of them in several goes,
// and a curve so large that its points do not fit the pixel grid, drawn in
// bands over the lines of another colour, are what one walk draws.
TEST_F(GsDeviceTest, DenseCurvesDrawnInBandsAreWhatOneWalkDraws) {
    if (BandThreads() < 2) GTEST_SKIP() << "one core: nothing drawn in bands";
    device.SetOutputRect(0, 0, 400, 300);
    device.ActiveView().SetView({200, 150, 10}, {200, 150, 0}, {0, 1, 0}, 400, 300);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> x(-20, 420), y(-20, 320), r(3, 30), d(-40, 40);
    auto space = [&] { return db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite); };
    for (int i = 0; i < 10000; ++i) {
        const Point3d centre(x(random), y(random), 0);
        if (i % 10 == 0) {
            AddLine(centre, {centre.x() + d(random), centre.y() + d(random), 0}, 3);
            continue;
        }
        auto curve = std::make_unique<DbCircle>(centre, r(random));
        curve->SetDatabaseDefaults(&db);
        curve->SetColorIndex(1);
        space()->AppendEntity(std::move(curve));
        if (i == 5000) {
            auto huge = std::make_unique<DbCircle>(Point3d(-1e8 + 200, 150, 0), 1e8);
            huge->SetDatabaseDefaults(&db);
            huge->SetColorIndex(1);
            space()->AppendEntity(std::move(huge));
        }
    }
    const auto paint = [&](bool bands) {
        EXPECT_TRUE(device.SetProperty("DrawInBands", bands));
        device.InvalidatePicture();
        return Paint(400, 300);
    };
    const QImage walked = paint(false), banded = paint(true);
    int differ = 0, red = 0;
    for (int py = 0; py < walked.height(); ++py)
        for (int px = 0; px < walked.width(); ++px) {
            differ += banded.pixel(px, py) != walked.pixel(px, py);
            red += walked.pixel(px, py) == qRgb(255, 0, 0);
        }
    EXPECT_GT(red, 40000);
    EXPECT_EQ(differ, 0);
    // The large circle's rightmost corner is the middle of the picture.
    EXPECT_EQ(walked.pixel(200, 150), qRgb(255, 0, 0));
    // Zoomed in and out: the chains' strides, and the points the walk keeps
    // at them, made again.
    for (const double zoom : {1.7, 1 / 1.7 / 1.3}) {
        device.ActiveView().Zoom(zoom);
        const QImage bandedZoomed = paint(true), walkedZoomed = paint(false);
        EXPECT_EQ(bandedZoomed, walkedZoomed) << zoom;
    }
}


// A picture of many texts painted again is the same picture: texts laid out
// at an earlier update are placed on the bands' threads, those of a size not
// seen before and those changed since by the calling thread, in their turn
// between the others. Upright, turned, stretched and too small texts, over
// each other, in bands and in one walk.
TEST_F(GsDeviceTest, ManyTextsPlacedAgainAreTheSamePicture) {
    kst::test::EnsureApplication();
    device.SetOutputRect(0, 0, 320, 300);
    device.ActiveView().SetView({160, 150, 10}, {160, 150, 0}, {0, 1, 0}, 320, 300);
    std::mt19937 random(23);
    std::uniform_real_distribution<double> x(-20, 340), y(-20, 320), a(0, 6.3);
    std::vector<ObjectId> texts;
    {
        auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        for (int i = 0; i < 6000; ++i) {
            auto text = std::make_unique<DbText>();
            text->SetDatabaseDefaults(&db);
            text->SetPosition({x(random), y(random), 0});
            text->SetTextString(i % 3 ? "12.50" : "B" + std::to_string(i % 40));
            text->SetHeight(i % 11 == 0 ? 1.2 : i % 2 ? 7 : 9);
            if (i % 4 == 1) text->SetRotation(a(random));
            if (i % 17 == 0) text->SetWidthFactor(1.5);
            text->SetColorIndex(short(1 + i % 7));
            texts.push_back(space->AppendEntity(std::move(text)));
        }
    }
    for (const bool bands : {true, false}) {
        SCOPED_TRACE(bands ? "in bands" : "one walk");
        EXPECT_TRUE(device.SetProperty("DrawInBands", bands));
        device.Regenerate();
        const QImage first = Paint(320, 300);
        device.InvalidatePicture();
        EXPECT_EQ(Paint(320, 300), first);
        // Some texts of a new size and some changed: laid out again in their turn.
        for (int i = 0; i < 6000; i += 97)
            texts[i].Open<DbText>(OpenMode::ForWrite)->SetHeight(i % 2 ? 8 : 7);
        const QImage changed = Paint(320, 300);
        device.Regenerate();
        EXPECT_EQ(Paint(320, 300), changed) << "drawn from scratch";
        device.InvalidatePicture();
        EXPECT_EQ(Paint(320, 300), changed) << "placed again";
        for (int i = 0; i < 6000; i += 97)
            texts[i].Open<DbText>(OpenMode::ForWrite)->SetHeight(i % 11 == 0 ? 1.2 : i % 2 ? 7 : 9);
        device.Regenerate();
    }
}

// A picture of many turned texts, painted again once their joined masks are
// known, is blended by the bands straight from what each text found as it
// was placed: the picture one walk draws. Texts over each other and over
// lines, across the bands' edges and the picture's, some wholly out of it,
// some too small, some at multiples of 30 degrees, of several colours.
TEST_F(GsDeviceTest, TurnedTextsBlendedAgainAreTheWalksPicture) {
    kst::test::EnsureApplication();
    if (BandThreads() < 2) GTEST_SKIP() << "one core: nothing drawn in bands";
    device.SetOutputRect(0, 0, 320, 300);
    device.ActiveView().SetView({160, 150, 10}, {160, 150, 0}, {0, 1, 0}, 320, 300);
    std::mt19937 random(31);
    std::uniform_real_distribution<double> x(-20, 340), y(-20, 320), a(0, 6.3);
    {
        auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        for (int i = 0; i < 5000; ++i) {
            auto text = std::make_unique<DbText>();
            text->SetDatabaseDefaults(&db);
            const bool beyond = i % 23 == 0;
            text->SetPosition({beyond ? -300 + x(random) : x(random), y(random), 0});
            text->SetTextString(i % 3 ? "12.50" : "B" + std::to_string(i % 40));
            text->SetHeight(i % 13 == 0 ? 1.2 : i % 2 ? 4 : 6);
            text->SetRotation(i % 5 == 0 ? (1 + i % 11) * M_PI / 6 : 0.01 + a(random));
            text->SetColorIndex(short(1 + i % 7));
            space->AppendEntity(std::move(text));
        }
    }
    std::uniform_real_distribution<double> d(-60, 60);
    for (int i = 0; i < 400; ++i) {
        const double x0 = x(random), y0 = y(random);
        AddLine({x0, y0, 0}, {x0 + d(random), y0 + d(random), 0}, short(1 + i % 5));
    }
    EXPECT_TRUE(device.SetProperty("DrawInBands", false));
    const QImage walked = Paint(320, 300);
    EXPECT_TRUE(device.SetProperty("DrawInBands", true));
    device.Regenerate();
    const QImage first = Paint(320, 300);
    EXPECT_EQ(first, walked) << "masks made";
    int lit = 0;
    for (int py = 0; py < walked.height(); ++py)
        for (int px = 0; px < walked.width(); ++px)
            lit += walked.pixel(px, py) != walked.pixel(0, 0);
    EXPECT_GT(lit, 20000);
    for (int again = 0; again < 2; ++again) {
        device.InvalidatePicture();
        EXPECT_EQ(Paint(320, 300), walked) << "blended again " << again;
    }
    // A zoom step and back: the texts' last two masks serve both.
    device.ActiveView().Zoom(1.0001);
    device.SetProperty("DrawInBands", false);
    const QImage zoomedWalk = Paint(320, 300);
    device.SetProperty("DrawInBands", true);
    for (int again = 0; again < 2; ++again) {
        device.InvalidatePicture();
        EXPECT_EQ(Paint(320, 300), zoomedWalk) << "zoomed, blended again " << again;
    }
    device.ActiveView().Zoom(1 / 1.0001);
    device.InvalidatePicture();
    EXPECT_EQ(Paint(320, 300), walked) << "zoomed back";
}

// Texts blended in bands are the texts one walk draws: texts of several
// colours and sizes over each other and over lines, many across the bands'
// edges and the picture's, where one walk leaves them to the painter, some
// wholly out of the picture; the picture copied to the screen in bands too.
// Texts whose corner lies left of the picture are the painter's: drawn after
// the others where they share no pixel with them, else with all the others.
struct TextsInBandsTest : UprightTextsTest, ::testing::WithParamInterface<bool> {};

TEST_P(TextsInBandsTest, TextsDrawnInBandsAreTheTextsDrawnInOneWalk) {
    kst::test::EnsureApplication();
    if (BandThreads() < 2) GTEST_SKIP() << "one core: nothing drawn in bands";
    std::mt19937 random(11);
    std::uniform_real_distribution<double> x(0.02, 360), y(-40, 330), h(3, 24), d(-60, 60);
    std::vector<UprightText> texts;
    for (int i = 0; i < 400; ++i)
        texts.push_back({x(random), y(random), h(random), short(1 + i % 7), "T" + std::to_string(i * 37)});
    if (GetParam())
        for (int i = 0; i < 40; ++i)
            texts.push_back({-6 + i * 0.173, 10 + i * 7.3, 6 + i % 9, short(1 + i % 7), "GAUCHE"});
    Place(texts, 320, 300);
    for (int i = 0; i < 500; ++i) {
        const double x0 = x(random), y0 = y(random);
        AddLine({x0, y0, 0}, {x0 + d(random), y0 + d(random), 0}, short(1 + i % 7));
    }
    const auto paint = [&](bool bands) {
        EXPECT_TRUE(device.SetProperty("DrawInBands", bands));
        device.Regenerate();
        return Paint(320, 300);
    };
    const QImage banded = paint(true), walked = paint(false);
    int differ = 0, lit = 0;
    for (int py = 0; py < banded.height(); ++py)
        for (int px = 0; px < banded.width(); ++px) {
            differ += banded.pixel(px, py) != walked.pixel(px, py);
            lit += walked.pixel(px, py) != walked.pixel(0, 0);
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(lit, 15000);
    // A screen larger than the picture takes it from the painter, alike.
    device.InvalidatePicture();
    QImage larger(400, 360, QImage::Format_RGB32);
    larger.fill(Qt::gray);
    {
        QPainter p(&larger);
        device.Update(p);
    }
    EXPECT_EQ(larger.copy(0, 0, 320, 300), banded);
}

INSTANTIATE_TEST_SUITE_P(LeftEdge, TextsInBandsTest, ::testing::Bool());

// Turned texts are the painter's drawing of each text at its angle cut to
// tenths of a degree, from its place cut to a quarter of a pixel: in one
// walk and in bands, the masks made and then kept, some across the
// picture's edges, one on a half pixel (whose first glyph the painter
// rounds to the next pixel). A stretched one and one at 30 degrees stay the
// painter's at their own angle.
struct TurnedText {
    double x, y, height, rotation, widthFactor;
    short color;
    std::string text;
};

// Draws the texts, the picture width by height pixels and one unit a
// pixel, in bands or in one walk: the painter's own drawing of each at its
// cut angle, pixel for pixel, the masks made and then kept.
void ExpectThePaintersTexts(GsDeviceTest& fixture, const std::vector<TurnedText>& texts, int width,
                            int height, bool banded, int leastInked) {
    auto space = fixture.db.Open<BlockTableRecord>(fixture.db.ModelSpaceId(), OpenMode::ForWrite);
    for (const TurnedText& t : texts) {
        auto text = std::make_unique<DbText>();
        text->SetDatabaseDefaults(&fixture.db);
        text->SetPosition(Point3d(t.x, t.y, 0));
        text->SetHeight(t.height);
        text->SetRotation(t.rotation);
        text->SetWidthFactor(t.widthFactor);
        text->SetColorIndex(t.color);
        text->SetTextString(t.text);
        space->AppendEntity(std::move(text));
    }
    space.Close();

    QImage expected(width, height, QImage::Format_RGB32);
    expected.fill(Qt::black);
    {
        QPainter p(&expected);
        const GsDevice::Palette palette = fixture.device.LogicalPalette();
        for (const TurnedText& t : texts) {
            if (!UseTextFont(p, palette, t.height, t.color)) continue;
            const int tenths = static_cast<int>(std::fmod(t.rotation, 2 * M_PI) * 1800 / M_PI) % 3600;
            const int escapement = tenths < 0 ? tenths + 3600 : tenths;
            p.save();
            if (t.widthFactor == 1 && escapement % 300 != 0) {
                p.translate(std::floor(t.x * 4 + 0.5) / 4, std::floor((height - t.y) * 4 + 0.5) / 4);
                p.rotate(-escapement / 10.0);
            } else {
                p.translate(t.x, height - t.y);
                p.rotate(-t.rotation * 180 / M_PI);
                p.scale(t.widthFactor, 1);
            }
            p.drawText(QPointF(0, 0), QString::fromStdString(t.text));
            p.restore();
        }
    }
    EXPECT_TRUE(fixture.device.SetProperty("DrawInBands", banded));
    for (int pass = 0; pass < 2; ++pass) { // the masks made, then those kept
        fixture.device.InvalidatePicture();
        const QImage painted = fixture.Paint(width, height);
        int inked = 0, differences = 0;
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px) {
                inked += expected.pixel(px, py) != expected.pixel(0, 0);
                differences += painted.pixel(px, py) != expected.pixel(px, py);
            }
        EXPECT_GT(inked, leastInked) << pass;
        EXPECT_EQ(differences, 0) << pass;
    }
}

struct TurnedTextsTest : GsDeviceTest, ::testing::WithParamInterface<bool> {};

TEST_P(TurnedTextsTest, TheyAreThePaintersTextsAtTheirCutAngle) {
    kst::test::EnsureApplication();
    constexpr int kWidth = 400, kHeight = 300;
    device.SetOutputRect(0, 0, kWidth, kHeight);
    device.ActiveView().SetView({kWidth / 2.0, kHeight / 2.0, 10}, {kWidth / 2.0, kHeight / 2.0, 0}, {0, 1, 0},
                                kWidth, kHeight);
    std::vector<TurnedText> texts = {{100.3, 150.6, 12, 0.5, 1, 1, "Borne 12"},
                                     {200.125, 80.875, 9, 2.2, 1, 2, "12.50"},
                                     {300.5, 200.25, 14, -0.7, 1, 3, "Été"},
                                     {150, 250, 12, M_PI / 6 + 1e-5, 1, 4, "Trente"},  // 30 degrees
                                     {250.4, 120.2, 11, 1.1, 1.4, 5, "Large"},  // stretched
                                     {395.2, 150.3, 12, 0.3, 1, 6, "Bord"},     // across the right
                                     {200.7, 4.1, 12, 5.9, 1, 7, "Bas"},        // across the bottom
                                     {60.4, 60.8, 40, 3.9, 1, 1, "Grand"},
                                     {328.5, 242, 11, 6.02, 1, 2, "P296"},
                                     {2.3, 150.2, 12, 2.9, 1, 3, "Gauche"},     // across the left
                                     {-1.6, 120.7, 10, 0.4, 1, 4, "Gauche"},
                                     {150.2, 297.6, 12, 1.2, 1, 5, "Haut"},     // across the top
                                     {180.9, 303.4, 13, 4.4, 1, 6, "Haut"}};
    std::mt19937 random(5);
    std::uniform_real_distribution<double> x(20, 390), y(10, 270), r(0, 2 * M_PI);
    for (int i = 0; i < 120; ++i)
        texts.push_back({x(random), y(random), 3.0 + i % 12, r(random), 1, short(1 + i % 7),
                         "P" + std::to_string(i * 37)});
    if (GetParam() && BandThreads() < 2) GTEST_SKIP() << "one core: nothing drawn in bands";
    ExpectThePaintersTexts(*this, texts, kWidth, kHeight, GetParam(), 5000);
}

INSTANTIATE_TEST_SUITE_P(View, TurnedTextsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Banded" : "OneWalk"; });

// Turned texts whose first glyph lies exactly on the picture's left edge
// (where the painter does not move a glyph within its pixel), texts at
// multiples of 30 degrees across every edge and on half pixels, and texts
// across the top and left edges, each drawn in bands from its glyphs' masks:
// the painter's own drawing of each, pixel for pixel, the masks made and
// then kept.
TEST_F(GsDeviceTest, TurnedTextsAtThePicturesEdgesAreThePaintersInBands) {
    kst::test::EnsureApplication();
    if (BandThreads() < 2) GTEST_SKIP() << "one core: nothing drawn in bands";
    constexpr int kWidth = 400, kHeight = 300;
    device.SetOutputRect(0, 0, kWidth, kHeight);
    device.ActiveView().SetView({kWidth / 2.0, kHeight / 2.0, 10}, {kWidth / 2.0, kHeight / 2.0, 0}, {0, 1, 0},
                                kWidth, kHeight);
    std::vector<TurnedText> texts;
    const double angles[] = {0.3, 1.0, 1.9, 2.5, 3.3, 4.0, 4.8, 5.5, 6.1};
    for (int i = 0; i < 9; ++i) {
        texts.push_back({0, 20.0 + i * 30, 8.0 + i, angles[i], 1, short(1 + i % 7), "12.50"});
        texts.push_back({0.1, 35.25 + i * 30, 11, angles[8 - i], 1, short(1 + (i + 3) % 7), "Bord"});
    }
    for (int i = 0; i < 12; ++i) {
        const double thirty = i * M_PI / 6 + 1e-5;
        texts.push_back({1.5 + i * 0.37, 40.5 + i * 19, 10, thirty, 1, short(1 + i % 7), "Trente"});
        texts.push_back({30.5 + i * 31, 298.5 - i * 0.41, 9 + i % 4, thirty, 1, short(1 + (i + 2) % 7), "P12"});
        texts.push_back({200.5 + i * 0.5, 150.5 + i * 0.25, 12, thirty, 1, short(1 + (i + 4) % 7), "Milieu"});
        texts.push_back({398.5 - i * 0.3, 2.5 + i * 24, 10, thirty, 1, short(1 + (i + 5) % 7), "Droite"});
    }
    // Origins beyond the left and the top edges, some of their glyphs'
    // places there too.
    std::mt19937 random(17);
    std::uniform_real_distribution<double> out(0.05, 6), along(10, 290), angle(0, 2 * M_PI);
    for (int i = 0; i < 60; ++i) {
        texts.push_back({-out(random), along(random), 6.0 + i % 9, angle(random), 1, short(1 + i % 7),
                         "G" + std::to_string(i * 41)});
        texts.push_back({along(random) * 4 / 3, kHeight + out(random), 6.0 + i % 9, angle(random), 1,
                         short(1 + (i + 3) % 7), "H" + std::to_string(i * 43)});
    }
    ExpectThePaintersTexts(*this, texts, kWidth, kHeight, true, 3000);
}

TEST_F(GsDeviceTest, OverlaysHighlightAndCulling) {
    struct Cross : GsDrawable {
        void Draw(ViewportDrawer& d) const override {
            d.SetTrueColor(0x00FFFF); // yellow
            d.Polyline({{20, 20, 0}, {80, 20, 0}});
        }
    } cross;
    device.AddOverlay(&cross);
    device.AddOverlay(&cross); // once only
    const ObjectId id = AddLine({0, 80, 0}, {100, 80, 0}, 1);
    AddLine({1000, 1000, 0}, {1010, 1000, 0}, 1); // far outside the view
    QImage image = Paint();
    EXPECT_EQ(image.pixelColor(50, 80), QColor(255, 255, 0));
    EXPECT_EQ(device.Stats().primitivesPainted, 1);
    device.Highlight(id);
    EXPECT_TRUE(device.IsHighlighted(id));
    image = Paint();
    int red = 0;
    for (int x = 0; x < 100; ++x)
        red += image.pixelColor(x, 20) == QColor(255, 0, 0);
    EXPECT_GT(red, 20); // dashed, not whole
    EXPECT_LT(red, 100);
    device.EraseOverlay(&cross);
    device.InvalidatePicture();
    EXPECT_EQ(Paint().pixelColor(50, 80), QColor(0, 0, 0));
}

} // namespace

namespace {

using platform::drawing::GridChain;
using platform::drawing::RasterGridChains;
using platform::drawing::RasterLines;

QImage Blank() {
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

int Differences(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

QImage PaintedByQt(const std::vector<QLineF>& lines, const QRect& clip) {
    QImage painted = Blank();
    QPainter p(&painted);
    p.setClipRect(clip);
    p.setPen(QPen(QColor(255, 128, 0), 0));
    p.drawLines(lines.data(), static_cast<int>(lines.size()));
    return painted;
}

// The direct writer lights the pixels the painter's aliased cosmetic pen
// lights, so a picture is the same whichever path drew it; only a sample
// within a hair of a pixel edge may fall on the other side.
TEST(GsRaster, LinesLightThePaintersPixels) {
    // Level, steep, reversed, rising and falling, fractional, a dot, lines
    // far beyond the picture: pixel for pixel.
    const std::vector<QLineF> exact = {{1, 1, 8, 1},
                                       {1.6, 1.6, 8.6, 1.6},
                                       {1, 1, 8, 4},
                                       {8, 4, 1, 1},
                                       {1, 4, 8, 1},
                                       {1.2, 4.2, 9.7, 0.7},
                                       {3, 3, 3, 3},
                                       {1.2, 0.7, 9.7, 4.2},
                                       {20, 5, 22, 60},
                                       {50.5, 70, 49, 10},
                                       {-1e7, 40.2, 1e7, 40.2},
                                       {60.3, -1e8, 60.3, 1e8}};
    QImage written = Blank();
    RasterLines(written, written.rect(), exact.data(), exact.size(), qRgb(255, 128, 0));
    EXPECT_EQ(Differences(PaintedByQt(exact, written.rect()), written), 0);

    std::vector<QLineF> lines;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(-10, 130), y(-10, 90), d(-25, 25);
    for (int i = 0; i < 400; ++i) {
        const double x0 = x(random), y0 = y(random);
        lines.emplace_back(x0, y0, x0 + d(random), y0 + d(random));
    }
    for (const QRect& clip : {QRect(0, 0, 120, 80), QRect(30, 20, 40, 25)}) {
        const QImage painted = PaintedByQt(lines, clip);
        QImage mine = Blank();
        RasterLines(mine, clip, lines.data(), lines.size(), qRgb(255, 128, 0));
        const int lit = Differences(Blank(), painted);
        EXPECT_GT(lit, 300) << clip.x();
        EXPECT_LE(Differences(painted, mine), lit / 50) << clip.x();
    }

    // Lines with a non-finite end, or wholly outside, draw nothing.
    QImage untouched = Blank();
    const QLineF skipped[] = {
        {0, 0, std::nan(""), 5}, {0, 0, INFINITY, 5}, {-50, -50, -10, -5}, {200, 10, 300, 20}};
    RasterLines(untouched, untouched.rect(), skipped, 4, qRgb(255, 255, 255));
    EXPECT_EQ(Differences(Blank(), untouched), 0);
}

// Lines in every direction, of every length from a dot up (the writer takes
// columns two at a time, then the odd one), drawn whole and again tile by
// tile: each tile lights exactly the pixels of the whole picture, whether
// the line crosses the tile's edges or lies inside them.
TEST(GsRaster, LinesCutIntoTilesLightThePixelsOfTheWhole) {
    std::vector<QLineF> lines;
    for (int length = 0; length <= 9; ++length)
        for (int turn = 0; turn < 16; ++turn) {
            const double angle = turn * M_PI / 8 + 0.1;
            const double x = 10 + 6.5 * turn, y = 8 + 7 * length;
            lines.emplace_back(x, y, std::round(2 * (x + length * std::cos(angle))) / 2,
                               std::round(2 * (y + length * std::sin(angle))) / 2);
        }
    const QRect whole(0, 0, 120, 80);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> x(-10, 130), y(-10, 90), d(-40, 40);
    for (int i = 0; i < 600; ++i) {
        const double x0 = x(random), y0 = y(random);
        lines.emplace_back(x0, y0, x0 + d(random) * (i % 3), y0 + d(random) * (i % 4));
    }
    lines.emplace_back(-1e7, 33.3, 1e7, 47.9);
    lines.emplace_back(71.2, -1e8, 70.1, 1e8);
    QImage written = Blank();
    RasterLines(written, whole, lines.data(), lines.size(), qRgb(255, 128, 0));
    for (const QSize tile : {QSize(7, 5), QSize(33, 17), QSize(120, 1), QSize(1, 80)}) {
        QImage tiled = Blank();
        for (int top = 0; top < 80; top += tile.height())
            for (int left = 0; left < 120; left += tile.width())
                RasterLines(tiled, QRect(QPoint(left, top), tile), lines.data(), lines.size(),
                            qRgb(255, 128, 0));
        EXPECT_EQ(Differences(written, tiled), 0) << tile.width() << " x " << tile.height();
    }
}

// Chains of points already on the painter's grid light what their lines do
// when handed to RasterLines before rounding: open, closed, a point alone,
// across the clip's edges and far beyond them, in a clip wide enough to
// have an inside and in thin ones.
TEST(GsRaster, ChainsOnTheGridLightTheirLinesPixels) {
    std::mt19937 random(13);
    std::uniform_real_distribution<double> x(-20, 140), y(-20, 100), d(-9, 9);
    std::vector<std::vector<QPointF>> chains;
    std::vector<bool> closed, pairs;
    for (int i = 0; i < 300; ++i) {
        std::vector<QPointF> chain{{x(random), y(random)}};
        const int count = i % 11 == 0 ? 1 : 2 + i % 13;
        for (int k = 1; k < count; ++k)
            chain.push_back(chain.back() + QPointF(d(random), d(random)));
        chains.push_back(chain);
        closed.push_back(i % 4 == 0);
        // A symbol's lines in a row: two points each, not joined.
        pairs.push_back(i % 7 == 3 && count % 2 == 0);
    }
    // On a half or a 128th of a pixel, where the grid rounds to even, and far off.
    chains.push_back({{10.5, 10.5}, {30.5078125, 12.5}, {31, 40.0078125}, {10.5, 10.5}});
    closed.push_back(false);
    chains.push_back({{-3e6, 41.3}, {3e6, 43.9}, {60.2, -2e6}});
    closed.push_back(true);
    pairs.resize(chains.size(), false);
    std::vector<QLineF> lines;
    std::vector<std::vector<std::int32_t>> onGrid;
    std::vector<GridChain> grid;
    for (std::size_t n = 0; n < chains.size(); ++n) {
        const auto& chain = chains[n];
        std::vector<std::int32_t> xy;
        for (const QPointF& p : chain)
            xy.insert(xy.end(), {static_cast<std::int32_t>(std::nearbyint(p.x() * 64)),
                                 static_cast<std::int32_t>(std::nearbyint(p.y() * 64))});
        onGrid.push_back(xy);
        if (pairs[n]) {
            for (std::size_t k = 0; k + 1 < chain.size(); k += 2)
                lines.emplace_back(chain[k], chain[k + 1]);
            continue;
        }
        if (chain.size() == 1) lines.emplace_back(chain[0], chain[0]);
        for (std::size_t k = 1; k < chain.size(); ++k)
            lines.emplace_back(chain[k - 1], chain[k]);
        if (closed[n] && chain.size() > 2) lines.emplace_back(chain.back(), chain.front());
    }
    for (std::size_t n = 0; n < chains.size(); ++n)
        grid.push_back({onGrid[n].data(), static_cast<std::uint32_t>(chains[n].size()), closed[n], pairs[n]});
    for (const QRect& clip : {QRect(0, 0, 120, 80), QRect(8, 6, 90, 60), QRect(30, 20, 40, 25),
                              QRect(0, 37, 120, 9), QRect(61, 0, 3, 80)}) {
        QImage lined = Blank(), chained = Blank();
        RasterLines(lined, clip, lines.data(), lines.size(), qRgb(255, 128, 0));
        RasterGridChains(chained, clip, grid.data(), grid.size(), qRgb(255, 128, 0));
        EXPECT_GT(Differences(Blank(), lined), clip.width() * clip.height() / 8)
            << clip.x() << "," << clip.y();
        EXPECT_EQ(Differences(lined, chained), 0) << clip.x() << "," << clip.y();
    }
}

} // namespace

namespace {

using platform::drawing::RasterFrame;
using platform::drawing::RasterPolygon;

QImage PolygonByQt(const QPolygon& corners) {
    QImage painted = Blank();
    QPainter p(&painted);
    p.setPen(QPen(QColor(255, 128, 0)));
    p.setBrush(QColor(255, 128, 0));
    p.drawPolygon(corners);
    return painted;
}

// Filled polygons of whole-pixel corners with their one-pixel outline, as
// the overlay's arrowheads are drawn: the painter's pixels, but for one in a
// few thousand where two edges meet at a sharp corner.
TEST(GsRaster, PolygonsLightThePaintersPixels) {
    // Arrowheads every way, with edges at 45 degrees (centres on the edge),
    // level and upright edges, a thin sliver, a square: pixel for pixel.
    const std::vector<QPolygon> exact = {
        QPolygon({{20, 20}, {40, 20}, {30, 30}}),  QPolygon({{20, 30}, {40, 30}, {30, 20}}),
        QPolygon({{20, 20}, {20, 40}, {30, 30}}),  QPolygon({{40, 20}, {40, 40}, {30, 30}}),
        QPolygon({{26, 71}, {31, 66}, {50, 78}}),  QPolygon({{48, 1}, {50, 11}, {60, 1}}),
        QPolygon({{10, 10}, {60, 12}, {11, 13}}),  QPolygon({{5, 5}, {15, 5}, {15, 15}, {5, 15}}),
        QPolygon({{80, 29}, {103, 44}, {90, 46}}), QPolygon({{113, 42}, {118, 45}, {108, 42}})};
    for (const QPolygon& corners : exact) {
        QImage mine = Blank();
        ASSERT_TRUE(RasterPolygon(mine, corners.constData(), corners.size(), qRgb(255, 128, 0)));
        EXPECT_EQ(Differences(PolygonByQt(corners), mine), 0)
            << corners.point(0).x() << "," << corners.point(0).y();
    }

    std::mt19937 random(11);
    std::uniform_int_distribution<int> at(2, 117), near(-12, 12);
    int differing = 0, lit = 0;
    for (int i = 0; i < 3000; ++i) {
        const QPoint c(at(random), std::clamp(at(random), 2, 77));
        QPolygon corners;
        for (int k = 0; k < 3 + i % 2; ++k)
            corners << QPoint(std::clamp(c.x() + near(random), 1, 118),
                              std::clamp(c.y() + near(random), 1, 78));
        QImage mine = Blank();
        // Two corners on one pixel are left to the painter.
        if (!RasterPolygon(mine, corners.constData(), corners.size(), qRgb(255, 128, 0))) continue;
        const QImage painted = PolygonByQt(corners);
        differing += Differences(painted, mine);
        lit += Differences(Blank(), painted);
    }
    EXPECT_GT(lit, 150000);
    EXPECT_LE(differing, lit / 2000);

    // Near the picture's edge, with fewer than three corners or two on one
    // pixel, the painter draws it.
    QImage untouched = Blank();
    const QPoint edge[] = {{0, 5}, {10, 5}, {5, 10}}, two[] = {{5, 5}, {10, 10}},
                 same[] = {{5, 5}, {5, 5}, {9, 9}};
    EXPECT_FALSE(RasterPolygon(untouched, edge, 3, qRgb(255, 255, 255)));
    EXPECT_FALSE(RasterPolygon(untouched, two, 2, qRgb(255, 255, 255)));
    EXPECT_FALSE(RasterPolygon(untouched, same, 3, qRgb(255, 255, 255)));
    EXPECT_EQ(Differences(Blank(), untouched), 0);
}

// The outline of an upright rectangle with a wide pen and bevelled corners,
// as the code tool's vertex squares are drawn (weight 40 is a pixel and a
// half): the painter's pixels, but for one in a few thousand at a corner.
TEST(GsRaster, FramesLightThePaintersPixels) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> at(18, 100), size(3, 14), width(1, 3);
    int differing = 0, lit = 0;
    for (int i = 0; i < 2000; ++i) {
        const double x = at(random), y = std::min(at(random), 60.0), s = size(random);
        const double w = i % 2 ? 40 * 96.0 / 2540 : width(random);
        QImage painted = Blank(), mine = Blank();
        {
            QPainter p(&painted);
            QPen pen(QColor(255, 128, 0));
            pen.setWidthF(w);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawPolygon(QPolygonF({{x + s, y - s}, {x - s, y - s}, {x - s, y + s}, {x + s, y + s}}));
        }
        ASSERT_TRUE(
            RasterFrame(mine, QRectF(QPointF(x - s, y - s), QPointF(x + s, y + s)), w, qRgb(255, 128, 0)));
        differing += Differences(painted, mine);
        lit += Differences(Blank(), painted);
    }
    EXPECT_GT(lit, 200000);
    EXPECT_LE(differing, lit / 2000);

    // A pen wider than the rectangle, or a band reaching the picture's
    // edge, is left to the painter.
    QImage untouched = Blank();
    EXPECT_FALSE(RasterFrame(untouched, QRectF(20, 20, 1, 1), 1.5, qRgb(255, 255, 255)));
    EXPECT_FALSE(RasterFrame(untouched, QRectF(0.2, 20, 10, 10), 1.5, qRgb(255, 255, 255)));
    EXPECT_FALSE(RasterFrame(untouched, QRectF(20, 20, NAN, 10), 1.5, qRgb(255, 255, 255)));
    EXPECT_EQ(Differences(Blank(), untouched), 0);
}

} // namespace
