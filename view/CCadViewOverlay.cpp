#include "view/CCadView.h"

#include "view/CDrawTool.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/XAppServices.h"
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
#include <unordered_map>

namespace {

QColor ToQColor(std::uint32_t rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The names laid out once, for every paint and zoom after.
struct LaidOutName {
    QStaticText text;
    double advance = 0;
};
using LaidOutNames = std::unordered_map<std::string, LaidOutName>;

// Red crosses and names on an opaque ground of the drawing's background;
// the names in the colour that stands out from it, the dark background of
// the palette included (a complement of a mid grey would be a mid grey).
// The ground is the box the painter's opaque text would fill, the crosses
// the pixels of its one-pixel lines, so that no pen changes between marks.
struct LabelPainter {
    LabelPainter(QPainter& p, std::uint32_t background, const XDeviceRect& client, LaidOutNames& laidOut)
        : painter(p), area(client), names(laidOut) {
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
    void Mark(XDevicePoint p, const std::string& name) {
        if (Outside(p)) return;
        const QColor red(255, 0, 0);
        if (Crowded(p)) {
            // Marks closer than a pixel: one pixel for them all, no names.
            painter.fillRect(QRect(p.x, p.y, 1, 1), red);
            return;
        }
        painter.fillRect(QRect(p.x - 3, p.y, 7, 1), red);
        painter.fillRect(QRect(p.x, p.y - 3, 1, 7), red);
        if (name.empty()) return;
        auto it = names.find(name);
        if (it == names.end()) {
            LaidOutName n;
            const QString text = QString::fromStdString(name);
            n.text.setText(text);
            n.text.setTextFormat(Qt::PlainText);
            n.text.prepare(QTransform(), font);
            n.advance = QFontMetricsF(font).horizontalAdvance(text);
            it = names.emplace(name, std::move(n)).first;
        }
        const QPointF top(p.x + 6, p.y - 10 - ascent);
        painter.fillRect(QRectF(top.x(), top.y(), it->second.advance, ascent + descent), ground);
        painter.drawStaticText(top, it->second.text);
    }
    // Counts the marks of each pixel of the window, before they are drawn.
    void Count(XDevicePoint p) {
        const int w = area.right - 4 - (area.left + 4), h = area.bottom - 24 - (area.top + 4);
        if (counts.empty()) {
            if (w <= 0 || h <= 0) return;
            counts.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        }
        const int x = p.x - (area.left + 4), y = p.y - (area.top + 4);
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        std::uint8_t& c = counts[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x];
        if (c < 2) ++c;
    }
    bool Crowded(XDevicePoint p) const {
        if (counts.empty()) return false;
        const int w = area.right - 4 - (area.left + 4), h = area.bottom - 24 - (area.top + 4);
        const int x = p.x - (area.left + 4), y = p.y - (area.top + 4);
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        return counts[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x] > 1;
    }
    static constexpr int kNameRoom = 400;
    QPainter& painter;
    QColor ink, ground;
    QFont font;
    double ascent = 0, descent = 0;
    XDeviceRect area;
    LaidOutNames& names;
    std::vector<std::uint8_t> counts;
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

// The index of the marks and their picture; the index follows the arrays'
// revisions, the picture the view, the window and the switches too.
struct CCadView::OverlayCache {
    const CKestDoc* document = nullptr;
    std::uint64_t viseeRevision = ~std::uint64_t{0}, stationRevision = ~std::uint64_t{0};
    platform::drawing::SpatialIndex visees, stations;
    bool picture = false;
    QImage image;
    XViewTransform::GsView::Matrix4d toDevice;
    XDeviceRect client{};
    std::uint32_t background = 0;
    int switches = -1;
    int hints = 0;
    LaidOutNames names;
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
    if (cache.document != m_pDocument || cache.viseeRevision != m_pDocument->m_arrVisees.Revision() ||
        cache.stationRevision != m_pDocument->m_arrStations.Revision()) {
        cache.visees.Clear();
        cache.stations.Clear();
        cache.document = m_pDocument;
        cache.viseeRevision = m_pDocument->m_arrVisees.Revision();
        cache.stationRevision = m_pDocument->m_arrStations.Revision();
        cache.picture = false;
    }
    platform::drawing::SpatialIndex& index = stations ? cache.stations : cache.visees;
    const std::size_t count = stations ? m_pDocument->GetStationCount() : m_pDocument->GetViseeCount();
    if (!index.IsBuilt()) {
        std::vector<platform::drawing::SpatialIndex::Item> items;
        items.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            double x = 0, y = 0;
            if (stations) {
                if (const CStationVavo* s = m_pDocument->GetStationAt(i)) x = s->m_dXst, y = s->m_dYst;
            } else if (const CVisee* v = m_pDocument->GetViseeAt(i)) {
                x = v->m_dXpt, y = v->m_dYpt;
            }
            items.push_back({i, {x, y, x, y}});
        }
        index.Build(std::move(items));
    }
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
    const double corners[4][2] = {{c.left - 4.0 - LabelPainter::kNameRoom - 2, c.top - 6.0},
                                  {c.right + 6.0, c.top - 6.0},
                                  {c.left - 4.0 - LabelPainter::kNameRoom - 2, c.bottom + 26.0},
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
}

void CCadView::DrawMarks(QPainter& painter, bool stations) {
    OverlayCache& cache = Overlay();
    // Names gone from the survey are let go now and then.
    if (cache.names.size() > 2 * (m_pDocument->GetViseeCount() + m_pDocument->GetStationCount()) + 1000)
        cache.names.clear();
    LabelPainter labels(painter, OverlayBackground(), ClientRect(), cache.names);
    const auto toDevice = m_transform.WorldToDevice();
    struct Shown {
        XDevicePoint p;
        const std::string* name;
    };
    std::vector<Shown> shown;
    // An observation or a station written into the drawing draws its own
    // name there: the mark keeps its cross only, or the name shows twice.
    static const std::string kDrawnThere;
    VisitMarksInView(stations, [&](std::size_t i) {
        double world[3];
        const std::string* name = nullptr;
        if (stations) {
            const CStationVavo* s = m_pDocument->GetStationAt(i);
            if (!s) return;
            world[0] = s->m_dXst, world[1] = s->m_dYst, world[2] = s->m_dZst;
            name = s->m_idDwg.IsNull() && s->m_idDgn.IsNull() ? &s->m_strNumSt : &kDrawnThere;
        } else {
            const CVisee* v = m_pDocument->GetViseeAt(i);
            if (!v) return;
            if (!v->m_strStation.empty() && !m_bNumptVisee) return;
            if (v->m_strStation.empty() && (v->m_nFlags & 0x8001) == 1 && !m_bNumptPoint) return;
            world[0] = v->m_dXpt, world[1] = v->m_dYpt, world[2] = v->m_dZpt;
            name = v->m_idDwg.IsNull() && v->m_idDgn.IsNull() ? &v->m_strPoint : &kDrawnThere;
        }
        XDevicePoint p{0, 0};
        XViewTransform::WorldToScreen(toDevice, world, p);
        if (labels.Outside(p)) return;
        labels.Count(p);
        shown.push_back({p, name});
    });
    for (const Shown& s : shown)
        labels.Mark(s.p, *s.name);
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
            const bool same = cache.picture && cache.document == m_pDocument &&
                              cache.viseeRevision == m_pDocument->m_arrVisees.Revision() &&
                              cache.stationRevision == m_pDocument->m_arrStations.Revision() &&
                              cache.image.size() == size && cache.toDevice == toDevice &&
                              cache.client.left == client.left && cache.client.top == client.top &&
                              cache.client.right == client.right && cache.client.bottom == client.bottom &&
                              cache.background == OverlayBackground() && cache.switches == switches &&
                              cache.hints == hints;
            if (!same) {
                if (cache.image.size() != size)
                    cache.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
                cache.image.fill(Qt::transparent);
                {
                    QPainter p(&cache.image);
                    p.setRenderHints(painter.renderHints());
                    if (labels) DrawViseeLabels(p);
                    if (m_bNumptStation) DrawStations(p);
                }
                // Set after the drawing, which brings the index up to date.
                cache.picture = true;
                cache.toDevice = toDevice;
                cache.client = client;
                cache.background = OverlayBackground();
                cache.switches = switches;
                cache.hints = hints;
            }
            painter.drawImage(0, 0, cache.image);
        } else {
            if (labels) DrawViseeLabels(painter);
            if (m_bNumptStation) DrawStations(painter);
        }
    }
    if (m_pDocument && m_transform.GetGsView()) {
        XPainterDevice device(painter);
        // The handles draw through the device alone, leaving the painter as
        // they found it.
        const XPainterDevice::Held held(device);
        m_pDocument->DrawSelectionHandles(device, m_transform);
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
    m_pDocument->m_viseeLabelsOfView = [this](CViseeDocument::ViseeLabels& labels) {
        labels.nameSightings = m_bNumptVisee != 0;
        labels.nameKnown = m_bNumptPoint != 0;
        labels.heightSightings = m_bAltiVisee != 0;
        labels.heightKnown = m_bAltiPoint != 0;
        labels.code = m_bCodeVisee != 0;
        return true;
    };
    m_pDocument->m_stationLabelsOfView = [this](bool& names, bool& altitudes) {
        names = m_bNumptStation != 0;
        altitudes = m_bAltiStation != 0;
        return true;
    };
}

void CCadView::WithdrawMirrorLabels() {
    if (!m_pDocument) return;
    m_pDocument->m_viseeLabelsOfView = {};
    m_pDocument->m_stationLabelsOfView = {};
}

void CCadView::DrawViseeLabels(QPainter& painter) {
    if (!m_pDocument) return;
    if (!m_transform.GetGsView()) return;
    DrawMarks(painter, false);
}

void CCadView::DrawStations(QPainter& painter) {
    if (!m_pDocument) return;
    if (!m_transform.GetGsView()) return;
    DrawMarks(painter, true);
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
    if (!entity || !m_pWindow) return;
    const XEntityExtents& e = entity->GetExtents();
    const double box[6] = {std::min(e.xmin, e.xmax), std::min(e.ymin, e.ymax), std::max(e.xmin, e.xmax),
                           std::max(e.ymin, e.ymax), std::max(e.zmin, e.zmax), std::min(e.zmin, e.zmax)};
    XDeviceRect r{};
    m_transform.WorldRectToScreen(r, box);
    // A sketch vertex's label stands beside it.
    const int margin = entity->m_nKind == 12 ? 6 : 0;
    XAppServices* app = GetAppServices();
    const int axes = app ? app->GetOptions().m_wTailleAxes : 40;
    r.left -= margin + axes;
    r.top -= margin + axes;
    r.right += margin + axes;
    r.bottom += margin + axes;
    m_pWindow->InvalidateRect(&r, false);
}
