// Arcs and circles on the screen, against the true curve: what they light
// lies near it, and nothing of it is left unlit.
#include "EntityFixture.h"
#include "entities/XArc.h"
#include "entities/XCircle.h"
#include "entities/XDisplaySettings.h"
#include "entities/XPainterDevice.h"
#include "entities/XPlanView.h"
#include "geodesy/XMath.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using kst::test::FakeDocument;

namespace {

constexpr int kWidth = 320, kHeight = 240;

// In pixels: the view's scale is one world unit a pixel.
struct Curve {
    double cx, cy, r, start, end;
    bool circle;
};

std::unique_ptr<XEntity> Make(const Curve& c, FakeDocument& doc) {
    std::unique_ptr<XEntity> e;
    if (c.circle) {
        e = std::make_unique<XCircle>(XEntityExtents{c.cx - c.r, c.cy - c.r, c.cx + c.r, c.cy + c.r, 0, 0});
    } else {
        auto arc = std::make_unique<XArc>();
        arc->m_center[0] = c.cx, arc->m_center[1] = c.cy, arc->m_radius = c.r;
        arc->m_startAngle = c.start, arc->m_endAngle = c.end;
        e = std::move(arc);
    }
    e->UpdateExtents();
    e->m_pDoc = &doc;
    e->m_pLayer = doc.layers[1].get();
    e->SetColorIndex(5);
    return e;
}

// The distance from a world point to the curve.
double Distance(const Curve& c, double x, double y) {
    const double a = std::atan2(y - c.cy, x - c.cx);
    if (c.circle || IsAngleInArc(a, c.start, c.end)) return std::fabs(std::hypot(x - c.cx, y - c.cy) - c.r);
    double best = 1e9;
    for (double t : {c.start, c.end})
        best = std::min(best, std::hypot(x - c.cx - c.r * std::cos(t), y - c.cy - c.r * std::sin(t)));
    return best;
}

bool Lit(const QImage& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && image.pixel(x, y) != 0xFFFFFFFFu;
}

struct Measure {
    double farthest = 0; // of a lit pixel's centre from the curve
    int unlit = 0;       // points of the curve with no lit pixel beside them
    int lit = 0;
};

// Pixel (i, j) stands for the world point (i, height - j), as the view
// rounds a point to its pixel.
Measure MeasureAgainst(const QImage& image, const Curve& c) {
    Measure m;
    for (int j = 0; j < image.height(); ++j)
        for (int i = 0; i < image.width(); ++i)
            if (Lit(image, i, j)) {
                ++m.lit;
                m.farthest = std::max(m.farthest, Distance(c, i, image.height() - j));
            }
    double sweep = c.circle ? 2 * M_PI : c.end - c.start;
    while (sweep <= 0)
        sweep += 2 * M_PI;
    const int samples = static_cast<int>(sweep * c.r * 4) + 2;
    for (int k = 0; k <= samples; ++k) {
        const double t = c.start + sweep * k / samples;
        const int i = static_cast<int>(std::lround(c.cx + c.r * std::cos(t)));
        const int j = static_cast<int>(std::lround(image.height() - (c.cy + c.r * std::sin(t))));
        if (i < 1 || j < 1 || i >= image.width() - 1 || j >= image.height() - 1) continue;
        bool near = false;
        for (int dj = -1; dj <= 1 && !near; ++dj)
            for (int di = -1; di <= 1 && !near; ++di)
                near = Lit(image, i + di, j + dj);
        if (!near) ++m.unlit;
    }
    return m;
}

QImage Draw(XEntity& e) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    XPainterDevice dc(painter);
    const XPlanView view(0, 0, 1.0, kWidth, kHeight);
    e.Draw(dc, view, true);
    return image;
}

} // namespace

// Chords no more than half a pixel inside the curve, their ends rounded to
// whole pixels, each lit where the painter's line would be (which samples a
// column at its middle and takes the pixel below): no lit pixel farther than
// a pixel and a half from the curve, and a lit pixel beside every point of
// it. The painter's polyline of one-pixel chords went past two pixels, and
// left points of the larger circles without a lit pixel beside them.
TEST(ArcPixels, ScreenArcsAndCirclesLieOnTheirTrueCurve) {
    XDisplaySettings saved = XDisplaySettings::Current();
    XDisplaySettings::Current().penWidth = 1;
    XDisplaySettings::Current().backgroundColour = 0xFFFFFF;
    FakeDocument doc;
    const std::vector<Curve> cases = {
        {160, 120, 2.2, 0, 0, true},
        {160.4, 119.7, 3.1, 0, 0, true},
        {80.25, 60.5, 7.3, 0, 0, true},
        {100, 100, 15.5, 0, 0, true},
        {200.6, 90.2, 29.9, 0, 0, true},
        {160, 120, 110, 0, 0, true},
        {160.5, 120.5, 60, 0.3, 0.5, false},
        {150, 110, 40, 5.5, 0.7, false},
        {150, 110, 25, 0.1, 6.2, false},
        {150, 110, 25, 2.0, 1.0, false},
        {5, 8, 30, 0, 0, true},
        {300, 230, 45, 3.0, 5.0, false},
        {-20, 120, 50, 0, 0, true},
        {500, 300, 500, 3.3, 4.4, false},
        {120, 100, 12, 1.5708, 4.7124, false},
        {60, 60, 1.2, 0, 0, true},
    };
    for (const Curve& c : cases) {
        auto e = Make(c, doc);
        const Measure m = MeasureAgainst(Draw(*e), c);
        SCOPED_TRACE("centre " + std::to_string(c.cx) + " " + std::to_string(c.cy) + " radius " +
                     std::to_string(c.r) + " angles " + std::to_string(c.start) + " " +
                     std::to_string(c.end));
        EXPECT_GT(m.lit, 0);
        EXPECT_LE(m.farthest, 1.5 + 1e-9);
        EXPECT_EQ(m.unlit, 0);
    }
    XDisplaySettings::Current() = saved;
}
