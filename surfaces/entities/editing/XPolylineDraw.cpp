// The polyline on screen: its segments or its surface's faces drawn, the
// measure shown under the cursor, picks, rectangle selection and the points
// offered to snapping.
#include "surfaces/entities/XPolyline.h"

#include "entities/AdaptedDC.h"
#include "entities/ArcPixels.h"
#include "entities/InsertTransform.h"
#include "entities/XDeviceContext.h"
#include "entities/XEntityView.h"
#include "entities/XPainterDevice.h"
#include "geodesy/XMath.h"
#include "platform/text/Text.h"
#include "surfaces/entities/editing/XPolylineFacePixels.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

// An edge as drawn: a segment (radius 0) or a counter-clockwise arc, placed
// through the insert transform in a block.
struct PlacedEdge {
    const XVertex* from;
    double a[3], b[3];
    double centre[3] = {0, 0, 0};
    double radius = 0, start = 0, end = 0;
};

// The arc of the edge from a to b by a's bulge: centre, radius, start angle
// and signed sweep (counter-clockwise positive). False for a straight edge.
bool EdgeArc(const XVertex& a, const XVertex& b, double& cx, double& cy, double& r, double& start,
             double& sweep) {
    if (!a.IsArc()) return false;
    const double dx = b.m_x - a.m_x, dy = b.m_y - a.m_y, length = std::hypot(dx, dy);
    if (length < 1e-12) return false;
    sweep = 4 * std::atan(a.m_bulge);
    const double half = sweep / 2;
    r = length / (2 * std::fabs(std::sin(half)));
    // The centre lies left of the chord for a counter-clockwise arc.
    const double k = length / 2 / std::tan(half);
    cx = (a.m_x + b.m_x) / 2 - dy / length * k;
    cy = (a.m_y + b.m_y) / 2 + dx / length * k;
    start = std::atan2(a.m_y - cy, a.m_x - cx);
    return true;
}

template <class F> void ForEachPlacedEdge(const XPolyline& polyline, F&& f) {
    const bool inBlock = polyline.GetOwnerBlock() != nullptr;
    ForEachSegment(polyline.GetVertexList(), polyline.IsClosed(), [&](const XVertex& a, const XVertex& b) {
        PlacedEdge e{&a, {a.m_x, a.m_y, a.m_z}, {b.m_x, b.m_y, b.m_z}};
        double cx, cy, r, start, sweep;
        if (EdgeArc(a, b, cx, cy, r, start, sweep)) {
            e.centre[0] = cx, e.centre[1] = cy, e.centre[2] = a.m_z;
            e.radius = r;
            e.start = sweep >= 0 ? start : start + sweep;
            e.end = sweep >= 0 ? start + sweep : start;
            if (sweep < 0) std::swap(e.a, e.b);
            if (inBlock) {
                ApplyInsertTransform(e.centre);
                AddInsertRotation(e.start);
                AddInsertRotation(e.end);
                e.radius = std::fabs(r * InsertTransform::Current().scaleX);
            }
        }
        if (inBlock) {
            ApplyInsertTransform(e.a);
            ApplyInsertTransform(e.b);
        }
        return f(e);
    });
}

void Placed(const XPolyline& polyline, const XVertex* v, double out[3]) {
    out[0] = v->m_x, out[1] = v->m_y, out[2] = v->m_z;
    if (polyline.GetOwnerBlock()) ApplyInsertTransform(out);
}

// The faces in their order. Into a picture the device lets us write, each
// face's edges and grey go straight into its pixels, the ones the painter
// lights, without the painter's cost per face; elsewhere through the device.
void DrawFaces(const XPolyline& surface, XDeviceContext& dc, const XEntityView& view) {
    auto* device = dynamic_cast<XPainterDevice*>(&dc);
    std::uint32_t ink = 0;
    QImage* picture = device ? device->PixelPicture(ink) : nullptr;
    for (const auto& f : surface.GetFaceList()) {
        if (!f->HasCorners()) continue;
        const int n = f->CornerCount();
        XDevicePoint p[4];
        for (int k = 0; k < n; ++k) {
            double w[3];
            Placed(surface, f->m_p[k], w);
            view.WorldToScreen(w, p[k]);
        }
        XDevicePoint edges[8];
        std::size_t count = 0;
        bool drawn = false;
        for (int k = 0; k < n; ++k)
            if ((f->m_edgeFlags >> k) & 1) {
                const XDevicePoint a = p[k], b = p[(k + 1) % n];
                if (picture) {
                    edges[2 * count] = a;
                    edges[2 * count + 1] = b;
                    ++count;
                } else {
                    dc.DrawLine(a, b);
                }
                // The shade needs edge 1, edge 2 or the closing edge of a triangle.
                drawn = drawn || k < 2 || (n == 3 && k == 2);
            }
        if (picture) LightChords(*picture, edges, count, ink);
        const int grey = surface.m_bShaded && drawn ? f->SlopeShade() : -1;
        if (grey < 0) continue;
        const std::uint32_t shade = std::uint32_t(grey) * 0x010101u;
        if (!picture || !FillTrianglePixels(*picture, p, 0xFF000000u | shade))
            dc.FillPolygon({p[0], p[1], p[2]}, shade);
    }
}

} // namespace

void XPolyline::Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) {
    if (withPen) SelectPen(dc, view);
    if (!m_faces.empty()) {
        DrawFaces(*this, dc, view);
    } else {
        ForEachPlacedEdge(*this, [&](const PlacedEdge& e) {
            if (e.radius > 0)
                DrawArc(dc, view, e.centre, e.start, e.end, e.radius, e.a[2], e.b[2]);
            else
                DrawSegment(dc, view, e.a[0], e.a[1], e.a[2], e.b[0], e.b[1], e.b[2]);
            return true;
        });
    }
    if (withPen) RestorePen(dc);
}

void XPolyline::DrawVector(AdaptedDC& device, bool withProperties) {
    if (!m_faces.empty()) {
        for (const auto& f : m_faces)
            f->DrawFaceVector(device, *this, withProperties);
        return;
    }
    ForEachPlacedEdge(*this, [&](const PlacedEdge& e) {
        auto& vertex = const_cast<XVertex&>(*e.from);
        if (withProperties) vertex.BeginVector(device);
        if (e.radius > 0)
            vertex.DrawArcVector(device, e.centre, e.start, e.end, e.radius, e.a[2], e.b[2]);
        else
            device.DrawLine(e.a, e.b);
        if (withProperties) vertex.EndVector(device);
        return true;
    });
}

void XMaille::DrawFaceVector(AdaptedDC& device, const XPolyline& owner, bool bracket) {
    if (!HasCorners()) return;
    if (bracket) BeginVector(device);
    const int n = CornerCount();
    double p[4][3];
    for (int k = 0; k < n; ++k)
        Placed(owner, m_p[k], p[k]);
    bool sent = false;
    for (int k = 0; k < n; ++k)
        if ((m_edgeFlags >> k) & 1) {
            device.DrawLine(p[k], p[(k + 1) % n]);
            sent = true;
        }
    const int grey = owner.m_bShaded && sent ? SlopeShade() : -1;
    if (grey >= 0)
        device.FillPolygon(
            {{p[0][0], p[0][1], p[0][2]}, {p[1][0], p[1][1], p[1][2]}, {p[2][0], p[2][1], p[2][2]}},
            std::uint32_t(grey) | std::uint32_t(grey) << 8 | std::uint32_t(grey) << 16);
    if (bracket) EndVector(device);
}

void XPolyline::DrawHoverMeasure(XDeviceContext& dc, const XEntityView& view, const double point[3]) {
    XVertex *a = nullptr, *b = nullptr;
    double foot[3];
    if (!FindSegmentAt(&a, &b, point, foot, view.GetPickTolerance(), &view) || !a || !b) return;
    if (a->m_bulge == 0 || std::isnan(a->m_bulge) || !m_faces.empty()) {
        const double d = std::hypot(b->m_x - a->m_x, b->m_y - a->m_y);
        const std::string text =
            a->m_z == b->m_z || d <= 1e-5
                ? platform::text::Format("%.2lf", d)
                : platform::text::Format("%.2lf %.2lf%%", d, (b->m_z - a->m_z) / d * 100);
        double pa[3], pb[3];
        Placed(*this, a, pa);
        Placed(*this, b, pb);
        XDevicePoint sa, sb;
        view.WorldToScreen(pa, sa);
        view.WorldToScreen(pb, sb);
        DrawText(dc, sa, sb, text);
        const double direction[3] = {b->m_x - a->m_x, b->m_y - a->m_y, b->m_z - a->m_z};
        DrawDirectionAxes(dc, foot, direction, view, "");
        return;
    }
    const double centre[3] = {a->m_arcCentre[0], a->m_arcCentre[1], a->m_arcCentre[2]};
    XDevicePoint sf, sc;
    view.WorldToScreen(foot, sf);
    view.WorldToScreen(centre, sc);
    DrawText(dc, sf, sc, platform::text::Format("%.2lf", a->m_radius));
    const double s = a->m_bulge >= 0 ? 1 : -1;
    const double tangent[3] = {-(foot[1] - centre[1]) * s, (foot[0] - centre[0]) * s, 0};
    DrawDirectionAxes(dc, foot, tangent, view, "");
}

int XPolyline::HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                       const XEntityView* view) {
    const int base = BaseHitTest(pick, result, tolerance, vertexTest, view);
    if (base != -2) return base;
    if (!m_faces.empty()) {
        for (auto& f : m_faces) {
            double hit[3];
            if (f->HitTest(pick, hit, tolerance, vertexTest, view) == 0) continue;
            std::copy(hit, hit + 3, result);
            std::copy(hit, hit + 3, HitPoint());
            return -2;
        }
        return 0;
    }
    if (m_vertices.empty()) return 0;
    if (m_vertices.size() == 1) {
        double p[3];
        Placed(*this, m_vertices.front().get(), p);
        if (!(std::hypot(p[0] - pick[0], p[1] - pick[1]) < tolerance)) return 0;
        std::copy(p, p + 3, result);
        std::copy(p, p + 3, HitPoint());
        return -2;
    }
    bool hit = false;
    double nearest[3];
    ForEachPlacedEdge(*this, [&](const PlacedEdge& e) {
        hit = e.radius > 0 ? PickArcRecord(pick, e.centre, e.radius, e.start, e.end, view, nearest, tolerance)
                           : PickSegmentRecord(pick, e.a, e.b, view, nearest, tolerance);
        return !hit;
    });
    if (!hit) {
        if (!IsClosed()) m_vertices.back()->m_bulge = 0;
        return 0;
    }
    std::copy(nearest, nearest + 3, result);
    std::copy(nearest, nearest + 3, HitPoint());
    return -2;
}

bool XPolyline::IntersectsRect(const double rect[4]) const {
    if (!BaseIntersectsRect(rect)) return false;
    bool any = false;
    ForEachPlacedEdge(*this, [&](const PlacedEdge& e) {
        if (e.radius > 0) {
            int inside = 0;
            for (double x : {rect[0], rect[2]})
                for (double y : {rect[1], rect[3]})
                    if (std::hypot(x - e.centre[0], y - e.centre[1]) < e.radius) ++inside;
            if (inside == 0 || inside == 4) return true;
            const double bearing =
                std::atan2((rect[1] + rect[3]) / 2 - e.centre[1], (rect[0] + rect[2]) / 2 - e.centre[0]);
            any = IsAngleInArc(bearing, e.start, e.end);
        } else {
            const double dx = e.b[0] - e.a[0], dy = e.b[1] - e.a[1];
            const double lo[2] = {std::min(e.a[0], e.b[0]), std::min(e.a[1], e.b[1])},
                         hi[2] = {std::max(e.a[0], e.b[0]), std::max(e.a[1], e.b[1])};
            // The segment's own box must meet the rectangle, then the line must part its corners.
            if (hi[0] < rect[0] || lo[0] > rect[2] || hi[1] < rect[1] || lo[1] > rect[3]) return true;
            int negative = 0;
            for (double x : {rect[0], rect[2]})
                for (double y : {rect[1], rect[3]})
                    if ((y - e.a[1]) * dx - (x - e.a[0]) * dy < 0) ++negative;
            any = negative >= 1 && negative <= 3;
        }
        return !any;
    });
    return any;
}

int XPolyline::GetSnapPoints(std::vector<std::array<double, 3>>& points) const {
    const std::size_t before = points.size();
    auto add = [&](const std::array<double, 3>& p) {
        for (const auto& q : points)
            if (q[0] == p[0] && q[1] == p[1]) return;
        points.push_back(p);
    };
    ForEachSegment(m_vertices, IsClosed(), [&](const XVertex& s, const XVertex& e) {
        add(s.GetVertex(1));
        if (s.IsArc())
            add(s.GetVertex(2));
        else
            add({(s.m_x + e.m_x) / 2, (s.m_y + e.m_y) / 2, (s.m_z + e.m_z) / 2});
        return true;
    });
    if (IsClosed() && !m_vertices.empty()) {
        std::array<double, 3> mean{0, 0, 0};
        for (const auto& v : m_vertices)
            mean[0] += v->m_x, mean[1] += v->m_y, mean[2] += v->m_z;
        for (double& c : mean)
            c /= double(m_vertices.size());
        points.push_back(mean);
    }
    return static_cast<int>(points.size() - before);
}
