// The vertex edits the property pages and the polyline tool call: an edge
// given an arc of a radius, a run of vertices given a constant slope, and
// the nearest vertex removed.
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XPolylineDrawing.h"
#include "surfaces/entities/XVertex.h"

#include <cmath>
#include <unordered_map>
#include <vector>

bool XVertex::SetArcRadius(double radius) {
    if (!m_pOwner) return false;
    XVertex* next = m_pOwner->GetFollowingVertex(this, m_pOwner->IsClosed());
    if (!next || next == this) return false;
    if (radius == 0) {
        m_bulge = 0;
        UpdateSegmentExtents(next);
        return true;
    }
    const double r = std::fabs(radius);
    const double dx = next->m_x - m_x, dy = next->m_y - m_y;
    const double chord = std::hypot(dx, dy);
    if (chord / 2 >= r) return false;
    // Of the two centres at r from both ends, the one on the side the arc
    // turns to gives the minor arc.
    const double h = std::sqrt(r * r - chord * chord / 4);
    const double side = radius > 0 ? 1 : -1;
    const double cx = m_x + dx / 2 - side * h * dy / chord;
    const double cy = m_y + dy / 2 + side * h * dx / chord;
    const double start[3] = {m_x, m_y, m_z}, end[3] = {next->m_x, next->m_y, next->m_z};
    SetArcFromCentre(*this, cx, cy, r, start, end, radius > 0 ? 1 : -1);
    UpdateSegmentExtents(next);
    return true;
}

void XVertex::ApplySlope(double slope, const XVertex* end) {
    if (!m_pOwner || !end) return;
    XPolyline& owner = *m_pOwner;
    const auto& list = owner.GetVertexList();
    // The abscissas before anything goes: removing a vertex at the same
    // abscissa as the next changes none of the others.
    const std::vector<double> lengths = owner.GetCumulativeLengths(false);
    std::unordered_map<const XVertex*, double> abscissa;
    std::size_t i = 0;
    for (const auto& v : list)
        abscissa[v.get()] = lengths[i++];
    auto it = list.begin();
    while (it != list.end() && it->get() != this)
        ++it;
    if (it == list.end()) return;
    XVertex* q = this;
    for (++it; it != list.end();) {
        XVertex* w = it->get();
        const double dA = abscissa[w] - abscissa[q];
        auto following = std::next(it);
        if (dA <= 0.00001) {
            if (q != this) owner.RemoveVertex(q);
        } else {
            const double before = w->m_z;
            w->m_z = q->m_z + slope * dA;
            if (w == end) {
                const double change = w->m_z - before;
                for (auto after = following; after != list.end(); ++after)
                    (*after)->m_z += change;
                return;
            }
        }
        if (w == end) return;
        q = w;
        it = following;
    }
}

bool XPolyline::DeleteNearestVertex(const double point[3], double tolerance) {
    return ::DeleteNearestVertex(*this, point, tolerance);
}
