/*
 * Checks the drawing database mirrors of a multimedia object: the symbol that the DWG mirror
 * draws, and the position that the DWG and DGN mirrors hold. The symbol tests need no database;
 * they point a mirror at a local object, let it draw into an image and examine the recorded
 * primitives. The other tests let the document create the mirror and open it by its id. Both
 * mirror classes must be registered before any of this and may be registered only once, so the
 * fixture pairs registration with removal around each test.
 */
#include "media/multimedia/XDbMultimedia.h"

#include "media/multimedia/XMultimedia.h"
#include "platform/drawing/ClassRegistry.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DgClassRegistry.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DrawingError.h"
#include "tests/common/ImageDrawer.h"
#include "tests/entities/EntityFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace platform::drawing;
using kst::test::ImageDrawer;
using Primitive = ImageDrawer::Primitive;

// The GUI application is needed once for the whole suite because the symbols are drawn into an
// image. The class registrations are renewed for each test.
class MultimediaMirrorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { kst::test::EnsureGuiApplication(); }
    void SetUp() override {
        XDbMultimedia::RegisterClass();
        XDgMultimedia::RegisterClass();
    }
    void TearDown() override {
        // The objects go first, while the classes of their mirrors are still registered.
        doc.entities.clear();
        XDgMultimedia::UnregisterClass();
        XDbMultimedia::UnregisterClass();
    }
    // A test that wants a DWG mirror must call MakeDatabase before this.
    XMultimedia* Add(double x, double y, double z = 0) {
        auto* m = new XMultimedia(XEntityExtents{x, y, x, y, z, z});
        doc.AddEntityToLayer(doc.layers[0].get(), m, false, true);
        return m;
    }
    // The symbol of an object at (100, 200) drawn at a zoom, in screen pixels about the dot.
    std::vector<Primitive> Symbol(double pixelsPerUnit, std::uint32_t background, const std::string& name,
                                  const std::string& screenshot = {}) {
        XMultimedia m;
        m.m_x = 100, m.m_y = 200;
        m.m_strName = name;
        XDbMultimedia mirror;
        // The link is set by hand and the object is a local, so the mirror is valid only within
        // this function.
        mirror.m_pMultimedia = &m;
        ImageDrawer drawer(160, 160, pixelsPerUnit, {100, 200, 0}, background);
        mirror.ViewportDraw(drawer);
        if (!screenshot.empty())
            drawer.Image().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/" + screenshot));
        std::vector<Primitive> drawn = drawer.Primitives();
        // Turns drawing units into pixels about the dot, so that one set of expected values serves
        // every zoom. At zoom 10 a point at x = 100.9 becomes 9, and at zoom 250 so does one at x
        // = 100.036.
        for (Primitive& p : drawn)
            for (Point3d& q : p.points)
                q = Point3d((q.x() - 100) * pixelsPerUnit, (q.y() - 200) * pixelsPerUnit, 0);
        return drawn;
    }
    kst::test::FakeDocument doc;
};

// The two zooms differ by a factor of 25, so a size given in drawing units instead of pixels would
// fail at one of them.
TEST_F(MultimediaMirrorTest, TheSymbolKeepsItsSizeOnScreenAtEveryZoom) {
    for (double zoom : {10.0, 250.0}) {
        const auto drawn =
            Symbol(zoom, 0xFFFFFF, "photo1", "multimedia-symbol-" + std::to_string(int(zoom)) + ".png");
        ASSERT_EQ(drawn.size(), 6u) << zoom; // the dot, four wedges, the name
        EXPECT_EQ(drawn[0].kind, Primitive::kCircle);
        EXPECT_TRUE(drawn[0].fill);
        EXPECT_EQ(drawn[0].color, 0xFF00FFu);
        EXPECT_DOUBLE_EQ(drawn[0].radiusPixels, 5.0) << zoom;
        // Direction pi/2: every wedge opens upwards, between 10 and 45
        // pixels, the pairs mirrored about the vertical.
        for (int w = 1; w <= 4; ++w) {
            const Primitive& wedge = drawn[std::size_t(w)];
            ASSERT_EQ(wedge.kind, Primitive::kPolygon);
            // Four corners and the first one repeated to close the outline. Points 0 and 3 lie on
            // the inner radius, points 1 and 2 on the outer.
            ASSERT_EQ(wedge.points.size(), 5u);
            EXPECT_EQ(wedge.points.front(), wedge.points.back());
            EXPECT_EQ(wedge.color, 0xFF00FFu);
            EXPECT_NEAR(wedge.points[0].norm(), 10, 1e-9) << zoom;
            EXPECT_NEAR(wedge.points[1].norm(), 45, 1e-9) << zoom;
            EXPECT_NEAR(wedge.points[2].norm(), 45, 1e-9) << zoom;
            EXPECT_NEAR(wedge.points[3].norm(), 10, 1e-9) << zoom;
            for (const Point3d& p : wedge.points)
                EXPECT_GT(p.y(), 0) << zoom;
        }
        // Wedge 1 mirrors wedge 4 and wedge 2 mirrors wedge 3, corner by corner, so the corners
        // must keep the same order in both halves.
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(drawn[1].points[std::size_t(i)].x(), -drawn[4].points[std::size_t(i)].x(), 1e-9);
            EXPECT_NEAR(drawn[2].points[std::size_t(i)].x(), -drawn[3].points[std::size_t(i)].x(), 1e-9);
        }
        // The first wedge spans 8 to 12 degrees right of the direction.
        EXPECT_NEAR(std::atan2(drawn[1].points[0].y(), drawn[1].points[0].x()),
                    std::numbers::pi / 2 + 8 * std::numbers::pi / 180, 1e-12);
        const Primitive& label = drawn[5];
        EXPECT_EQ(label.kind, Primitive::kText);
        EXPECT_EQ(label.text, "photo1");
        // The name starts 9 pixels right of the dot's centre and 3 below it.
        EXPECT_NEAR(label.points[0].x(), 9, 1e-9) << zoom;
        EXPECT_NEAR(label.points[0].y(), -3, 1e-9) << zoom;
    }
}

// In each case the label colour is the background with its three channels inverted: 0x00FFFF gives
// 0xFF0000.
TEST_F(MultimediaMirrorTest, TheLabelStandsOutFromTheBackground) {
    const struct {
        std::uint32_t background, label;
    } cases[] = {{0xFFFFFF, 0x000000}, {0x000000, 0xFFFFFF}, {0x00FFFF, 0xFF0000}};
    for (const auto& c : cases) {
        const auto drawn = Symbol(10, c.background, "");
        ASSERT_EQ(drawn.size(), 6u);
        EXPECT_EQ(drawn[5].color, c.label) << std::hex << c.background;
        EXPECT_EQ(drawn[5].text, ""); // a nameless object still draws its dot and wedges
    }
    // A mirror without an object must draw nothing and must not follow its null pointer.
    XDbMultimedia orphan;
    ImageDrawer drawer(10, 10, 1, {0, 0, 0});
    orphan.ViewportDraw(drawer);
    EXPECT_TRUE(drawer.Primitives().empty());
}

TEST_F(MultimediaMirrorTest, TheDwgMirrorFollowsTheObjectAndTheClassIsRegisteredOnce) {
    doc.MakeDatabase();
    XMultimedia* m = Add(10, 20, 5);
    ASSERT_FALSE(m->m_idDwg.IsNull());
    {
        // The inner block releases the mirror before Move has to update it.
        auto mirror = m->m_idDwg.Open<XDbMultimedia>();
        EXPECT_EQ(mirror->Position(), Point3d(10, 20, 5));
        EXPECT_EQ(mirror->m_pMultimedia, m);
    }
    // Move takes two points and applies their difference, here (1, -2, 0), so (10, 20, 5) becomes
    // (11, 18, 5).
    const double from[3] = {0, 0, 0}, to[3] = {1, -2, 0};
    m->Move(from, to);
    EXPECT_EQ(m->m_idDwg.Open<XDbMultimedia>()->Position(), Point3d(11, 18, 5));
    EXPECT_EQ(ClassRegistry::Find(XDbMultimedia::kClassName)->appName,
              "XMultimediaDb | Description: Kestrane Run - time Extension");
    // SetUp has already registered the class, so this second call must throw; returning normally
    // counts as a failure.
    try {
        XDbMultimedia::RegisterClass();
        ADD_FAILURE() << "registered twice";
    } catch (const DrawingError& e) {
        EXPECT_EQ(e.Code(), ErrorCode::ClassAlreadyRegistered);
    }
}

TEST_F(MultimediaMirrorTest, TheDgnMirrorIsAZeroLengthLineAtTheObject) {
    doc.MakeDgnDatabase();
    auto* m = new XMultimedia(XEntityExtents{3, 4, 3, 4, 0, 0});
    // The document takes ownership here, so TearDown deletes the object. Its document and layer
    // are filled in by hand because it does not go through AddEntityToLayer.
    doc.entities.emplace_back(m);
    m->m_pDoc = &doc;
    m->m_pLayer = doc.layers[0].get();
    ASSERT_TRUE(m->WriteDgn(doc.dgnDb->DefaultModelId(), 0));
    auto line = m->DgnId().Open<XDgMultimedia>();
    // The mirror is a line, and equal end points let it stand for a single position.
    EXPECT_EQ(line->StartPoint(), Point3d(3, 4, 0));
    EXPECT_EQ(line->EndPoint(), Point3d(3, 4, 0));
    EXPECT_EQ(line->m_pMultimedia, m);
}

} // namespace
