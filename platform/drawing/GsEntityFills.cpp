// The filled outlines and the pictures of a paint, which the painter draws.
#include "platform/drawing/GsEntityPainter.h"

#include <QPolygonF>

namespace platform::drawing {

using namespace gs;

void GsEntityPainter::PaintPolygon(const Cached::Run& run, const Point3d* pts, std::uint32_t rgb) {
    QPolygonF poly;
    poly.reserve(static_cast<int>(run.count));
    for (std::uint32_t i = 0; i < run.count; ++i)
        poly << screen(pts[i]);
    painter.setPen(QPen(ToQColor(rgb)));
    painter.setBrush(QBrush(ToQColor(rgb)));
    painter.drawPolygon(poly);
}

void GsEntityPainter::PaintPictures() {
    for (const Cached* c : pictures)
        for (const Cached::Picture& pic : c->pictures) {
            // The picture's rows run down, v up: its top-left pixel is at
            // origin + v * height.
            const QPointF o = screen(Point3d(pic.origin + pic.v * pic.image.height()));
            const QPointF du = screen(Point3d(pic.origin + pic.u)) - screen(pic.origin);
            const QPointF dv = screen(pic.origin) - screen(Point3d(pic.origin + pic.v));
            painter.save();
            painter.setTransform(QTransform(du.x(), du.y(), dv.x(), dv.y(), o.x(), o.y()), true);
            painter.drawImage(QPointF(0, 0), pic.image);
            painter.restore();
            ++painted;
        }
}

} // namespace platform::drawing
