// A viewport painter for tests: draws the primitives of our own classes into
// a QImage through a plain plan view (a scale in pixels per metre about a
// centre, north up) and records each one with the traits it was drawn with,
// so that a test can both look at the picture and ask what was drawn.
#pragma once

#include "platform/drawing/Drawer.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace kst::test {

// The painter needs a GUI application (offscreen unless told otherwise);
// one is made for the test program the first time.
inline void EnsureGuiApplication() {
    // Qt allows one application object at a time, so one built earlier, by a widget test for
    // example, is kept and used.
    if (QGuiApplication::instance()) return;
    // The last argument 0 leaves a platform already chosen in the environment; the call must come
    // before the application is built, which reads the variable.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Static like the two below, because Qt keeps references to argc and argv for as long as the
    // application lives.
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// Each drawing call first records the primitive with the traits in force, then paints it, so the
// order of Primitives() is the order of painting. The inherited traits (transparency, fill, line
// weight, marker) are read at that moment; setting one later changes neither the record nor the
// pixels.
class ImageDrawer : public platform::drawing::ViewportDrawer {
public:
    using Point3d = platform::drawing::Point3d;
    using Vector3d = platform::drawing::Vector3d;

    // Record fills this by position, so a member added or moved here has to be added or moved
    // there too.
    struct Primitive {
        enum Kind { kPolyline, kPolygon, kCircle, kText, kPoint, kImage } kind;
        std::uint32_t color; // 0x00BBGGRR
        int alpha;
        bool fill;
        std::vector<Point3d>
            points; // the centre for a circle, the position for a text, the corner for an image
        // Stays 0 for everything but a circle.
        double radiusPixels = 0;
        std::string text;
        int lineWeight = kLineWeightDefault;
        long marker = 0;
        short colorIndex = -1; // the last index set, -1 for none
    };

    ImageDrawer(int width, int height, double pixelsPerMetre, Point3d centre, std::uint32_t background = 0)
        : m_image(width, height, QImage::Format_ARGB32), m_scale(pixelsPerMetre), m_centre(std::move(centre)),
          m_background(background) {
        m_image.fill(ToQColor(background));
        m_painter.begin(&m_image);
        // Without antialiasing a line's pixels have the pen's colour itself and not a blend, so a
        // test can compare them exactly.
        m_painter.setRenderHint(QPainter::Antialiasing, false);
    }
    ~ImageDrawer() override { m_painter.end(); }

    void PixelDensity(const Point3d&, double& px, double& py) const override { px = py = m_scale; }
    std::uint32_t BackgroundColor() const override { return m_background; }
    void SetTrueColor(std::uint32_t rgb) override { m_color = rgb; }
    // The index is only recorded; pens and brushes take their colour from SetTrueColor.
    void SetColor(short index) override { m_colorIndex = index; }
    // The eye frame of the plan view: origin at the centre, north up.
    Eigen::Matrix4d WorldToEye() const override {
        Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
        // A point at the centre goes to the origin; the axes are not turned.
        m.block<3, 1>(0, 3) = -m_centre;
        return m;
    }
    void ViewportCorners(platform::drawing::Point2d& ll, platform::drawing::Point2d& ur) const override {
        // Half the image size in metres about the centre: 200 by 100 pixels at 2 pixels per metre
        // give (-50, -25) and (50, 25).
        ll = {-m_image.width() / (2 * m_scale), -m_image.height() / (2 * m_scale)};
        ur = -ll;
    }

    void Polyline(const std::vector<Point3d>& points, bool closed) override {
        // Whether the line was closed shows in the picture but not in the record.
        Record(Primitive::kPolyline, points);
        QPolygonF polygon = Screen(points);
        m_painter.setPen(Pen());
        m_painter.setBrush(Qt::NoBrush);
        if (closed)
            m_painter.drawPolygon(polygon);
        else
            m_painter.drawPolyline(polygon);
    }
    void Polygon(const std::vector<Point3d>& points) override {
        Record(Primitive::kPolygon, points);
        m_painter.setPen(Pen());
        m_painter.setBrush(Fill() ? QBrush(Colour()) : QBrush(Qt::NoBrush));
        m_painter.drawPolygon(Screen(points));
    }
    void Circle(const Point3d& centre, double radius, const Vector3d&) override {
        // The reference Record returns points into the vector, so it is used at once: the next
        // record may move the elements.
        Record(Primitive::kCircle, {centre}).radiusPixels = radius * m_scale;
        m_painter.setPen(Pen());
        m_painter.setBrush(Fill() ? QBrush(Colour()) : QBrush(Qt::NoBrush));
        m_painter.drawEllipse(Screen(centre), radius * m_scale, radius * m_scale);
    }
    void Text(const platform::drawing::TextPrimitive& t) override {
        Record(Primitive::kText, {t.position}).text = t.text;
        m_painter.setPen(Pen());
        QFont font;
        // Qt refuses a pixel size below 1: a text 0.3 m high at 2 pixels per metre comes to 0.6,
        // is cut to 0 and raised to 1.
        font.setPixelSize(std::max(1, static_cast<int>(t.height * m_scale)));
        m_painter.setFont(font);
        m_painter.drawText(Screen(t.position), QString::fromStdString(t.text));
    }
    void RasterImage(const QImage& image, const Point3d& origin, const Vector3d& u,
                     const Vector3d& v) override {
        // u and v are the steps of one pixel, so the two further points are the ends of the bottom
        // and left edges.
        Record(Primitive::kImage, {origin, origin + u * image.width(), origin + v * image.height()});
        // QImage starts at its top row, which is the far end of v, while origin is the bottom
        // corner.
        const QPointF corner = Screen(Point3d(origin + v * image.height()));
        m_painter.drawImage(corner,
                            image.scaled(static_cast<int>(std::lround(u.norm() * m_scale * image.width())),
                                         static_cast<int>(std::lround(v.norm() * m_scale * image.height()))));
    }
    void Point(const Point3d& p) override {
        Record(Primitive::kPoint, {p});
        m_painter.setPen(Pen());
        m_painter.drawPoint(Screen(p));
    }

    // For a 200 by 100 image at 2 pixels per metre centred on (10, 20), the point (15, 30) lands
    // on (110, 30): y is subtracted because rows count downwards.
    QPointF Screen(const Point3d& p) const {
        return {m_image.width() / 2.0 + (p.x() - m_centre.x()) * m_scale,
                m_image.height() / 2.0 - (p.y() - m_centre.y()) * m_scale};
    }
    const QImage& Image() const { return m_image; }
    const std::vector<Primitive>& Primitives() const { return m_primitives; }
    // Forgets the records but leaves the picture as painted.
    void Clear() { m_primitives.clear(); }

private:
    static QColor ToQColor(std::uint32_t rgb, int alpha = 255) {
        // Red is the lowest byte: 0x0000FF is pure red.
        return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF, alpha);
    }
    QColor Colour() const { return ToQColor(m_color, Transparency()); }
    QPen Pen() const { return QPen(Colour()); }
    QPolygonF Screen(const std::vector<Point3d>& points) const {
        QPolygonF polygon;
        for (const Point3d& p : points)
            polygon << Screen(p);
        return polygon;
    }
    Primitive& Record(Primitive::Kind kind, std::vector<Point3d> points) {
        m_primitives.push_back({kind,
                                m_color,
                                Transparency(),
                                Fill(),
                                std::move(points),
                                0.0,
                                {},
                                LineWeight(),
                                SelectionMarker(),
                                m_colorIndex});
        return m_primitives.back();
    }

    // Declared before the painter, so it is destroyed after it.
    QImage m_image;
    QPainter m_painter;
    double m_scale;
    Point3d m_centre;
    std::uint32_t m_background;
    std::uint32_t m_color = 0xFFFFFF;
    short m_colorIndex = -1;
    std::vector<Primitive> m_primitives;
};

} // namespace kst::test
