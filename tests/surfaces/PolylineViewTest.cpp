#include "entities/XDisplaySettings.h"
#include "entities/XPainterDevice.h"
#include "entities/XPlanView.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/editing/XPolylineFacePixels.h"
#include "tests/common/TempDir.h"
#include "tests/entities/EntityFixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

using kst::test::FakeDocument;

namespace {

void EnsureGuiApplication() {
    // Qt allows one application object per process, so one that exists already is used.
    if (QCoreApplication::instance()) return;
    // The last argument, 0, keeps a platform chosen in the environment. Otherwise the offscreen
    // one is set, before the application is constructed and reads it, so that no display is
    // needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QGuiApplication keeps references to argc and argv, so both must live as long as it does;
    // hence the statics.
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    static_cast<void>(application);
}

// The texts an entity writes.
struct TextDevice : XDeviceContext {
    bool IsPrinting() const override { return false; }
    XPen SelectPen(const XPen& p) override { return p; }
    void SetTextColor(std::uint32_t) override {}
    void DrawLine(XDevicePoint, XDevicePoint) override {}
    void DrawPolyline(const std::vector<XDevicePoint>&) override {}
    void FillRect(const XDeviceRect&, std::uint32_t) override {}
    void FrameRect(const XDeviceRect&) override {}
    void DrawText(int, int, const std::string& t, int) override { texts.push_back(t); }
    // A fixed six pixels per character, so the layout does not depend on installed fonts.
    int TextWidth(const std::string& t) const override { return int(t.size()) * 6; }
    std::vector<std::string> texts;
};

} // namespace

TEST(PolylineView, HoverShowsLengthAndSlope) {
    FakeDocument doc;
    XPolyline p;
    p.m_pDoc = &doc;
    // The polyline is not in the document's list, so its document and layer are set by hand.
    p.m_pLayer = doc.layers[0].get();
    p.AddVertex(std::make_unique<XVertex>(0, 0, 0));
    p.AddVertex(std::make_unique<XVertex>(10, 0, 0.5));
    p.AddVertex(std::make_unique<XVertex>(20, 0, 0.5));
    p.UpdateExtents();
    // The view starts at (-5, -5) with 0.1 units to a pixel, so its 400 by 200 pixels cover x from
    // -5 to 35 and y from -5 to 15.
    XPlanView view(-5, -5, 0.1, 400, 200);
    view.SetPickTolerance(0.2);
    TextDevice dc;
    // The first point lies 0.05 off the rising edge, within the pick tolerance of 0.2; the second
    // is on the level edge.
    const double rising[3] = {5, 0.05, 0}, level[3] = {15, 0, 0};
    p.DrawHoverMeasure(dc, view, rising);
    p.DrawHoverMeasure(dc, view, level);
    ASSERT_EQ(dc.texts.size(), 2u);
    // The edge is 10 long and rises 0.5, so its slope is 5 percent. The level edge shows its
    // length without a slope.
    EXPECT_EQ(dc.texts[0], "10.00 5.00%");
    EXPECT_EQ(dc.texts[1], "10.00");
}

TEST(PolylineView, ShadedFacesPaintTheirSlopeGrey) {
    EnsureGuiApplication();
    FakeDocument doc;
    XPolyline surface;
    surface.m_pDoc = &doc;
    surface.m_pLayer = doc.layers[0].get();
    // A level triangle on the left, a vertical one (seen edge on it would be
    // nothing, so it leans in plan but stands up in z) on the right.
    for (auto [x, y, z] : {std::tuple{0.0, 0.0, 0.0},
                           {10.0, 0.0, 0.0},
                           {0.0, 10.0, 0.0},
                           {20.0, 0.0, 0.0},
                           {30.0, 0.0, 0.0},
                           {20.0, 10.0, 1e6}})
        surface.AddVertex(std::make_unique<XVertex>(x, y, z));
    surface.AddFace(std::make_unique<XMaille>(surface.VertexAt(0), surface.VertexAt(1), surface.VertexAt(2)));
    surface.AddFace(std::make_unique<XMaille>(surface.VertexAt(3), surface.VertexAt(4), surface.VertexAt(5)));
    surface.m_bShaded = 1;
    surface.UpdateExtents();
    QImage image(400, 200, QImage::Format_RGB32);
    // No shade of grey is red, so a pixel that was not painted can be told from a shaded one.
    image.fill(Qt::red);
    {
        // The inner block ends the painter before the image is saved and read.
        QPainter painter(&image);
        XPainterDevice dc(painter);
        XPlanView view(-5, -5, 0.1, 400, 200);
        surface.Draw(dc, view, true);
    }
    kst::test::TempDir dir;
    ASSERT_TRUE(image.save(QString::fromStdString((dir.Path() / "faces.png").string())));
    // Inside each triangle, clear of its edges.
    const QColor levelGrey = image.pixelColor(50 + 20, 200 - 50 - 20);
    const QColor steepGrey = image.pixelColor(250 + 20, 200 - 50 - 20);
    EXPECT_EQ(levelGrey.red(), 255);
    EXPECT_EQ(levelGrey.green(), 255);
    // The second face rises a million units over ten, so its normal is all but horizontal and its
    // grey all but black.
    EXPECT_LE(steepGrey.red(), 1);
    EXPECT_EQ(steepGrey.red(), steepGrey.blue());

    surface.m_bShaded = 0;
    image.fill(Qt::red);
    {
        QPainter painter(&image);
        XPainterDevice dc(painter);
        XPlanView view(-5, -5, 0.1, 400, 200);
        surface.Draw(dc, view, true);
    }
    EXPECT_EQ(image.pixelColor(70, 130), QColor(Qt::red)); // not shaded: only edges
}

namespace {

// A new QImage holds undefined pixels, so it is filled before anything is drawn or compared.
QImage Blank(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The pixels where two pictures differ, as "x,y" words, for the failure's message.
std::string Differences(const QImage& a, const QImage& b) {
    std::string out;
    // Counts differing pixels alone and stops the list at 12, so the message stays short. The
    // letter names the picture with something painted there: b where a is still white, a
    // otherwise.
    int shown = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && shown++ < 12)
                out += std::to_string(x) + "," + std::to_string(y) +
                       (a.pixel(x, y) == 0xFFFFFFFFu ? "b " : "a ");
    return out;
}

// Every call handed to a painter device, which the drawing then does not
// recognise: a face at a time, each line and fill through the device's own
// calls.
struct ThroughDevice : XDeviceContext {
    explicit ThroughDevice(XPainterDevice& device) : device(device) {}
    bool IsPrinting() const override { return device.IsPrinting(); }
    XPen SelectPen(const XPen& p) override { return device.SelectPen(p); }
    void SetTextColor(std::uint32_t c) override { device.SetTextColor(c); }
    void DrawLine(XDevicePoint a, XDevicePoint b) override { device.DrawLine(a, b); }
    void DrawPolyline(const std::vector<XDevicePoint>& p) override { device.DrawPolyline(p); }
    void FillRect(const XDeviceRect& r, std::uint32_t c) override { device.FillRect(r, c); }
    void FrameRect(const XDeviceRect& r) override { device.FrameRect(r); }
    void DrawText(int x, int y, const std::string& t, int e) override { device.DrawText(x, y, t, e); }
    int TextWidth(const std::string& t) const override { return device.TextWidth(t); }
    // The base class has a FillPolygon of its own, since TextDevice does without one. It has to be
    // overridden here, or the faces would not reach the painter device's fill.
    void FillPolygon(const std::vector<XDevicePoint>& p, std::uint32_t c) override {
        device.FillPolygon(p, c);
    }
    // Held by reference, so the painter device must outlive this object.
    XPainterDevice& device;
};

} // namespace

TEST(PolylineView, StraightTriangleFillLightsThePaintersPixels) {
    EnsureGuiApplication();
    // Level and upright edges, 45-degree edges through pixel centres, slivers,
    // flat and single-point triangles, both windings, corners off the picture.
    std::vector<std::array<XDevicePoint, 3>> cases = {
        {{{2, 2}, {12, 2}, {2, 12}}},     {{{2, 2}, {2, 12}, {12, 2}}},     {{{5, 1}, {15, 11}, {1, 11}}},
        {{{0, 0}, {40, 1}, {1, 39}}},     {{{3, 3}, {30, 4}, {17, 3}}},     {{{4, 4}, {4, 4}, {4, 4}}},
        {{{4, 4}, {20, 4}, {30, 4}}},     {{{-10, -5}, {50, 20}, {5, 70}}}, {{{35, 10}, {80, 25}, {38, 45}}},
        {{{10, 0}, {11, 40}, {12, 0}}},   {{{0, 20}, {39, 19}, {0, 21}}},   {{{7, 3}, {8, 30}, {9, 4}}},
        {{{20, -30}, {25, 60}, {21, 5}}}, {{{1, 1}, {3, 2}, {2, 3}}},       {{{6, 9}, {9, 6}, {12, 9}}},
    };
    // The fixed seed gives the same triangles on every run, so a failure can be repeated.
    std::mt19937 random(71);
    // Reaches six pixels beyond each side of the 40 by 40 picture, so that clipping is covered
    // too.
    std::uniform_int_distribution<int> coordinate(-6, 46);
    for (int i = 0; i < 300; ++i)
        cases.push_back({{{coordinate(random), coordinate(random)},
                          {coordinate(random), coordinate(random)},
                          {coordinate(random), coordinate(random)}}});
    for (const auto& corners : cases) {
        QImage painted = Blank(40, 40), straight = Blank(40, 40);
        {
            QPainter painter(&painted);
            XPainterDevice dc(painter);
            // The device's colours hold red in the lowest byte, so 0x336699 is red 0x99, green
            // 0x66, blue 0x33, the colour given to QColor below.
            dc.FillPolygon({corners[0], corners[1], corners[2]}, 0x336699);
        }
        // False means that the fill declined and the caller has to use the painter. It may do so
        // just for a corner left or right of the picture; a triangle that leaves it at the top or
        // bottom alone must be filled and match.
        if (!FillTrianglePixels(straight, corners.data(), QColor(0x99, 0x66, 0x33).rgb())) {
            // Left to the painter: a corner beside the picture.
            EXPECT_TRUE(std::any_of(corners.begin(), corners.end(),
                                    [](XDevicePoint p) { return p.x < 0 || p.x >= 40; }));
            continue;
        }
        EXPECT_TRUE(painted == straight)
            << "(" << corners[0].x << "," << corners[0].y << ") (" << corners[1].x << "," << corners[1].y
            << ") (" << corners[2].x << "," << corners[2].y << "): " << Differences(painted, straight);
    }
}

// Draws one surface twice, once on the painter device itself and once through the forwarding
// device, which the drawing does not recognise. The fast route must give the same picture as the
// general one, overlaps and edges included, so the order in which faces are painted matters as
// well.
TEST(PolylineView, ShadedSurfaceDrawsTheSamePixelsStraightAsFaceByFace) {
    EnsureGuiApplication();
    FakeDocument doc;
    XPolyline surface;
    surface.m_pDoc = &doc;
    surface.m_pLayer = doc.layers[0].get();
    // A jittered grid of small triangles of every slope, some of them
    // overlapping their neighbours, running off the picture's sides.
    std::mt19937 random(5);
    // The seed fixes the sequence of numbers. Should another standard library draw different ones,
    // the test still holds, since both pictures come from the same surface.
    std::uniform_real_distribution<double> jitter(-0.6, 0.6), height(0, 4);
    // At this spacing the grid runs from about -2 to 41.7 across and to 30.2 upwards, while the
    // view below shows 0 to 40 by 0 to 30.
    const int side = 24;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            surface.AddVertex(std::make_unique<XVertex>(i * 1.9 - 2 + jitter(random),
                                                        j * 1.4 - 2 + jitter(random), height(random)));
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i) {
            // Vertices are stored row by row, so a + 1 is the neighbour to the right and a + side
            // the one in the next row. The two triangles share the edge between those two. With 23
            // by 23 cells this makes 1058 faces.
            const int a = j * side + i;
            surface.AddFace(std::make_unique<XMaille>(surface.VertexAt(a), surface.VertexAt(a + 1),
                                                      surface.VertexAt(a + side)));
            surface.AddFace(std::make_unique<XMaille>(surface.VertexAt(a + 1), surface.VertexAt(a + side + 1),
                                                      surface.VertexAt(a + side)));
        }
    // Faces with edges left out still shade or not as the painter's path does.
    std::uint32_t k = 0;
    // Every third face gets the next value from 0 to 7, so all combinations of the three edge bits
    // occur. k has already been incremented when it is divided: face 0 gets 1 / 3 = 0, face 3 gets
    // 4 / 3 = 1.
    for (const auto& face : surface.GetFaceList())
        if (k++ % 3 == 0) face->m_edgeFlags = k / 3 % 8;
    surface.UpdateExtents();
    // Without shading the faces show just their edges, and the two routes must agree on those too.
    for (int shaded : {1, 0}) {
        surface.m_bShaded = static_cast<std::uint8_t>(shaded);
        const XPlanView view(0, 0, 0.1, 400, 300);
        QImage straight = Blank(400, 300), painted = Blank(400, 300);
        {
            QPainter painter(&straight);
            XPainterDevice dc(painter);
            surface.Draw(dc, view, true);
        }
        {
            QPainter painter(&painted);
            XPainterDevice device(painter);
            // Wraps a device on the second picture's own painter, so both pictures are painted by
            // the same kind of device and differ in the route alone.
            ThroughDevice dc(device);
            surface.Draw(dc, view, true);
        }
        EXPECT_TRUE(straight == painted) << "shaded " << shaded << ": " << Differences(straight, painted);
    }
}
