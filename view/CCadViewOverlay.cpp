#include "view/CCadView.h"

#include "view/CDrawTool.h"

#include "compute/CStationVavo.h"
#include "document/XAppServices.h"
#include "document/XDocDisplay.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "entities/XPainterDevice.h"
#include "fieldbook/CVisee.h"
#include "platform/drawing/SpatialIndex.h"
#include "settings/XGeneralOptions.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QStaticText>

#include <algorithm>
#include <cmath>

namespace {

QColor ToQColor(std::uint32_t rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// A name laid out once, for every paint and zoom after; kept by the mark's
// place in its array, and taken again only while the name is the same.
struct LaidOutName {
    std::string name;
    QStaticText text;
    double advance = 0;
    bool ready = false;
};

// Room left of the window for the names of marks outside it.
constexpr int kNameRoom = 400;

// One byte for each pixel of the window: whether a cross or a drawn name's
// ground covers it, and how many observations and stations (0, 1, 2 or
// more) stand on it, so that marks closer than a pixel show as one.
struct MarkGrid {
    static constexpr std::uint8_t kCross = 1, kName = 2;
    void Reset(const XDeviceRect& client) {
        left = client.left, top = client.top;
        width = std::max(0, client.right - client.left), height = std::max(0, client.bottom - client.top);
        cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    }
    std::uint8_t* At(int x, int y) {
        x -= left, y -= top;
        if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
        return &cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
    }
    static int Shift(bool station) { return station ? 4 : 2; }
    int Count(XDevicePoint p, bool station) {
        const std::uint8_t* c = At(p.x, p.y);
        return c ? (*c >> Shift(station)) & 3 : 0;
    }
    void AddMark(XDevicePoint p, bool station) {
        if (std::uint8_t* c = At(p.x, p.y); c && ((*c >> Shift(station)) & 3) < 2)
            *c = static_cast<std::uint8_t>(*c + (1 << Shift(station)));
    }
    // Whether a pixel of [x0, x1) x [y0, y1) within the window holds one of
    // bits; Mark gives them all these bits.
    bool Any(int x0, int y0, int x1, int y1, std::uint8_t bits) const {
        if (!Clip(x0, y0, x1, y1)) return false;
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* row = &cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
            for (int x = x0; x < x1; ++x)
                if (row[x] & bits) return true;
        }
        return false;
    }
    void Mark(int x0, int y0, int x1, int y1, std::uint8_t bits) {
        if (!Clip(x0, y0, x1, y1)) return;
        for (int y = y0; y < y1; ++y) {
            std::uint8_t* row = &cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
            for (int x = x0; x < x1; ++x)
                row[x] |= bits;
        }
    }
    bool Clip(int& x0, int& y0, int& x1, int& y1) const {
        x0 = std::max(x0 - left, 0), x1 = std::min(x1 - left, width);
        y0 = std::max(y0 - top, 0), y1 = std::min(y1 - top, height);
        return x0 < x1 && y0 < y1;
    }
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> cells;
};

// The pixels a cross covers: one row and one column of 7, or the one
// pixel of marks crowded into it.
struct Cross {
    static void Cover(MarkGrid& grid, XDevicePoint p, bool crowded) {
        if (crowded) return grid.Mark(p.x, p.y, p.x + 1, p.y + 1, MarkGrid::kCross);
        grid.Mark(p.x - 3, p.y, p.x + 4, p.y + 1, MarkGrid::kCross);
        grid.Mark(p.x, p.y - 3, p.x + 1, p.y + 4, MarkGrid::kCross);
    }
    static bool MeetsName(const MarkGrid& grid, XDevicePoint p, bool crowded) {
        if (crowded) return grid.Any(p.x, p.y, p.x + 1, p.y + 1, MarkGrid::kName);
        return grid.Any(p.x - 3, p.y, p.x + 4, p.y + 1, MarkGrid::kName) ||
               grid.Any(p.x, p.y - 3, p.x + 1, p.y + 4, MarkGrid::kName);
    }
};

// Red crosses and names on an opaque ground of the drawing's background;
// the names in the colour that stands out from it, the dark background of
// the palette included (a complement of a mid grey would be a mid grey).
// The ground is the box the painter's opaque text would fill, the crosses
// the pixels of its one-pixel lines. Into a picture of its own the crosses
// are written pixel for pixel; a name is drawn only where it can be read:
// its ground meets no cross and no name drawn before it, so that what is
// drawn does not depend on the order of drawing.
struct LabelPainter {
    LabelPainter(QPainter& p, QImage* pixels, std::uint32_t background, const XDeviceRect& client,
                 MarkGrid& g)
        : painter(p), image(pixels), area(client), grid(g) {
        if (image) bits = image->bits(), stride = image->bytesPerLine();
        // A mark whose cross and name fall outside the window is not drawn.
        area.left -= 4, area.top -= 4, area.bottom += 24;
        area.right += 4;
        painter.save();
        ground = ToQColor(background);
        ink = ground.lightness() < 128 ? Qt::white : Qt::black;
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(ink);
        const QFontMetricsF metrics(font);
        ascent = metrics.ascent();
        descent = metrics.descent();
    }
    // What is painted after the marks (the tools' shapes) gets the painter
    // as it was.
    ~LabelPainter() { painter.restore(); }
    LabelPainter(const LabelPainter&) = delete;
    LabelPainter& operator=(const LabelPainter&) = delete;
    bool Outside(XDevicePoint p) const {
        return p.x < area.left - kNameRoom || p.x > area.right || p.y < area.top || p.y > area.bottom;
    }
    void DrawCross(XDevicePoint p, bool crowded) {
        if (image && !crowded && Within(p)) {
            // Most marks lie inside the window, clear of its edges.
            QRgb* at = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(p.y) * stride) + p.x;
            std::uint8_t* cell = grid.At(p.x, p.y);
            const qsizetype step = stride / static_cast<qsizetype>(sizeof(QRgb));
            for (int d = -3; d <= 3; ++d) {
                at[d] = kRed, at[d * step] = kRed;
                cell[d] |= MarkGrid::kCross, cell[d * grid.width] |= MarkGrid::kCross;
            }
            return;
        }
        Cross::Cover(grid, p, crowded);
        if (!image) {
            const QColor red(255, 0, 0);
            if (crowded) return painter.fillRect(QRect(p.x, p.y, 1, 1), red);
            painter.fillRect(QRect(p.x - 3, p.y, 7, 1), red);
            painter.fillRect(QRect(p.x, p.y - 3, 1, 7), red);
            return;
        }
        const int w = image->width(), h = image->height();
        const auto row = [&](int y, int x0, int x1) {
            if (y < 0 || y >= h) return;
            x0 = std::max(x0, 0), x1 = std::min(x1, w);
            auto* line = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * stride);
            for (int x = x0; x < x1; ++x)
                line[x] = kRed;
        };
        if (crowded) return row(p.y, p.x, p.x + 1);
        row(p.y, p.x - 3, p.x + 4);
        for (int y = p.y - 3; y <= p.y + 3; ++y)
            if (y != p.y) row(y, p.x, p.x + 1);
    }
    // Whether the whole cross at p lies in the picture and in the grid.
    bool Within(XDevicePoint p) const {
        return p.x >= 3 && p.y >= 3 && p.x + 3 < image->width() && p.y + 3 < image->height() &&
               p.x - 3 >= grid.left && p.y - 3 >= grid.top && p.x + 3 < grid.left + grid.width &&
               p.y + 3 < grid.top + grid.height;
    }
    // The ground of a name at p, advance pixels wide, in whole pixels.
    void NameBox(XDevicePoint p, double advance, int box[4]) const {
        const double x = p.x + 6, y = p.y - 10 - ascent;
        box[0] = static_cast<int>(std::floor(x)), box[1] = static_cast<int>(std::floor(y));
        box[2] = static_cast<int>(std::ceil(x + advance)),
        box[3] = static_cast<int>(std::ceil(y + ascent + descent));
    }
    // The name's first column alone settles it where the marks are dense.
    bool Readable(XDevicePoint p, const LaidOutName* laid) const {
        int box[4];
        NameBox(p, laid ? laid->advance : 1, box);
        if (!laid) box[2] = box[0] + 1;
        return !grid.Any(box[0], box[1], box[2], box[3], MarkGrid::kCross | MarkGrid::kName);
    }
    LaidOutName& LayOut(LaidOutName& n, const std::string& name) {
        if (n.ready && n.name == name) return n;
        const QString text = QString::fromStdString(name);
        n.name = name;
        n.text.setText(text);
        n.text.setTextFormat(Qt::PlainText);
        n.text.prepare(QTransform(), font);
        n.advance = QFontMetricsF(font).horizontalAdvance(text);
        n.ready = true;
        return n;
    }
    // Drawn when it can be read; its ground then keeps others off.
    void DrawName(XDevicePoint p, const std::string& name, LaidOutName& slot) {
        if (name.empty() || !Readable(p, nullptr)) return;
        const LaidOutName& laid = LayOut(slot, name);
        if (!Readable(p, &laid)) return;
        int box[4];
        NameBox(p, laid.advance, box);
        grid.Mark(box[0], box[1], box[2], box[3], MarkGrid::kName);
        const QPointF top(p.x + 6, p.y - 10 - ascent);
        painter.fillRect(QRectF(top.x(), top.y(), laid.advance, ascent + descent), ground);
        painter.drawStaticText(top, laid.text);
    }
    static constexpr QRgb kRed = 0xFFFF0000;
    QPainter& painter;
    QImage* image;
    uchar* bits = nullptr;
    qsizetype stride = 0;
    QColor ink, ground;
    QFont font;
    double ascent = 0, descent = 0;
    XDeviceRect area;
    MarkGrid& grid;
};

// A mark in the window, as a layout lists them before drawing.
struct ShownMark {
    XDevicePoint p;
    std::uint32_t index;
    bool station, crowded;
    const std::string* name;
};

// A picture of the marks stands for drawing them when the painter puts it
// down pixel for pixel.
bool TakesKeptPicture(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    if (!device) return false;
    const int type = device->devType();
    return (type == QInternal::Image || type == QInternal::Pixmap || type == QInternal::Widget) &&
           painter.deviceTransform().isIdentity() &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0;
}

} // namespace

// The index of the marks and their picture. The index follows the arrays'
// shapes: an observation appended is visited past the index's end until it
// is built again. The picture follows the view, the window, the switches
// and the arrays; observations appended alone are drawn onto it.
struct CCadView::OverlayCache {
    const CKestDoc* document = nullptr;
    std::uint64_t viseeRevision = ~std::uint64_t{0}, stationRevision = ~std::uint64_t{0};
    platform::drawing::SpatialIndex visees, stations;
    // The observations as the index last saw them: the array changed by
    // appends alone while they still lead it. An observation put in the
    // place of another is told with InvalidateOverlay, as a moved one is.
    std::vector<const CVisee*> laid;
    bool picture = false;
    // The observations' revision and count the picture holds.
    std::uint64_t pictureVisees = ~std::uint64_t{0};
    std::size_t viseesLaid = 0;
    QImage image;
    XViewTransform::GsView::Matrix4d toDevice;
    XDeviceRect client{};
    std::uint32_t background = 0;
    int switches = -1;
    int hints = 0;
    MarkGrid grid;
    std::vector<LaidOutName> viseeNames, stationNames;
    // The marks of the last layout, kept for their room.
    std::vector<ShownMark> shown;

    // Whether the observations last seen still lead the array; those
    // appended are then taken in.
    bool TakeAppended(const CKestDoc& doc) {
        const auto& now = FieldBookOf(&doc)->m_arrVisees.Vector();
        if (now.size() < laid.size()) return false;
        for (std::size_t i = 0; i < laid.size(); ++i)
            if (now[i].get() != laid[i]) return false;
        for (std::size_t i = laid.size(); i < now.size(); ++i)
            laid.push_back(now[i].get());
        viseeRevision = FieldBookOf(&doc)->m_arrVisees.Revision();
        return true;
    }
    void SeeAfresh(const CKestDoc& doc) {
        visees.Clear();
        stations.Clear();
        document = &doc;
        picture = false;
        laid.clear();
        for (const auto& v : FieldBookOf(&doc)->m_arrVisees.Vector())
            laid.push_back(v.get());
        viseeRevision = FieldBookOf(&doc)->m_arrVisees.Revision();
        stationRevision = FieldBookOf(&doc)->m_arrStations.Revision();
    }
    bool SeesTheSame(const CKestDoc& doc) {
        return document == &doc && stationRevision == FieldBookOf(&doc)->m_arrStations.Revision() &&
               (viseeRevision == FieldBookOf(&doc)->m_arrVisees.Revision() || TakeAppended(doc));
    }
};

CCadView::OverlayCache& CCadView::Overlay() {
    if (!m_overlayCache) m_overlayCache = std::make_shared<OverlayCache>();
    return *m_overlayCache;
}

void CCadView::InvalidateOverlay() {
    if (!m_overlayCache) return;
    m_overlayCache->document = nullptr;
    m_overlayCache->picture = false;
}

void CCadView::VisitMarksInView(bool stations, const std::function<void(std::size_t)>& mark) {
    OverlayCache& cache = Overlay();
    if (!cache.SeesTheSame(*m_pDocument)) cache.SeeAfresh(*m_pDocument);
    platform::drawing::SpatialIndex& index = stations ? cache.stations : cache.visees;
    const std::size_t count =
        stations ? FieldBookOf(m_pDocument)->GetStationCount() : FieldBookOf(m_pDocument)->GetViseeCount();
    // Appended marks are tried one by one until they are an eighth of all.
    if (index.IsBuilt() && count - std::min(count, index.Size()) > std::max<std::size_t>(1024, count / 8))
        index.Clear();
    if (!index.IsBuilt()) {
        std::vector<platform::drawing::SpatialIndex::Item> items;
        items.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            double x = 0, y = 0;
            if (stations) {
                if (const CStationVavo* s = FieldBookOf(m_pDocument)->GetStationAt(i))
                    x = s->m_dXst, y = s->m_dYst;
            } else if (const CVisee* v = FieldBookOf(m_pDocument)->GetViseeAt(i)) {
                x = v->m_dXpt, y = v->m_dYpt;
            }
            items.push_back({i, {x, y, x, y}});
        }
        index.Build(std::move(items));
    }
    const std::size_t indexed = std::min(count, index.Size());
    // The world box of the window and the room of the names about it; in a
    // view that does not look straight down every mark is tried.
    const auto m = m_transform.WorldToDevice();
    const double det = m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0);
    const double scale =
        std::max(std::abs(m(0, 0)) + std::abs(m(0, 1)), std::abs(m(1, 0)) + std::abs(m(1, 1)));
    const bool plan = std::abs(m(0, 2)) <= 1e-9 * scale && std::abs(m(1, 2)) <= 1e-9 * scale &&
                      m(3, 0) == 0 && m(3, 1) == 0 && m(3, 2) == 0 && m(3, 3) == 1 &&
                      std::abs(det) > 1e-300 && std::isfinite(det);
    if (!plan) {
        for (std::size_t i = 0; i < count; ++i)
            mark(i);
        return;
    }
    const XDeviceRect c = ClientRect();
    const double corners[4][2] = {{c.left - 4.0 - kNameRoom - 2, c.top - 6.0},
                                  {c.right + 6.0, c.top - 6.0},
                                  {c.left - 4.0 - kNameRoom - 2, c.bottom + 26.0},
                                  {c.right + 6.0, c.bottom + 26.0}};
    double box[4] = {1e300, 1e300, -1e300, -1e300};
    for (const auto& d : corners) {
        const double u = d[0] - m(0, 3), v = d[1] - m(1, 3);
        const double x = (m(1, 1) * u - m(0, 1) * v) / det, y = (m(0, 0) * v - m(1, 0) * u) / det;
        box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
    }
    index.Query(box[0], box[1], box[2], box[3],
                [&](std::uint64_t key) { mark(static_cast<std::size_t>(key)); });
    for (std::size_t i = indexed; i < count; ++i)
        mark(i);
}

namespace {
// An observation or a station written into the drawing draws its own
// name there: the mark keeps its cross only, or the name shows twice.
const std::string kDrawnThere;
} // namespace

void CCadView::DrawMarks(QPainter& painter, QImage* pixels, bool visees, bool stations) {
    OverlayCache& cache = Overlay();
    // The kept picture's grid stays with it, for the marks appended later.
    MarkGrid drawnOnce;
    MarkGrid& grid = pixels ? cache.grid : drawnOnce;
    grid.Reset(ClientRect());
    LabelPainter labels(painter, pixels, OverlayBackground(), ClientRect(), grid);
    const auto toDevice = m_transform.WorldToDevice();
    std::vector<ShownMark>& shown = cache.shown;
    shown.clear();
    // The stations first: where names would meet, theirs is drawn.
    if (stations)
        VisitMarksInView(true, [&](std::size_t i) {
            const CStationVavo* s = FieldBookOf(m_pDocument)->GetStationAt(i);
            if (!s) return;
            const double world[3] = {s->m_dXst, s->m_dYst, s->m_dZst};
            XDevicePoint p{0, 0};
            XViewTransform::WorldToScreen(toDevice, world, p);
            if (labels.Outside(p)) return;
            grid.AddMark(p, true);
            shown.push_back({p, static_cast<std::uint32_t>(i), true, false,
                             s->m_idDwg.IsNull() && s->DgnId().IsNull() ? &s->m_strNumSt : &kDrawnThere});
        });
    if (visees)
        VisitMarksInView(false, [&](std::size_t i) {
            const std::string* name = nullptr;
            const CVisee* v = ViseeMark(i, name);
            if (!v) return;
            const double world[3] = {v->m_dXpt, v->m_dYpt, v->m_dZpt};
            XDevicePoint p{0, 0};
            XViewTransform::WorldToScreen(toDevice, world, p);
            if (labels.Outside(p)) return;
            grid.AddMark(p, false);
            shown.push_back({p, static_cast<std::uint32_t>(i), false, false, name});
        });
    for (ShownMark& s : shown) {
        s.crowded = grid.Count(s.p, s.station) > 1;
        labels.DrawCross(s.p, s.crowded);
    }
    cache.viseeNames.resize(FieldBookOf(m_pDocument)->GetViseeCount());
    cache.stationNames.resize(FieldBookOf(m_pDocument)->GetStationCount());
    for (const ShownMark& s : shown)
        if (!s.crowded)
            labels.DrawName(s.p, *s.name, (s.station ? cache.stationNames : cache.viseeNames)[s.index]);
    if (pixels) cache.viseesLaid = FieldBookOf(m_pDocument)->GetViseeCount();
}

const CVisee* CCadView::ViseeMark(std::size_t i, const std::string*& name) const {
    const CVisee* v = FieldBookOf(m_pDocument)->GetViseeAt(i);
    if (!v) return nullptr;
    if (!v->m_strStation.empty() && !m_bNumptVisee) return nullptr;
    if (v->m_strStation.empty() && (v->m_nFlags & 0x8001) == 1 && !m_bNumptPoint) return nullptr;
    name = v->m_idDwg.IsNull() && v->DgnId().IsNull() ? &v->m_strPoint : &kDrawnThere;
    return v;
}

bool CCadView::DrawAppendedMarks(QPainter& painter, QImage& pixels) {
    OverlayCache& cache = Overlay();
    const std::size_t count = FieldBookOf(m_pDocument)->GetViseeCount();
    if (!m_bNumptVisee && !m_bNumptPoint) {
        cache.viseesLaid = count;
        return true;
    }
    LabelPainter labels(painter, &pixels, OverlayBackground(), ClientRect(), cache.grid);
    const auto toDevice = m_transform.WorldToDevice();
    cache.viseeNames.resize(count);
    for (std::size_t i = cache.viseesLaid; i < count; ++i) {
        const std::string* name = nullptr;
        const CVisee* v = ViseeMark(i, name);
        if (!v) continue;
        const double world[3] = {v->m_dXpt, v->m_dYpt, v->m_dZpt};
        XDevicePoint p{0, 0};
        XViewTransform::WorldToScreen(toDevice, world, p);
        if (labels.Outside(p)) continue;
        // A mark joining another's pixel, or over a name drawn, changes
        // what was drawn before it.
        if (cache.grid.Count(p, false) > 0 || Cross::MeetsName(cache.grid, p, false)) return false;
        cache.grid.AddMark(p, false);
        labels.DrawCross(p, false);
        labels.DrawName(p, *name, cache.viseeNames[i]);
        cache.viseesLaid = i + 1;
    }
    cache.viseesLaid = count;
    return true;
}

void CCadView::DrawOverlay(QPainter& painter) {
    const bool labels = m_bNumptVisee || m_bNumptPoint;
    if ((labels || m_bNumptStation) && m_pDocument && m_transform.GetGsView()) {
        if (TakesKeptPicture(painter)) {
            OverlayCache& cache = Overlay();
            const QPaintDevice* device = painter.device();
            const QSize size(device->width(), device->height());
            const XDeviceRect client = ClientRect();
            const auto toDevice = m_transform.WorldToDevice();
            const int switches =
                (m_bNumptVisee ? 1 : 0) | (m_bNumptPoint ? 2 : 0) | (m_bNumptStation ? 4 : 0);
            const int hints = static_cast<int>(painter.renderHints());
            const bool sameView =
                cache.picture && cache.image.size() == size && cache.toDevice == toDevice &&
                cache.client.left == client.left && cache.client.top == client.top &&
                cache.client.right == client.right && cache.client.bottom == client.bottom &&
                cache.background == OverlayBackground() && cache.switches == switches && cache.hints == hints;
            bool drawn = sameView && cache.SeesTheSame(*m_pDocument) &&
                         cache.pictureVisees == FieldBookOf(m_pDocument)->m_arrVisees.Revision();
            if (!drawn && sameView && cache.SeesTheSame(*m_pDocument) &&
                cache.viseesLaid <= FieldBookOf(m_pDocument)->GetViseeCount()) {
                // Observations appended alone: their marks go onto the others.
                QPainter p(&cache.image);
                p.setRenderHints(painter.renderHints());
                drawn = DrawAppendedMarks(p, cache.image);
                if (drawn) cache.pictureVisees = FieldBookOf(m_pDocument)->m_arrVisees.Revision();
            }
            if (!drawn) {
                if (cache.image.size() != size)
                    cache.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
                cache.image.fill(Qt::transparent);
                {
                    QPainter p(&cache.image);
                    p.setRenderHints(painter.renderHints());
                    DrawMarks(p, &cache.image, labels, m_bNumptStation);
                }
                // Set after the drawing, which brings the index up to date.
                cache.picture = true;
                cache.pictureVisees = FieldBookOf(m_pDocument)->m_arrVisees.Revision();
                cache.toDevice = toDevice;
                cache.client = client;
                cache.background = OverlayBackground();
                cache.switches = switches;
                cache.hints = hints;
            }
            painter.drawImage(0, 0, cache.image);
        } else {
            DrawMarks(painter, nullptr, labels, m_bNumptStation);
        }
    }
    if (m_pDocument && m_transform.GetGsView()) {
        XPainterDevice device(painter);
        // The handles draw through the device alone, leaving the painter as
        // they found it.
        const XPainterDevice::Held held(device);
        DrawingOf(m_pDocument)->DrawSelectionHandles(device, m_transform);
    }
    // The caret follows the view's own zoom and pan without a measurement.
    PlaceCaret();
    DrawSnapMarkers(painter);
    // The window or rubber line of the tools, over the picture.
    CDrawTool* current = CDrawTool::Current();
    if (current) current->PaintTracking(painter, *this);
    if (CDrawTool* selection = CDrawTool::FindTool(CDrawTool::kSelection); selection && selection != current)
        selection->PaintTracking(painter, *this);
}

void CCadView::ServeMirrorLabels() {
    if (!m_pDocument) return;
    // Read at each draw, so that a switch turned and a regeneration show it.
    DisplayOf(m_pDocument)->m_viseeLabelsOfView = [this](CViseeDocument::ViseeLabels& labels) {
        labels.nameSightings = m_bNumptVisee != 0;
        labels.nameKnown = m_bNumptPoint != 0;
        labels.heightSightings = m_bAltiVisee != 0;
        labels.heightKnown = m_bAltiPoint != 0;
        labels.code = m_bCodeVisee != 0;
        return true;
    };
    DisplayOf(m_pDocument)->m_stationLabelsOfView = [this](bool& names, bool& altitudes) {
        names = m_bNumptStation != 0;
        altitudes = m_bAltiStation != 0;
        return true;
    };
}

void CCadView::WithdrawMirrorLabels() {
    if (!m_pDocument) return;
    DisplayOf(m_pDocument)->m_viseeLabelsOfView = {};
    DisplayOf(m_pDocument)->m_stationLabelsOfView = {};
}

void CCadView::DrawViseeLabels(QPainter& painter) {
    if (!m_pDocument) return;
    if (!m_transform.GetGsView()) return;
    DrawMarks(painter, nullptr, true, false);
}

void CCadView::DrawStations(QPainter& painter) {
    if (!m_pDocument) return;
    if (!m_transform.GetGsView()) return;
    DrawMarks(painter, nullptr, false, true);
}

void CCadView::DrawSnapMarkers(QPainter& painter) {
    if (!m_pSnapMarkers && !m_bCaretShown) return;
    painter.save();
    // Drawn in the paint pass over a fresh picture: no exclusive-or needed.
    painter.setPen(QPen(QColor(255, 0, 255), 2));
    painter.setBrush(Qt::NoBrush);
    const double d = m_transform.GetPickTolerance() > 0 && m_transform.GetScaleX() > 0
                         ? m_transform.GetPickTolerance() / m_transform.GetScaleX()
                         : 6;
    if (m_pSnapMarkers)
        for (const XSnapPoint& s : *m_pSnapMarkers) {
            if (!(s.x < XSnapPoint::kNowhere)) continue;
            const double world[3] = {s.x, s.y, s.z};
            XDevicePoint at{0, 0};
            m_transform.WorldToScreen(world, at);
            DrawSnapMarker(painter, s.kind, QPointF(at.x, at.y), d);
        }
    if (m_bCaretShown) {
        if (s_pCaretBitmap && !s_pCaretBitmap->isNull()) {
            painter.drawImage(QPointF(m_ptCaret.x, m_ptCaret.y), *s_pCaretBitmap);
        } else {
            painter.setPen(QPen(QColor(0, 0, 0), 2));
            painter.drawLine(QPointF(m_ptCaret.x, m_ptCaret.y - d), QPointF(m_ptCaret.x, m_ptCaret.y + d));
        }
    }
    painter.restore();
}

void CCadView::DrawSnapMarker(QPainter& painter, int kind, QPointF c, double d) {
    const double x = c.x(), y = c.y();
    auto polyline = [&](std::initializer_list<QPointF> points, bool closed) {
        QPainterPath path;
        auto it = points.begin();
        path.moveTo(*it);
        for (++it; it != points.end(); ++it)
            path.lineTo(*it);
        if (closed) path.closeSubpath();
        painter.drawPath(path);
    };
    switch (kind) {
    case 1:
        painter.drawRect(QRectF(x - d, y - d, 2 * d, 2 * d));
        break;
    case 3:
        polyline({{x - d, y - d}, {x - d, y + d}, {x + d, y + d}}, false);
        polyline({{x - d, y}, {x, y}, {x, y + d}}, false);
        break;
    case 6:
        polyline({{x - 1.2 * d, y + 0.6 * d}, {x, y - 1.4 * d}, {x + 1.2 * d, y + 0.6 * d}}, true);
        break;
    case 7:
        painter.drawEllipse(c, d, d);
        break;
    case 10:
        painter.drawEllipse(c, d, d);
        painter.drawLine(QPointF(x - d, y - d), QPointF(x + d, y - d));
        break;
    case 11:
        polyline({{x - d, y - d}, {x + d, y - d}, {x - d, y + d}, {x + d, y + d}, {x - d, y - d}}, false);
        break;
    case XSnapPoint::kNoPoint:
        break;
    default:
        painter.drawRect(QRectF(x - d, y - d, 2 * d, 2 * d));
        painter.drawLine(QPointF(x - d, y - d), QPointF(x + d, y + d));
        painter.drawLine(QPointF(x - d, y + d), QPointF(x + d, y - d));
        break;
    }
}

void CCadView::InvalidateEntityRect(const XEntity* entity) {
    // A sketch vertex's label stands beside it.
    if (entity) InvalidateWorldBox(entity->GetExtents(), entity->m_nKind == 12 ? 6 : 0);
}

void CCadView::RepaintExtents(const XEntityExtents& extents) {
    InvalidateWorldBox(extents, 0);
}

void CCadView::InvalidateWorldBox(const XEntityExtents& e, int margin) {
    if (!m_pWindow) return;
    const double box[6] = {std::min(e.xmin, e.xmax), std::min(e.ymin, e.ymax), std::max(e.xmin, e.xmax),
                           std::max(e.ymin, e.ymax), std::max(e.zmin, e.zmax), std::min(e.zmin, e.zmax)};
    XDeviceRect r{};
    m_transform.WorldRectToScreen(r, box);
    XAppServices* app = GetAppServices();
    const int axes = app ? app->GetOptions().m_wTailleAxes : 40;
    r.left -= margin + axes;
    r.top -= margin + axes;
    r.right += margin + axes;
    r.bottom += margin + axes;
    const XDeviceRect client = ClientRect();
    if (std::max(r.left, r.right) < client.left || std::min(r.left, r.right) > client.right ||
        std::max(r.top, r.bottom) < client.top || std::min(r.top, r.bottom) > client.bottom)
        return;
    m_pWindow->InvalidateRect(&r, false);
}
