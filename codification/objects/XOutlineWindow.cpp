/*
 * Turns a closed polyline into a clip window that lives on without it. MakeOutlineWindow copies
 * the vertices, draw order and extents out of the entity into an OutlineWindow, whose constructor
 * flattens the arcs into a second ring of points. The inside test runs on that ring, while a
 * caller asking for the vertices gets them with their bulges intact. Nothing is recomputed later,
 * so a changed polyline needs a new window.
 */
#include "codification/objects/XOutlineWindow.h"

#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

class OutlineWindow : public XClipWindow {
public:
    OutlineWindow(std::vector<XClipVertex> vertices, int order, const XEntityExtents& extents)
        : m_vertices(std::move(vertices)), m_order(order), m_extents(extents) {
        BuildRing();
    }
    const std::vector<XClipVertex>& GetWindowVertices() const override { return m_vertices; }
    int GetWindowDrawOrder() const override { return m_order; }
    XEntityExtents GetWindowExtents() const override { return m_extents; }

    // Answers 2 on the outline, 1 inside and 0 outside, by counting edge crossings to the right of
    // the point. The edge test comes first in each pass, so it overrides the parity found so far.
    int IsPointInside(double x, double y) const override {
        bool inside = false;
        const std::size_t n = m_ring.size();
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const auto& a = m_ring[i];
            const auto& b = m_ring[j];
            // On an edge within 0.0001.
            const double ex = b[0] - a[0], ey = b[1] - a[1];
            const double len2 = ex * ex + ey * ey;
            // Two equal consecutive points give a zero-length edge; it is then measured as a
            // single point instead of dividing by zero.
            double t = len2 > 0 ? ((x - a[0]) * ex + (y - a[1]) * ey) / len2 : 0;
            t = t < 0 ? 0 : (t > 1 ? 1 : t);
            if (std::hypot(a[0] + t * ex - x, a[1] + t * ey - y) <= 0.0001) return 2;
            // The strict comparison on one side only counts a vertex at the height of y once, not
            // twice, and skips horizontal edges, so the division never meets a zero height.
            if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0])
                inside = !inside;
        }
        return inside ? 1 : 0;
    }

private:
    // The outline as a ring of points, each arc edge laid out in steps of
    // at most a hundredth of a turn, so that the inside test follows it.
    void BuildRing() {
        const std::size_t n = m_vertices.size();
        for (std::size_t i = 0; i < n; ++i) {
            const XClipVertex& a = m_vertices[i];
            m_ring.push_back({a.x, a.y});
            if (a.bulge == 0 || std::isnan(a.bulge)) continue;
            // The bulge is the tangent of a quarter of the arc's angle, its sign the direction of
            // turn. A bulge of 0.5 sweeps about 1.855 radians, which gives 29 steps and so 28
            // points between the two vertices.
            const double sweep = 4 * std::atan(a.bulge);
            const double r = std::hypot(a.x - a.cx, a.y - a.cy);
            const double start = std::atan2(a.y - a.cy, a.x - a.cx);
            const int steps = std::max(2, static_cast<int>(std::fabs(sweep) / (2 * std::numbers::pi / 100)));
            for (int k = 1; k < steps; ++k) {
                const double angle = start + sweep * k / steps;
                m_ring.push_back({a.cx + r * std::cos(angle), a.cy + r * std::sin(angle)});
            }
        }
    }

    std::vector<XClipVertex> m_vertices;
    std::vector<std::array<double, 2>> m_ring;
    int m_order;
    XEntityExtents m_extents;
};

} // namespace

std::unique_ptr<XClipWindow> MakeOutlineWindow(const XEntity& outline) {
    const auto* polyline = dynamic_cast<const XPolyline*>(&outline);
    if (!polyline || !polyline->IsClosed() || polyline->GetVertexList().size() < 3) return nullptr;
    std::vector<XClipVertex> vertices;
    for (const auto& v : polyline->GetVertexList()) {
        XClipVertex c;
        c.x = v->m_x, c.y = v->m_y;
        // A straight edge gets a zero bulge, which makes BuildRing ignore the centre copied below.
        c.bulge = v->IsArc() ? v->m_bulge : 0.0;
        c.cx = v->m_arcCentre[0], c.cy = v->m_arcCentre[1];
        vertices.push_back(c);
    }
    return std::make_unique<OutlineWindow>(std::move(vertices), outline.m_nDrawOrder, outline.GetExtents());
}
