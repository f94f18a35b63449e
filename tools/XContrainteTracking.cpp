/*
 * Turns a pending constraint, the last point and the cursor into the feedback drawn during input,
 * in device coordinates. ContrainteTracking decides which of three parts exist, a line, an arm and
 * an arc, and flags each one it fills in. Bounds and Paint then read only those flags and
 * coordinates, so neither needs the constraint or the view transform again.
 */
#include "tools/XContrainteTracking.h"

#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "view/XViewTransform.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Wider circles overflow the device coordinates the arc is drawn with.
constexpr double kMaxCircle = 32000;

double ScreenAngle(XDevicePoint centre, XDevicePoint p) {
    // Screen y goes down: the angle is taken as the eye sees it.
    return std::atan2(-static_cast<double>(p.y - centre.y), static_cast<double>(p.x - centre.x)) * 180 /
           std::numbers::pi;
}

// The first point replaces the box outright, so the corners it held before never count; later
// points can only widen it.
void Grow(XDeviceRect& box, bool& any, XDevicePoint p) {
    if (!any) {
        box = {p.x, p.y, p.x, p.y};
        any = true;
        return;
    }
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
}
} // namespace

XContrainteTracking ContrainteTracking(const XContrainte* pending, const double last[3],
                                       const double cursor[3], const XViewTransform& transform) {
    XContrainteTracking t;
    if (!pending) return t;
    XDevicePoint from, to;
    transform.WorldToScreen(last, from);
    transform.WorldToScreen(cursor, to);
    // Nothing is shown, not even the arm, while both points fall on the same pixel.
    if (from == to) return t;
    const std::uint32_t kind = pending->m_nType;
    if (kind != XContrainte::kAngle && kind != XContrainte::kPointIntermediaire) {
        t.line = true;
        t.lineFrom = from;
        t.lineTo = to;
        return t;
    }
    const auto& vertices = pending->m_lstSommets;
    // The arm needs the first two vertices; with either one null or absent the result stays empty.
    if (vertices.size() < 2 || !vertices[0] || !vertices[1]) return t;
    const double a[3] = {vertices[0]->m_x, vertices[0]->m_y, 0};
    const double b[3] = {vertices[1]->m_x, vertices[1]->m_y, 0};
    t.arm = true;
    transform.WorldToScreen(a, t.armFrom);
    transform.WorldToScreen(b, t.armTo);
    if (kind != XContrainte::kAngle) return t;
    const XDevicePoint centre = t.armFrom;
    const double radius =
        std::hypot(static_cast<double>(from.x - centre.x), static_cast<double>(from.y - centre.y));
    // The limit is on the diameter: a radius of 15999 passes, 16000 does not. The arm set above is
    // still returned without the arc.
    if (!(2 * radius < kMaxCircle) || radius < 1) return t;
    const int r = static_cast<int>(std::lround(radius));
    t.arc = true;
    t.circle = {centre.x - r, centre.y - r, centre.x + r, centre.y + r};
    t.startDegrees = ScreenAngle(centre, to);
    // Counter-clockwise sweep from the cursor to the last point. Adding 720 keeps fmod's operand
    // positive: from 170 to -170 degrees gives 380, hence 20.
    t.spanDegrees = std::fmod(ScreenAngle(centre, from) - t.startDegrees + 720.0, 360.0);
    return t;
}

XDeviceRect XContrainteTracking::Bounds() const {
    XDeviceRect box;
    bool any = false;
    if (line) Grow(box, any, lineFrom), Grow(box, any, lineTo);
    if (arm) Grow(box, any, armFrom), Grow(box, any, armTo);
    // Takes the whole circle, which holds the arc whatever its span.
    if (arc) Grow(box, any, {circle.left, circle.top}), Grow(box, any, {circle.right, circle.bottom});
    if (!any) return box;
    return {box.left - 3, box.top - 3, box.right + 4, box.bottom + 4};
}

void XContrainteTracking::Paint(QPainter& painter) const {
    if (Empty()) return;
    painter.save();
    // Drawn before the composition mode changes, so the arm keeps its yellow.
    if (arm) {
        painter.setPen(QPen(QColor(255, 255, 0), 2, Qt::DashLine));
        painter.drawLine(armFrom.x, armFrom.y, armTo.x, armTo.y);
    }
    // White inverting what lies under it: seen on the white plan and on the
    // black drawing alike.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    if (line) {
        painter.setPen(QPen(Qt::white, 1));
        painter.drawLine(lineFrom.x, lineFrom.y, lineTo.x, lineTo.y);
    }
    if (arc) {
        painter.setPen(QPen(Qt::white, 1));
        // Qt counts arc angles in sixteenths of a degree.
        painter.drawArc(QRect(QPoint(circle.left, circle.top), QPoint(circle.right, circle.bottom)),
                        static_cast<int>(std::lround(startDegrees * 16)),
                        static_cast<int>(std::lround(spanDegrees * 16)));
    }
    painter.restore();
}
