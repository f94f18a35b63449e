// Arcs and circles written straight into a screen picture, against what
// the painter draws of them, and the devices that must leave them to it.
#include "entities/ArcPixels.h"
#include "EntityFixture.h"
#include "entities/XArc.h"
#include "entities/XCircle.h"
#include "entities/XDisplaySettings.h"
#include "entities/XPainterDevice.h"
#include "entities/XPlanView.h"
#include "platform/drawing/GsRaster.h"

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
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

bool Lit(const QImage& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && image.pixel(x, y) != 0xFFFFFFFFu;
}

// The pixels (x, y) of the picture for which counted(x, y) holds.
template <class F> int Count(const QImage& image, F counted) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += counted(x, y);
    return count;
}

// The pixels lit in one picture with no lit pixel of the other beside them
// (nor under them): a curve a pixel off at its edge still counts as the same.
int Strays(const QImage& from, const QImage& to) {
    return Count(from, [&](int x, int y) {
        if (!Lit(from, x, y)) return false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (to.pixel(std::clamp(x + dx, 0, to.width() - 1), std::clamp(y + dy, 0, to.height() - 1)) ==
                    from.pixel(x, y))
                    return false;
        return true;
    });
}

// The entity drawn by the device into a screen picture; with the painter
// clipped to the whole picture, which leaves what it draws alone but keeps
// the device from writing into the pixels itself.
QImage Draw(XEntity& e, bool throughPainter) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (throughPainter) painter.setClipRect(image.rect());
    XPainterDevice dc(painter);
    const XPlanView view(0, 0, 1.0, kWidth, kHeight);
    e.Draw(dc, view, true);
    return image;
}

} // namespace

// Arcs and circles written into the picture light what the painter's
// polyline of the same chords lights, in the pen's colour: the odd pixel
// may go the other way where a chord's end rounds to its pixel, none lies
// off the painter's curve, and none of it is left out. Curves inside the
// picture, across its edges and around it, of a few pixels to many
// hundreds.
TEST(ArcPixels, ArcsAndCirclesLightThePaintersPixels) {
    XDisplaySettings saved = XDisplaySettings::Current();
    XDisplaySettings::Current().penWidth = 1;
    XDisplaySettings::Current().backgroundColour = 0xFFFFFF;
    FakeDocument doc;
    std::vector<Curve> cases = {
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
        {160, 120, 400, 0, 0, true},
        {160, 120, 20, 1.0, 1.0 + 1e-3, false},
        {320, 0, 10, 0, 0, true},
    };
    // Circles a few pixels from each edge, either side of the edges' margins.
    for (double gap : {-0.4, 0.2, 0.6, 1.0, 1.6, 2.0, 2.4, 3.1})
        for (const auto& [cx, cy] : {std::pair{10 + gap, 120.0}, std::pair{kWidth - 10 - gap, 120.0},
                                     std::pair{160.0, 10 + gap}, std::pair{160.0, kHeight - 10 - gap}})
            cases.push_back({cx, cy, 10, 0, 0, true});
    std::mt19937 random(17);
    std::uniform_real_distribution<double> x(-60, 380), y(-60, 300), r(2, 150), a(0, 6.28);
    for (int i = 0; i < 60; ++i)
        cases.push_back({x(random), y(random), r(random), a(random), a(random), i % 2 == 0});
    int lit = 0, differing = 0;
    for (const Curve& c : cases) {
        SCOPED_TRACE("centre " + std::to_string(c.cx) + " " + std::to_string(c.cy) + " radius " +
                     std::to_string(c.r) + " angles " + std::to_string(c.start) + " " +
                     std::to_string(c.end));
        auto e = Make(c, doc);
        const QImage mine = Draw(*e, false), painters = Draw(*e, true);
        EXPECT_EQ(Strays(mine, painters), 0);
        EXPECT_EQ(Strays(painters, mine), 0);
        lit += Count(painters, [&](int x, int y) { return Lit(painters, x, y); });
        differing += Count(mine, [&](int x, int y) { return mine.pixel(x, y) != painters.pixel(x, y); });
    }
    // A curve shifted by a pixel would still lie beside the painter's.
    EXPECT_GT(lit, 5000);
    EXPECT_LT(differing, lit / 100);
    XDisplaySettings::Current() = saved;
}

// Only a plain screen picture under a thin solid pen takes the pixels: a
// printer, a painter that moves, scales, clips, blends or smooths what it
// draws, a picture of another depth and the other pens leave the curve to
// the painter, untouched.
TEST(ArcPixels, OtherDevicesAndPensAreLeftToThePainter) {
    const XPen thin{XPen::kSolid, 0, 0x0000FF, {}, false};
    struct Case {
        const char* name;
        XPen pen;
        bool printing = false;
        QImage::Format format = QImage::Format_RGB32;
        void (*prepare)(QPainter&) = [](QPainter&) {};
        bool takes = false;
    };
    const Case cases[] = {
        {"plain", thin, false, QImage::Format_RGB32, [](QPainter&) {}, true},
        {"premultiplied", thin, false, QImage::Format_ARGB32_Premultiplied, [](QPainter&) {}, true},
        {"one pixel wide", XPen{XPen::kSolid, 1, 0x0000FF, {}, false}, false, QImage::Format_RGB32,
         [](QPainter&) {}, true},
        {"printing", thin, true},
        {"16-bit picture", thin, false, QImage::Format_RGB16},
        {"moved", thin, false, QImage::Format_RGB32, [](QPainter& p) { p.translate(3, 2); }},
        {"scaled", thin, false, QImage::Format_RGB32, [](QPainter& p) { p.scale(2, 2); }},
        {"clipped", thin, false, QImage::Format_RGB32, [](QPainter& p) { p.setClipRect(10, 10, 50, 50); }},
        {"smoothed", thin, false, QImage::Format_RGB32,
         [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing); }},
        {"half seen", thin, false, QImage::Format_RGB32, [](QPainter& p) { p.setOpacity(0.5); }},
        {"blended", thin, false, QImage::Format_RGB32,
         [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }},
        {"wide", XPen{XPen::kSolid, 3, 0x0000FF, {}, false}},
        {"dashed", XPen{XPen::kDash, 0, 0x0000FF, {}, false}},
        {"flat caps", XPen{XPen::kSolid, 1, 0x0000FF, {}, true}},
    };
    const XPlanView view(0, 0, 1.0, 80, 80);
    const double centre[3] = {40, 40, 0};
    for (const Case& c : cases) {
        QImage image(80, 80, c.format);
        image.fill(Qt::white);
        const QImage blank = image;
        bool took = false;
        {
            QPainter painter(&image);
            c.prepare(painter);
            XPainterDevice dc(painter, c.printing);
            dc.SelectPen(c.pen);
            took = DrawArcPixels(dc, view, centre, 0, 0, 20);
        }
        EXPECT_EQ(took, c.takes) << c.name;
        EXPECT_EQ(image == blank, !c.takes) << c.name;
    }
}

// A chord lights the pixels the painter's line code lights: level, upright
// and 45-degree chords, single points, both directions, slopes whose
// crossings fall exactly on pixel edges, chords running off every side and
// from far beyond it.
TEST(ArcPixels, ChordsLightThePixelsOfThePaintersLines) {
    std::vector<std::pair<XDevicePoint, XDevicePoint>> cases = {
        {{3, 3}, {3, 3}},     {{2, 5}, {30, 5}},  {{30, 5}, {2, 5}},    {{7, 1}, {7, 40}},
        {{4, 4}, {30, 30}},   {{30, 4}, {4, 30}}, {{0, 0}, {10, 5}},    {{10, 5}, {0, 0}},
        {{0, 10}, {10, 5}},   {{1, 1}, {4, 3}},   {{4, 3}, {1, 1}},     {{-20, 7}, {70, 12}},
        {{25, 60}, {30, -9}}, {{39, 0}, {0, 39}}, {{-5, -5}, {45, 45}}, {{44, 20}, {20, 44}},
        {{5, 2}, {8, 31}},    {{8, 31}, {5, 2}},  {{0, 0}, {2, 1}},     {{0, 0}, {1, 2}},
    };
    // Ends far beyond the picture, either side of where the whole numbers
    // hand them to the clipping line code, as a device's lines may have them.
    for (const int far : {(1 << 20) - 1, 1 << 20, 2000000000})
        cases.insert(cases.end(), {{{-far, 7}, {far, 30}},
                                   {{20, -far}, {22, far}},
                                   {{-far, -far}, {far, far}},
                                   {{5, 5}, {far, 9}},
                                   {{far, far}, {far, -far}}});
    std::mt19937 random(3);
    std::uniform_int_distribution<int> coordinate(-8, 48), near(-3, 3);
    for (int i = 0; i < 400; ++i) {
        const XDevicePoint a{coordinate(random), coordinate(random)};
        // Short chords, as an arc's are, and long ones.
        const XDevicePoint b = i % 2 ? XDevicePoint{a.x + near(random), a.y + near(random)}
                                     : XDevicePoint{coordinate(random), coordinate(random)};
        cases.push_back({a, b});
    }
    for (const auto& [a, b] : cases) {
        QImage painters(40, 40, QImage::Format_RGB32), mine(40, 40, QImage::Format_RGB32);
        painters.fill(Qt::white);
        mine.fill(Qt::white);
        const QLineF line(a.x, a.y, b.x, b.y);
        platform::drawing::RasterLines(painters, painters.rect(), &line, 1, 0xFF336699u);
        const XDevicePoint ends[2] = {a, b};
        LightChords(mine, ends, 1, 0xFF336699u);
        EXPECT_TRUE(painters == mine) << a.x << "," << a.y << " to " << b.x << "," << b.y;
    }
}

// A plan view is placed inline and any other view through its calls: both
// light the same pixels, for curves inside the picture, across its edges
// and wholly beyond each of its sides, and for curves in view of more
// chords than the vertices placed at a time.
TEST(ArcPixels, PlanViewsAndOtherViewsLightTheSamePixels) {
    struct OtherView : XPlanView {
        using XPlanView::XPlanView;
    };
    XDisplaySettings saved = XDisplaySettings::Current();
    XDisplaySettings::Current().penWidth = 1;
    XDisplaySettings::Current().backgroundColour = 0xFFFFFF;
    FakeDocument doc;
    struct Case {
        Curve curve;
        int width = kWidth, height = kHeight;
    };
    const Case cases[] = {
        {{160.5, 120.5, 60, 0.3, 0.5, false}},
        {{100, 100, 15.5, 0, 0, true}},
        {{-20, 120, 50, 0, 0, true}},
        {{300, 230, 45, 3.0, 5.0, false}},
        {{-40, 120, 30, 0, 0, true}},
        {{360, 120, 30, 0, 0, true}},
        {{160, -40, 30, 0, 0, true}},
        {{160, 280, 30, 0, 0, true}},
        {{160, 120, 400, 0, 0, true}},
        {{500, 300, 500, 3.3, 4.4, false}},
        {{0, 0, 25.25, 1.0, 6.0, false}},
        {{872.6, 873.3, 850, 0, 0, true}, 1800, 1800},
        {{872.6, 873.3, 860, 0.2, 6.1, false}, 1800, 1800},
    };
    for (const auto& [c, width, height] : cases) {
        auto e = Make(c, doc);
        QImage plan(width, height, QImage::Format_RGB32), other = plan;
        for (QImage* image : {&plan, &other}) {
            image->fill(Qt::white);
            QPainter painter(image);
            XPainterDevice dc(painter);
            const XPlanView planView(-0.4, 0.3, 0.97, width, height);
            const OtherView otherView(-0.4, 0.3, 0.97, width, height);
            e->Draw(dc, image == &plan ? planView : static_cast<const XEntityView&>(otherView), true);
        }
        EXPECT_TRUE(plan == other) << c.cx << " " << c.cy << " " << c.r;
    }
    XDisplaySettings::Current() = saved;
}

// A circle written into the picture is closed, each of its vertices lit
// though a chord's pixels meet the next one's there: every lit pixel has
// two lit pixels beside it.
TEST(ArcPixels, CirclesAreClosed) {
    XDisplaySettings saved = XDisplaySettings::Current();
    XDisplaySettings::Current().penWidth = 1;
    XDisplaySettings::Current().backgroundColour = 0xFFFFFF;
    FakeDocument doc;
    std::vector<Curve> cases = {{160, 120, 2.2, 0, 0, true},     {160.4, 119.7, 3.1, 0, 0, true},
                                {80.25, 60.5, 7.3, 0, 0, true},  {100, 100, 15.5, 0, 0, true},
                                {200.6, 90.2, 29.9, 0, 0, true}, {160, 120, 110, 0, 0, true}};
    std::mt19937 random(5);
    std::uniform_real_distribution<double> x(60, 260), y(60, 180), r(2, 55);
    for (int i = 0; i < 40; ++i)
        cases.push_back({x(random), y(random), r(random), 0, 0, true});
    for (const Curve& c : cases) {
        auto e = Make(c, doc);
        const QImage image = Draw(*e, false);
        const int open = Count(image, [&](int px, int py) {
            if (!Lit(image, px, py)) return false;
            int beside = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    beside += (dx || dy) && Lit(image, px + dx, py + dy);
            return beside < 2;
        });
        EXPECT_EQ(open, 0) << c.cx << " " << c.cy << " " << c.r;
    }
    XDisplaySettings::Current() = saved;
}

// An arc or circle written into the picture in its own pen leaves the
// device with the pen it found, as one that selects its pen and puts the
// previous one back does, and so does one that keeps its pens itself: both
// light the curve in the entity's colour, none in the device's.
TEST(ArcPixels, EntitiesLeaveTheDevicesPenAsTheyFoundIt) {
    XDisplaySettings saved = XDisplaySettings::Current();
    XDisplaySettings::Current().penWidth = 1;
    XDisplaySettings::Current().backgroundColour = 0xFFFFFF;
    FakeDocument doc;
    const XPen found{XPen::kSolid, 0, 0x00FF00, {}, false};
    const QRgb foundRgb = qRgb(0x00, 0xFF, 0x00);
    const Curve curves[] = {{160.5, 120.5, 60, 0.3, 2.5, false}, {100, 100, 15.5, 0, 0, true}};
    for (const Curve& c : curves) {
        for (const bool keeps : {false, true}) {
            auto e = Make(c, doc);
            QImage image(kWidth, kHeight, QImage::Format_RGB32);
            image.fill(Qt::white);
            XPen left;
            QRgb entityRgb = 0;
            {
                QPainter painter(&image);
                XPainterDevice dc(painter);
                const XPlanView view(0, 0, 1.0, kWidth, kHeight);
                dc.SelectPen(found);
                const std::uint32_t bgr = ComputeEntityPen(*e, view, false).color;
                entityRgb = qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
                if (keeps) e->SelectPen(dc, view);
                e->Draw(dc, view, true);
                if (keeps) e->RestorePen(dc);
                left = dc.SelectPen(XPen{});
            }
            SCOPED_TRACE(std::string(c.circle ? "circle" : "arc") + (keeps ? ", pens kept" : ""));
            EXPECT_EQ(left, found);
            EXPECT_GT(Count(image, [&](int x, int y) { return image.pixel(x, y) == entityRgb; }), 50);
            EXPECT_EQ(Count(image, [&](int x, int y) { return image.pixel(x, y) == foundRgb; }), 0);
        }
    }
    XDisplaySettings::Current() = saved;
}

// Whole turns come back to the same few starts and counts of chords, whose
// angles the drawing keeps: each is drawn from its own start in its own
// count of chords, whichever turns came before it, exactly as the arc from
// that start round to the same angle a turn on, which keeps nothing. Turns
// of one start and of more counts than a drawing keeps at once, from a
// few pixels to thousands (their tops in the picture), then of one count
// and many starts.
TEST(ArcPixels, WholeTurnsLightWhatTheArcRoundTheSameTurnLights) {
    XDisplaySettings saved = XDisplaySettings::Current();
    XDisplaySettings::Current().penWidth = 1;
    XDisplaySettings::Current().backgroundColour = 0xFFFFFF;
    FakeDocument doc;
    std::vector<std::pair<double, double>> turns; // start, radius
    for (double radius = 2.5; radius < 3000; radius *= 1.04)
        turns.push_back({0, radius});
    for (int i = 0; i < 100; ++i)
        turns.push_back({-3 + 0.061 * i, 25});
    for (const auto& [start, radius] : turns) {
        const double cy = std::min(120.0, 200 - radius);
        const Curve turn{160, cy, radius, start, start, false}, circle{160, cy, radius, 0, 0, true};
        const Curve round{160, cy, radius, start, start + 2 * M_PI, false};
        SCOPED_TRACE("radius " + std::to_string(radius) + " start " + std::to_string(start));
        auto t = Make(turn, doc), a = Make(round, doc);
        const QImage arcs = Draw(*a, false);
        EXPECT_TRUE(Draw(*t, false) == arcs);
        if (start == 0) {
            EXPECT_TRUE(Draw(*Make(circle, doc), false) == arcs);
        }
    }
    XDisplaySettings::Current() = saved;
}

// The count of an arc's chords is the one the library's acos gives,
// also where the sweep holds a whole number of steps to within an ulp or a
// few: q right at, and a few ulps either side of, each count's edge, for
// whole turns and other sweeps, and q anywhere from the largest radius a
// picture draws to the smallest, and beyond.
TEST(ArcPixels, ChordCountsAreTheLibrarysAtTheirEdges) {
    auto expected = [](double sweep, double q) {
        const double step = q >= -1 && q <= 1 ? 2 * std::acos(q) : sweep;
        return static_cast<int>(std::min(std::floor(sweep / step) + 1, 1e6));
    };
    const double sweeps[] = {2 * M_PI, M_PI, 1e-3, 0.5, 3.7, 2 * M_PI - 1e-9, 6.1};
    std::vector<double> qs = {0.5, 1 - 1e-16, -1, -0.2, 0.2, 0.4999999, 1, 1.5, -1.5, std::nextafter(0.5, 0)};
    std::mt19937 random(11);
    std::uniform_real_distribution<double> pixelsOverRadius(1e-7, 0.5), any(-1.2, 1.2);
    for (int i = 0; i < 2000; ++i)
        qs.push_back(i % 4 ? 1 - pixelsOverRadius(random) : any(random));
    for (const double sweep : sweeps) {
        std::vector<double> cases = qs;
        for (int k = 1; k <= 2000; k += 1 + k / 8) {
            double q = std::cos(sweep / (2 * k));
            for (int ulps = 0; ulps < 4; ++ulps)
                q = std::nextafter(q, 0);
            for (int ulps = 0; ulps < 9; ++ulps, q = std::nextafter(q, 2))
                cases.push_back(q);
        }
        for (const double q : cases)
            ASSERT_EQ(ArcChordCount(sweep, q), expected(sweep, q)) << "sweep " << sweep << " q " << q;
    }
}
