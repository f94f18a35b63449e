/*
 * Works out where the line between two world points lies on the screen, then either marks its
 * surroundings for repainting or draws it. Both functions project the points through the view's
 * transform, so the repainted box and the line agree as long as the transform stays the same
 * between the calls.
 */
#include "tools/XRubberLine.h"

#include "view/XCadView.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

void InvalidateRubberLine(XCadView& view, const double a[3], const double b[3]) {
    // Without a window there is nothing to repaint.
    if (!view.GetWindow()) return;
    XDevicePoint pa{0, 0}, pb{0, 0};
    view.Transform().WorldToScreen(a, pa);
    view.Transform().WorldToScreen(b, pb);
    // The margin covers the pen's width whichever way the line runs: ends (10,20) and (4,30) give
    // the box 2,18 to 13,33.
    const XDeviceRect r{std::min(pa.x, pb.x) - 2, std::min(pa.y, pb.y) - 2, std::max(pa.x, pb.x) + 3,
                        std::max(pa.y, pb.y) + 3};
    view.GetWindow()->InvalidateRect(&r, false);
}

void PaintRubberLine(QPainter& painter, XCadView& view, const double a[3], const double b[3], RubberInk ink) {
    XDevicePoint pa{0, 0}, pb{0, 0};
    view.Transform().WorldToScreen(a, pa);
    view.Transform().WorldToScreen(b, pb);
    // The save and restore pair keeps the composition mode and the pen from leaking into whatever
    // is painted next.
    painter.save();
    if (ink == RubberInk::Inverting) {
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, 1));
    } else {
        painter.setPen(QPen(Qt::black, 1));
    }
    painter.drawLine(pa.x, pa.y, pb.x, pb.y);
    painter.restore();
}
