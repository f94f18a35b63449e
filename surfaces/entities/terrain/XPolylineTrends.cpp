// What the code offsets and the drawing tools ask of a polyline: the
// nearest crossing of a ray, the direction in which it reaches a vertex,
// and its runs of rising and of falling height.
#include "surfaces/entities/XPolyline.h"

#include "surfaces/entities/terrain/RayCrossings.h"

#include "geodesy/XMath.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <array>

#include <cmath>

namespace {

// The crossing of the line through origin at bearing with the segment from a
// to b (an arc when a carries a bulge); false for a segment of no length.
bool SegmentCrossing(const XVertex& a, const XVertex& b, const double origin[2], double bearing, double& x,
                     double& y) {
    if (std::fabs(a.m_x - b.m_x) <= 1e-5 && std::fabs(a.m_y - b.m_y) <= 1e-5) return false;
    double direction;
    if (!a.IsArc())
        return IntersectRaySegment(origin[0], origin[1], bearing, a.m_x, a.m_y, b.m_x, b.m_y, 0, x, y, direction);
    const XVertex& from = a.m_bulge > 0 ? a : b;
    const XVertex& to = a.m_bulge > 0 ? b : a;
    return IntersectRayArc(origin[0], origin[1], bearing, a.m_arcCentre[0], a.m_arcCentre[1], from.m_x, from.m_y,
                           to.m_x, to.m_y, x, y, direction);
}

} // namespace

int XPolyline::IntersectRayNearest(const double origin[2], double bearing, double result[3]) {
    if (!m_faces.empty() || m_vertices.empty()) return 0;
    bool found = false;
    double best = 0;
    ForEachSegment(m_vertices, IsClosed(), [&](const XVertex& a, const XVertex& b) {
        double x, y;
        if (!SegmentCrossing(a, b, origin, bearing, x, y)) return true;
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

RayCrossings::RayCrossings(std::vector<XPolyline*> polylines) : m_polylines(std::move(polylines)) {}

bool RayCrossings::Everywhere(double x, double y, double bearing, double hit[3], const XPolyline** on) {
    bool found = false;
    double best = 0;
    const double ox = x + 0.0001 * std::cos(bearing), oy = y + 0.0001 * std::sin(bearing);
    for (XPolyline* p : m_polylines) {
        const double origin[2] = {ox, oy};
        double result[3];
        if (!p->IntersectRayNearest(origin, bearing, result)) continue;
        const double d = std::hypot(result[0] - x, result[1] - y);
        if (!found || d < best) {
            found = true;
            best = d;
            hit[0] = result[0], hit[1] = result[1], hit[2] = result[2];
            if (on) *on = p;
        }
    }
    return found;
}

void RayCrossings::Build() {
    m_built = true;
    // A crossing lies in its segment's box, or within 1e-5 of an end.
    constexpr double kMargin = 2e-5;
    std::vector<std::array<double, 4>> boxes;
    std::vector<bool> arc;
    double length = 0;
    bool any = false;
    for (std::uint32_t i = 0; i < m_polylines.size(); ++i) {
        XPolyline* p = m_polylines[i];
        if (!p->GetFaceList().empty() || p->GetVertexList().empty()) continue;
        // What IntersectRayNearest does to the polyline at each call.
        if (!p->IsClosed()) p->LastVertex()->m_bulge = 0;
        ForEachSegment(p->GetVertexList(), p->IsClosed(), [&](const XVertex& a, const XVertex& b) {
            m_segments.push_back({&a, &b, i});
            boxes.push_back({std::min(a.m_x, b.m_x) - kMargin, std::min(a.m_y, b.m_y) - kMargin,
                             std::max(a.m_x, b.m_x) + kMargin, std::max(a.m_y, b.m_y) + kMargin});
            arc.push_back(a.IsArc());
            if (!a.IsArc()) {
                const auto& q = boxes.back();
                length += std::max(q[2] - q[0], q[3] - q[1]);
                if (!any) m_box[0] = q[0], m_box[1] = q[1], m_box[2] = q[2], m_box[3] = q[3];
                any = true;
                m_box[0] = std::min(m_box[0], q[0]), m_box[1] = std::min(m_box[1], q[1]);
                m_box[2] = std::max(m_box[2], q[2]), m_box[3] = std::max(m_box[3], q[3]);
            }
            return true;
        });
    }
    const std::size_t n = m_segments.size();
    m_seen.assign(n, 0);
    if (!any) {
        for (std::uint32_t s = 0; s < n; ++s) m_always.push_back(s);
        return;
    }
    const double w = m_box[2] - m_box[0], h = m_box[3] - m_box[1];
    // Cells about a segment long, and never many more cells than segments.
    m_cell = std::max({length / static_cast<double>(n), std::sqrt(w * h / (4.0 * static_cast<double>(n) + 16)),
                       std::max(w, h) / 4096, 1e-6});
    m_columns = static_cast<int>(w / m_cell) + 1;
    m_rows = static_cast<int>(h / m_cell) + 1;
    auto span = [&](const std::array<double, 4>& q, int& c0, int& r0, int& c1, int& r1) {
        c0 = std::clamp(static_cast<int>((q[0] - m_box[0]) / m_cell), 0, m_columns - 1);
        r0 = std::clamp(static_cast<int>((q[1] - m_box[1]) / m_cell), 0, m_rows - 1);
        c1 = std::clamp(static_cast<int>((q[2] - m_box[0]) / m_cell), 0, m_columns - 1);
        r1 = std::clamp(static_cast<int>((q[3] - m_box[1]) / m_cell), 0, m_rows - 1);
    };
    const std::size_t cells = static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows);
    m_cellStart.assign(cells + 1, 0);
    std::vector<bool> gridded(n, false);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::uint32_t s = 0; s < n; ++s) {
            int c0, r0, c1, r1;
            if (pass == 0) {
                span(boxes[s], c0, r0, c1, r1);
                gridded[s] = !arc[s] && static_cast<long>(c1 - c0 + 1) * (r1 - r0 + 1) <= 64;
                if (!gridded[s]) m_always.push_back(s);
            }
            if (!gridded[s]) continue;
            span(boxes[s], c0, r0, c1, r1);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) {
                    const std::size_t cell = static_cast<std::size_t>(r) * m_columns + c;
                    if (pass == 0)
                        ++m_cellStart[cell + 1];
                    else
                        m_cellSegments[m_cellStart[cell]++] = s;
                }
        }
        if (pass == 0) {
            for (std::size_t c = 0; c < cells; ++c) m_cellStart[c + 1] += m_cellStart[c];
            m_cellSegments.resize(m_cellStart[cells]);
        } else {
            // Each start was moved on to the next cell's.
            for (std::size_t c = cells; c > 0; --c) m_cellStart[c] = m_cellStart[c - 1];
            m_cellStart[0] = 0;
        }
    }
}

bool RayCrossings::Nearest(double x, double y, double bearing, double hit[3], const XPolyline** on) {
    if (!m_built) Build();
    if (m_segments.size() < 32 || m_columns == 0) return Everywhere(x, y, bearing, hit, on);
    const double origin[2] = {x + 0.0001 * std::cos(bearing), y + 0.0001 * std::sin(bearing)};
    std::vector<Best>& best = m_best;
    best.resize(m_polylines.size());
    std::vector<std::uint32_t>& candidates = m_candidates;
    for (double r = m_cell;; r *= 2) {
        const double reach = r + 1e-6;
        const double q[4] = {origin[0] - reach, origin[1] - reach, origin[0] + reach, origin[1] + reach};
        // A square over the whole grid sees every segment: the plain walk.
        if (q[0] <= m_box[0] && q[1] <= m_box[1] && q[2] >= m_box[2] && q[3] >= m_box[3])
            return Everywhere(x, y, bearing, hit, on);
        if (++m_stamp == 0) {
            std::fill(m_seen.begin(), m_seen.end(), 0);
            m_stamp = 1;
        }
        candidates.assign(m_always.begin(), m_always.end());
        if (q[2] >= m_box[0] && q[0] <= m_box[2] && q[3] >= m_box[1] && q[1] <= m_box[3]) {
            const int c0 = std::clamp(static_cast<int>((q[0] - m_box[0]) / m_cell), 0, m_columns - 1);
            const int r0 = std::clamp(static_cast<int>((q[1] - m_box[1]) / m_cell), 0, m_rows - 1);
            const int c1 = std::clamp(static_cast<int>((q[2] - m_box[0]) / m_cell), 0, m_columns - 1);
            const int r1 = std::clamp(static_cast<int>((q[3] - m_box[1]) / m_cell), 0, m_rows - 1);
            for (int row = r0; row <= r1; ++row)
                for (int c = c0; c <= c1; ++c) {
                    const std::size_t cell = static_cast<std::size_t>(row) * m_columns + c;
                    for (std::uint32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
                        const std::uint32_t s = m_cellSegments[k];
                        if (m_seen[s] == m_stamp) continue;
                        m_seen[s] = m_stamp;
                        candidates.push_back(s);
                    }
                }
        }
        // In the polylines' order, and each polyline's segments in theirs.
        std::sort(candidates.begin(), candidates.end());
        std::fill(best.begin(), best.end(), Best{});
        for (std::uint32_t s : candidates) {
            const Segment& segment = m_segments[s];
            double cx, cy;
            if (!SegmentCrossing(*segment.a, *segment.b, origin, bearing, cx, cy)) continue;
            const double d = std::hypot(cx - origin[0], cy - origin[1]);
            Best& b = best[segment.polyline];
            if (!b.found || d < b.d) b = {true, d, cx, cy};
        }
        // A polyline's crossing within r is its nearest; one beyond r may not be,
        // and a polyline without a crossing within r has none nearer than about r.
        bool found = false;
        double nearest = 0;
        std::size_t winner = 0;
        for (std::size_t i = 0; i < best.size(); ++i) {
            const Best& b = best[i];
            if (!b.found || b.d > r) continue;
            const double d = std::hypot(b.x - x, b.y - y);
            if (!found || d < nearest) found = true, nearest = d, winner = i;
        }
        if (!found || nearest >= r - 0.001) continue;
        hit[0] = best[winner].x, hit[1] = best[winner].y, hit[2] = 0;
        if (on) *on = m_polylines[winner];
        return true;
    }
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
