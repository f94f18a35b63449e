// Where a point lies against a polyline: on a segment, nearest on the
// chain, inside the outline. Plan tests: the view direction is the vertical.
#include "surfaces/entities/XPolyline.h"

#include "geodesy/XMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// The square of side tolerance about the point meets the box of the segment
// that starts at a (set by the extents update).
bool BoxAccepts(const XVertex& a, const double p[3], double tolerance) {
    const XEntityExtents& e = a.GetExtents();
    const double h = tolerance / 2;
    return p[0] + h >= e.xmin && p[0] - h <= e.xmax && p[1] + h >= e.ymin && p[1] - h <= e.ymax;
}

// The arc of a's edge runs counter-clockwise from 'from' to 'to'.
void ArcSpan(const XVertex& a, const XVertex& b, double& from, double& to) {
    const double sa = std::atan2(a.m_y - a.m_arcCentre[1], a.m_x - a.m_arcCentre[0]);
    const double sb = std::atan2(b.m_y - a.m_arcCentre[1], b.m_x - a.m_arcCentre[0]);
    from = a.m_bulge > 0 ? sa : sb;
    to = a.m_bulge > 0 ? sb : sa;
}

// The edge's arc as an angle span: start angle and signed sweep.
void ArcAngles(const XVertex& a, double& start, double& sweep) {
    start = std::atan2(a.m_y - a.m_arcCentre[1], a.m_x - a.m_arcCentre[0]);
    sweep = 4 * std::atan(a.m_bulge);
}

// Where the edge crosses the horizontal ray from (x, y) towards +x, counted
// half-open in y so that a vertex on the ray counts once. A point on the
// outline is decided before; one on an open chain's closing segment is out. An arc is taken in
// pieces that are monotone in y (split at its top and bottom), each of which
// the ray meets at most once.
int RayCrossings(const XVertex& a, const XVertex& b, double x, double y) {
    auto straight = [&](double ax, double ay, double bx, double by) {
        if ((ay > y) == (by > y)) return 0;
        const double xi = ax + (y - ay) * (bx - ax) / (by - ay);
        return xi >= x ? 1 : 0;
    };
    if (!a.IsArc()) return straight(a.m_x, a.m_y, b.m_x, b.m_y);
    double start, sweep;
    ArcAngles(a, start, sweep);
    const double cx = a.m_arcCentre[0], cy = a.m_arcCentre[1], r = a.m_radius;
    std::vector<double> angles{start};
    const double half = std::numbers::pi / 2;
    // The multiples of a half turn plus a quarter strictly inside the sweep.
    const double lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
    std::vector<double> splits;
    for (double t = std::ceil((lo - half) / std::numbers::pi) * std::numbers::pi + half; t < hi;
         t += std::numbers::pi)
        if (t > lo) splits.push_back(t);
    if (sweep < 0) std::reverse(splits.begin(), splits.end());
    angles.insert(angles.end(), splits.begin(), splits.end());
    angles.push_back(start + sweep);
    int count = 0;
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        const bool first = i == 0, last = i + 2 == angles.size();
        const double py = first ? a.m_y : cy + r * std::sin(angles[i]);
        const double qy = last ? b.m_y : cy + r * std::sin(angles[i + 1]);
        if ((py > y) == (qy > y)) continue;
        // The piece lies on one side of the vertical through the centre.
        const double mid = (angles[i] + angles[i + 1]) / 2;
        const double h = std::sqrt(std::max(0.0, r * r - (y - cy) * (y - cy)));
        const double xi = std::cos(mid) >= 0 ? cx + h : cx - h;
        if (xi >= x) ++count;
    }
    return count;
}

} // namespace

bool XPolyline::IsPointOnSegment(const XVertex* a, const XVertex* b, const double p[3], double foot[3],
                                 double tolerance, int, const XEntityView*) const {
    if (!a || !b) return false;
    if (!BoxAccepts(*a, p, tolerance)) return false;
    const double dx = b->m_x - a->m_x, dy = b->m_y - a->m_y;
    if (a->m_bulge == 0) {
        const double L = std::hypot(dx, dy);
        if (L == 0) {
            if (std::hypot(p[0] - a->m_x, p[1] - a->m_y) >= tolerance) return false;
            foot[0] = a->m_x, foot[1] = a->m_y, foot[2] = a->m_z;
            return true;
        }
        const double along = ((p[0] - a->m_x) * dx + (p[1] - a->m_y) * dy) / L;
        const double across = ((p[1] - a->m_y) * dx - (p[0] - a->m_x) * dy) / L;
        if (std::fabs(across) >= tolerance || along < -tolerance || along > L + tolerance) return false;
        foot[0] = a->m_x + dx * along / L, foot[1] = a->m_y + dy * along / L;
        foot[2] = a->m_z + (b->m_z - a->m_z) * along / L;
        return true;
    }
    for (const XVertex* end : {a, b})
        if (std::fabs(p[0] - end->m_x) < 1e-5 && std::fabs(p[1] - end->m_y) < 1e-5) {
            foot[0] = end->m_x, foot[1] = end->m_y, foot[2] = end->m_z;
            return true;
        }
    const double cx = a->m_arcCentre[0], cy = a->m_arcCentre[1], r = a->m_radius;
    const double d = std::hypot(p[0] - cx, p[1] - cy);
    if (std::fabs(d - r) >= tolerance || d == 0) return false;
    const double angle = std::atan2(p[1] - cy, p[0] - cx);
    double from, to;
    ArcSpan(*a, *b, from, to);
    if (!IsAngleInArc(angle, from, to)) return false;
    foot[0] = cx + r * std::cos(angle), foot[1] = cy + r * std::sin(angle);
    const double da = std::hypot(foot[0] - a->m_x, foot[1] - a->m_y),
                 db = std::hypot(foot[0] - b->m_x, foot[1] - b->m_y);
    foot[2] = da + db > 0 ? a->m_z + (b->m_z - a->m_z) * da / (da + db) : a->m_z;
    return true;
}

bool XPolyline::FindSegmentAt(XVertex** a, XVertex** b, const double point[3], double foot[3],
                              double tolerance, const XEntityView* view) {
    if (!m_faces.empty()) {
        for (auto& f : m_faces) {
            double hit[3];
            const int edge = f->HitTest(point, hit, tolerance, 0, view);
            if (edge < 1 || edge > 4) continue;
            const int n = f->CornerCount();
            const int i = edge - 1, j = edge == 4 ? 0 : (edge % n);
            if (!f->m_p[i] || !f->m_p[j]) return false;
            *a = f->m_p[i], *b = f->m_p[j];
            std::copy(hit, hit + 3, foot);
            return true;
        }
        return false;
    }
    bool found = false;
    ForEachSegment(m_vertices, IsClosed(), [&](XVertex& s, XVertex& e) {
        if (!IsPointOnSegment(&s, &e, point, foot, tolerance, 0, view)) return true;
        *a = &s, *b = &e;
        found = true;
        return false;
    });
    if (!found && !IsClosed() && !m_vertices.empty()) m_vertices.back()->m_bulge = 0;
    return found;
}

double XPolyline::GetNearestPoint(const double point[3], double nearest[3], double& abscissa) const {
    if (!m_faces.empty() || m_vertices.empty()) return 0;
    const XEntityExtents& e = m_extents;
    double D = 0;
    for (double x : {e.xmin, e.xmax})
        for (double y : {e.ymin, e.ymax})
            D = std::max(D, std::hypot(point[0] - x, point[1] - y));
    bool have = false;
    double best = std::numeric_limits<double>::infinity(), chosen[3] = {0, 0, 0};
    ForEachSegment(m_vertices, IsClosed(), [&](const XVertex& a, const XVertex& b) {
        double foot[3], check[3];
        // The foot on the segment's line or circle, kept only when it lies on the segment itself.
        if (!IsPointOnSegment(&a, &b, point, foot, D, 0, nullptr)) return true;
        if (!IsPointOnSegment(&a, &b, foot, check, 0.0001, 0, nullptr)) return true;
        const double d = std::hypot(point[0] - foot[0], point[1] - foot[1]);
        if (!have || d < best) {
            have = true, best = d;
            std::copy(foot, foot + 3, chosen);
        }
        return true;
    });
    if (!have) return 0;
    std::copy(chosen, chosen + 3, nearest);
    double z = nearest[2];
    abscissa = GetDistanceAtPoint(z, nearest[0], nearest[1]);
    if (abscissa >= 0) nearest[2] = z;
    return best;
}

namespace {

double NearestVertexDistance(const XPolyline& p, const double point[3]) {
    double best = 0;
    bool first = true;
    for (const auto& v : p.GetVertexList()) {
        const double d = std::hypot(v->m_x - point[0], v->m_y - point[1]);
        if (first || d < best) best = d, first = false;
    }
    return best;
}

} // namespace

double XPolyline::GetDistanceFromPoint(const double point[3]) const {
    double nearest[3], abscissa;
    const double d = GetNearestPoint(point, nearest, abscissa);
    return d != 0 ? d : NearestVertexDistance(*this, point);
}

double XPolyline::SumVertexDistancesTo(const XPolyline& other) const {
    double sum = 0;
    for (const auto& v : m_vertices) {
        const double p[3] = {v->m_x, v->m_y, 0};
        sum += other.GetDistanceFromPoint(p);
    }
    return sum;
}

int XPolyline::GetNearestVertexIndex(const double point[3], int mode) const {
    if (m_vertices.empty()) return 0;
    if (!m_faces.empty()) {
        int index = 0, best = 0;
        double bestDistance = 0;
        for (const auto& v : m_vertices) {
            ++index;
            const double d = std::hypot(v->m_x - point[0], v->m_y - point[1]);
            if (best == 0 || d < bestDistance) best = index, bestDistance = d;
        }
        return best;
    }
    int g = 0, result = -2;
    ForEachSegment(m_vertices, IsClosed(), [&](const XVertex& a, const XVertex& b) {
        g += a.GetVertexCount();
        double foot[3];
        if (!IsPointOnSegment(&a, &b, point, foot, 0.01, 0, nullptr)) return true;
        const double toEnd = std::hypot(b.m_x - point[0], b.m_y - point[1]);
        if (mode == 0)
            result = toEnd < 0.0001 ? g + 1 : g;
        else
            result = toEnd <= std::hypot(a.m_x - point[0], a.m_y - point[1]) ? g + 1 : g;
        return false;
    });
    return result;
}

int XPolyline::IsPointInside(const double p[3]) const {
    // Two vertices make an outline only with an arc (a circle of two halves).
    if (m_vertices.size() < 2) return 0;
    // On the outline (the chain's own segments) within 0.0001.
    bool onOutline = false;
    ForEachSegment(m_vertices, IsClosed(), [&](const XVertex& a, const XVertex& b) {
        double foot[3];
        onOutline = IsPointOnSegment(&a, &b, p, foot, 0.0001, 0, nullptr);
        return !onOutline;
    });
    if (onOutline) return 2;
    int crossings = 0;
    ForEachSegment(m_vertices, true, [&](const XVertex& a, const XVertex& b) {
        crossings += RayCrossings(a, b, p[0], p[1]);
        return true;
    });
    return crossings % 2;
}

bool XPolyline::IsCounterClockwise() const {
    if (!IsClosed() || m_vertices.size() < 2) return false;
    // Twice the signed area, each arc adding or taking away its segment.
    double sum = 0;
    ForEachSegment(m_vertices, true, [&](const XVertex& a, const XVertex& b) {
        sum += a.m_x * b.m_y - b.m_x * a.m_y;
        if (a.IsArc()) {
            const double theta = 4 * std::atan(std::fabs(a.m_bulge));
            const double segment = a.m_radius * a.m_radius * (theta - std::sin(theta));
            sum += a.m_bulge > 0 ? segment : -segment;
        }
        return true;
    });
    return sum > 0;
}

bool XPolyline::ContainsPolyline(const XPolyline& other) const {
    for (const auto& v : other.m_vertices) {
        const double p[3] = {v->m_x, v->m_y, v->m_z};
        if (IsPointInside(p) == 0) return false;
    }
    if (other.m_vertices.size() == 2) {
        double mid[3];
        if (!other.m_vertices.front()->GetMidPoint(other.m_vertices.back().get(), mid)) return true;
        return IsPointInside(mid) != 0;
    }
    return true;
}
