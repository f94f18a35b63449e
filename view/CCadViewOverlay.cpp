#include "view/CCadView.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/XAppServices.h"
#include "settings/XGeneralOptions.h"
#include "fieldbook/CVisee.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

namespace {

QColor ToQColor(std::uint32_t rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Red crosses and names on an opaque ground of the drawing's background;
// the names in the colour that stands out from it, the dark background of
// the palette included (a complement of a mid grey would be a mid grey).
struct LabelPainter {
    LabelPainter(QPainter& p, std::uint32_t background, const XDeviceRect& client) : painter(p), area(client) {
        // A mark whose cross and name fall outside the window is not drawn.
        area.left -= 4, area.top -= 4, area.bottom += 24;
        area.right += 4;
        painter.save();
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(ToQColor(background));
        ink = ToQColor(background).lightness() < 128 ? Qt::white : Qt::black;
        QFont font;
        font.setPixelSize(12);
        painter.setFont(font);
    }
    ~LabelPainter() { painter.restore(); }
    bool Outside(XDevicePoint p) const {
        return p.x < area.left - kNameRoom || p.x > area.right || p.y < area.top || p.y > area.bottom;
    }
    void Mark(XDevicePoint p, const std::string& name) {
        if (Outside(p)) return;
        painter.setPen(QPen(QColor(255, 0, 0), 1));
        painter.drawLine(p.x - 3, p.y, p.x + 3, p.y);
        painter.drawLine(p.x, p.y - 3, p.x, p.y + 3);
        if (name.empty()) return;
        painter.setPen(ink);
        painter.drawText(p.x + 6, p.y - 10, QString::fromStdString(name));
    }
    static constexpr int kNameRoom = 400;
    QPainter& painter;
    QColor ink;
    XDeviceRect area;
};

} // namespace

void CCadView::DrawOverlay(QPainter& painter) {
    if (m_bNumptVisee || m_bNumptPoint) DrawViseeLabels(painter);
    if (m_bNumptStation) DrawStations(painter);
    DrawSnapMarkers(painter);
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
    LabelPainter labels(painter, OverlayBackground(), ClientRect());
    const auto toDevice = m_transform.WorldToDevice();
    for (std::size_t i = 0; i < m_pDocument->GetViseeCount(); ++i) {
        const CVisee* v = m_pDocument->GetViseeAt(i);
        if (!v) continue;
        if (!v->m_strStation.empty() && !m_bNumptVisee) continue;
        if (v->m_strStation.empty() && (v->m_nFlags & 0x8001) == 1 && !m_bNumptPoint) continue;
        const double world[3] = {v->m_dXpt, v->m_dYpt, v->m_dZpt};
        XDevicePoint p{0, 0};
        XViewTransform::WorldToScreen(toDevice, world, p);
        labels.Mark(p, v->m_strPoint);
    }
}

void CCadView::DrawStations(QPainter& painter) {
    if (!m_pDocument) return;
    if (!m_transform.GetGsView()) return;
    LabelPainter labels(painter, OverlayBackground(), ClientRect());
    const auto toDevice = m_transform.WorldToDevice();
    for (std::size_t i = 0; i < m_pDocument->GetStationCount(); ++i) {
        const CStationVavo* s = m_pDocument->GetStationAt(i);
        if (!s) continue;
        const double world[3] = {s->m_dXst, s->m_dYst, s->m_dZst};
        XDevicePoint p{0, 0};
        XViewTransform::WorldToScreen(toDevice, world, p);
        labels.Mark(p, s->m_strNumSt);
    }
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
        painter.setPen(QPen(QColor(0, 0, 0), 2));
        painter.drawLine(QPointF(m_ptCaret.x, m_ptCaret.y - d), QPointF(m_ptCaret.x, m_ptCaret.y + d));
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
