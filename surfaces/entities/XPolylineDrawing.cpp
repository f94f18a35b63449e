/*
 * Turns clicked points and grip numbers into changes of a polyline's vertices. An edge's arc is
 * stored on the vertex it starts from, as bulge, centre and radius, so shaping the edge before a
 * vertex means writing to its neighbour. WalkToGrip finds a vertex with its neighbours, and
 * MoveWalkedVertex takes that result and refits the arcs on both sides through ReshapeArc.
 * Deleting a vertex or setting a length ends by refreshing the extents.
 */
#include "surfaces/entities/XPolylineDrawing.h"

#include "entities/XArc.h"
#include "surfaces/entities/XPolyline.h"

#include <algorithm>
#include <array>
#include <cmath>

XGripWalk WalkToGrip(const XPolyline& polyline, int grip) {
    XGripWalk walk;
    const auto& list = polyline.GetVertexList();
    if (list.empty() || grip < 1) return walk;
    int sum = 0;
    auto it = list.begin();
    for (; it != list.end(); ++it) {
        // The running sum counts the grips up to and including this vertex. With counts 1, 2, 1,
        // grips 2 and 3 both stop at the second vertex with sum 3: grip 2 is its position, grip 3
        // its arc middle.
        sum += (*it)->GetVertexCount();
        if (sum >= grip) break;
    }
    const bool beyond = it == list.end();
    if (beyond) it = std::prev(list.end());
    walk.vertex = it->get();
    walk.arcMiddle = beyond || (sum == grip && walk.vertex->IsArc());
    const bool closed = polyline.IsClosed();
    if (it != list.begin())
        walk.previous = std::prev(it)->get();
    else if (closed && list.size() > 1)
        walk.previous = list.back().get();
    if (std::next(it) != list.end())
        walk.next = std::next(it)->get();
    else if (closed && list.size() > 1)
        walk.next = list.front().get();
    return walk;
}

bool SetTangentArc(const XPolyline& polyline, XVertex& last, const double to[3]) {
    const double theta = polyline.GetTangentAtVertex(&last);
    const double dx = last.m_x - to[0], dy = last.m_y - to[1];
    const double s = std::sin(theta), c = std::cos(theta);
    // The centre is last + t (s, -c), on the normal to the tangent, and equal distances to both
    // points give t. From (0, 0) with theta 0 to (1, 1), the denominator is 2, t is -1, the centre
    // (0, 1) and the radius 1.
    const double denominator = 2 * s * dx - 2 * c * dy;
    // The point ahead of or behind the last vertex on the tangent: the
    // circle would be of infinite radius.
    if (std::fabs(denominator) < 1e-12 * std::max(1.0, std::hypot(dx, dy))) {
        last.m_bulge = 0;
        return false;
    }
    const double t = -(dx * dx + dy * dy) / denominator;
    const double cx = last.m_x + s * t, cy = last.m_y - c * t;
    double d = (std::atan2(to[1] - cy, to[0] - cx) + 2 * M_PI) -
               (std::atan2(last.m_y - cy, last.m_x - cx) + 2 * M_PI);
    if (d > M_PI) d -= 2 * M_PI;
    if (d < -M_PI) d += 2 * M_PI;
    const double sense = d > 0 ? 1 : -1;
    last.m_arcCentre[0] = cx, last.m_arcCentre[1] = cy;
    last.m_radius = std::fabs(t);
    // The bulge is the tangent of a quarter of the sweep, positive counter-clockwise: a quarter
    // turn gives tan(pi/8), about 0.414.
    last.m_bulge = std::tan(std::fabs(d) * 0.25) * sense;
    return true;
}

bool SetThreePointArc(XVertex& start, const double middle[2], const double end[2]) {
    const double s[2] = {start.m_x, start.m_y};
    const XArc arc(s, middle, end);
    if (arc.m_radius <= 0) {
        start.m_bulge = 0;
        return false;
    }
    const int sense = IsValidThreePointArc(s, middle, end) ? 1 : -1;
    double a0 = arc.m_startAngle, a1 = arc.m_endAngle;
    // Whole turns are added until the end angle is not below the start: 3.0 and -3.0 become 3.0
    // and 3.283, a sweep of 0.283.
    while (a1 < a0)
        a1 += 2 * M_PI;
    start.m_arcCentre[0] = arc.m_center[0], start.m_arcCentre[1] = arc.m_center[1], start.m_arcCentre[2] = 0;
    start.m_radius = arc.m_radius;
    start.m_bulge = std::tan(std::fabs(a1 - a0) / 4) * sense;
    return true;
}

bool ReshapeArc(XVertex& vertex, const double through[2], const XVertex& next) {
    const double v[3] = {vertex.m_x, vertex.m_y, vertex.m_z};
    const double n[3] = {next.m_x, next.m_y, next.m_z};
    const XArc arc(v, through, n);
    // The circle of collinear points is empty: its centre and radius would
    // turn the edge into an arc about the origin. The edge is the chord.
    if (arc.m_radius <= 0) {
        vertex.m_bulge = 0;
        vertex.m_radius = 0;
        vertex.m_arcCentre[0] = vertex.m_arcCentre[1] = 0;
        return false;
    }
    XVertex::SetArcFromCentre(vertex, arc.m_center[0], arc.m_center[1], arc.m_radius, v, n,
                              IsValidThreePointArc(v, through, n) ? 1 : -1);
    return true;
}

void MoveWalkedVertex(const XGripWalk& walk, const double to[3]) {
    XVertex* v = walk.vertex;
    if (!v) return;
    // Both arc middles are read before the vertex moves, because they are the points the arcs must
    // still pass through afterwards.
    const auto ownMiddle = v->GetVertex(2);
    const bool ownArc = v->IsArc();
    const bool previousArc = walk.previous && walk.previous->IsArc();
    const auto previousMiddle = previousArc ? walk.previous->GetVertex(2) : std::array<double, 3>{};
    v->m_x = to[0], v->m_y = to[1], v->m_z = to[2];
    if (ownArc) {
        if (walk.next) {
            const double mid[2] = {ownMiddle[0], ownMiddle[1]};
            ReshapeArc(*v, mid, *walk.next);
        } else {
            v->m_bulge = 0;
        }
    }
    // This arc ends at the moved vertex, so it is fitted only once the new coordinates are stored.
    if (previousArc) {
        const double mid[2] = {previousMiddle[0], previousMiddle[1]};
        ReshapeArc(*walk.previous, mid, *v);
    }
}

bool DeleteNearestVertex(XPolyline& polyline, const double point[3], double tolerance) {
    if (polyline.HasFaces() || polyline.GetVertexList().size() < 3) return false;
    XVertex *a = nullptr, *b = nullptr;
    double foot[3] = {0, 0, 0};
    // A miss can still change the polyline: on an open chain FindSegmentAt sets the last vertex's
    // bulge to 0.
    if (!polyline.FindSegmentAt(&a, &b, point, foot, tolerance, nullptr) || !a || !b) return false;
    const double da = std::hypot(point[0] - a->m_x, point[1] - a->m_y);
    const double db = std::hypot(point[0] - b->m_x, point[1] - b->m_y);
    if (da <= 0.00001 || db <= 0.00001) return false;
    XVertex* gone = db < da ? b : a;
    polyline.DeleteMiddleVertex(gone);
    polyline.UpdateExtents();
    return true;
}

bool SetSegmentLength(XPolyline& polyline, const XVertex& a, XVertex& b, double length) {
    if (a.IsArc()) return false;
    const double l = std::hypot(b.m_x - a.m_x, b.m_y - a.m_y);
    if (l == 0 || length == 0) return false;
    // The shift of b along the edge: from (0, 0) to (3, 4) with length 10, l is 5 and the vector
    // (3, 4), so b lands on (6, 8).
    const double dx = a.m_x + (b.m_x - a.m_x) * length / l - b.m_x;
    const double dy = a.m_y + (b.m_y - a.m_y) * length / l - b.m_y;
    bool moving = false;
    for (const auto& v : polyline.GetVertexList()) {
        if (v.get() == &b) moving = true;
        if (!moving) continue;
        v->m_x += dx, v->m_y += dy;
        // Arc centres are absolute coordinates, so they must follow their vertices.
        if (v->IsArc()) v->m_arcCentre[0] += dx, v->m_arcCentre[1] += dy;
    }
    polyline.UpdateExtents();
    return true;
}
