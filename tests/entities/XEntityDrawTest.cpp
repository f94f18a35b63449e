#include "BlockFixture.h"
#include "EntityFixture.h"
#include "entities/InsertTransform.h"
#include "entities/XArc.h"
#include "entities/XCircle.h"
#include "entities/XDisplaySettings.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPainterDevice.h"
#include "entities/XPlanView.h"
#include "entities/XPoint.h"
#include "tests/entities/RecordingDevice.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

using kst::test::FakeDocument;
using kst::test::Recorded;

namespace {

// Records what an entity draws, in device pixels.
class RecordingDevice : public XDeviceContext {
public:
    bool IsPrinting() const override { return printing; }
    XPen SelectPen(const XPen& p) override {
        XPen previous = pen;
        pen = p;
        ++selections;
        return previous;
    }
    void SetTextColor(std::uint32_t c) override { textColor = c; }
    void DrawLine(XDevicePoint a, XDevicePoint b) override {
        lines.push_back({a, b});
        drawnColours.push_back(pen.color);
        linePens.push_back(pen);
    }
    void DrawPolyline(const std::vector<XDevicePoint>& p) override {
        polylines.push_back(p);
        drawnColours.push_back(pen.color);
    }
    void FillRect(const XDeviceRect& r, std::uint32_t c) override { fills.push_back({r, c}); }
    void FrameRect(const XDeviceRect&) override {}
    void DrawText(int x, int y, const std::string& t, int escapement) override {
        texts.push_back({x, y, t, escapement});
    }
    int TextWidth(const std::string& t) const override { return int(t.size()) * 6; }

    struct Text {
        int x, y;
        std::string text;
        int escapement;
    };
    bool printing = false;
    XPen pen;
    int selections = 0;
    std::uint32_t textColor = 0;
    std::vector<std::pair<XDevicePoint, XDevicePoint>> lines;
    std::vector<std::vector<XDevicePoint>> polylines;
    std::vector<std::uint32_t> drawnColours; // the pen's, at each line and polyline
    std::vector<XPen> linePens;              // the pen of each line
    std::vector<std::pair<XDeviceRect, std::uint32_t>> fills;
    std::vector<Text> texts;
};

// Restores the process-wide display settings after each test.
class Drawing : public ::testing::Test {
protected:
    void TearDown() override { XDisplaySettings::Current() = m_saved; }
    XDisplaySettings& Settings() { return XDisplaySettings::Current(); }
    XDisplaySettings m_saved = XDisplaySettings::Current();
    XPlanView m_view{0, 0, 0.1, 200, 100};
};

XLine* Line(double x1, double y1, double x2, double y2) {
    return new XLine(XEntityExtents{x1, y1, x2, y2, 0, 0}, 0);
}

// A line as the painter alone draws it with the device's pen.
void PaintLine(QPainter& painter, const XPen& drawn, XDevicePoint a, XDevicePoint b) {
    const std::uint32_t c = drawn.color;
    QPen pen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    pen.setWidth(drawn.width);
    pen.setCapStyle(drawn.flatCaps ? Qt::FlatCap : Qt::SquareCap);
    if (drawn.style == XPen::kDash) pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    if (a == b)
        painter.drawPoint(a.x, a.y);
    else
        painter.drawLine(a.x, a.y, b.x, b.y);
}

int DifferingPixels(const QImage& one, const QImage& other) {
    int differing = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            differing += one.pixel(x, y) != other.pixel(x, y);
    return differing;
}

} // namespace

TEST_F(Drawing, PenRules) {
    FakeDocument doc;
    std::unique_ptr<XLine> line(Line(0, 0, 10, 0));
    line->m_pDoc = &doc;
    line->m_pLayer = doc.layers[1].get();
    Settings().penWidth = 2;

    line->m_bHighlighted = 1;
    line->SetColorIndex(3);
    EXPECT_EQ(ComputeEntityPen(*line, m_view, false), (XPen{XPen::kDash, 2, 0x00FFFF, {}, false}));
    line->m_bHighlighted = 0;
    line->m_pLayer = nullptr;
    EXPECT_EQ(ComputeEntityPen(*line, m_view, false), (XPen{XPen::kDash, 4, 0x0000FF, {}, false}));
    line->m_pLayer = doc.layers[1].get();

    struct Case {
        int color;
        bool dark, printing, dgn;
        std::uint32_t rgb;
    } cases[] = {
        {7, true, false, false, 0xFFFFFF},  {7, true, true, false, 0x000000},
        {7, false, false, false, 0x000000}, {1, false, false, false, 0x0000FF},
        {1, false, false, true, 0xFF0000},  {-1, false, false, false, 0x0000FF},
        {-2, true, false, false, 0xFFFFFF}, {0, true, false, false, 0xFFFFFF},
        {6, false, false, true, 0x007FFF},  {40, false, false, false, 0x808080},
    };
    for (const auto& c : cases) {
        Settings().darkBackground = c.dark;
        Settings().backgroundColour = c.dark ? 0x000000 : 0xFFFFFF;
        doc.dgn = c.dgn;
        line->SetColorIndex(c.color);
        const XPen pen = ComputeEntityPen(*line, m_view, c.printing);
        EXPECT_EQ(pen.color, c.rgb) << c.color << " dark " << c.dark << " printing " << c.printing;
        EXPECT_EQ(pen.width, 2);
        EXPECT_EQ(pen.style, XPen::kSolid);
    }
    // A colour equal to the background is drawn in its complement.
    Settings().darkBackground = 0;
    Settings().backgroundColour = 0x00FF00;
    doc.dgn = false;
    line->SetColorIndex(3);
    EXPECT_EQ(ComputeEntityPen(*line, m_view, false).color, 0xFF00FFu);
    // By block inside a reference takes the reference's colour.
    InsertTransformScope scope;
    InsertTransform::Current().blockColor = 5;
    line->SetColorIndex(0);
    EXPECT_EQ(ComputeEntityPen(*line, m_view, false).color, 0xFF0000u);

    Settings().singleColour = 1;
    Settings().darkBackground = 1;
    EXPECT_EQ(ComputeEntityPen(*line, m_view, false), (XPen{XPen::kSolid, 2, 0xFFFFFF, {}, false}));
}

TEST_F(Drawing, DashesConvertToPixels) {
    FakeDocument doc;
    std::unique_ptr<XLine> line(Line(0, 0, 10, 0));
    line->m_pDoc = &doc;
    line->m_pLayer = doc.layers[1].get();
    auto* type = doc.AddLineType("MIXTE");
    line->m_pLineType = type;
    struct Case {
        std::vector<double> elements;
        std::vector<int> pixels; // empty: a plain pen
    } cases[] = {
        {{1.0, -0.5}, {10, 5}},
        {{0.001, -0.5, 1.0, -0.2}, {10, 2}}, // a first element of 0 pixels drops the one after it
        {{1.0, -0.5, 0.0, -0.5}, {10, 5}},   // a dot takes the gap before it and keeps the one after
        {{0.001, 0.002}, {}},                // everything under a pixel: solid
        {{1.0, -1.0, 1.0, -1.0, 1.0, -1.0, 1.0, -1.0, 1.0, -1.0, 1.0, -1.0, 1.0},
         {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
    };
    for (const auto& c : cases) {
        type->dashes = c.elements;
        const XPen pen = ComputeEntityPen(*line, m_view, false);
        if (c.pixels.empty()) {
            EXPECT_EQ(pen.style, XPen::kSolid);
        } else {
            EXPECT_EQ(pen.style, XPen::kUser);
            EXPECT_TRUE(pen.flatCaps);
        }
        EXPECT_EQ(pen.dashes, c.pixels) << c.elements.size();
    }
    Settings().simplified = 1;
    EXPECT_EQ(ComputeEntityPen(*line, m_view, false).style, XPen::kSolid);
}

TEST_F(Drawing, SelectAndRestorePen) {
    FakeDocument doc;
    std::unique_ptr<XLine> line(Line(0, 0, 10, 5));
    line->m_pDoc = &doc;
    line->m_pLayer = doc.layers[1].get();
    RecordingDevice dc;
    const XPen before{XPen::kDot, 3, 0x123456, {}, false};
    dc.pen = before;
    line->Draw(dc, m_view, true);
    EXPECT_EQ(dc.pen, before);
    EXPECT_EQ(dc.textColor, 0x0000FFu);
    ASSERT_EQ(dc.lines.size(), 1u);
    EXPECT_EQ(dc.lines[0].first, (XDevicePoint{0, 100}));
    EXPECT_EQ(dc.lines[0].second, (XDevicePoint{100, 50}));
    EXPECT_TRUE(line->IsDrawn());

    // Drawn while it holds a pen (a caller selected it first), the line
    // still puts back the pen the caller found, and holds none after.
    line->SelectPen(dc, m_view);
    ASSERT_NE(dc.pen, before);
    ASSERT_TRUE(line->GetCurrentPen());
    line->Draw(dc, m_view, true);
    EXPECT_EQ(dc.pen, before);
    EXPECT_FALSE(line->GetCurrentPen());
    line->RestorePen(dc);
    EXPECT_EQ(dc.pen, before);
    line->Draw(dc, m_view, true);
    EXPECT_EQ(dc.pen, before);
    EXPECT_FALSE(line->GetCurrentPen());
    EXPECT_EQ(dc.lines.size(), 3u);

    // A line destroyed while it holds a pen takes it along: the next line,
    // made in its room, holds none.
    line->SelectPen(dc, m_view);
    ASSERT_TRUE(line->GetCurrentPen());
    line.reset();
    std::unique_ptr<XLine> next(Line(1, 1, 2, 2));
    EXPECT_FALSE(next->GetCurrentPen());
}

// Each kind draws in its own colour, whether it selects its pen itself or a
// caller holds it already, and leaves the device with the pen it found.
TEST_F(Drawing, EntitiesDrawWithTheirPenAndPutTheCallersBack) {
    FakeDocument doc;
    auto arc = std::make_unique<XArc>();
    arc->m_center[0] = 10, arc->m_center[1] = 5, arc->m_radius = 3;
    arc->m_startAngle = 0.5, arc->m_endAngle = 2.5;
    std::vector<std::unique_ptr<XEntity>> entities;
    entities.push_back(std::move(arc));
    entities.push_back(std::make_unique<XCircle>(XEntityExtents{2, 2, 6, 6, 0, 0}));
    entities.emplace_back(Line(0, 0, 10, 5));
    const XPen before{XPen::kDot, 3, 0x123456, {}, false};
    for (auto& owned : entities) {
        XEntity* entity = owned.get();
        entity->UpdateExtents();
        entity->m_pDoc = &doc;
        entity->m_pLayer = doc.layers[1].get();
        for (bool held : {false, true}) {
            SCOPED_TRACE(testing::Message() << typeid(*entity).name() << (held ? " held" : " alone"));
            RecordingDevice dc;
            dc.pen = before;
            if (held) entity->SelectPen(dc, m_view);
            entity->Draw(dc, m_view, true);
            EXPECT_EQ(dc.pen, before);
            EXPECT_EQ(dc.textColor, 0x0000FFu);
            EXPECT_FALSE(entity->GetCurrentPen());
            ASSERT_FALSE(dc.drawnColours.empty());
            for (std::uint32_t c : dc.drawnColours)
                EXPECT_EQ(c, 0x0000FFu);
            if (held) entity->RestorePen(dc);
            EXPECT_EQ(dc.pen, before);
        }
    }
}

TEST_F(Drawing, ArcsAreTessellatedWithinAPixel) {
    XEntity e;
    RecordingDevice dc;
    const double centre[3] = {10, 5, 0};
    e.DrawArc(dc, m_view, centre, 0, 1, 0.15, 0, 0); // 1.5 pixels
    ASSERT_EQ(dc.lines.size(), 1u);
    EXPECT_EQ(dc.lines[0].first, dc.lines[0].second);
    EXPECT_TRUE(dc.polylines.empty());

    e.DrawArc(dc, m_view, centre, 0, 2 * M_PI, 4.0, 0, 0); // 40 pixels, whole circle inside the view
    ASSERT_EQ(dc.polylines.size(), 1u);
    const double step = 2 * std::acos(1 - 0.1 / 4.0);
    EXPECT_EQ(int(dc.polylines[0].size()), int(std::floor(2 * M_PI / step) + 1) + 1);
    // End below start: drawn counter-clockwise over the longer sweep.
    dc.polylines.clear();
    e.DrawArc(dc, m_view, centre, M_PI / 2, 0, 4.0, 0, 0);
    ASSERT_EQ(dc.polylines.size(), 1u);
    EXPECT_EQ(int(dc.polylines[0].size()), int(std::floor(1.5 * M_PI / step) + 1) + 1);
    EXPECT_EQ(dc.polylines[0].front(), (XDevicePoint{100, 10}));
    // Only the visible part is drawn: a circle half outside the view.
    dc.polylines.clear();
    const double edge[3] = {0, 5, 0};
    e.DrawArc(dc, m_view, edge, 0, 2 * M_PI, 3.0, 0, 0);
    for (const auto& p : dc.polylines)
        for (const auto& d : p)
            EXPECT_GE(d.x, 0);
}

TEST_F(Drawing, LabelsAndMarkers) {
    XEntity e;
    RecordingDevice dc;
    e.DrawText(dc, {90, 0}, {0, 0}, "abcd"); // width 24
    ASSERT_EQ(dc.texts.size(), 1u);
    EXPECT_EQ(dc.texts[0].x, 30 - 12);
    EXPECT_EQ(dc.texts[0].y, 0);
    EXPECT_EQ(dc.texts[0].escapement, 0);

    Settings().markerSize = 4;
    const double p[3] = {5, 5, 0}, d[3] = {1, 0, 0};
    e.DrawDirectionAxes(dc, p, d, m_view, "");
    e.DrawAngleAxes(dc, 5, 5, 0, 0, m_view, "");
    EXPECT_TRUE(dc.lines.empty());
    Settings().markerSize = 20;
    e.DrawDirectionAxes(dc, p, d, m_view, "x");
    EXPECT_EQ(dc.lines.size(), 6u);
    EXPECT_EQ(dc.lines[0].second, (XDevicePoint{70, 50}));
    EXPECT_EQ(dc.texts.size(), 2u);

    std::unique_ptr<XLine> line(Line(0, 0, 10, 0));
    dc.fills.clear();
    line->DrawHandles(dc, m_view, 1, 2);
    ASSERT_EQ(dc.fills.size(), 2u);
    EXPECT_EQ(dc.fills[0].second, 0xFF0000u);
    EXPECT_EQ(dc.fills[1].second, 0x0000FFu);
    line->DrawHandles(dc, m_view, 3, 2);
    EXPECT_EQ(dc.fills.size(), 2u);
}

TEST_F(Drawing, HoverMeasureShowsLengthAndSlope) {
    std::unique_ptr<XLine> line(new XLine(XEntityExtents{0, 5, 10, 5, 100.5, 100}, 0));
    RecordingDevice dc;
    m_view.SetPickTolerance(0.5);
    const double cursor[3] = {5, 5.1, 0}, away[3] = {5, 8, 0};
    line->DrawHoverMeasure(dc, m_view, away);
    EXPECT_TRUE(dc.texts.empty());
    line->DrawHoverMeasure(dc, m_view, cursor);
    ASSERT_EQ(dc.texts.size(), 1u);
    EXPECT_EQ(dc.texts[0].text, "10.00 5.00%");
}

TEST_F(Drawing, BaseHitTestRejectsBeforeGeometry) {
    FakeDocument doc;
    XEntity e(XEntityExtents{0, 0, 10, 10, 0, 0});
    e.m_pLayer = doc.layers[1].get();
    double result[3];
    const double inside[3] = {5, 5, 0}, corner[3] = {10.5, 10.5, 0};
    EXPECT_EQ(e.HitTest(inside, result, 1, 0, nullptr), -2);
    EXPECT_EQ(e.HitTest(corner, result, 1, 0, nullptr), 0); // the square touches the box at a corner only
    const double closeToSecond[3] = {10.2, 10.1, 0};
    std::unique_ptr<XLine> line(Line(0, 0, 10, 10));
    EXPECT_EQ(line->HitTest(closeToSecond, result, 1, 1, nullptr), 2);
    doc.layers[1]->frozen = true;
    EXPECT_EQ(e.HitTest(inside, result, 1, 0, nullptr), 0);
    XPoint point(XEntityExtents{5, 5, 5, 5, 0, 0});
    point.m_pLayer = doc.layers[1].get();
    EXPECT_EQ(point.HitTest(inside, result, 1, 0, nullptr), 0);

    const double touching[4] = {10, 0, 20, 10}, cornerOnly[4] = {10, 10, 20, 20};
    EXPECT_TRUE(e.IntersectsRect(touching));
    EXPECT_FALSE(e.IntersectsRect(cornerOnly));

    // Entities of a block are tested where the reference places them.
    InsertTransformScope scope;
    InsertTransform::Current().translation[0] = 100;
    e.SetOwnerBlock(reinterpret_cast<XBlock*>(&doc));
    const double placed[4] = {105, 5, 106, 6};
    EXPECT_TRUE(e.IntersectsRect(placed));
}

TEST_F(Drawing, LinesAndPointsPaintIntoAnImage) {
    FakeDocument doc;
    Settings().penWidth = 1;
    Settings().backgroundColour = 0xFFFFFF;
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::vector<std::unique_ptr<XEntity>> entities;
    auto add = [&](XEntity* e, int color, int layer = 1) {
        e->m_pDoc = &doc;
        e->m_pLayer = doc.layers[layer].get();
        e->SetColorIndex(color);
        entities.emplace_back(e);
    };
    add(Line(1, 1, 19, 1), 1);  // red, along the bottom
    add(Line(1, 1, 19, 9), 5);  // blue diagonal
    add(Line(10, 2, 10, 9), 3); // green vertical
    auto* dashed = Line(2, 8, 18, 8);
    add(dashed, 6);
    dashed->m_pLineType = doc.lineTypes[1].get();           // magenta dashes
    add(new XPoint(XEntityExtents{5, 5, 5, 5, 0, 0}), 7);   // black cross
    add(new XPoint(XEntityExtents{15, 5, 15, 5, 0, 0}), 1); // red cross
    {
        QPainter painter(&image);
        XPainterDevice dc(painter);
        for (auto& e : entities)
            e->Draw(dc, m_view, true);
    }
    const std::filesystem::path file = std::filesystem::path(KST_TEST_OUTPUT) / "entities-render.png";
    ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
    std::printf("lines and points: %s\n", file.c_str());

    EXPECT_EQ(image.pixelColor(100, 90), QColor(255, 0, 0)); // the bottom line at y = 1
    EXPECT_EQ(image.pixelColor(100, 40), QColor(0, 255, 0)); // the vertical at x = 10
    EXPECT_EQ(image.pixelColor(50, 47), QColor(0, 0, 0));    // the black cross at (5, 5)
    EXPECT_EQ(image.pixelColor(150, 50), QColor(255, 0, 0)); // the red cross at (15, 5)
    EXPECT_EQ(image.pixelColor(50, 60), QColor(255, 255, 255));
    int magenta = 0, white = 0;
    for (int x = 20; x <= 180; ++x) {
        const QColor c = image.pixelColor(x, 20);
        if (c == QColor(255, 0, 255))
            ++magenta;
        else if (c == QColor(255, 255, 255))
            ++white;
    }
    EXPECT_GT(magenta, 60); // dashes of 10 pixels and gaps of 5
    EXPECT_GT(white, 30);
}

// The device writes thin solid lines into the picture itself and sets the
// painter's pens only when the painter draws: the picture is the one the
// painter alone gives, pen for pen, in drawing order.
TEST(PainterDevice, PicturesAreThePaintersOwn) {
    struct Stroke {
        XPen pen;
        XDevicePoint a, b;
    };
    std::vector<Stroke> strokes;
    const XPen red{XPen::kSolid, 0, 0x0000FF, {}, false}, blue{XPen::kSolid, 1, 0xFF0000, {}, false},
        wide{XPen::kSolid, 3, 0x00FF00, {}, false}, dashed{XPen::kDash, 0, 0x00FFFF, {}, false},
        flat{XPen::kSolid, 1, 0xFF00FF, {}, true};
    const XPen pens[] = {red, blue, wide, blue, dashed, red, flat, blue};
    // Every slope, both directions, points, and lines that leave the picture.
    const XDevicePoint ends[][2] = {{{3, 3}, {60, 3}},      {{60, 5}, {3, 5}},    {{4, 8}, {4, 70}},
                                    {{10, 10}, {70, 70}},   {{70, 10}, {10, 70}}, {{5, 50}, {75, 37}},
                                    {{20, 76}, {27, 2}},    {{33, 33}, {33, 33}}, {{-20, 40}, {95, 47}},
                                    {{40, -30}, {45, 120}}, {{-5, -5}, {-1, -1}}, {{79, 79}, {79, 79}},
                                    {{12, 60}, {13, 20}},   {{50, 20}, {52, 21}}, {{0, 79}, {79, 0}}};
    int i = 0;
    for (const auto& e : ends)
        for (int k = 0; k < 2; ++k)
            strokes.push_back({pens[(i++) % std::size(pens)], e[0], e[1]});

    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage mine(80, 80, format), painters(80, 80, format);
        mine.fill(Qt::white);
        painters.fill(Qt::white);
        {
            QPainter painter(&mine);
            XPainterDevice dc(painter);
            for (const Stroke& s : strokes) {
                const XPen previous = dc.SelectPen(s.pen);
                dc.DrawLine(s.a, s.b);
                dc.SelectPen(previous);
            }
        }
        {
            QPainter painter(&painters);
            for (const Stroke& s : strokes)
                PaintLine(painter, s.pen, s.a, s.b);
        }
        EXPECT_EQ(DifferingPixels(mine, painters), 0) << "format " << format;
    }
}

// Lines given together, in a thin pen written into the picture and in a wide
// one the painter draws, more than the device takes at once: the pixels of
// the same lines given one at a time.
TEST(PainterDevice, LinesGivenTogetherAreThoseGivenOneByOne) {
    std::vector<XDevicePoint> ends;
    for (int i = 0; i < 150; ++i)
        for (int k = 0; k < 2; ++k)
            ends.push_back({(i * 37 + k * 11) % 100 - 10, (i * 53 + k * 29) % 100 - 10});
    ends[10] = ends[11]; // a point
    for (const XPen& pen :
         {XPen{XPen::kSolid, 0, 0x0000FF, {}, false}, XPen{XPen::kSolid, 3, 0xFF0000, {}, false}}) {
        QImage together(80, 80, QImage::Format_RGB32), alone(80, 80, QImage::Format_RGB32);
        together.fill(Qt::white);
        alone.fill(Qt::white);
        {
            QPainter painter(&together);
            XPainterDevice dc(painter);
            dc.SelectPen(pen);
            dc.DrawLines(ends.data(), ends.size() / 2);
        }
        {
            QPainter painter(&alone);
            XPainterDevice dc(painter);
            dc.SelectPen(pen);
            for (std::size_t i = 0; i < ends.size(); i += 2)
                dc.DrawLine(ends[i], ends[i + 1]);
        }
        EXPECT_EQ(DifferingPixels(together, alone), 0) << "pen width " << pen.width;
    }
}

// More pens than the device keeps, selected in the ways entities select
// them (each put back after its drawing, one after the other without putting
// back, two deep): each line has its own pen, into the picture's pixels
// and through a clipped painter alike.
TEST(PainterDevice, EveryLineGetsItsOwnPenHoweverPensAreSelected) {
    std::vector<XPen> pens;
    for (int i = 0; i < 90; ++i)
        pens.push_back(
            XPen{XPen::kSolid, i % 4, (0x0B0907u * static_cast<std::uint32_t>(i + 1)) & 0xFFFFFF, {}, false});
    struct Drawn {
        XPen pen;
        XDevicePoint a, b;
    };
    // The device, or a plain record of the selected pen the device must follow.
    struct Target {
        XPainterDevice* dc = nullptr;
        XPen current;
        std::vector<Drawn>* drawn = nullptr;
        XPen Select(const XPen& pen) {
            if (dc) return dc->SelectPen(pen);
            return std::exchange(current, pen);
        }
        void Line(XDevicePoint a, XDevicePoint b) {
            if (dc)
                dc->DrawLine(a, b);
            else
                drawn->push_back({current, a, b});
        }
    };
    // Inside the picture: lines leaving it are another matter.
    auto end = [](int i, int k) {
        return XDevicePoint{(i * 37 + k * 11) % 78 + 1, (i * 53 + k * 29) % 78 + 1};
    };
    using Pattern = void (*)(Target&, const std::vector<XPen>&, XDevicePoint (*)(int, int));
    const struct {
        const char* name;
        Pattern draw;
    } patterns[] = {
        {"put back",
         [](Target& t, const std::vector<XPen>& pens, XDevicePoint (*at)(int, int)) {
             for (int i = 0; i < 3 * static_cast<int>(pens.size()); ++i) {
                 const XPen previous = t.Select(pens[static_cast<std::size_t>(i * 7) % pens.size()]);
                 t.Line(at(i, 0), at(i, 1));
                 t.Select(previous);
             }
         }},
        {"one after the other",
         [](Target& t, const std::vector<XPen>& pens, XDevicePoint (*at)(int, int)) {
             for (int i = 0; i < 3 * static_cast<int>(pens.size()); ++i) {
                 t.Select(pens[static_cast<std::size_t>(i * 11) % pens.size()]);
                 t.Line(at(i, 0), at(i, 1));
             }
         }},
        {"two deep",
         [](Target& t, const std::vector<XPen>& pens, XDevicePoint (*at)(int, int)) {
             for (int i = 0; i + 1 < 2 * static_cast<int>(pens.size()); ++i) {
                 const XPen outer = t.Select(pens[static_cast<std::size_t>(i) % pens.size()]);
                 t.Line(at(i, 0), at(i, 1));
                 const XPen inner = t.Select(pens[static_cast<std::size_t>(i * 13 + 5) % pens.size()]);
                 t.Line(at(i, 2), at(i, 3));
                 t.Select(inner);
                 t.Line(at(i, 4), at(i, 5));
                 t.Select(outer);
             }
         }},
    };
    for (const auto& pattern : patterns)
        for (const bool clipped : {false, true}) {
            std::vector<Drawn> drawn;
            Target model;
            model.drawn = &drawn;
            pattern.draw(model, pens, end);

            QImage mine(80, 80, QImage::Format_RGB32), painters(80, 80, QImage::Format_RGB32);
            mine.fill(Qt::white);
            painters.fill(Qt::white);
            const QRect clip(3, 2, 70, 75);
            {
                QPainter painter(&mine);
                if (clipped) painter.setClipRect(clip);
                XPainterDevice dc(painter);
                Target device;
                device.dc = &dc;
                pattern.draw(device, pens, end);
            }
            {
                QPainter painter(&painters);
                if (clipped) painter.setClipRect(clip);
                for (const Drawn& d : drawn)
                    PaintLine(painter, d.pen, d.a, d.b);
            }
            EXPECT_EQ(DifferingPixels(mine, painters), 0) << pattern.name << (clipped ? ", clipped" : "");
        }
}

// Texts at several angles, sizes and weights drawn by one device come out
// as each drawn by a device of its own, and as the painter alone draws them:
// fonts and shaped texts shared between angles are still those of the
// text's size, weight and letters.
TEST(PainterDevice, TextsKeepTheirFontWhateverWasDrawnBefore) {
    struct Text {
        int height, escapement, weight;
        XDevicePoint at;
        const char* text = "Borne 12";
        bool opaque = false;
    };
    std::vector<Text> texts = {{-12, 0, 400, {5, 5}},
                               {-12, 300, 400, {40, 60}, "12.50"},
                               {-20, 0, 400, {5, 30}},
                               {-12, 2700, 400, {100, 5}, "Borne 13"},
                               {-12, 450, 700, {60, 80}},
                               {-20, 900, 700, {120, 100}, "12.50"},
                               {-12, 0, 700, {5, 100}},
                               {-9, 1800, 400, {150, 40}, "B 12", true},
                               {-12, 0, 400, {80, 20}, "12.50"},
                               {-12, 0, 400, {120, 60}, "12\n50"},
                               {-90, 200, 400, {30, 20}, "Ab"},
                               // glyphs whose edges overlap, and texts past the picture's edges
                               {-16, 450, 700, {20, 60}, "WAVAW"},
                               {-11, 1234, 700, {60, 110}, "fffjVA"},
                               {-12, 1234, 400, {192, 70}, "12.50"},
                               {-12, 2500, 400, {3, 3}, "12.50"},
                               {-4, 1234, 400, {197, 126}, "12.50"}};
    // More sizes than the device keeps fonts, each text again after them.
    for (int i = 0; i < 40; ++i)
        texts.push_back({-6 - i % 13, 150 * i, i % 3 ? 400 : 700, {(i * 37) % 180, (i * 23) % 120}, "12.5"});
    for (std::size_t i = 0, n = texts.size(); i < n; ++i)
        texts.push_back(texts[i]);
    auto select = [](XPainterDevice& dc, const Text& t) {
        XFontRecord font;
        font.height = t.height;
        font.escapement = t.escapement;
        font.weight = t.weight;
        font.faceName = "DejaVu Sans";
        dc.SelectFont(font);
        dc.SetTextColor(0x402010);
        dc.SetBackgroundOpaque(t.opaque);
    };
    QImage shared(200, 130, QImage::Format_RGB32), single(200, 130, QImage::Format_RGB32);
    shared.fill(Qt::white);
    single.fill(Qt::white);
    {
        QPainter painter(&shared);
        XPainterDevice dc(painter);
        for (const Text& t : texts) {
            select(dc, t);
            dc.TextOut(t.at.x, t.at.y, t.text);
        }
    }
    {
        QPainter painter(&single);
        const QFont before = painter.font();
        for (const Text& t : texts) {
            {
                XPainterDevice dc(painter);
                select(dc, t);
                dc.TextOut(t.at.x, t.at.y, t.text);
            }
            EXPECT_EQ(painter.font(), before);
        }
    }
    // The painter alone, each text in a state of its own.
    QImage painters(shared.size(), QImage::Format_RGB32);
    painters.fill(Qt::white);
    {
        QPainter painter(&painters);
        for (const Text& t : texts) {
            QFont font("DejaVu Sans");
            font.setPixelSize(-t.height);
            font.setWeight(t.weight >= 700 ? QFont::Bold : QFont::Normal);
            painter.save();
            painter.setFont(font);
            painter.setPen(QColor(0x10, 0x20, 0x40));
            painter.setBackgroundMode(t.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
            painter.translate(t.at.x, t.at.y);
            painter.rotate(-t.escapement / 10.0);
            painter.drawText(0, QFontMetrics(font).ascent(), t.text);
            painter.restore();
        }
    }
    int differing = 0, fromPainter = 0, inked = 0;
    for (int y = 0; y < shared.height(); ++y)
        for (int x = 0; x < shared.width(); ++x) {
            differing += shared.pixel(x, y) != single.pixel(x, y);
            fromPainter += shared.pixel(x, y) != painters.pixel(x, y);
            inked += single.pixel(x, y) != qRgb(255, 255, 255);
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(fromPainter, 0);
    EXPECT_GT(inked, 200);
}

// A text is measured in the font last selected, whatever fonts were
// selected and drawn in before it.
TEST(PainterDevice, TextsAreMeasuredInTheSelectedFont) {
    struct Case {
        int height, weight;
        bool drawn; // a text drawn in the font before it is measured
    } cases[] = {{-12, 400, false}, {-20, 700, true}, {-12, 400, true},
                 {-20, 700, false}, {-9, 400, false}, {-9, 400, true}};
    QImage image(100, 40, QImage::Format_RGB32);
    QPainter painter(&image);
    XPainterDevice dc(painter);
    for (const Case& c : cases) {
        XFontRecord font;
        font.height = c.height;
        font.weight = c.weight;
        font.faceName = "DejaVu Sans";
        const XFontRecord before = dc.SelectFont(font);
        if (c.drawn) dc.TextOut(2, 2, "Borne 12");
        // The font put back and this one selected again, as a text does.
        dc.SelectFont(before);
        dc.SelectFont(font);
        QFont qt("DejaVu Sans");
        qt.setPixelSize(-c.height);
        qt.setWeight(c.weight >= 700 ? QFont::Bold : QFont::Normal);
        int width = 0, height = 0;
        dc.MeasureText("Borne 12", width, height);
        EXPECT_EQ(width, QFontMetrics(qt).horizontalAdvance("Borne 12")) << c.height;
        EXPECT_EQ(height, QFontMetrics(qt).height()) << c.height;
    }
}

// A text under two pixels is left out of a screen picture; from two pixels
// on, and on a printer whatever its size, it is drawn.
TEST(PainterDevice, TextsUnderTwoPixelsAreLeftOutOfTheScreen) {
    struct Case {
        int height;
        bool printing, inked;
    } cases[] = {{-1, false, false}, {-2, false, true}, {-12, false, true}, {-1, true, true}};
    for (const Case& c : cases) {
        QImage image(60, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            XPainterDevice dc(painter, c.printing);
            XFontRecord font;
            font.height = c.height;
            font.faceName = "DejaVu Sans";
            dc.SelectFont(font);
            dc.SetTextColor(0);
            // The same font twice: the second is the one made before.
            dc.SelectFont(font);
            dc.TextOut(2, 2, "WWWWWWWWWWWWWWW");
        }
        int inked = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x)
                inked += image.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_EQ(inked > 0, c.inked) << c.height << " " << c.printing;
    }
}

// Texts drawn into a PDF stay texts, whether the device was made for a
// printer or not.
TEST(PainterDevice, TextsDrawnIntoAPdfStayTexts) {
    const char* pdftotext = "/usr/bin/pdftotext";
    if (!std::filesystem::exists(pdftotext)) GTEST_SKIP() << "poppler-utils (pdftotext) missing";
    for (const bool printing : {false, true}) {
        const std::filesystem::path pdf = std::filesystem::path(KST_TEST_OUTPUT) /
                                          (printing ? "entities-printed.pdf" : "entities-screen.pdf");
        const std::filesystem::path txt = std::filesystem::path(pdf).replace_extension(".txt");
        {
            QPdfWriter writer(QString::fromStdString(pdf.string()));
            QPainter painter(&writer);
            XPainterDevice dc(painter, printing);
            XFontRecord font;
            font.height = -200;
            font.faceName = "DejaVu Sans";
            dc.SelectFont(font);
            dc.TextOut(400, 600, "Borne 12");
            dc.TextOut(400, 1600, "Borne 12");
        }
        ASSERT_EQ(std::system((std::string(pdftotext) + " " + pdf.string() + " " + txt.string()).c_str()), 0);
        std::ifstream in(txt);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto first = text.find("Borne 12");
        ASSERT_NE(first, std::string::npos) << printing << ": " << text;
        EXPECT_NE(text.find("Borne 12", first + 1), std::string::npos) << printing << ": " << text;
    }
}

namespace {

class RecordingVector : public kst::test::RecordingDevice {
public:
    void DrawLine(const double a[3], const double b[3]) override {
        segments.push_back(
            {std::array<double, 3>{a[0], a[1], a[2]}, std::array<double, 3>{b[0], b[1], b[2]}});
    }
    void DrawPolyline(const std::vector<std::array<double, 3>>& p) override { polylines.push_back(p); }
    void FillRect(const double r[4], std::uint32_t c) override {
        fills.push_back(c);
        rects.push_back({r[0], r[1], r[2], r[3]});
    }
    void DrawRect(const double[4]) override { ++outlines; }
    void DrawEllipse(const double c[3], double rx, double ry) override {
        ellipses.push_back({c[0], c[1], c[2], rx, ry});
    }

    std::vector<std::array<double, 4>> rects;
    std::vector<std::array<double, 5>> ellipses;
    std::vector<std::pair<std::array<double, 3>, std::array<double, 3>>> segments;
    std::vector<std::vector<std::array<double, 3>>> polylines;
    std::vector<std::uint32_t> fills;
    int outlines = 0;
};

} // namespace

TEST_F(Drawing, VectorOutputOfLinesAndPoints) {
    FakeDocument doc;
    RecordingVector device;
    const auto original = device.pen;
    Settings().penWidth = 2;
    std::unique_ptr<XLine> line(Line(0, 0, 10, 0));
    line->m_pDoc = &doc;
    line->m_pLayer = doc.layers[1].get();
    line->m_pLineType = doc.lineTypes[1].get(); // 1.0 and -0.5
    line->SetColorIndex(-2);
    line->BeginVector(device);
    ASSERT_NE(device.pen, original);
    EXPECT_EQ(Recorded(device.pen).width, 1.0f);      // 2 pixels of 0.5
    EXPECT_EQ(Recorded(device.pen).color, 0x000000u); // by block outside a reference: colour 7, the ink
    EXPECT_EQ(Recorded(device.pen).dashes, (std::vector<double>{1, 0.5})); // in pen widths
    line->EndVector(device);
    EXPECT_EQ(device.pen, original);

    doc.lineTypes[1]->dashes = {1.0, -0.5, 0.5};
    line->BeginVector(device);
    EXPECT_EQ(Recorded(device.pen).dashes, (std::vector<double>{1, 0.5, 0.5, 1.0})); // an odd count gets a 1
    line->EndVector(device);

    line->DrawVector(device, false);
    ASSERT_EQ(device.segments.size(), 1u);
    EXPECT_EQ(device.segments[0].second[0], 10);

    XPoint point(XEntityExtents{5, 5, 5, 5, 1, 1});
    point.DrawVector(device, false);
    ASSERT_EQ(device.segments.size(), 3u);
    EXPECT_EQ(device.segments[1].first, (std::array<double, 3>{3.5, 5, 1}));
    EXPECT_EQ(device.segments[2].second, (std::array<double, 3>{5, 6.5, 1}));

    const double centre[3] = {0, 0, 0};
    line->DrawArcVector(device, centre, 0, M_PI, 0.9, 0, 0); // under two pixels
    EXPECT_EQ(device.segments.size(), 4u);
    line->DrawArcVector(device, centre, 0, M_PI, 10, 0, 2);
    ASSERT_EQ(device.polylines.size(), 1u);
    EXPECT_NEAR(device.polylines[0].back()[0], -10, 1e-9);
    EXPECT_EQ(device.polylines[0].back()[2], 2);

    Settings().gripSize = 4;
    line->DrawHandlesVector(device, 2, 1);
    EXPECT_EQ(device.fills, (std::vector<std::uint32_t>{0x0000FF, 0xFF0000}));
    // Squares of 4 pixels of 0.5 centred on the ends: a top-left corner
    // a half side above.
    ASSERT_EQ(device.rects.size(), 2u);
    EXPECT_EQ(device.rects[0], (std::array<double, 4>{-1, 1, 2, 2}));
    EXPECT_EQ(device.rects[1], (std::array<double, 4>{9, 1, 2, 2}));
    EXPECT_EQ(device.outlines, 2);
    EXPECT_EQ(device.pen, original);

    // A circle is one ellipse of equal radii, not chords.
    XCircle circle(XEntityExtents{1, 2, 5, 6, 3, 3});
    const std::size_t polylines = device.polylines.size();
    circle.DrawVector(device, false);
    ASSERT_EQ(device.ellipses.size(), 1u);
    EXPECT_EQ(device.ellipses[0], (std::array<double, 5>{3, 4, 3, 2, 2}));
    EXPECT_EQ(device.polylines.size(), polylines);
}

// A symbol's lines reach the device as each member drawn alone gives them:
// the same ends in the same order, each in its own pen, the pen found put
// back and the text colour left as the last member's, whatever stands
// between the lines (another kind of member, a highlighted line, a line
// holding its pen, more lines than go to the device at once) and whatever
// makes their pens differ (colour, layer, line type).
TEST_F(Drawing, ASymbolsLinesReachTheDeviceAsEachAloneWould) {
    kst::test::BlockDocument doc;
    XBlock* block = doc.NewBlock("B");
    std::vector<XEntity*> members;
    auto add = [&](XEntity* member, int colour) {
        member->m_pDoc = &doc;
        member->m_pLayer = doc.layers[0].get();
        member->SetColorIndex(colour);
        block->AddEntity(member);
        members.push_back(member);
        return member;
    };
    for (int i = 0; i < 40; ++i)
        add(Line(i, 0, i, 3 + i % 5), 1);
    add(Line(0, 5, 9, 5), 5);
    add(new XPoint(XEntityExtents{4, 4, 4, 4, 0, 0}, 0), 1);
    add(Line(0, 6, 9, 7), 1);
    add(Line(0, 7, 9, 8), 1)->m_bHighlighted = 1;
    XEntity* holding = add(Line(0, 8, 9, 9), 3);
    add(Line(0, 9, 9, 10), 3);
    add(Line(1, 9, 1, 10), 0);
    // By layer, on two layers; then in dashes.
    add(Line(2, 0, 2, 9), -1);
    add(Line(3, 0, 3, 9), -1)->m_pLayer = doc.layers[1].get();
    add(Line(4, 0, 4, 9), -1)->m_pLayer = doc.layers[1].get();
    XEntity* dashed = add(Line(5, 0, 5, 9), -1);
    dashed->m_pLayer = doc.layers[1].get();
    dashed->m_pLineType = doc.lineTypes[1].get();
    block->UpdateExtents();
    XInsert reference;
    reference.m_pDoc = &doc;
    reference.m_pLayer = doc.layers[1].get();
    reference.m_blockName = "B";
    reference.m_insertion[0] = 2;
    reference.m_rotation = 0.3;
    reference.UpdateExtents();
    // The line holding its pen took it while another pen was selected, the
    // one it puts back.
    const XPen before{XPen::kSolid, 0, 0x123456, {}, false}, whenHeld{XPen::kSolid, 0, 0x654321, {}, false};

    RecordingDevice symbol, alone;
    symbol.pen = alone.pen = whenHeld;
    holding->SelectPen(symbol, m_view);
    symbol.pen = before;
    reference.Draw(symbol, m_view, true);
    holding->SelectPen(alone, m_view);
    alone.pen = before;
    {
        InsertTransformScope scope;
        reference.ComposeInsertTransform(XInsert::Compose::kDraw);
        for (XEntity* member : members)
            member->Draw(alone, m_view, true);
    }
    EXPECT_GE(alone.lines.size(), 45u);
    ASSERT_EQ(symbol.lines.size(), alone.lines.size());
    for (std::size_t i = 0; i < alone.lines.size(); ++i) {
        EXPECT_EQ(symbol.lines[i], alone.lines[i]) << i;
    }
    EXPECT_EQ(symbol.polylines, alone.polylines);
    EXPECT_EQ(symbol.drawnColours, alone.drawnColours);
    EXPECT_EQ(symbol.linePens, alone.linePens);
    EXPECT_EQ(alone.linePens.back().style, XPen::kUser);
    EXPECT_EQ(symbol.pen, alone.pen);
    EXPECT_EQ(symbol.textColor, alone.textColor);
    EXPECT_LT(symbol.selections, alone.selections);
}

// A view that places points as the plain top view does without being one:
// the device points of a symbol's lines are those of the view's own steps.
class SameAsPlanView : public XPlanView {
public:
    using XPlanView::XPlanView;
};

// The boxes a device is told it will be drawn within.
struct BoxRecordingDevice : RecordingDevice {
    void WillDrawWithin(const XDeviceRect& box) override { boxes.push_back(box); }
    std::vector<XDeviceRect> boxes;
};

// The lines of a symbol, its members turned and scaled, with a reference
// of its own between them, and lines of a member that is not in a block:
// the ends its members drawn alone give, in the plain top view and in any
// other, which also tell the device the same box, holding the symbol's
// own lines.
TEST_F(Drawing, ASymbolsLinesAreItsMembersOwnInEveryView) {
    kst::test::BlockDocument doc;
    auto line = [&](double x1, double y1, double x2, double y2) {
        XLine* l = Line(x1, y1, x2, y2);
        l->m_pDoc = &doc;
        l->m_pLayer = doc.layers[0].get();
        l->SetColorIndex(1);
        return l;
    };
    XBlock* inner = doc.NewBlock("INNER");
    inner->AddEntity(line(0, 0, 3, 1));
    inner->AddEntity(line(3, 1, -1, 2.5));
    inner->UpdateExtents();
    XBlock* outer = doc.NewBlock("OUTER");
    std::vector<XEntity*> members;
    auto add = [&](XEntity* member) {
        outer->AddEntity(member);
        members.push_back(member);
    };
    for (int i = 0; i < 6; ++i)
        add(line(std::cos(i), std::sin(i), std::cos(i + 1.3), std::sin(i + 1.3)));
    auto* nested = new XInsert;
    nested->m_pDoc = &doc;
    nested->m_pLayer = doc.layers[0].get();
    nested->m_blockName = "INNER";
    nested->m_insertion[0] = 1.5;
    nested->m_rotation = 1.1;
    nested->m_scaleX = nested->m_scaleY = 0.7;
    nested->UpdateExtents();
    add(nested);
    add(line(-2, -1, 2.25, 1.75));
    // A line that is no block's keeps the coordinates it has.
    XLine* loose = line(5, 5, 9, 7);
    add(loose);
    loose->SetOwnerBlock(nullptr);
    outer->UpdateExtents();
    XInsert reference;
    reference.m_pDoc = &doc;
    reference.m_pLayer = doc.layers[0].get();
    reference.m_blockName = "OUTER";
    reference.m_insertion[0] = 9.3;
    reference.m_insertion[1] = 4.7;
    reference.m_rotation = 2.2;
    reference.m_scaleX = reference.m_scaleY = 2.5;
    reference.UpdateExtents();

    const SameAsPlanView other(0, 0, 0.1, 200, 100);
    std::vector<XDeviceRect> boxes;
    for (const XEntityView* view :
         {static_cast<const XEntityView*>(&m_view), static_cast<const XEntityView*>(&other)}) {
        BoxRecordingDevice symbol;
        RecordingDevice alone;
        reference.Draw(symbol, *view, true);
        {
            InsertTransformScope scope;
            reference.ComposeInsertTransform(XInsert::Compose::kDraw);
            for (XEntity* member : members)
                member->Draw(alone, *view, true);
        }
        EXPECT_EQ(alone.lines.size(), 10u);
        EXPECT_EQ(symbol.lines, alone.lines) << typeid(*view).name();
        // The symbol's, then its nested reference's.
        ASSERT_EQ(symbol.boxes.size(), 2u);
        boxes.insert(boxes.end(), symbol.boxes.begin(), symbol.boxes.end());
        // Each box holds the lines drawn within it: the symbol's all but the
        // loose one, the nested reference's its own two, placed as they are.
        auto within = [&](const XDeviceRect& box, std::size_t first, std::size_t last) {
            for (std::size_t i = first; i < last; ++i)
                for (const XDevicePoint& end : {symbol.lines[i].first, symbol.lines[i].second}) {
                    EXPECT_GE(end.x, box.left) << i;
                    EXPECT_LT(end.x, box.right) << i;
                    EXPECT_GE(end.y, box.top) << i;
                    EXPECT_LT(end.y, box.bottom) << i;
                }
        };
        within(symbol.boxes[0], 0, 9);
        within(symbol.boxes[1], 6, 8);
        EXPECT_LT(symbol.boxes[1].right - symbol.boxes[1].left, symbol.boxes[0].right - symbol.boxes[0].left);
    }
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(std::tie(boxes[i].left, boxes[i].top, boxes[i].right, boxes[i].bottom),
                  std::tie(boxes[i + 2].left, boxes[i + 2].top, boxes[i + 2].right, boxes[i + 2].bottom));
}

// Whether the device writes into the picture itself is asked once for a
// held drawing, and asked again at the next: the caller may change the
// painter between two of them, each change leaving the lines to the
// painter, or writing into another picture when it changed the device.
TEST(PainterDevice, ChangesOfThePainterBetweenHeldDrawingsAreSeen) {
    struct Case {
        const char* name;
        void (*change)(QPainter&, QImage& other);
        bool direct; // whether the device still writes into a picture
    };
    const Case cases[] = {
        {"nothing", [](QPainter&, QImage&) {}, true},
        {"clipped", [](QPainter& p, QImage&) { p.setClipRect(10, 10, 20, 20); }, false},
        {"moved", [](QPainter& p, QImage&) { p.translate(2, 1); }, false},
        {"window", [](QPainter& p, QImage&) { p.setWindow(0, 0, 40, 40); }, false},
        {"half seen", [](QPainter& p, QImage&) { p.setOpacity(0.5); }, false},
        {"blended", [](QPainter& p, QImage&) { p.setCompositionMode(QPainter::CompositionMode_Multiply); },
         false},
        {"smoothed", [](QPainter& p, QImage&) { p.setRenderHint(QPainter::Antialiasing); }, false},
        {"16-bit picture",
         [](QPainter& p, QImage& other) {
             other = QImage(80, 80, QImage::Format_RGB16);
             other.fill(Qt::white);
             p.end();
             p.begin(&other);
         },
         false},
        {"another picture",
         [](QPainter& p, QImage& other) {
             other = QImage(80, 80, QImage::Format_RGB32);
             other.fill(Qt::white);
             p.end();
             p.begin(&other);
         },
         true},
    };
    const XPen thin{XPen::kSolid, 0, 0x0000FF, {}, false};
    for (const Case& c : cases) {
        QImage image(80, 80, QImage::Format_RGB32), other;
        image.fill(Qt::white);
        QPainter painter(&image);
        XPainterDevice dc(painter);
        dc.SelectPen(thin);
        std::uint32_t colour = 0;
        {
            XPainterDevice::Held held(dc);
            EXPECT_EQ(dc.PixelPicture(colour), &image) << c.name;
            // A drawing held within the first keeps its answer, and puts
            // it back for the rest of the first.
            {
                XPainterDevice::Held within(dc);
                EXPECT_EQ(dc.PixelPicture(colour), &image) << c.name;
            }
            EXPECT_EQ(dc.PixelPicture(colour), &image) << c.name;
        }
        c.change(painter, other);
        QImage* const expected = c.direct ? (other.isNull() ? &image : &other) : nullptr;
        EXPECT_EQ(dc.PixelPicture(colour), expected) << c.name;
        {
            XPainterDevice::Held held(dc);
            EXPECT_EQ(dc.PixelPicture(colour), expected) << c.name;
            dc.DrawLine({30, 5}, {70, 60});
        }
        painter.end();
        // The pixels of the painter alone, changed the same way.
        QImage painters(80, 80, QImage::Format_RGB32), paintersOther;
        painters.fill(Qt::white);
        {
            QPainter alone(&painters);
            c.change(alone, paintersOther);
            PaintLine(alone, thin, {30, 5}, {70, 60});
        }
        EXPECT_EQ(DifferingPixels(other.isNull() ? image : other,
                                  paintersOther.isNull() ? painters : paintersOther),
                  0)
            << c.name;
    }
}
