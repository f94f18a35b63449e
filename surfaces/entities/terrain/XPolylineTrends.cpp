// What the code offsets and the drawing tools ask of a polyline: the
// nearest crossing of a ray, the direction in which it reaches a vertex,
// and its runs of rising and of falling height.
#include "surfaces/entities/XPolyline.h"

#include "geodesy/XMath.h"

#include <cmath>

int XPolyline::IntersectRayNearest(const double origin[2], double bearing, double result[3]) {
    if (!m_faces.empty() || m_vertices.empty()) return 0;
    bool found = false;
    double best = 0;
    ForEachSegment(m_vertices, IsClosed(), [&](const XVertex& a, const XVertex& b) {
        if (std::fabs(a.m_x - b.m_x) <= 1e-5 && std::fabs(a.m_y - b.m_y) <= 1e-5) return true;
        double x, y, direction;
        bool hit;
        if (!a.IsArc()) {
            hit = IntersectRaySegment(origin[0], origin[1], bearing, a.m_x, a.m_y, b.m_x, b.m_y, 0, x, y,
                                      direction);
        } else {
            const XVertex& from = a.m_bulge > 0 ? a : b;
            const XVertex& to = a.m_bulge > 0 ? b : a;
            hit = IntersectRayArc(origin[0], origin[1], bearing, a.m_arcCentre[0], a.m_arcCentre[1], from.m_x,
                                  from.m_y, to.m_x, to.m_y, x, y, direction);
        }
        if (!hit) return true;
        const double d = std::hypot(x - origin[0], y - origin[1]);
        // A later crossing wins only when strictly nearer: at a shared vertex the first stays.
        if (!found || d < best) {
            found = true, best = d;
            result[0] = x, result[1] = y, result[2] = 0;
        }
        return true;
    });
    if (!IsClosed()) m_vertices.back()->m_bulge = 0;
    return found ? 1 : 0;
}

double XPolyline::GetBearingAtVertex(const XVertex* v) const {
    const XVertex* p = nullptr;
    for (const auto& each : m_vertices) {
        if (each.get() == v) break;
        p = each.get();
    }
    if (!p || p == m_vertices.back().get()) return 0;
    if (p->IsArc()) {
        double a = std::atan2(v->m_y - p->m_arcCentre[1], v->m_x - p->m_arcCentre[0]) +
                   (p->m_bulge > 0 ? M_PI / 2 : -M_PI / 2);
        CadrerRadianInPlace(a);
        return a;
    }
    return std::atan2(v->m_y - p->m_y, v->m_x - p->m_x);
}

int XPolyline::SplitByHeightTrend(std::vector<std::unique_ptr<XPolyline>>& rising,
                                  std::vector<std::unique_ptr<XPolyline>>& falling) const {
    if (m_vertices.size() < 2) {
        // The polyline itself, as a copy: Clone makes none below two vertices.
        auto copy = std::make_unique<XPolyline>(m_extents);
        FillCopy(*copy);
        rising.push_back(std::move(copy));
        return 0;
    }
    int runs = 0;
    XPolyline* run = nullptr;
    bool previous = false;
    auto copyOf = [](const XVertex& v) { return std::unique_ptr<XVertex>(static_cast<XVertex*>(v.Clone())); };
    ForEachSegment(m_vertices, IsClosed(), [&](const XVertex& p, const XVertex& q) {
        const bool rises = q.m_z - p.m_z >= 0;
        if (!run || rises != previous) {
            auto made = std::make_unique<XPolyline>(m_extents);
            CopyProperties(*made);
            // A run is a stretch of the outline, never closed on itself.
            made->SetClosed(false);
            AddVertex(*made, copyOf(p));
            run = made.get();
            (rises ? rising : falling).push_back(std::move(made));
            ++runs;
        }
        AddVertex(*run, copyOf(q));
        previous = rises;
        return true;
    });
    for (auto* list : {&rising, &falling})
        for (auto& r : *list)
            r->UpdateExtents();
    return runs;
}
