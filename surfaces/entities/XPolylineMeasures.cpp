// Lengths, abscissae, areas and end directions of a polyline. Plane unless
// 3D is asked for; an arc's plane length is 4 atan(|bulge|) times its radius.
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/PointsAlong.h"

#include <cmath>
#include <stdexcept>

namespace {

double PlaneLength(const XVertex& a, const XVertex& b) {
    // The arc data sits on the start vertex, so b plays no part here. A bulge of 1 is a half turn:
    // with radius 2 the length is 4 atan(1) times 2, about 6.283.
    if (a.m_bulge != 0) return 4 * std::atan(std::fabs(a.m_bulge)) * a.m_radius;
    return std::hypot(b.m_x - a.m_x, b.m_y - a.m_y);
}

double SegmentLength(const XVertex& a, const XVertex& b, bool use3D) {
    const double plane = PlaneLength(a, b);
    // The height difference is spread evenly over the plane length, for arcs too: a plane length
    // of 3 with a rise of 4 gives 5.
    return use3D ? std::hypot(plane, b.m_z - a.m_z) : plane;
}

double Normalised(double a) {
    while (a < 0)
        a += 2 * M_PI;
    while (a > 2 * M_PI)
        a -= 2 * M_PI;
    return a;
}

} // namespace

double XPolyline::GetLengthToVertex(const XVertex* target, bool use3D) const {
    // The front vertex is answered here because on a closed chain the walk would meet it only as
    // the end of the closing segment and return the whole perimeter. A target that is not in the
    // chain gets the full length.
    if (m_vertices.empty() || m_vertices.front().get() == target) return 0;
    double length = 0;
    ForEachSegment(m_vertices, IsClosed(), [&](const XVertex& a, const XVertex& b) {
        length += SegmentLength(a, b, use3D);
        return &b != target;
    });
    return length;
}

std::vector<double> XPolyline::GetCumulativeLengths(bool use3D) const {
    std::vector<double> lengths;
    lengths.reserve(m_vertices.size() + 1);
    double length = 0;
    lengths.push_back(0);
    ForEachSegment(m_vertices, IsClosed(), [&](const XVertex& a, const XVertex& b) {
        length += SegmentLength(a, b, use3D);
        // The list holds one entry per vertex, then the total. Edges 3 and 4 of an open chain give
        // 0, 3, 7, 7; closed by an edge of 5 they give 0, 3, 7, 12. The size test keeps the
        // closing segment from adding an entry of its own. An empty polyline gives a single 0.
        if (lengths.size() < m_vertices.size()) lengths.push_back(length);
        return true;
    });
    if (m_vertices.empty()) lengths.clear();
    lengths.push_back(length);
    return lengths;
}

double XPolyline::GetLengthToPoint(const double point[3]) const {
    if (m_vertices.size() < 2) return 0;
    // The -1 marks a point found on no segment, for which the full plane length is returned. The
    // first segment that accepts the point ends the walk.
    double length = 0, found = -1;
    ForEachSegment(m_vertices, IsClosed(), [&](const XVertex& a, const XVertex& b) {
        double foot[3];
        if (!IsPointOnSegment(&a, &b, point, foot, 0.0001, 0, nullptr)) {
            length += PlaneLength(a, b);
            return true;
        }
        if (!a.IsArc() && a.m_bulge == 0) {
            found = length + std::hypot(point[0] - a.m_x, point[1] - a.m_y);
        } else {
            // The sign measures the angle in the direction of travel. On a clockwise arc from
            // angle 1.0 to a point at -0.5, the difference -1.5 becomes 1.5, which times the
            // radius is the length along the arc.
            const double s = a.m_bulge > 0 ? 1 : -1;
            const double d =
                Normalised(s * (std::atan2(point[1] - a.m_arcCentre[1], point[0] - a.m_arcCentre[0]) -
                                std::atan2(a.m_y - a.m_arcCentre[1], a.m_x - a.m_arcCentre[0])));
            found = length + a.m_radius * d;
        }
        return false;
    });
    return found >= 0 ? found : length;
}

double XPolyline::GetDistanceAtPoint(double& z, double x, double y) const {
    const double t = 0.001;
    // Stays -1 when the point is on no segment, and z is then left as the caller passed it.
    double result = -1;
    ForEachSegment(m_vertices, IsClosed(), [&](const XVertex& a, const XVertex& b) {
        if (std::fabs(x - a.m_x) < t && std::fabs(y - a.m_y) < t) {
            z = a.m_z;
            result = GetLengthToVertex(&a, false);
            return false;
        }
        if (std::fabs(x - b.m_x) < t && std::fabs(y - b.m_y) < t) {
            z = b.m_z;
            result = GetLengthToVertex(&b, false);
            return false;
        }
        if (a.m_bulge == 0) {
            // The cross product itself, not divided by the length, as the chain's users expect.
            if (std::fabs((b.m_x - a.m_x) * (b.m_y - y) - (b.m_y - a.m_y) * (b.m_x - x)) >= t) return true;
            const double L = std::hypot(b.m_x - a.m_x, b.m_y - a.m_y), d = std::hypot(x - a.m_x, y - a.m_y);
            // The point must be no farther from either end than the ends are from each other. When
            // the ends coincide, a point that passed the vertex tests has d above L = 0 and leaves
            // here, before the division.
            if (L < d || L < std::hypot(b.m_x - x, b.m_y - y)) return true;
            z = a.m_z + (b.m_z - a.m_z) * d / L;
            result = GetLengthToVertex(&a, false) + d;
            return false;
        }
        const double cx = a.m_arcCentre[0], cy = a.m_arcCentre[1];
        if (std::fabs(std::hypot(x - cx, y - cy) - a.m_radius) >= t) return true;
        double delta = std::atan2(y - cy, x - cx) - std::atan2(a.m_y - cy, a.m_x - cx);
        if (a.m_bulge < 0) delta = -delta;
        if (delta < 0) delta += 2 * M_PI;
        // The fraction of the sweep covered; above 1 the point is on the circle but outside the
        // arc. On a clockwise half turn starting at angle 0, a point at -pi/2 has delta pi/2 and
        // fraction 0.5, so it takes half the height difference.
        const double along = delta / (4 * std::atan(std::fabs(a.m_bulge)));
        if (along > 1) return true;
        z = a.m_z + (b.m_z - a.m_z) * along;
        result = GetLengthToVertex(&a, false) + delta * a.m_radius;
        return false;
    });
    return result;
}

namespace {

// The point at along from a on the segment from a to b.
void PointOnSegment(const XVertex& a, const XVertex& b, double along, double point[3], double& direction,
                    double& z) {
    if (a.m_bulge == 0) {
        direction = std::atan2(b.m_y - a.m_y, b.m_x - a.m_x);
        point[0] = a.m_x + along * std::cos(direction);
        point[1] = a.m_y + along * std::sin(direction);
        const double L = std::hypot(b.m_x - a.m_x, b.m_y - a.m_y);
        // The test for 0 avoids dividing by L on a segment of zero length, which can be reached
        // only with along equal to 0.
        z = along == 0 ? a.m_z : a.m_z + std::hypot(point[0] - a.m_x, point[1] - a.m_y) * (b.m_z - a.m_z) / L;
        point[2] = z;
    } else {
        const double phi = (a.m_bulge < 0 ? -along : along) / a.m_radius;
        const double theta = std::atan2(a.m_y - a.m_arcCentre[1], a.m_x - a.m_arcCentre[0]) + phi;
        point[0] = a.m_arcCentre[0] + a.m_radius * std::cos(theta);
        point[1] = a.m_arcCentre[1] + a.m_radius * std::sin(theta);
        // The tangent is a quarter turn ahead of the radius when counter-clockwise and behind it
        // when clockwise. The angle is not brought back into a single turn.
        direction = a.m_bulge >= 0 ? theta + M_PI / 2 : theta - M_PI / 2;
        z = a.m_z;
    }
}

} // namespace

int XPolyline::GetPointAtDistance(double distance, double point[3], double& direction, double& z) const {
    double s = 0;
    int found = 0;
    ForEachSegment(m_vertices, IsClosed(), [&](const XVertex& a, const XVertex& b) {
        const double end = s + PlaneLength(a, b);
        // Both ends are included, so a distance that falls on a shared vertex belongs to the
        // earlier segment and gets its direction. With edges 3 and 4, distance 3 is the end of the
        // first and 5 is 2 along the second. A distance outside the chain returns 0 with the
        // outputs untouched.
        if (!(s <= distance && distance <= end)) {
            s = end;
            return true;
        }
        PointOnSegment(a, b, distance - s, point, direction, z);
        found = 1;
        return false;
    });
    return found;
}

int PointsAlong::At(double distance, double point[3], double& direction, double& z) {
    const auto& list = m_line.GetVertexList();
    if (list.size() < 2) return 0;
    // The segments before the last point's ended short of it, so of this one too.
    auto it = list.begin();
    double s = 0;
    // Resumes at the segment of the last hit when distances do not decrease; a smaller distance
    // starts again from the front. The vertex list must not change between calls, since the kept
    // iterator and start length describe it.
    if (m_found && distance >= m_last) it = m_at, s = m_start;
    for (; it != list.end(); ++it) {
        auto next = std::next(it);
        if (next == list.end()) {
            if (!m_line.IsClosed()) break;
            next = list.begin();
        }
        const XVertex &a = **it, &b = **next;
        const double end = s + PlaneLength(a, b);
        if (!(s <= distance && distance <= end)) {
            s = end;
            continue;
        }
        PointOnSegment(a, b, distance - s, point, direction, z);
        // Recorded only on a hit, so a distance past the end leaves the earlier position usable.
        m_found = true, m_at = it, m_start = s, m_last = distance;
        return 1;
    }
    return 0;
}

double XPolyline::ComputeSurface() const {
    if (m_vertices.size() < 3) return 0;
    double T = 0, U = 0;
    // The closing segment counts whether or not the polyline is flagged closed.
    ForEachSegment(m_vertices, true, [&](const XVertex& a, const XVertex& b) {
        // The signed area between the edge and the x axis, negative for a counter-clockwise
        // outline: the unit square walked that way sums to -1.
        T += (b.m_x - a.m_x) * ((b.m_y - a.m_y) * 0.5 + a.m_y);
        if (a.m_bulge == 0 || std::isnan(a.m_bulge)) return true;
        const double theta = 4 * std::atan(std::fabs(a.m_bulge));
        const double c = std::hypot(b.m_x - a.m_x, b.m_y - a.m_y), r = a.m_radius;
        // The height of the centre above the chord. The clamp absorbs rounding at a half turn,
        // where the chord equals the diameter and the difference may fall just below 0.
        const double h = std::sqrt(std::max(0.0, r * r - c * c / 4));
        // The area between arc and chord: the sector less its triangle, or plus the triangle
        // beyond a half turn, when the centre lies inside that area.
        const double S = theta > M_PI ? r * r * theta / 2 + h * c / 2 : r * r * theta / 2 - h * c / 2;
        U += a.m_bulge > 0 ? -S : S;
        return true;
    });
    // Both parts change sign together, so an arc bulging outwards still adds to the area and one
    // bulging inwards still takes away.
    if (T < 0) T = -T, U = -U;
    return T + U;
}

double XPolyline::GetStartDirection() const {
    if (m_vertices.empty()) return 0;
    const XVertex& a = *m_vertices.front();
    if (a.m_bulge != 0) return std::atan2(a.m_y - a.m_arcCentre[1], a.m_x - a.m_arcCentre[0]) + M_PI / 2;
    if (m_vertices.size() < 2) throw std::invalid_argument("XPolyline::GetStartDirection: un seul sommet");
    auto it = std::next(m_vertices.begin());
    while (std::fabs((*it)->m_y - a.m_y) < 1e-5 && std::next(it) != m_vertices.end())
        ++it;
    return std::atan2((*it)->m_y - a.m_y, (*it)->m_x - a.m_x);
}

double XPolyline::GetEndDirection() const {
    // An empty chain throws here, whereas GetStartDirection answers 0 for it.
    if (m_vertices.size() < 2)
        throw std::invalid_argument("XPolyline::GetEndDirection: moins de deux sommets");
    const XVertex& last = *m_vertices.back();
    auto it = std::prev(m_vertices.end(), 2);
    while (std::fabs((*it)->m_y - last.m_y) < 1e-5 && it != m_vertices.begin())
        --it;
    const XVertex& v = **it;
    if (v.m_bulge == 0) return std::atan2(last.m_y - v.m_y, last.m_x - v.m_x);
    return std::atan2(last.m_y - v.m_arcCentre[1], last.m_x - v.m_arcCentre[0]) + M_PI / 2;
}

bool XPolyline::GetFacesCentroid(double centroid[3]) const {
    if (m_faces.empty()) return false;
    double A = 0, sum[3] = {0, 0, 0};
    for (const auto& f : m_faces) {
        double c[3], a;
        if (!f->GetCentroidAndArea(c, a)) continue;
        A += a;
        for (int i = 0; i < 3; ++i)
            sum[i] += a * c[i];
    }
    // With no area in total there is nothing to divide by, and centroid is left unwritten.
    if (A == 0) return false;
    for (int i = 0; i < 3; ++i)
        centroid[i] = sum[i] / A;
    return true;
}
