/*
 * Turns a chain of 2D vertices with bulges into world points and boxes, and carries it to and from
 * DXF tags. ArcOfBulge decodes one segment; TessellateBulges builds drawing points from it and
 * BulgeExtents an exact box, both from plain vertex lists so that other polyline classes can use
 * them. Vertices are plane coordinates: they become world points only through OcsToWorld of the
 * normal, with the elevation as z. The code therefore relies on m_normal never being null, which
 * SetNormal and DxfInFields both enforce.
 */
#include "platform/drawing/DbPolyline.h"

#include "platform/drawing/Drawer.h"
#include "platform/drawing/DxfFiler.h"

#include <cmath>
#include <numbers>

namespace platform::drawing {

namespace {

// Angles are in radians. The arc begins at angle start, where the segment's first point lies, and
// ends at start + sweep; a negative sweep runs clockwise.
struct BulgeArc {
    Point2d center;
    double radius, start, sweep;
};

// The arc of the segment from a to b; false when the segment is straight.
bool ArcOfBulge(const Point2d& a, const Point2d& b, double bulge, BulgeArc& arc) {
    const double chord = (b - a).norm();
    // Either case would divide by zero below: a zero bulge has no sagitta, a zero chord no
    // direction.
    if (bulge == 0 || chord == 0) return false;
    arc.sweep = 4 * std::atan(bulge); // counter-clockwise when positive
    // From (0,0) to (2,0) with bulge 0.5 the chord is 2, the sagitta 0.5 and the offset (1 - 0.25)
    // / 1 = 0.75, so the centre is (1, 0.75) and the radius 1.25. A bulge of 1 gives offset 0, a
    // half circle; beyond 1 the centre crosses to the other side of the chord.
    const double sagitta = bulge * chord / 2;
    // Signed offset of the centre from the chord's middle, to its left.
    const double offset = (chord * chord / 4 - sagitta * sagitta) / (2 * sagitta);
    const Point2d dir = (b - a) / chord;
    arc.center = (a + b) / 2 + Point2d(-dir.y(), dir.x()) * offset;
    arc.radius = (a - arc.center).norm();
    arc.start = std::atan2(a.y() - arc.center.y(), a.x() - arc.center.x());
    return true;
}

} // namespace

std::vector<Point2d> TessellateBulges(const std::vector<PolylineVertex>& v, bool closed) {
    std::vector<Point2d> out;
    size_t n = v.size();
    if (!n) return out;
    // Closing adds the segment from the last vertex back to the first, so a closed result repeats
    // its first point at the end: a square gives five points.
    size_t segments = closed ? n : n - 1;
    out.push_back(v[0].point);
    for (size_t i = 0; i < segments; ++i) {
        const Point2d& b = v[(i + 1) % n].point;
        BulgeArc arc;
        if (ArcOfBulge(v[i].point, b, v[i].bulge, arc)) {
            const int steps = ChordCount(arc.sweep);
            // Only the inner points are computed. Both ends come straight from the vertices, so
            // neighbouring segments meet without rounding gaps.
            for (int k = 1; k < steps; ++k) {
                double t = arc.start + arc.sweep * k / steps;
                out.emplace_back(arc.center.x() + arc.radius * std::cos(t),
                                 arc.center.y() + arc.radius * std::sin(t));
            }
        }
        out.push_back(b);
    }
    return out;
}

Extents3d BulgeExtents(const std::vector<PolylineVertex>& v, bool closed, const Matrix3d& ocs,
                       double elevation) {
    Extents3d e;
    auto world = [&](const Point2d& p) -> Point3d { return ocs * Point3d(p.x(), p.y(), elevation); };
    for (const PolylineVertex& p : v)
        e.AddPoint(world(p.point));
    const size_t n = v.size();
    // The test for zero keeps n - 1 from wrapping round to a huge unsigned value.
    const size_t segments = n == 0 ? 0 : closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        BulgeArc arc;
        // An arc can reach outside the box of its end points. The plane's x and y axes, scaled by
        // the radius, describe the circle in world space, so a tilted plane is handled too.
        if (ArcOfBulge(v[i].point, v[(i + 1) % n].point, v[i].bulge, arc))
            e.AddExtents(EllipticArcExtents(world(arc.center), ocs.linear().col(0) * arc.radius,
                                            ocs.linear().col(1) * arc.radius, arc.start, arc.sweep));
    }
    return e;
}

void DbPolyline::AddVertex(const Point2d& p, double bulge, double startWidth, double endWidth) {
    AssertWriteEnabled();
    m_vertices.push_back({p, bulge, startWidth, endWidth});
}
void DbPolyline::SetVertices(std::vector<PolylineVertex> vertices) {
    AssertWriteEnabled();
    m_vertices = std::move(vertices);
}
void DbPolyline::SetClosed(bool closed) {
    AssertWriteEnabled();
    m_closed = closed;
}
void DbPolyline::SetElevation(double z) {
    AssertWriteEnabled();
    m_elevation = z;
}
void DbPolyline::SetConstantWidth(double w) {
    AssertWriteEnabled();
    m_constantWidth = w;
}
void DbPolyline::SetThickness(double t) {
    AssertWriteEnabled();
    m_thickness = t;
}
void DbPolyline::SetNormal(const Vector3d& n) {
    if (n.norm() == 0) throw DrawingError(ErrorCode::InvalidInput, "normale nulle");
    AssertWriteEnabled();
    m_normal = n.normalized();
}

std::vector<Point3d> DbPolyline::WorldPoints() const {
    Matrix3d ocs = OcsToWorld(m_normal);
    std::vector<Point3d> out;
    for (const Point2d& p : TessellateBulges(m_vertices, m_closed))
        out.push_back(ocs * Point3d(p.x(), p.y(), m_elevation));
    return out;
}

bool DbPolyline::GetGeomExtents(Extents3d& extents) const {
    extents = BulgeExtents(m_vertices, m_closed, OcsToWorld(m_normal), m_elevation);
    return extents.IsValid();
}

void DbPolyline::WorldDraw(Drawer& drawer) const {
    std::vector<Point3d> pts = WorldPoints();
    // The tessellation of a closed chain ends on its first point again; the flag passed to the
    // drawer already closes the figure.
    if (m_closed && pts.size() > 1) pts.pop_back();
    drawer.Polyline(pts, m_closed);
}

void DbPolyline::TransformBy(const Matrix3d& m) {
    Matrix3d ocs = OcsToWorld(m_normal);
    Vector3d n = (m.linear() * m_normal).normalized();
    Matrix3d toNew = OcsToWorld(n).inverse();
    std::vector<PolylineVertex> v = m_vertices;
    double z = m_elevation;
    for (PolylineVertex& p : v) {
        // The new normal may bring other plane axes, so each vertex goes from the old plane to
        // world, through the transform, then into the new plane.
        Point3d w = toNew * (m * (ocs * Point3d(p.point.x(), p.point.y(), m_elevation)));
        p.point = Point2d(w.x(), w.y());
        z = w.z();
    }
    // A mirror reverses the turning direction of arcs: a bulge of 0.5 becomes -0.5.
    if (m.linear().determinant() < 0)
        for (PolylineVertex& p : v)
            p.bulge = -p.bulge;
    // The work was done on a copy, so a refused write leaves the polyline as it was.
    AssertWriteEnabled();
    m_vertices = std::move(v);
    m_elevation = z;
    m_normal = n;
}

void DbPolyline::DxfOutFields(DxfOut& out) const {
    DxfOutEntity(out, "AcDbPolyline");
    out.Int(90, long(m_vertices.size()));
    out.Int(70, m_closed ? 1 : 0);
    if (m_constantWidth != 0) out.Real(43, m_constantWidth);
    if (m_elevation != 0) out.Real(38, m_elevation);
    if (m_thickness != 0) out.Real(39, m_thickness);
    for (const PolylineVertex& v : m_vertices) {
        out.Point2(10, v.point.x(), v.point.y());
        // Both widths go out when either is set.
        if (v.startWidth != 0 || v.endWidth != 0) {
            out.Real(40, v.startWidth);
            out.Real(41, v.endWidth);
        }
        if (v.bulge != 0) out.Real(42, v.bulge);
    }
    if (m_normal != Vector3d::UnitZ()) out.Point(210, m_normal);
}

void DbPolyline::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    m_vertices.clear();
    // Codes 10, 40, 41 and 42 repeat for each vertex, so the tags are walked in file order: a
    // width or bulge belongs to the latest code 10 before it.
    const auto& tags = in.Tags();
    for (size_t i = 0; i < tags.size(); ++i) {
        const DxfTag& t = tags[i];
        switch (t.code) {
        case 10: {
            PolylineVertex v;
            v.point.x() = DxfIn::RealOf(t);
            if (i + 1 >= tags.size() || tags[i + 1].code != 20)
                in.Fail("sommet sans ordonnée (code 20)", t.line);
            // The increment also consumes the code 20 tag, so the loop doesn't visit it again.
            v.point.y() = DxfIn::RealOf(tags[++i]);
            m_vertices.push_back(v);
            break;
        }
        case 40:
        case 41:
        case 42:
            if (m_vertices.empty()) in.Fail("largeur ou renflement avant le premier sommet", t.line);
            (t.code == 40   ? m_vertices.back().startWidth
             : t.code == 41 ? m_vertices.back().endWidth
                            : m_vertices.back().bulge) = DxfIn::RealOf(t);
            break;
        default:
            break;
        }
    }
    // The fallback of -1 makes a missing count fail even when there are no vertices.
    long count = in.Int(90, -1);
    if (count != long(m_vertices.size()))
        in.Fail("la polyligne annonce " + std::to_string(count) + " sommets et en donne " +
                std::to_string(m_vertices.size()));
    // Only the lowest bit is kept; a flag value of 129 reads as closed, 128 as open.
    m_closed = in.Int(70) & 1;
    m_constantWidth = in.Real(43);
    m_elevation = in.Real(38);
    m_thickness = in.Real(39);
    Vector3d n = in.Point(210, Vector3d::UnitZ());
    if (n.norm() == 0) in.Fail("normale nulle");
    m_normal = n.normalized();
}

} // namespace platform::drawing
