// What each entity draws, recorded once into its cache entry.
#include "platform/drawing/Database.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/GsCached.h"

#include <cmath>

namespace platform::drawing {

using namespace gs;

// The outline of a filled circle, one chord per step of the default tessellation.
std::vector<Point3d> gs::Disc(const Point3d& c, double r, const Vector3d& n) {
    std::vector<Point3d> pts;
    pts.reserve(Drawer::kSegmentsPerTurn);
    // Angles are laid out in the plane whose normal is n and then turned into world axes, so a
    // tilted circle keeps its tilt.
    const Matrix3d ocs = OcsToWorld(n);
    // The last point lies one step short of the full turn, so the start point is not repeated.
    for (int i = 0; i < Drawer::kSegmentsPerTurn; ++i) {
        const double a = 2 * M_PI * i / Drawer::kSegmentsPerTurn;
        pts.push_back(c + ocs.linear() * Vector3d(r * std::cos(a), r * std::sin(a), 0));
    }
    return pts;
}

namespace {

// Records what an entity draws into its cache entry.
class CacheDrawer : public ViewportDrawer {
public:
    CacheDrawer(GsDevice::Cached& c, const GsView& view, std::uint32_t background, std::uint32_t color)
        : m_c(c), m_view(view), m_background(background), m_color(color) {
        const GsView::Matrix4d v = view.ViewingMatrix();
        // Rows 0 and 1 of the matrix's 3x3 part, turned into columns, are the world directions
        // that run along the screen's x and y. ScreenXAxis and ScreenYAxis hand them out, for
        // graphics that must face the viewer.
        m_x = v.block<1, 3>(0, 0).transpose();
        m_y = v.block<1, 3>(1, 0).transpose();
    }
    void Polyline(const std::vector<Point3d>& points, bool closed) override {
        Add(closed ? GsDevice::Cached::kClosed : GsDevice::Cached::kPolyline, points);
    }
    void Polygon(const std::vector<Point3d>& points) override { Add(GsDevice::Cached::kPolygon, points); }
    void Point(const Point3d& p) override { Add(GsDevice::Cached::kPoint, {p}); }
    // For example, height 2.5, a text size of 8 and width factor 0.8 pass a reach of 2.5 * 8 * 0.8
    // = 16 to Grow.
    void Text(const TextPrimitive& t) override {
        if (t.text.empty() || !t.position.allFinite()) return;
        m_c.texts.push_back(t);
        // Runs parallel to texts: entry i holds the colour of text i, so the two must grow
        // together.
        m_c.textColors.push_back(m_color);
        // A rough box: the text runs along its rotation by about its length.
        m_c.Grow(t.position,
                 std::abs(t.height) * std::max<std::size_t>(1, t.text.size()) * std::abs(t.widthFactor));
    }
    void Circle(const Point3d& c, double r, const Vector3d& n) override {
        if (Fill())
            Polygon(Disc(c, r, n));
        else
            Drawer::Circle(c, r, n);
    }
    // The chords of the cache keep what the curve is, so that a small one on
    // the screen can be drawn with fewer of them.
    void Arc(const Point3d& c, double r, const Vector3d& n, double start, double end) override {
        const std::size_t before = m_c.runs.size();
        Drawer::Arc(c, r, n, start, end);
        // Add drops a shape with a coordinate that is not finite. Without exactly one new run,
        // back() could be an earlier shape's, and the radius would land on the wrong one.
        if (m_c.runs.size() != before + 1) return;
        GsDevice::Cached::Run& run = m_c.runs.back();
        const double sweep = SweepBetween(start, end);
        const int chords = ChordCount(sweep);
        // An open run of n chords has n + 1 points, 17 for 16 chords. Any other count means the
        // points are not this plain division of the sweep, and the run stays an ordinary polyline.
        if (run.kind != GsDevice::Cached::kPolyline || run.count != static_cast<std::uint32_t>(chords) + 1 ||
            !(std::isfinite(r) && r > 0 && std::isfinite(sweep) && sweep > 0))
            return;
        // The cap keeps the conversion within the range of a float, which ends near 3.4e38.
        run.radius = static_cast<float>(std::min(r, 1e30));
        // The angle one chord spans: a sweep of 1.6 in 8 chords gives 0.2.
        run.turn = static_cast<float>(sweep / chords);
    }
    void RasterImage(const QImage& image, const Point3d& origin, const Vector3d& u,
                     const Vector3d& v) override {
        if (image.isNull() || !origin.allFinite() || !u.allFinite() || !v.allFinite()) return;
        m_c.pictures.push_back({image, origin, u, v});
        m_c.Grow(origin);
        m_c.Grow(Point3d(origin + u * image.width() + v * image.height()));
    }
    // The index is kept with a flag instead of being looked up here, while a true colour is kept
    // as its low 24 bits. Either holds for the shapes recorded after it, until the next call.
    void SetColor(short index) override { m_color = kIndexed | static_cast<std::uint32_t>(index); }
    void SetTrueColor(std::uint32_t rgb) override { m_color = rgb & 0xFFFFFF; }
    void PixelDensity(const Point3d&, double& px, double& py) const override {
        px = py = m_view.PixelsPerUnit();
    }
    Vector3d ScreenXAxis() const override { return m_x; }
    Vector3d ScreenYAxis() const override { return m_y; }
    std::uint32_t BackgroundColor() const override { return m_background; }

private:
    void Add(GsDevice::Cached::Kind kind, const std::vector<Point3d>& points) {
        if (points.empty()) return;
        // The run refers to its points by start and count. With 10 points already cached, a shape
        // of 4 gets start 10 and count 4, so the start must be taken before the points are
        // appended.
        GsDevice::Cached::Run run{m_color, kind, static_cast<std::uint32_t>(m_c.points.size()),
                                  static_cast<std::uint32_t>(points.size())};
        // All points are checked before the first is stored, so a rejected shape leaves neither
        // stray points nor a spoilt box.
        for (const Point3d& p : points) {
            if (!p.allFinite()) return;
        }
        for (const Point3d& p : points) {
            m_c.points.push_back(p);
            m_c.Grow(p);
        }
        m_c.runs.push_back(run);
    }

    GsDevice::Cached& m_c;
    const GsView& m_view;
    std::uint32_t m_background;
    std::uint32_t m_color;
    Vector3d m_x, m_y;
};

} // namespace

void GsDevice::Generate(Cached& c, double pixelsPerUnit, const GsView& view) {
    // An entity whose box moves takes the index of the boxes with it.
    struct BoxWatch {
        BoxWatch(GsDevice& d, Cached& c) : device(d), c(c), had(c.hasBox) {
            std::copy(c.box, c.box + 4, box);
        }
        // Runs on every way out of Generate, early returns included, after the entry has its final
        // box. The entry does not say which list it belongs to, so both indexes are dropped. An
        // entity redrawn within the same box, say in a new colour, keeps them.
        ~BoxWatch() {
            if (had != c.hasBox || (had && !std::equal(box, box + 4, c.box)))
                device.m_space.indexed = device.m_model.indexed = false;
        }
        GsDevice& device;
        Cached& c;
        bool had;
        double box[4];
    } watch(*this, c);
    c.Clear();
    c.valid = true;
    c.scale = pixelsPerUnit;
    if (m_source) {
        try {
            // Index 7 holds until the item sets a colour; in the standard palette it contrasts
            // with the background.
            CacheDrawer drawer(c, ActiveView(), m_background, kIndexed | 7u);
            Handle layer = 0;
            if (!m_source->DrawItem(c.handle, drawer, layer)) {
                // Discards whatever the item recorded before it reported that it shows nothing.
                c.Clear();
                return;
            }
            c.layer = layer;
            const std::size_t before = c.points.size() + c.texts.size();
            m_source->DrawItemViewport(c.handle, drawer);
            c.viewDependent = c.points.size() + c.texts.size() != before;
            ++m_stats.entitiesDrawn;
        } catch (const DrawingError&) {
            c.Clear();
        }
        return;
    }
    try {
        auto entity = m_db->Open<DbEntity>(ObjectId(m_db, c.handle));
        c.layer = entity->LayerId().GetHandle();
        c.lineWeight = entity->LineWeight();
        // A hidden entity leaves an empty entry that stays valid, with its layer and line weight
        // already filled in, and does not count as drawn.
        if (!entity->IsVisible()) return;
        CacheDrawer drawer(c, view, m_background,
                           kIndexed | static_cast<std::uint32_t>(entity->ColorIndex()));
        entity->WorldDraw(drawer);
        // ViewportDraw appends to the same entry, so growth of this sum marks the entity as
        // dependent on the scale: 40 points and 1 text before, 44 points and 1 text after, gives
        // 41 against 45.
        const std::size_t before = c.points.size() + c.texts.size();
        entity->ViewportDraw(drawer);
        c.viewDependent = c.points.size() + c.texts.size() != before;
        ++m_stats.entitiesDrawn;
    } catch (const DrawingError&) {
        c.Clear(); // erased or not an entity: nothing to show
    }
}

} // namespace platform::drawing
