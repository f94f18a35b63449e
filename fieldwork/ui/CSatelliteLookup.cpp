/*
 * Projects satellites onto a disc and paints them as numbered squares. paintEvent gathers the
 * style, the optional mask and the links' satellite array, then hands them to the static
 * DrawSkyPlot, which needs no widget and places each mark through MarkCentre. The array is read
 * under m_gnssLock.
 */
#include "fieldwork/ui/CSatelliteLookup.h"

#include "document/CSatellite.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "entities/XDisplaySettings.h"
#include "instruments/CGPSParam.h"
#include "instruments/GPSSection.h"
#include "instruments/LinkKinds.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace {

// The lowest byte is red: 0x0000FF gives QColor(255, 0, 0), and 0xFF0000 gives blue.
QColor FromBgr(std::uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

CSatelliteLookup::Style CSatelliteLookup::DisplayStyle(bool screen) {
    const XDisplaySettings& d = XDisplaySettings::Current();
    Style s;
    s.background = FromBgr(d.backgroundColour);
    s.pen = screen && d.darkBackground ? Qt::white : Qt::black;
    // A stored width of 0 or less is drawn as 1.
    s.lineWidth = std::max<int>(1, d.penWidth);
    return s;
}

CSatelliteLookup::CSatelliteLookup(CKestDoc* doc, QWidget* parent)
    : QAbstractButton(parent), m_pLinks(LinksOf(doc)) {
    setFocusPolicy(Qt::NoFocus);
}

// The distance from the centre is the cosine of the elevation times half the shorter side, so 90
// degrees falls on the centre and 0 on the rim. In 300 by 300, elevation 60 and azimuth 90 give r
// = 75 and the point (150, 225); azimuth 0 points to the right.
QPointF CSatelliteLookup::MarkCentre(int w, int h, int azimuthDeg, int elevationDeg) {
    const double R = std::min(w, h) / 2.0;
    const double r = std::cos(elevationDeg * std::numbers::pi / 180.0) * R;
    const double a = -azimuthDeg * std::numbers::pi / 180.0;
    return {w / 2.0 + r * std::cos(a), h / 2.0 - r * std::sin(a)};
}

void CSatelliteLookup::DrawSkyPlot(QPainter& painter, const QRect& rect,
                                   const std::vector<std::unique_ptr<CSatellite>>& satellites,
                                   const Style& style) {
    const int w = rect.width(), h = rect.height();
    painter.save();
    painter.fillRect(rect, style.background);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(style.pen, style.lineWidth));
    painter.drawEllipse(rect);
    // The circle uses the same cosine as MarkCentre, so a satellite exactly at the mask lies on
    // it. A mask of 0 still draws a circle, at full radius; only an empty optional draws none.
    if (style.maskDegrees) {
        const double r = std::min(w, h) / 2.0 * std::cos(*style.maskDegrees * std::numbers::pi / 180.0);
        painter.setPen(QPen(Qt::red, style.lineWidth));
        painter.drawEllipse(QPointF(w / 2.0, h / 2.0), r, r);
        painter.setPen(QPen(style.pen, style.lineWidth));
    }
    painter.drawEllipse(QRect(w / 6, h / 6, w - 2 * (w / 6), h - 2 * (h / 6)));
    painter.drawEllipse(QRect(w / 3, h / 3, w - 2 * (w / 3), h - 2 * (h / 3)));
    // Half the side of a mark, in whole pixels: a width of 300 gives squares of 20, and a width
    // under 30 gives squares of no size.
    const int m = w / 30;
    for (const auto& s : satellites) {
        if (!s) continue;
        const QPointF c = MarkCentre(w, h, s->m_nAzimut, s->m_nElevation);
        const QRectF square(c.x() - m, c.y() - m, 2.0 * m, 2.0 * m);
        const QColor fill = s->m_nSysteme == 0   ? QColor(0, 255, 0)
                            : s->m_nSysteme == 1 ? QColor(255, 0, 0)
                                                 : QColor(0, 0, 255);
        painter.fillRect(square, fill);
        painter.setPen(Qt::white);
        painter.drawText(square, Qt::AlignCenter | Qt::TextSingleLine, QString::number(s->m_nPRN));
        painter.setPen(QPen(style.pen, style.lineWidth));
    }
    painter.restore();
}

void CSatelliteLookup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Style style = DisplayStyle(true);
    static const std::vector<std::unique_ptr<CSatellite>> kNone;
    if (m_pLinks && m_pLinks->m_linkInstrument.FluxProtocol == links::kProtocolGril) {
        CGPSParam settings;
        ReadKeyGPS(settings);
        style.maskDegrees = settings.ElevationMask;
    }
    // Without links there is no lock to take and no array, so an empty plot is drawn.
    if (!m_pLinks) {
        DrawSkyPlot(painter, QRect(0, 0, width(), height()), kNone, style);
        return;
    }
    // A receiver's thread may be writing the array.
    std::lock_guard lock(m_pLinks->m_gnssLock);
    // The lock stays held for the whole drawing, because the array is passed by reference and
    // walked there.
    DrawSkyPlot(painter, QRect(0, 0, width(), height()), m_pLinks->m_arSatellites, style);
}
