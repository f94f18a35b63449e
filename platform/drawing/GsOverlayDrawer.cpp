// The overlays of a device (markers, the survey state), painted straight
// into the painter at every update, never cached.
#include "platform/drawing/GsCached.h"
#include "platform/drawing/GsRaster.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace platform::drawing {

using namespace gs;

namespace {

// Paints overlays straight into a painter with the view's transform.
class PainterDrawer : public ViewportDrawer {
public:
    // The painter, view and palette are held by reference and must outlive the drawer. Both
    // matrices are read once here, so the view must not move while overlays are drawn.
    PainterDrawer(QPainter& p, const GsView& view, const GsDevice::Palette& palette, std::uint32_t background)
        : m_p(p), m_view(view), m_m(view.WorldToDeviceMatrix()), m_eye(view.ViewingMatrix()),
          m_palette(palette), m_background(background), m_color(palette[7]) {
        // Into a plain picture the opaque overlay is written straight, with
        // the pixels the painter would light.
        if (TakesOverlayStraight(p)) m_picture = static_cast<QImage*>(p.device());
    }
    // Lines still queued reach the painter here, so it must still be active when the drawer goes.
    ~PainterDrawer() override { Flush(); }
    void Polyline(const std::vector<Point3d>& points, bool closed) override {
        if (Direct() && points.size() == 2 && !closed && PenWidth() <= 1) {
            // Lines queued earlier, under a translucent pen say, must land first, or they would
            // cover this one.
            Flush();
            const QLineF line(QLineF(Screen(points[0]), Screen(points[1])).toLine());
            RasterLines(*m_picture, m_picture->rect(), &line, 1, ToQColor(m_color).rgb());
            return;
        }
        // When Frame declines, nothing of the outline has been written and the painter draws it
        // below.
        if (Direct() && points.size() == 4 && closed && PenWidth() > 1 && Frame(points)) return;
        // Comes before the append: a changed pen first flushes the lines queued under the old one.
        UsePen();
        if (points.size() == 2 && !closed) {
            // Single lines of one pen are drawn together.
            m_lines.append(QLineF(Screen(points[0]), Screen(points[1])).toLine());
            return;
        }
        Flush();
        UseBrush(false);
        if (closed)
            m_p.drawPolygon(Screen(points));
        else
            m_p.drawPolyline(Screen(points));
    }
    void Polygon(const std::vector<Point3d>& points) override {
        if (Direct() && PenWidth() <= 1 && points.size() <= kDirectCorners) {
            // On whole pixels, as the painter's integer path takes them.
            QPoint corners[kDirectCorners];
            for (std::size_t i = 0; i < points.size(); ++i)
                corners[i] = Screen(points[i]).toPoint();
            Flush();
            // RasterPolygon declines before writing a pixel: for fewer than three corners, equal
            // neighbouring corners, or a shape touching the picture's outermost pixels. The
            // painter then takes it.
            if (RasterPolygon(*m_picture, corners, points.size(), ToQColor(m_color).rgb())) return;
        }
        UsePen();
        Flush();
        UseBrush(true);
        // Whole pixels take the painter's quicker integer path.
        m_p.drawPolygon(Screen(points).toPolygon());
    }
    void Circle(const Point3d& c, double r, const Vector3d& n) override {
        if (Fill())
            Polygon(Disc(c, r, n));
        else
            ViewportDrawer::Circle(c, r, n);
    }
    void Point(const Point3d& p) override {
        UsePen();
        Flush();
        m_p.drawPoint(Screen(p));
    }
    void Text(const TextPrimitive& t) override {
        QFont font;
        // World height to whole pixels: 2.5 units at 4 pixels a unit give 10, while 0.1 rounds to
        // 0 and is raised to 1, since a font's pixel size must be positive.
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(t.height * m_view.PixelsPerUnit()))));
        DrawText(t.position, font, QString::fromStdString(t.text), 0);
    }
    void StyledText(const Point3d& position, const Vector3d&, const Vector3d& direction,
                    const std::string& text, const TextStyle& style) override {
        QFont font;
        if (!style.face.empty()) font.setFamily(QString::fromStdString(style.face));
        font.setBold(style.bold);
        font.setItalic(style.italic);
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(style.size * m_view.PixelsPerUnit()))));
        const QPointF a = Screen(position), b = Screen(Point3d(position + direction));
        // Measured between two points already on the screen, so the view's own turn is included.
        // With y running down, as QPainter::rotate counts it, a step from (100, 100) to (100, 90)
        // gives -90 and the text runs upwards.
        const double angle = std::atan2(b.y() - a.y(), b.x() - a.x()) * 180 / M_PI;
        DrawText(position, font, QString::fromStdString(text), angle);
    }
    void RasterImage(const QImage& image, const Point3d& origin, const Vector3d& u,
                     const Vector3d& v) override {
        if (image.isNull()) return;
        // The picture's rows run down, v up: its top-left pixel is at
        // origin + v * height.
        const QPointF o = Screen(Point3d(origin + v * image.height()));
        // Differences of two screen points, so the view's shift cancels out: du is the step for
        // one picture column, dv for one row down. A u half a unit long at 4 pixels a unit makes
        // each column 2 pixels wide.
        const QPointF du = Screen(Point3d(origin + u)) - Screen(origin);
        const QPointF dv = Screen(origin) - Screen(Point3d(origin + v));
        Flush();
        // The restore undoes the transform and opacity. No pen or brush is set in between, so the
        // remembered keys still match the painter.
        m_p.save();
        m_p.setTransform(QTransform(du.x(), du.y(), dv.x(), dv.y(), o.x(), o.y()), true);
        m_p.setOpacity(Transparency() / 255.0);
        m_p.drawImage(QPointF(0, 0), image);
        m_p.restore();
    }
    void SetColor(short index) override {
        // 0 and 256 become 7 before the clamp, which would otherwise turn 256 into 255. Other
        // indices are held to the table: 300 reads entry 255, -1 entry 0.
        m_color = m_palette[std::clamp<int>(index == 256 || index == 0 ? 7 : index, 0, 255)];
    }
    void SetTrueColor(std::uint32_t rgb) override { m_color = rgb; }
    void PixelDensity(const Point3d&, double& px, double& py) const override {
        px = py = m_view.PixelsPerUnit();
    }
    Vector3d ScreenXAxis() const override { return m_eye.block<1, 3>(0, 0).transpose(); }
    Vector3d ScreenYAxis() const override { return m_eye.block<1, 3>(1, 0).transpose(); }
    Eigen::Matrix4d WorldToEye() const override { return m_eye; }
    void ViewportCorners(Point2d& ll, Point2d& ur) const override {
        const double k = m_view.PixelsPerUnit();
        // Half the view's size in world units, about a centre at zero: 800 pixels at 4 a unit give
        // -100 to 100. An empty view counts as one pixel.
        const double w = std::max(1, m_view.Width()) / (2 * k), h = std::max(1, m_view.Height()) / (2 * k);
        ll = Point2d(-w, -h);
        ur = Point2d(w, h);
    }
    std::uint32_t BackgroundColor() const override { return m_background; }

private:
    QColor Colour() const {
        QColor c = ToQColor(m_color);
        c.setAlpha(std::clamp(Transparency(), 0, 255));
        return c;
    }
    // Hundredths of a millimetre at 96 pixels an inch; the default and
    // the thinnest weights are one pixel.
    double PenWidth() const {
        const int w = LineWeight();
        // A weight of 50 gives about 1.89 pixels; 25 gives 0.94 and is raised to 1.
        return w > 0 ? std::max(1.0, w * 96.0 / 2540.0) : 1.0;
    }
    QPen Pen() const {
        QPen pen(Colour());
        if (LineWeight() > 0) pen.setWidthF(PenWidth());
        return pen;
    }
    // Only opaque overlays qualify, because the raster functions overwrite pixels without
    // blending.
    bool Direct() const { return m_picture && Transparency() >= 255; }
    // The outline of an upright rectangle of a wide pen, written straight;
    // false for any other outline.
    bool Frame(const std::vector<Point3d>& points) {
        // Reads exactly four points; Polyline checks the count before calling.
        QPointF q[4];
        for (int i = 0; i < 4; ++i)
            q[i] = Screen(points[static_cast<std::size_t>(i)]);
        auto same = [](double a, double b) { return std::abs(a - b) < 1e-6; };
        // The outline may start along a vertical side (first case) or a horizontal one (second).
        // Either way q[0] and q[2] are opposite corners, and normalized() puts them in order.
        const bool upright = (same(q[0].x(), q[1].x()) && same(q[1].y(), q[2].y()) &&
                              same(q[2].x(), q[3].x()) && same(q[3].y(), q[0].y())) ||
                             (same(q[0].y(), q[1].y()) && same(q[1].x(), q[2].x()) &&
                              same(q[2].y(), q[3].y()) && same(q[3].x(), q[0].x()));
        if (!upright) return false;
        Flush();
        const QRectF rect = QRectF(q[0], q[2]).normalized();
        return RasterFrame(*m_picture, rect, PenWidth(), ToQColor(m_color).rgb());
    }
    void DrawText(const Point3d& at, const QFont& font, const QString& text, double angle) {
        // Set before the save below; a pen set after it would be dropped by the restore while
        // m_penKey still claimed it.
        UsePen();
        Flush();
        m_p.setFont(font);
        const QPointF a = Screen(at);
        if (angle == 0) {
            m_p.drawText(a, text);
            return;
        }
        m_p.save();
        // Moving before turning makes the text rotate about its own anchor rather than the
        // painter's origin.
        m_p.translate(a);
        m_p.rotate(angle);
        m_p.drawText(QPointF(0, 0), text);
        m_p.restore();
    }
    // The painter's pen and brush change only when the traits did.
    void UsePen() {
        // Colour takes the top 32 bits, transparency the next 8 and line weight the low 24,
        // filling the 64 exactly.
        const std::uint64_t key = (std::uint64_t{m_color} << 8 | static_cast<std::uint8_t>(Transparency()))
                                      << 24 |
                                  static_cast<std::uint32_t>(LineWeight() & 0xFFFFFF);
        if (m_penSet && key == m_penKey) return;
        Flush();
        m_p.setPen(Pen());
        m_penKey = key;
        m_penSet = true;
    }
    void UseBrush(bool fill) {
        // A fill key uses 40 bits at most, so all ones can stand for no brush without a clash.
        const std::uint64_t key =
            fill ? (std::uint64_t{m_color} << 8 | static_cast<std::uint8_t>(Transparency())) : ~0ull;
        if (m_brushSet && key == m_brushKey) return;
        m_p.setBrush(fill ? QBrush(Colour()) : QBrush(Qt::NoBrush));
        m_brushKey = key;
        m_brushSet = true;
    }
    void Flush() {
        if (m_lines.isEmpty()) return;
        m_p.drawLines(m_lines);
        m_lines.clear();
    }
    QPointF Screen(const Point3d& p) const {
        const Point3d q = GsView::Transform(m_m, p);
        return {q.x(), q.y()};
    }
    QPolygonF Screen(const std::vector<Point3d>& pts) const {
        QPolygonF poly;
        poly.reserve(static_cast<int>(pts.size()));
        for (const Point3d& p : pts)
            poly << Screen(p);
        return poly;
    }
    static constexpr std::size_t kDirectCorners = 16;
    QPainter& m_p;
    QImage* m_picture = nullptr;
    const GsView& m_view;
    GsView::Matrix4d m_m, m_eye;
    QVector<QLine> m_lines;
    std::uint64_t m_penKey = 0, m_brushKey = 0;
    // Zero is a possible key, so these flags tell whether a key was ever set.
    bool m_penSet = false, m_brushSet = false;
    const GsDevice::Palette& m_palette;
    std::uint32_t m_background;
    std::uint32_t m_color;
};

} // namespace

// Borders go first, so overlays lie over them, and later overlays lie over earlier ones.
void GsDevice::PaintOverlays(QPainter& painter, const GsView& view) {
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        const ViewEntry& e = *m_views[i];
        if (!e.border) continue;
        painter.setPen(QPen(ToQColor(e.borderColor), e.borderWidth));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen lights one column and row beyond the rectangle's size: a view 100 wide
        // at left 10 lights columns 10 to 109.
        painter.drawRect(QRect(e.view.Left(), e.view.Top(), e.view.Width() - 1, e.view.Height() - 1));
    }
    // Made after the borders changed the painter's pen and brush, since it assumes nobody else
    // sets them during its life.
    PainterDrawer drawer(painter, view, m_palette, m_background);
    for (const GsDrawable* d : m_overlays)
        d->Draw(drawer);
}

} // namespace platform::drawing
