#include "platform/drawing/GsDevice.h"

#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/GsRaster.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>
#include <QStaticText>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace platform::drawing {

namespace {

constexpr std::uint32_t kIndexed = 0x80000000u;

std::uint32_t Rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r & 0xFF) | (static_cast<std::uint32_t>(g & 0xFF) << 8) |
           (static_cast<std::uint32_t>(b & 0xFF) << 16);
}

QColor ToQColor(std::uint32_t rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

bool IsDark(std::uint32_t rgb) {
    return (rgb & 0xFF) * 299 + ((rgb >> 8) & 0xFF) * 587 + ((rgb >> 16) & 0xFF) * 114 < 128000;
}

// One colour from a hue (degrees), a saturation and a value, each 0..1.
std::uint32_t Hsv(double h, double s, double v) {
    const QColor c = QColor::fromHsvF(std::fmod(h, 360.0) / 360.0, s, v);
    return Rgb(c.red(), c.green(), c.blue());
}

} // namespace

struct GsDevice::Cached {
    enum Kind : std::uint8_t { kPolyline, kClosed, kPolygon, kPoint };
    struct Run {
        std::uint32_t color;
        Kind kind;
        std::uint32_t first, count;
    };
    Handle handle = 0;
    Handle layer = 0;
    bool valid = false;
    bool viewDependent = false;
    double scale = 0;
    double box[4] = {0, 0, 0, 0}; // world x and y range of the primitives
    bool hasBox = false;
    std::vector<Point3d> points;
    std::vector<Run> runs;
    std::vector<TextPrimitive> texts;
    std::vector<std::uint32_t> textColors;
    // Laid-out texts, kept while their pixel size stays.
    std::vector<QStaticText> laidOut;
    int laidOutSize = -1;

    void Clear() {
        points.clear();
        runs.clear();
        texts.clear();
        textColors.clear();
        laidOut.clear();
        laidOutSize = -1;
        hasBox = false;
        viewDependent = false;
    }
    void Grow(const Point3d& p, double pad = 0) {
        if (!hasBox) {
            box[0] = box[2] = p.x();
            box[1] = box[3] = p.y();
            hasBox = true;
        }
        box[0] = std::min(box[0], p.x() - pad);
        box[1] = std::min(box[1], p.y() - pad);
        box[2] = std::max(box[2], p.x() + pad);
        box[3] = std::max(box[3], p.y() + pad);
    }
};

struct GsDevice::Batches {
    struct PendingText {
        Cached* c;
        std::size_t i;
        std::uint32_t rgb;
    };
    std::unordered_map<std::uint32_t, std::vector<QLineF>> lines, highlightLines;
    std::unordered_map<std::uint32_t, std::vector<QPointF>> points;
    std::vector<PendingText> texts;

    void Clear() {
        for (auto* map : {&lines, &highlightLines})
            for (auto& [rgb, batch] : *map)
                batch.clear();
        for (auto& [rgb, batch] : points)
            batch.clear();
        texts.clear();
    }
};

namespace {

// Records what an entity draws into its cache entry.
class CacheDrawer : public ViewportDrawer {
public:
    CacheDrawer(GsDevice::Cached& c, const GsView& view, std::uint32_t background, std::uint32_t color)
        : m_c(c), m_view(view), m_background(background), m_color(color) {
        const GsView::Matrix4d v = view.ViewingMatrix();
        m_x = v.block<1, 3>(0, 0).transpose();
        m_y = v.block<1, 3>(1, 0).transpose();
    }
    void Polyline(const std::vector<Point3d>& points, bool closed) override {
        Add(closed ? GsDevice::Cached::kClosed : GsDevice::Cached::kPolyline, points);
    }
    void Polygon(const std::vector<Point3d>& points) override { Add(GsDevice::Cached::kPolygon, points); }
    void Point(const Point3d& p) override { Add(GsDevice::Cached::kPoint, {p}); }
    void Text(const TextPrimitive& t) override {
        if (t.text.empty() || !t.position.allFinite()) return;
        m_c.texts.push_back(t);
        m_c.textColors.push_back(m_color);
        // A rough box: the text runs along its rotation by about its length.
        m_c.Grow(t.position,
                 std::abs(t.height) * std::max<std::size_t>(1, t.text.size()) * std::abs(t.widthFactor));
    }
    void Circle(const Point3d& c, double r, const Vector3d& n) override {
        if (Fill()) {
            std::vector<Point3d> pts;
            const Matrix3d ocs = OcsToWorld(n);
            for (int i = 0; i < kSegmentsPerTurn; ++i) {
                const double a = 2 * M_PI * i / kSegmentsPerTurn;
                pts.push_back(c + ocs.linear() * Vector3d(r * std::cos(a), r * std::sin(a), 0));
            }
            Polygon(pts);
        } else {
            Drawer::Circle(c, r, n);
        }
    }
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
        GsDevice::Cached::Run run{m_color, kind, static_cast<std::uint32_t>(m_c.points.size()),
                                  static_cast<std::uint32_t>(points.size())};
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

// Paints overlays straight into a painter with the view's transform.
class PainterDrawer : public ViewportDrawer {
public:
    PainterDrawer(QPainter& p, const GsView& view, const GsDevice::Palette& palette, std::uint32_t background)
        : m_p(p), m_view(view), m_m(view.WorldToDeviceMatrix()), m_palette(palette), m_background(background),
          m_color(palette[7]) {}
    void Polyline(const std::vector<Point3d>& points, bool closed) override {
        m_p.setPen(QPen(ToQColor(m_color)));
        m_p.setBrush(Qt::NoBrush);
        if (closed)
            m_p.drawPolygon(Screen(points));
        else
            m_p.drawPolyline(Screen(points));
    }
    void Polygon(const std::vector<Point3d>& points) override {
        m_p.setPen(QPen(ToQColor(m_color)));
        m_p.setBrush(QBrush(ToQColor(m_color)));
        m_p.drawPolygon(Screen(points));
    }
    void Point(const Point3d& p) override {
        m_p.setPen(QPen(ToQColor(m_color)));
        m_p.drawPoint(Screen(p));
    }
    void Text(const TextPrimitive& t) override {
        QFont font;
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(t.height * m_view.PixelsPerUnit()))));
        m_p.setFont(font);
        m_p.setPen(QPen(ToQColor(m_color)));
        m_p.drawText(Screen(t.position), QString::fromStdString(t.text));
    }
    void SetColor(short index) override {
        m_color = m_palette[std::clamp<int>(index == 256 || index == 0 ? 7 : index, 0, 255)];
    }
    void SetTrueColor(std::uint32_t rgb) override { m_color = rgb; }
    void PixelDensity(const Point3d&, double& px, double& py) const override {
        px = py = m_view.PixelsPerUnit();
    }
    std::uint32_t BackgroundColor() const override { return m_background; }

private:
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
    QPainter& m_p;
    const GsView& m_view;
    GsView::Matrix4d m_m;
    const GsDevice::Palette& m_palette;
    std::uint32_t m_background;
    std::uint32_t m_color;
};

} // namespace

GsDevice::Palette GsDevice::StandardPalette(std::uint32_t background) {
    Palette p{};
    const std::uint32_t contrast = IsDark(background) ? Rgb(255, 255, 255) : Rgb(0, 0, 0);
    p[0] = background;
    p[1] = Rgb(255, 0, 0);
    p[2] = Rgb(255, 255, 0);
    p[3] = Rgb(0, 255, 0);
    p[4] = Rgb(0, 255, 255);
    p[5] = Rgb(0, 0, 255);
    p[6] = Rgb(255, 0, 255);
    p[7] = contrast;
    p[8] = Rgb(128, 128, 128);
    p[9] = Rgb(192, 192, 192);
    // 10..249: 24 hues 15 degrees apart, each in ten shades (full and pale
    // at five falling brightnesses).
    for (int i = 10; i < 250; ++i) {
        const int hue = (i - 10) / 10, shade = (i - 10) % 10;
        const double values[5] = {1.0, 0.8, 0.6, 0.5, 0.3};
        p[i] = Hsv(hue * 15.0, shade % 2 ? 0.5 : 1.0, values[shade / 2]);
    }
    const int greys[6] = {51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 6; ++i)
        p[250 + i] = Rgb(greys[i], greys[i], greys[i]);
    return p;
}

GsDevice::GsDevice(Database* db) : m_db(db), m_palette(StandardPalette(0)) {
    for (const char* name : {"DoubleBufferEnabled", "EnableSoftwareHLR", "DiscardBackFaces", "BlocksCache"})
        m_properties[name] = false;
    m_properties["DoubleBufferEnabled"] = true;
    if (m_db) m_db->AddReactor(this);
    BuildViews();
}

GsDevice::GsDevice(std::unique_ptr<GsSource> source) : GsDevice(static_cast<Database*>(nullptr)) {
    m_source = std::move(source);
}

GsDevice::~GsDevice() {
    if (m_db) m_db->RemoveReactor(this);
}

void GsDevice::BuildViews() {
    m_views.assign(1, ViewEntry{});
    m_active = 0;
    m_paper = m_db && m_db->CurrentSpaceId() != m_db->ModelSpaceId();
}

void GsDevice::SetViewBorder(int i, bool shown, std::uint32_t color, int width) {
    ViewEntry& e = m_views.at(i);
    e.border = shown;
    e.borderColor = color;
    e.borderWidth = width;
    m_pictureValid = false;
}

void GsDevice::SetOutputRect(int left, int top, int right, int bottom) {
    m_width = std::abs(right - left);
    m_height = std::abs(bottom - top);
    for (ViewEntry& e : m_views)
        e.view.SetViewport(0, 0, m_width, m_height);
    m_pictureValid = false;
}

void GsDevice::SetLogicalPalette(const Palette& palette) {
    m_palette = palette;
    m_pictureValid = false;
}

void GsDevice::SetBackgroundColor(std::uint32_t rgb) {
    m_background = rgb & 0xFFFFFF;
    m_pictureValid = false;
}

bool GsDevice::HasProperty(const std::string& name) const {
    return m_properties.count(name) != 0;
}

bool GsDevice::SetProperty(const std::string& name, bool value) {
    auto it = m_properties.find(name);
    if (it == m_properties.end()) return false;
    it->second = value;
    m_pictureValid = false;
    return true;
}

bool GsDevice::Property(const std::string& name) const {
    auto it = m_properties.find(name);
    return it != m_properties.end() && it->second;
}

void GsDevice::AddOverlay(const GsDrawable* drawable) {
    if (drawable && std::find(m_overlays.begin(), m_overlays.end(), drawable) == m_overlays.end())
        m_overlays.push_back(drawable);
}

void GsDevice::EraseOverlay(const GsDrawable* drawable) {
    m_overlays.erase(std::remove(m_overlays.begin(), m_overlays.end(), drawable), m_overlays.end());
}

void GsDevice::HighlightItem(Handle item, bool on) {
    if (on)
        m_highlighted.insert(item);
    else
        m_highlighted.erase(item);
    m_pictureValid = false;
}

void GsDevice::Regenerate() {
    for (auto& c : m_entities)
        c->valid = false;
    m_pictureValid = false;
}

void GsDevice::Invalidate(ObjectId id) {
    auto it = m_byHandle.find(id.GetHandle());
    if (it != m_byHandle.end()) it->second->valid = false;
    m_pictureValid = false;
}

void GsDevice::ObjectAppended(const Database*, const DbObject*) {
    m_listValid = false;
    m_pictureValid = false;
}

void GsDevice::ObjectModified(const Database*, const DbObject* object) {
    if (!object) return;
    auto it = m_byHandle.find(object->GetHandle());
    if (it != m_byHandle.end())
        it->second->valid = false;
    else
        m_listValid = false; // a layer or a table: what is shown may change
    m_pictureValid = false;
}

void GsDevice::ObjectErased(const Database*, const DbObject*, bool) {
    m_listValid = false;
    m_pictureValid = false;
}

void GsDevice::GoodbyeDatabase(const Database*) {
    m_db = nullptr;
    m_entities.clear();
    m_byHandle.clear();
    m_listValid = true;
    m_pictureValid = false;
}

void GsDevice::SyncEntities() {
    if (m_listValid || (!m_db && !m_source)) return;
    std::unordered_map<Handle, std::unique_ptr<Cached>> old;
    for (auto& c : m_entities)
        old.emplace(c->handle, std::move(c));
    m_entities.clear();
    m_byHandle.clear();
    try {
        std::vector<Handle> items;
        if (m_source) {
            items = m_source->Items();
        } else {
            auto space = m_db->Open<BlockTableRecord>(m_db->CurrentSpaceId());
            for (const ObjectId& id : space->Entities())
                items.push_back(id.GetHandle());
        }
        for (Handle handle : items) {
            auto it = old.find(handle);
            std::unique_ptr<Cached> c;
            if (it != old.end()) {
                c = std::move(it->second);
            } else {
                c = std::make_unique<Cached>();
                c->handle = handle;
            }
            m_byHandle[c->handle] = c.get();
            m_entities.push_back(std::move(c));
        }
    } catch (const DrawingError&) {
        // A database without its space shows nothing rather than failing.
    }
    m_listValid = true;
}

void GsDevice::Generate(Cached& c, double pixelsPerUnit) {
    c.Clear();
    c.valid = true;
    c.scale = pixelsPerUnit;
    if (m_source) {
        try {
            CacheDrawer drawer(c, ActiveView(), m_background, kIndexed | 7u);
            Handle layer = 0;
            if (!m_source->DrawItem(c.handle, drawer, layer)) {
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
        if (!entity->IsVisible()) return;
        CacheDrawer drawer(c, ActiveView(), m_background,
                           kIndexed | static_cast<std::uint32_t>(entity->ColorIndex()));
        entity->WorldDraw(drawer);
        const std::size_t before = c.points.size() + c.texts.size();
        entity->ViewportDraw(drawer);
        c.viewDependent = c.points.size() + c.texts.size() != before;
        ++m_stats.entitiesDrawn;
    } catch (const DrawingError&) {
        c.Clear(); // erased or not an entity: nothing to show
    }
}

std::uint32_t GsDevice::Resolve(std::uint32_t color, Handle layer) const {
    if (!(color & kIndexed)) return color;
    int index = static_cast<int>(color & 0x1FF);
    if (m_source) {
        if (index == 256) {
            auto it = m_layerColors.find(layer);
            if (it != m_layerColors.end()) {
                index = it->second;
            } else {
                index = m_source->LayerColorIndex(layer);
                m_layerColors[layer] = static_cast<short>(index);
            }
        }
        return m_palette[static_cast<std::size_t>(std::clamp(index, 0, 255))];
    }
    if (index == 256) {
        index = 7;
        if (layer && m_db) {
            auto it = m_layerColors.find(layer);
            if (it != m_layerColors.end()) {
                index = it->second;
            } else {
                try {
                    index = std::abs(m_db->Open<LayerTableRecord>(ObjectId(m_db, layer))->Color());
                } catch (const DrawingError&) {
                }
                m_layerColors[layer] = static_cast<short>(index);
            }
        }
    }
    if (index == 0 || index > 255) index = 7;
    return m_palette[index];
}

bool GsDevice::SameAsPicture(const GsView& v, double& dx, double& dy) const {
    const GsView::Matrix4d m = v.WorldToDeviceMatrix();
    const GsView::Matrix4d& p = m_pictureMatrix;
    const double scale = std::max(1e-300, p.block<2, 3>(0, 0).cwiseAbs().maxCoeff());
    if ((m.block<4, 3>(0, 0) - p.block<4, 3>(0, 0)).cwiseAbs().maxCoeff() > 1e-12 * scale) return false;
    if (std::abs(m(3, 3) - p(3, 3)) > 1e-12 || std::abs(m(2, 3) - p(2, 3)) > 1e-9) return false;
    dx = m(0, 3) - p(0, 3);
    dy = m(1, 3) - p(1, 3);
    return std::abs(dx - std::round(dx)) < 1e-6 && std::abs(dy - std::round(dy)) < 1e-6;
}

void GsDevice::PaintEntities(QPainter& painter, const GsView& view, const QRect& clip) {
    const GsView::Matrix4d m = view.WorldToDeviceMatrix();
    const double k = view.PixelsPerUnit();
    const GsView::Matrix4d viewing = view.ViewingMatrix();
    // Culling by the world box of the clip works for views that look
    // straight down (the usual plan); others draw everything.
    const bool plan = std::abs(std::abs(viewing(2, 2)) - 1) < 1e-12 && !view.IsPerspective();
    double cull[4] = {0, 0, 0, 0};
    if (plan) {
        const GsView::Matrix4d inv = m.inverse();
        const Point3d a = GsView::Transform(inv, Point3d(clip.left() - 1, clip.top() - 1, 0));
        const Point3d b = GsView::Transform(inv, Point3d(clip.right() + 2, clip.bottom() + 2, 0));
        cull[0] = std::min(a.x(), b.x());
        cull[1] = std::min(a.y(), b.y());
        cull[2] = std::max(a.x(), b.x());
        cull[3] = std::max(a.y(), b.y());
    }
    // Visibility of the layers, read once per update.
    std::unordered_map<Handle, bool> layerShown;
    m_layerColors.clear();
    Handle lastLayer = 0;
    bool lastShown = true;
    auto shown = [&](Handle layer) {
        if (layer == lastLayer) return lastShown;
        lastLayer = layer;
        auto it = layerShown.find(layer);
        if (it != layerShown.end()) return lastShown = it->second;
        if (it != layerShown.end()) return it->second;
        bool on = true;
        if (m_source) {
            on = m_source->LayerShown(layer);
        } else {
            try {
                auto l = m_db->Open<LayerTableRecord>(ObjectId(m_db, layer));
                on = !l->IsOff() && !l->IsFrozen();
            } catch (const DrawingError&) {
            }
        }
        return lastShown = layerShown[layer] = on;
    };

    const double m00 = m(0, 0), m01 = m(0, 1), m02 = m(0, 2), m03 = m(0, 3);
    const double m10 = m(1, 0), m11 = m(1, 1), m12 = m(1, 2), m13 = m(1, 3);
    auto screen = [&](const Point3d& p) -> QPointF {
        if (view.IsPerspective()) {
            const Point3d q = GsView::Transform(m, p);
            return {q.x(), q.y()};
        }
        return {m00 * p.x() + m01 * p.y() + m02 * p.z() + m03, m10 * p.x() + m11 * p.y() + m12 * p.z() + m13};
    };

    if (!m_batches) m_batches = std::make_unique<Batches>();
    m_batches->Clear();
    auto& lines = m_batches->lines;
    auto& highlightLines = m_batches->highlightLines;
    auto& points = m_batches->points;
    auto& texts = m_batches->texts;
    int painted = 0;
    std::vector<QLineF>* lastLines = nullptr;
    std::uint32_t lastLineRgb = 0xFFFFFFFFu;
    bool lastHighlighted = false;
    painter.setRenderHint(QPainter::Antialiasing, false);

    for (auto& cp : m_entities) {
        Cached& c = *cp;
        if (!c.valid || (c.viewDependent && std::abs(c.scale - k) > 1e-9 * k)) Generate(c, k);
        if (!c.hasBox) continue;
        if (plan && (c.box[2] < cull[0] || c.box[0] > cull[2] || c.box[3] < cull[1] || c.box[1] > cull[3]))
            continue;
        if (c.layer && !shown(c.layer)) continue;
        const bool highlighted = !m_highlighted.empty() && m_highlighted.count(c.handle);
        for (const Cached::Run& run : c.runs) {
            const std::uint32_t rgb = Resolve(run.color, c.layer);
            const Point3d* pts = c.points.data() + run.first;
            ++painted;
            switch (run.kind) {
            case Cached::kPoint:
                points[rgb].push_back(screen(pts[0]));
                break;
            case Cached::kPolygon: {
                QPolygonF poly;
                poly.reserve(static_cast<int>(run.count));
                for (std::uint32_t i = 0; i < run.count; ++i)
                    poly << screen(pts[i]);
                painter.setPen(QPen(ToQColor(rgb)));
                painter.setBrush(QBrush(ToQColor(rgb)));
                painter.drawPolygon(poly);
                break;
            }
            default: {
                if (rgb != lastLineRgb || highlighted != lastHighlighted) {
                    lastLines = highlighted ? &highlightLines[rgb] : &lines[rgb];
                    lastLineRgb = rgb;
                    lastHighlighted = highlighted;
                }
                auto& out = *lastLines;
                QPointF prev = screen(pts[0]);
                const QPointF first = prev;
                if (run.count == 1) out.emplace_back(prev, prev);
                for (std::uint32_t i = 1; i < run.count; ++i) {
                    const QPointF next = screen(pts[i]);
                    out.emplace_back(prev, next);
                    prev = next;
                }
                if (run.kind == Cached::kClosed && run.count > 2) out.emplace_back(prev, first);
            }
            }
        }
        for (std::size_t i = 0; i < c.texts.size(); ++i)
            texts.push_back({&c, i, Resolve(c.textColors[i], c.layer)});
    }

    painter.setBrush(Qt::NoBrush);
    QImage* picture = CanRasterDirectly(painter) ? static_cast<QImage*>(painter.device()) : nullptr;
    for (auto& [rgb, batch] : lines) {
        if (picture) {
            RasterLines(*picture, clip, batch.data(), batch.size(), ToQColor(rgb).rgb());
            continue;
        }
        QPen pen(ToQColor(rgb), 0);
        pen.setCapStyle(m_roundCaps ? Qt::RoundCap : Qt::FlatCap);
        pen.setJoinStyle(m_roundCaps ? Qt::RoundJoin : Qt::BevelJoin);
        painter.setPen(pen);
        painter.drawLines(batch.data(), static_cast<int>(batch.size()));
    }
    for (auto& [rgb, batch] : highlightLines) {
        QPen pen(ToQColor(rgb), 0, Qt::DashLine);
        painter.setPen(pen);
        painter.drawLines(batch.data(), static_cast<int>(batch.size()));
    }
    for (auto& [rgb, batch] : points) {
        painter.setPen(QPen(ToQColor(rgb), 0));
        painter.drawPoints(batch.data(), static_cast<int>(batch.size()));
    }
    // Texts smaller than a pixel and a half are not readable: they are left
    // out of the picture rather than drawn as specks.
    QFont font;
    int lastSize = -1;
    std::uint32_t lastRgb = 0xFFFFFFFFu;
    double ascent = 0;
    for (const Batches::PendingText& pt : texts) {
        Cached& c = *pt.c;
        const TextPrimitive& t = c.texts[pt.i];
        const int size = static_cast<int>(std::lround(std::abs(t.height) * k));
        if (size < 2) continue;
        if (size != lastSize) {
            font.setPixelSize(std::min(size, 4000));
            painter.setFont(font);
            ascent = QFontMetricsF(font).ascent();
            lastSize = size;
        }
        if (pt.rgb != lastRgb) {
            painter.setPen(QPen(ToQColor(pt.rgb)));
            lastRgb = pt.rgb;
        }
        const QPointF at = screen(t.position);
        ++painted;
        if (std::abs(t.rotation) < 1e-9 && std::abs(t.widthFactor - 1) < 1e-9) {
            // Laid out once per size; drawn from the top-left corner.
            if (c.laidOutSize != size) {
                c.laidOut.assign(c.texts.size(), QStaticText());
                c.laidOutSize = size;
            }
            QStaticText& st = c.laidOut[pt.i];
            if (st.text().isEmpty()) {
                st.setText(QString::fromStdString(t.text));
                st.setTextFormat(Qt::PlainText);
                st.prepare(QTransform(), font);
            }
            painter.drawStaticText(at - QPointF(0, ascent), st);
        } else {
            const QString text = QString::fromStdString(t.text);
            painter.save();
            painter.translate(at);
            painter.rotate(-t.rotation * 180 / M_PI);
            painter.scale(t.widthFactor > 0 ? t.widthFactor : 1, 1);
            painter.drawText(QPointF(0, 0), text);
            painter.restore();
        }
    }
    m_stats.primitivesPainted += painted;
}

void GsDevice::PaintOverlays(QPainter& painter, const GsView& view) {
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        const ViewEntry& e = m_views[i];
        if (!e.border) continue;
        painter.setPen(QPen(ToQColor(e.borderColor), e.borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(e.view.Left(), e.view.Top(), e.view.Width() - 1, e.view.Height() - 1));
    }
    PainterDrawer drawer(painter, view, m_palette, m_background);
    for (const GsDrawable* d : m_overlays)
        d->Draw(drawer);
}

void GsDevice::Update(QPainter& painter) {
    ++m_stats.updates;
    m_stats.primitivesPainted = 0;
    m_stats.lastWasScroll = false;
    SyncEntities();
    const GsView& view = ActiveView();
    const QRect full(0, 0, m_width, m_height);
    if (m_width <= 0 || m_height <= 0) return;
    if (!Property("DoubleBufferEnabled")) {
        painter.fillRect(full, ToQColor(m_background));
        if (m_db || m_source) PaintEntities(painter, view, full);
        PaintOverlays(painter, view);
        return;
    }
    if (m_picture.size() != full.size()) {
        m_picture = QImage(full.size(), QImage::Format_RGB32);
        m_pictureValid = false;
    }
    double dx = 0, dy = 0;
    if (m_pictureValid && !SameAsPicture(view, dx, dy)) m_pictureValid = false;
    const int ix = static_cast<int>(std::lround(dx)), iy = static_cast<int>(std::lround(dy));
    if (m_pictureValid && (ix != 0 || iy != 0) && std::abs(ix) < m_width && std::abs(iy) < m_height) {
        // A pan by whole pixels: move the picture and draw the strips only.
        const QImage old = m_picture.copy();
        QPainter p(&m_picture);
        p.fillRect(full, ToQColor(m_background));
        p.drawImage(ix, iy, old);
        const QRect strips[2] = {ix > 0 ? QRect(0, 0, ix, m_height) : QRect(m_width + ix, 0, -ix, m_height),
                                 iy > 0 ? QRect(0, 0, m_width, iy) : QRect(0, m_height + iy, m_width, -iy)};
        for (const QRect& r : strips) {
            if (r.isEmpty()) continue;
            p.save();
            p.setClipRect(r);
            if (m_db || m_source) PaintEntities(p, view, r);
            p.restore();
        }
        m_stats.lastWasScroll = true;
    } else if (!m_pictureValid || ix != 0 || iy != 0) {
        QPainter p(&m_picture);
        p.fillRect(full, ToQColor(m_background));
        if (m_db || m_source) PaintEntities(p, view, full);
    }
    m_pictureMatrix = view.WorldToDeviceMatrix();
    m_pictureValid = true;
    painter.drawImage(0, 0, m_picture);
    PaintOverlays(painter, view);
}

Extents3d GsDevice::CachedExtents() const {
    Extents3d e;
    for (const auto& c : m_entities) {
        if (!c->hasBox) continue;
        e.AddPoint(Point3d(c->box[0], c->box[1], 0));
        e.AddPoint(Point3d(c->box[2], c->box[3], 0));
    }
    return e;
}

} // namespace platform::drawing
