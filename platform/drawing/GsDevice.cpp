#include "platform/drawing/GsDevice.h"

#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DbViewport.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/GsBatches.h"
#include "platform/drawing/GsRaster.h"
#include "platform/drawing/Layout.h"
#include "platform/drawing/PictureBands.h"
#include "platform/drawing/ScreenPicture.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::drawing {

using namespace gs;

namespace {

std::uint32_t Rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r & 0xFF) | (static_cast<std::uint32_t>(g & 0xFF) << 8) |
           (static_cast<std::uint32_t>(b & 0xFF) << 16);
}

bool IsDark(std::uint32_t rgb) {
    return (rgb & 0xFF) * 299 + ((rgb >> 8) & 0xFF) * 587 + ((rgb >> 16) & 0xFF) * 114 < 128000;
}

// One colour from a hue (degrees), a saturation and a value, each 0..1.
std::uint32_t Hsv(double h, double s, double v) {
    const QColor c = QColor::fromHsvF(std::fmod(h, 360.0) / 360.0, s, v);
    return Rgb(c.red(), c.green(), c.blue());
}

// Moves a 32-bit picture by (dx, dy) pixels in place; what comes into view
// keeps its old pixels, for the caller to paint.
void ScrollPicture(QImage& image, int dx, int dy) {
    const int w = image.width(), h = image.height();
    const int columns = w - std::abs(dx);
    if (columns <= 0 || std::abs(dy) >= h || image.depth() != 32) return;
    const qsizetype stride = image.bytesPerLine();
    uchar* bits = image.bits();
    const int from = dx > 0 ? 0 : -dx, to = dx > 0 ? dx : 0;
    auto move = [&](int y) {
        std::memmove(bits + y * stride + to * 4, bits + (y - dy) * stride + from * 4,
                     static_cast<std::size_t>(columns) * 4);
    };
    // Rows are moved away from the side they come from, so that none is
    // overwritten before it is moved.
    if (dy > 0)
        for (int y = h - 1; y >= dy; --y)
            move(y);
    else
        for (int y = 0; y < h + dy; ++y)
            move(y);
}

// Beyond this many entities changed between two updates the whole picture is
// painted again.
constexpr std::size_t kMostChanged = 64;

// The box on the screen (by m) of the edges where the primitives a changed
// entity had (was) and those it has (c) differ, any false when none do;
// finite false when some point of them is no number there.
template <class Changed>
void ChangedBox(const Changed& was, const GsDevice::Cached* c, const GsView::Matrix4d& m, double box[4],
                bool& any, bool& finite) {
    using Cached = GsDevice::Cached;
    auto grow = [&](const Point3d& p) {
        const double x = m(0, 0) * p.x() + m(0, 1) * p.y() + m(0, 2) * p.z() + m(0, 3);
        const double y = m(1, 0) * p.x() + m(1, 1) * p.y() + m(1, 2) * p.z() + m(1, 3);
        finite = finite && std::isfinite(x) && std::isfinite(y);
        if (!any) {
            box[0] = box[2] = x, box[1] = box[3] = y;
            any = true;
        }
        box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
    };
    // The points from..to of a run, and its closing edge when asked.
    auto growRun = [&](const std::vector<Point3d>& points, const Cached::Run& run, std::uint32_t from,
                       std::uint32_t to, bool closing) {
        for (std::uint32_t i = from; i < to; ++i)
            grow(points[run.first + i]);
        if (closing && run.kind == Cached::kClosed && run.count > 2) {
            grow(points[run.first]);
            grow(points[run.first + run.count - 1]);
        }
    };
    auto chain = [](Cached::Kind kind) { return kind == Cached::kPolyline || kind == Cached::kClosed; };
    const bool whole = was.layer != c->layer || was.lineWeight != c->lineWeight;
    for (std::size_t i = 0; i < std::max(was.runs.size(), c->runs.size()); ++i) {
        const Cached::Run* a = i < was.runs.size() ? &was.runs[i] : nullptr;
        const Cached::Run* b = i < c->runs.size() ? &c->runs[i] : nullptr;
        // An arc's lines join only some of its points, as its size on
        // the screen asks: its old and new points are all repainted.
        const bool comparable = !whole && a && b && a->color == b->color &&
                                (a->kind == b->kind || (chain(a->kind) && chain(b->kind))) &&
                                !(a->radius > 0) && !(b->radius > 0);
        if (!comparable || a->kind == Cached::kPolygon) {
            if (comparable && a->count == b->count &&
                std::equal(was.points.begin() + a->first, was.points.begin() + a->first + a->count,
                           c->points.begin() + b->first))
                continue;
            if (a) growRun(was.points, *a, 0, a->count, false);
            if (b) growRun(c->points, *b, 0, b->count, false);
            continue;
        }
        // The edges between points alike at the head and at the
        // tail of both look the same; only those between differ.
        const std::uint32_t n = std::min(a->count, b->count);
        std::uint32_t head = 0, tail = 0;
        while (head < n && was.points[a->first + head] == c->points[b->first + head])
            ++head;
        while (tail < n - head &&
               was.points[a->first + a->count - 1 - tail] == c->points[b->first + b->count - 1 - tail])
            ++tail;
        const bool kindChanged = a->kind != b->kind;
        if (head == a->count && head == b->count && !kindChanged) continue;
        const std::uint32_t from = head == 0 ? 0 : head - 1;
        // The closing edge moves with the first or the last point.
        const bool closing = kindChanged || head == 0 || tail == 0;
        growRun(was.points, *a, from, std::min(a->count, a->count - tail + 1), closing);
        growRun(c->points, *b, from, std::min(b->count, b->count - tail + 1), closing);
    }
}

// The picture copied to a painter's own picture of the same size and
// format, neither clipped nor moved, in bands of rows on the machine's
// cores; false, with nothing copied, for any other painter. An opaque
// picture painted over is its copy.
bool CopyInBands(QPainter& painter, const QImage& picture) {
    if (!TakesOverlayStraight(painter) || picture.format() != QImage::Format_RGB32 || BandThreads() < 2)
        return false;
    auto* screen = static_cast<QImage*>(painter.device());
    // A shared picture would be copied by the first write, away from the painter.
    if (screen->size() != picture.size() || screen->format() != picture.format() || !screen->isDetached() ||
        screen->devicePixelRatio() != 1.0 || picture.height() < 256)
        return false;
    const PictureRows to(*screen);
    const uchar* from = picture.constBits();
    const qsizetype stride = picture.bytesPerLine();
    const std::size_t row = static_cast<std::size_t>(picture.width()) * 4;
    DrawInBands(0, picture.height(), 64, [&](int top, int bottom) {
        QImage rows = to.Rows(top, bottom);
        for (int y = top; y < bottom; ++y)
            std::memcpy(rows.scanLine(y - top), from + y * stride, row);
    });
    return true;
}

// Where a window's painter lands: the 32-bit picture of its backing store
// and the output rectangle's place in it, when nothing scales, blends or
// smooths what it draws. clipped: the parts of the output the painter may
// not touch (opaque children, the area not being repainted).
struct WindowPixels {
    QImage* store = nullptr;
    QRect place;
    QRegion clipped;
};

WindowPixels WindowPixelsOf(QPainter& painter, int width, int height) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return {};
    QPaintDevice* target = engine->paintDevice();
    if (!target || target->devType() != QInternal::Image) return {};
    auto* store = static_cast<QImage*>(target);
    if (store->format() != QImage::Format_RGB32 && store->format() != QImage::Format_ARGB32_Premultiplied)
        return {};
    if (store->devicePixelRatio() != 1.0 || painter.testRenderHint(QPainter::Antialiasing) ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0)
        return {};
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return {};
    const QRect place(static_cast<int>(t.dx()), static_cast<int>(t.dy()), width, height);
    if (!store->rect().contains(place)) return {};
    QRegion allowed(place);
    // The system clip is in the store's pixels; a redirected painter (a
    // widget's) always has one, an image's may have none.
    const QRegion system = engine->systemClip();
    if (!system.isEmpty())
        allowed &= system;
    else if (painter.device() != target)
        return {};
    if (painter.hasClipping()) allowed &= painter.clipRegion().translated(place.topLeft());
    return {store, place, QRegion(place).subtracted(allowed)};
}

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
    // Whole pictures drawn on the machine's cores; off, on the caller's alone.
    m_properties["DrawInBands"] = true;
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
    m_viewsValid = true;
    const bool paper = m_db && !m_db->TileMode();
    const Handle space = m_db ? m_db->CurrentSpaceId().GetHandle() : 0;
    // The camera of the first view stays while its layout stays current;
    // model space finds its own again after a visit to a sheet.
    if (m_views.empty()) m_views.push_back(std::make_unique<ViewEntry>());
    const GsView first = m_views.front()->view;
    const bool sameSpace = m_builtOnce && space == m_shownSpace;
    if (m_builtOnce && !m_paper) m_modelCamera = first;
    m_builtOnce = true;
    m_views.resize(1);
    *m_views[0] = ViewEntry{};
    m_active = 0;
    m_paper = paper;
    m_shownSpace = space;
    if (sameSpace)
        m_views[0]->view = first;
    else if (!paper && m_modelCamera)
        m_views[0]->view = *m_modelCamera;
    if (!paper) {
        if (m_width > 0 && m_height > 0) m_views[0]->view.SetViewport(0, 0, m_width, m_height);
        return;
    }

    PlotSettings plot;
    try {
        auto block = m_db->Open<BlockTableRecord>(m_db->PaperSpaceId());
        if (block->IsLayout()) plot = m_db->Open<Layout>(block->LayoutId())->Plot();
    } catch (const DrawingError&) {
        // No layout record: the sheet of a new layout.
    }
    double w = plot.paperWidth / plot.UnitMm(), h = plot.paperHeight / plot.UnitMm();
    if (plot.rotation % 2) std::swap(w, h);
    if (!(w > 0) || !(h > 0)) w = 420, h = 297;
    m_paperSize[0] = w;
    m_paperSize[1] = h;
    if (!sameSpace) {
        // The whole sheet with a little room around it.
        m_views[0]->view.SetView(Point3d(w / 2, h / 2, 1), Point3d(w / 2, h / 2, 0), Vector3d(0, 1, 0),
                                 w * 1.1, h * 1.1);
    }

    const ObjectId active = m_db->ActiveViewportId();
    try {
        auto block = m_db->Open<BlockTableRecord>(m_db->PaperSpaceId());
        for (const ObjectId& id : block->Entities()) {
            const DbObject* object = m_db->Lookup(id.GetHandle());
            const auto* vp = dynamic_cast<const DbViewport*>(object);
            if (!vp || vp->IsErased() || vp->Number() <= 1 || !vp->IsVisible()) continue;
            ViewEntry e;
            e.viewport = id.GetHandle();
            const double vh = vp->ViewHeight() > 0 ? vp->ViewHeight() : vp->Height();
            const double vw = vh * vp->Width() / vp->Height();
            const Point3d target(vp->ViewCenter().x(), vp->ViewCenter().y(), 0);
            e.view.SetView(target + Vector3d(0, 0, 1), target, Vector3d(0, 1, 0), vw, vh);
            if (id == active) m_active = static_cast<int>(m_views.size());
            m_views.push_back(std::make_unique<ViewEntry>(std::move(e)));
        }
    } catch (const DrawingError&) {
    }
    LayOutViewports();
}

void GsDevice::LayOutViewports() {
    if (m_views.empty()) return;
    m_views[0]->view.SetViewport(0, 0, m_width, m_height);
    if (!m_paper || !m_db) return;
    const GsView::Matrix4d m = m_views[0]->view.WorldToDeviceMatrix();
    for (std::size_t i = 1; i < m_views.size(); ++i) {
        ViewEntry& e = *m_views[i];
        const auto* vp = dynamic_cast<const DbViewport*>(m_db->Lookup(e.viewport));
        if (!vp) continue;
        const Vector3d half(vp->Width() / 2, vp->Height() / 2, 0);
        const Point3d a = GsView::Transform(m, vp->CenterPoint() - half);
        const Point3d b = GsView::Transform(m, vp->CenterPoint() + half);
        // A viewport far off the window keeps to pixels an int can hold.
        auto px = [](double v) { return static_cast<int>(std::lround(std::clamp(v, -1e8, 1e8))); };
        e.view.SetViewport(px(std::min(a.x(), b.x())), px(std::min(a.y(), b.y())), px(std::max(a.x(), b.x())),
                           px(std::max(a.y(), b.y())));
    }
}

ObjectId GsDevice::ViewportOf(int i) const {
    return ObjectId(m_db, m_views.at(i)->viewport);
}

GsDevice::Cached* GsDevice::FindCached(Handle h) {
    for (EntityList* list : {&m_space, &m_model}) {
        auto it = list->byHandle.find(h);
        if (it != list->byHandle.end()) return it->second;
    }
    return nullptr;
}

void GsDevice::SetViewBorder(int i, bool shown, std::uint32_t color, int width) {
    ViewEntry& e = *m_views.at(i);
    e.border = shown;
    e.borderColor = color;
    e.borderWidth = width;
    m_pictureValid = false;
}

void GsDevice::SetOutputRect(int left, int top, int right, int bottom) {
    m_width = std::abs(right - left);
    m_height = std::abs(bottom - top);
    if (m_paper) {
        LayOutViewports();
    } else {
        for (auto& e : m_views)
            e->view.SetViewport(0, 0, m_width, m_height);
    }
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
    // The picture kept is let go only for a change: a pan after a property
    // set again to its value scrolls it. The bands draw the picture one walk
    // draws: turning them keeps it too.
    if (it->second != value && name != "DrawInBands") m_pictureValid = false;
    it->second = value;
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

void GsDevice::SetHiddenItems(std::set<Handle> items) {
    if (items == m_hidden) return;
    m_hidden = std::move(items);
    m_pictureValid = false;
}

void GsDevice::Regenerate() {
    for (EntityList* list : {&m_space, &m_model})
        for (auto& c : list->entities)
            c->valid = false;
    ++m_cacheEdits;
    m_pictureValid = false;
}

void GsDevice::Invalidate(ObjectId id) {
    if (Cached* c = FindCached(id.GetHandle())) c->valid = false;
    ++m_cacheEdits;
    m_pictureValid = false;
}

namespace {
// Objects whose change moves the views of a sheet.
bool ShapesViews(const DbObject* object) {
    return dynamic_cast<const DbViewport*>(object) || dynamic_cast<const Layout*>(object);
}
} // namespace

void GsDevice::ObjectAppended(const Database*, const DbObject* object) {
    m_space.valid = m_model.valid = false;
    if (ShapesViews(object)) m_viewsValid = false;
    m_pictureValid = false;
}

void GsDevice::ObjectModified(const Database*, const DbObject* object) {
    if (!object) return;
    if (ShapesViews(object)) m_viewsValid = false;
    Cached* c = FindCached(object->GetHandle());
    if (!c) {
        m_space.valid = m_model.valid = false; // a layer or a table: what is shown may change
        m_pictureValid = false;
        return;
    }
    if (m_pictureValid && !m_paper && !ShapesViews(object) && m_space.byHandle.count(c->handle)) {
        if (!m_batches) m_batches = std::make_unique<Batches>();
        auto& changed = m_batches->changed;
        const bool known = std::any_of(changed.begin(), changed.end(),
                                       [&](const Batches::Changed& was) { return was.handle == c->handle; });
        if (known) {
            // Its primitives of the picture are kept already.
        } else if (c->valid && TrackedByPrimitives(*c) && changed.size() < kMostChanged) {
            changed.push_back({c->handle, c->layer, c->lineWeight, c->points, c->runs});
        } else {
            m_pictureValid = false;
        }
    } else {
        m_pictureValid = false;
    }
    c->valid = false;
    ++m_cacheEdits;
}

void GsDevice::ObjectErased(const Database*, const DbObject* object, bool) {
    m_space.valid = m_model.valid = false;
    if (ShapesViews(object)) m_viewsValid = false;
    m_pictureValid = false;
}

void GsDevice::GoodbyeDatabase(const Database*) {
    m_db = nullptr;
    ++m_cacheEdits;
    for (EntityList* list : {&m_space, &m_model}) {
        list->entities.clear();
        list->byHandle.clear();
        list->indexed = false;
        list->valid = true;
    }
    m_pictureValid = false;
}

void GsDevice::SyncEntities(EntityList& list, Handle space) {
    if (list.space != space) {
        ++m_cacheEdits;
        list.entities.clear();
        list.byHandle.clear();
        list.indexed = false;
        list.valid = false;
        list.space = space;
    }
    if (list.valid || (!m_db && !m_source)) return;
    list.indexed = false;
    ++m_cacheEdits;
    std::unordered_map<Handle, std::unique_ptr<Cached>> old;
    for (auto& c : list.entities)
        old.emplace(c->handle, std::move(c));
    list.entities.clear();
    list.byHandle.clear();
    try {
        std::vector<Handle> items;
        if (m_source) {
            items = m_source->Items();
        } else {
            auto block = m_db->Open<BlockTableRecord>(ObjectId(m_db, space));
            for (const ObjectId& id : block->Entities())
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
            list.byHandle[c->handle] = c.get();
            list.entities.push_back(std::move(c));
        }
    } catch (const DrawingError&) {
        // A database without its space shows nothing rather than failing.
    }
    list.valid = true;
}

int GsDevice::PenPixels(short weight, Handle layer) const {
    if (!(m_lineWeightScale > 0)) return 1;
    if (weight == DbEntity::kLineWeightByLayer && layer && m_db) {
        auto it = m_layerWeights.find(layer);
        if (it != m_layerWeights.end()) {
            weight = it->second;
        } else {
            short w = DbEntity::kLineWeightDefault;
            try {
                w = m_db->Open<LayerTableRecord>(ObjectId(m_db, layer))->Lineweight();
            } catch (const DrawingError&) {
            }
            m_layerWeights[layer] = w;
            weight = w;
        }
    }
    // The default weight and those by block draw as the thinnest line.
    if (weight <= 0) return 1;
    return std::max(1, static_cast<int>(std::lround(weight * m_lineWeightScale)));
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

bool GsDevice::FillsInBands(QPainter& painter, const QRect& clip) const {
    if (!Property("DrawInBands") || BandThreads() < 2 || !TakesOverlayStraight(painter)) return false;
    auto* picture = static_cast<QImage*>(painter.device());
    const QRect area = clip.intersected(picture->rect());
    return area.height() >= kLeastBandedRows && area.width() >= kLeastBandedRows &&
           (picture->format() == QImage::Format_RGB32 ||
            picture->format() == QImage::Format_ARGB32_Premultiplied);
}

bool GsDevice::FillInBands(QPainter& painter, const QRect& clip) const {
    if (!FillsInBands(painter, clip)) return false;
    auto* picture = static_cast<QImage*>(painter.device());
    const QRect area = clip.intersected(picture->rect());
    // The opaque colour as the painter writes it into either format.
    const QRgb pixel = ToQColor(m_background).rgba();
    const PictureRows rows(*picture);
    DrawInBands(area.top(), area.bottom() + 1, 64, [&](int top, int bottom) {
        QImage band = rows.Rows(top, bottom);
        FillOpaque(band, QRect(area.left(), 0, area.width(), bottom - top), pixel);
    });
    return true;
}

void GsDevice::SyncViews() {
    if (!m_viewsValid || (m_db && m_db->CurrentSpaceId().GetHandle() != m_shownSpace)) {
        BuildViews();
        m_pictureValid = false;
    }
    LayOutViewports();
}

void GsDevice::Prepare() {
    SyncViews();
    SyncEntities(m_space, m_shownSpace);
    if (m_paper && m_db) SyncEntities(m_model, m_db->ModelSpaceId().GetHandle());
}

void GsDevice::PaintSheet(QPainter& painter) {
    if (!m_paperShown) {
        painter.fillRect(QRect(0, 0, m_width, m_height), ToQColor(m_background));
        return;
    }
    // Around the sheet a shade between the background and the drawing
    // colour; the sheet itself in the background colour with a shadow.
    const QColor back = ToQColor(m_background), ink = ToQColor(m_palette[7]);
    const QColor around((back.red() * 3 + ink.red()) / 4, (back.green() * 3 + ink.green()) / 4,
                        (back.blue() * 3 + ink.blue()) / 4);
    painter.fillRect(QRect(0, 0, m_width, m_height), around);
    const GsView::Matrix4d m = m_views[0]->view.WorldToDeviceMatrix();
    const Point3d a = GsView::Transform(m, Point3d(0, 0, 0));
    const Point3d b = GsView::Transform(m, Point3d(m_paperSize[0], m_paperSize[1], 0));
    const QRectF sheet(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                       QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    painter.fillRect(sheet.translated(4, 4), QColor(around.red() / 2, around.green() / 2, around.blue() / 2));
    painter.fillRect(sheet, back);
}

void GsDevice::PaintAll(QPainter& painter, const QRect& clip) {
    if (!m_paper) {
        if (m_db || m_source)
            PaintEntities(painter, m_space, ActiveView(), clip, false, true);
        else if (!FillInBands(painter, clip))
            painter.fillRect(clip, ToQColor(m_background));
        return;
    }
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    PaintSheet(painter);
    painter.restore();
    if (!m_db) return;
    // The viewports first, then what is drawn on the sheet over them.
    for (std::size_t i = 1; i < m_views.size(); ++i) {
        const GsView& v = m_views[i]->view;
        const QRect r = QRect(v.Left(), v.Top(), v.Width(), v.Height()).intersected(clip);
        if (r.isEmpty()) continue;
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
        PaintEntities(painter, m_model, v, r);
        painter.restore();
    }
    PaintEntities(painter, m_space, m_views[0]->view, clip);
}

bool GsDevice::PictureShows(double& dx, double& dy) const {
    if (!SameAsPicture(ActiveView(), dx, dy)) return false;
    if (!m_paper) return true;
    // A sheet's picture is kept only while no view of it moved at all.
    if (std::abs(dx) > 1e-9 || std::abs(dy) > 1e-9 || m_pictureViewports.size() != m_views.size())
        return false;
    for (std::size_t i = 0; i < m_views.size(); ++i)
        if (m_views[i]->view.WorldToDeviceMatrix() != m_pictureViewports[i]) return false;
    return true;
}

void GsDevice::Update(QPainter& painter) {
    ++m_stats.updates;
    m_stats.primitivesPainted = 0;
    m_stats.lastWasScroll = false;
    if (m_views.empty()) return;
    Prepare();
    const GsView& view = ActiveView();
    const QRect full(0, 0, m_width, m_height);
    std::vector<Batches::Changed> changed;
    if (m_batches) changed.swap(m_batches->changed);
    if (m_width <= 0 || m_height <= 0) return;
    if (!Property("DoubleBufferEnabled")) {
        PaintAll(painter, full);
        PaintOverlays(painter, view);
        return;
    }
    if (m_picture.size() != full.size()) {
        m_picture = NewScreenPicture(full.size(), QImage::Format_RGB32);
        m_pictureValid = false;
    }
    double dx = 0, dy = 0;
    if (m_pictureValid && !PictureShows(dx, dy)) m_pictureValid = false;
    const int ix = static_cast<int>(std::lround(dx)), iy = static_cast<int>(std::lround(dy));
    // The entities changed in place: only the boxes where their old and new
    // primitives differ are painted again, when they cover less than half
    // the picture. False when the whole picture must be painted.
    auto repaintChanged = [&]() -> bool {
        const GsView::Matrix4d viewing = view.ViewingMatrix();
        if (std::abs(std::abs(viewing(2, 2)) - 1) >= 1e-12 || view.IsPerspective()) return false;
        const GsView::Matrix4d m = view.WorldToDeviceMatrix();
        const double k = view.PixelsPerUnit();
        std::vector<QRect> rects;
        double area = 0;
        for (const Batches::Changed& was : changed) {
            Cached* c = FindCached(was.handle);
            if (!c) return false;
            if (!c->valid || (c->viewDependent && std::abs(c->scale - k) > 1e-9 * k)) Generate(*c, k, view);
            if (!TrackedByPrimitives(*c)) return false;
            bool any = false, finite = true;
            double box[4] = {0, 0, 0, 0};
            ChangedBox(was, c, m, box, any, finite);
            if (!finite) return false;
            if (!any) continue;
            const double pad =
                std::max(PenPixels(was.lineWeight, was.layer), PenPixels(c->lineWeight, c->layer)) + 2;
            auto px = [](double v) { return static_cast<int>(std::clamp(v, -1e8, 1e8)); };
            const QRect r = QRect(QPoint(px(std::floor(box[0] - pad)), px(std::floor(box[1] - pad))),
                                  QPoint(px(std::ceil(box[2] + pad)), px(std::ceil(box[3] + pad))))
                                .intersected(full);
            if (r.isEmpty()) continue;
            area += double(r.width()) * r.height();
            rects.push_back(r);
        }
        if (2 * area > double(full.width()) * full.height()) return false;
        QPainter p(&m_picture);
        for (const QRect& r : rects) {
            p.save();
            p.setClipRect(r);
            p.fillRect(r, ToQColor(m_background));
            if (m_db || m_source) PaintEntities(p, m_space, view, r, true);
            p.restore();
        }
        return true;
    };
    if (m_pictureValid && !changed.empty() && (ix != 0 || iy != 0 || !repaintChanged()))
        m_pictureValid = false;
    if (m_pictureValid && (ix != 0 || iy != 0) && std::abs(ix) < m_width && std::abs(iy) < m_height) {
        // A pan by whole pixels: move the picture and draw the strips only.
        ScrollPicture(m_picture, ix, iy);
        QPainter p(&m_picture);
        const QRect strips[2] = {ix > 0 ? QRect(0, 0, ix, m_height) : QRect(m_width + ix, 0, -ix, m_height),
                                 iy > 0 ? QRect(0, 0, m_width, iy) : QRect(0, m_height + iy, m_width, -iy)};
        for (const QRect& r : strips)
            if (!r.isEmpty()) p.fillRect(r, ToQColor(m_background));
        for (const QRect& r : strips) {
            if (r.isEmpty()) continue;
            p.save();
            p.setClipRect(r);
            if (m_db || m_source) PaintEntities(p, m_space, view, r, true);
            p.restore();
        }
        m_stats.lastWasScroll = true;
    } else if (!m_pictureValid || ix != 0 || iy != 0) {
        QPainter p(&m_picture);
        PaintAll(p, full);
    }
    m_pictureMatrix = view.WorldToDeviceMatrix();
    m_pictureViewports.clear();
    for (const auto& e : m_views)
        m_pictureViewports.push_back(e->view.WorldToDeviceMatrix());
    m_pictureValid = true;
    // A scaled screen keeps the painter's own overlay, drawn at the screen's
    // resolution rather than at the picture's.
    if (m_overlays.empty() || TakesOverlayStraight(painter) ||
        painter.deviceTransform().type() > QTransform::TxTranslate) {
        if (!Property("DrawInBands") || !CopyInBands(painter, m_picture)) painter.drawImage(0, 0, m_picture);
        PaintOverlays(painter, view);
        return;
    }
    // A window repainted whole (all but a few buttons over it) gets the
    // picture, then the overlay written straight over it; what lies under
    // the clip's holes is kept and put back.
    const WindowPixels window = WindowPixelsOf(painter, m_width, m_height);
    if (window.store) {
        qint64 hidden = 0;
        for (const QRect& r : window.clipped)
            hidden += static_cast<qint64>(r.width()) * r.height();
        if (hidden * 8 <= static_cast<qint64>(m_width) * m_height) {
            std::vector<QImage> kept;
            for (const QRect& r : window.clipped)
                kept.push_back(window.store->copy(r));
            painter.drawImage(0, 0, m_picture);
            const int stride = window.store->bytesPerLine();
            // The buffer the painter writes, as it is: not a detached copy.
            uchar* origin = const_cast<uchar*>(window.store->constBits());
            {
                QImage pixels(origin + window.place.top() * stride + window.place.left() * 4, m_width,
                              m_height, stride, window.store->format());
                QPainter p(&pixels);
                PaintOverlays(p, view);
            }
            std::size_t i = 0;
            for (const QRect& r : window.clipped) {
                const QImage& back = kept[i++];
                for (int y = 0; y < r.height(); ++y)
                    std::memcpy(origin + (r.top() + y) * stride + r.left() * 4, back.constScanLine(y),
                                static_cast<std::size_t>(r.width()) * 4);
            }
            return;
        }
    }
    // Otherwise the painter would draw every overlay shape itself: the
    // overlay goes over a copy of the picture, written straight, and the copy
    // to the window.
    if (m_composed.size() != m_picture.size() || m_composed.format() != m_picture.format())
        m_composed = NewScreenPicture(m_picture.size(), m_picture.format());
    std::memcpy(m_composed.bits(), m_picture.constBits(), static_cast<std::size_t>(m_picture.sizeInBytes()));
    {
        QPainter p(&m_composed);
        PaintOverlays(p, view);
    }
    painter.drawImage(0, 0, m_composed);
}

void GsDevice::UpdateRect(QPainter& painter, const QRect& clip) {
    ++m_stats.updates;
    m_stats.primitivesPainted = 0;
    m_stats.lastWasScroll = false;
    if (m_views.empty()) return;
    Prepare();
    const QRect r = clip.intersected(QRect(0, 0, m_width, m_height));
    if (r.isEmpty()) return;
    painter.save();
    painter.setClipRect(r, Qt::IntersectClip);
    PaintAll(painter, r);
    PaintOverlays(painter, ActiveView());
    painter.restore();
}

Extents3d GsDevice::CachedExtents() const {
    Extents3d e;
    for (const auto& c : m_space.entities) {
        if (!c->hasBox) continue;
        e.AddPoint(Point3d(c->box[0], c->box[1], 0));
        e.AddPoint(Point3d(c->box[2], c->box[3], 0));
    }
    return e;
}

} // namespace platform::drawing
