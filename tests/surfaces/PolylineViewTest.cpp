#include "entities/XDisplaySettings.h"
#include "entities/XPainterDevice.h"
#include "entities/XPlanView.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/common/TempDir.h"
#include "tests/entities/EntityFixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using kst::test::FakeDocument;

namespace {

void EnsureGuiApplication() {
    if (QCoreApplication::instance()) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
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
    int TextWidth(const std::string& t) const override { return int(t.size()) * 6; }
    std::vector<std::string> texts;
};

} // namespace

TEST(PolylineView, HoverShowsLengthAndSlope) {
    FakeDocument doc;
    XPolyline p;
    p.m_pDoc = &doc;
    p.m_pLayer = doc.layers[0].get();
    p.AddVertex(std::make_unique<XVertex>(0, 0, 0));
    p.AddVertex(std::make_unique<XVertex>(10, 0, 0.5));
    p.AddVertex(std::make_unique<XVertex>(20, 0, 0.5));
    p.UpdateExtents();
    XPlanView view(-5, -5, 0.1, 400, 200);
    view.SetPickTolerance(0.2);
    TextDevice dc;
    const double rising[3] = {5, 0.05, 0}, level[3] = {15, 0, 0};
    p.DrawHoverMeasure(dc, view, rising);
    p.DrawHoverMeasure(dc, view, level);
    ASSERT_EQ(dc.texts.size(), 2u);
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
    image.fill(Qt::red);
    {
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
