/*
 * Gives circles, and the arcs built on them, their editing, extents, drawing, transforms and DXF
 * fields. Angles are measured in the frame OcsToWorld derives from the normal, so a point on an
 * arc is found by taking the world centre into that frame, offsetting it there and mapping back.
 * The arc lets the circle's transform and DXF code run first, then settles its two angles. A
 * refused radius, normal or transform leaves the entity as it was, since the checks come before
 * any assignment.
 */
#include "platform/drawing/DbCircle.h"

#include "platform/drawing/Drawer.h"
#include "platform/drawing/DxfFiler.h"

#include <cmath>
#include <numbers>

namespace platform::drawing {

namespace {
constexpr double kDegrees = 180.0 / std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;

double Normalized(double a) {
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}
} // namespace

void DbCircle::SetCenter(const Point3d& p) {
    AssertWriteEnabled();
    m_center = p;
}
void DbCircle::SetRadius(double r) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(r > 0)) throw DrawingError(ErrorCode::InvalidInput, "rayon non positif");
    AssertWriteEnabled();
    m_radius = r;
}
void DbCircle::SetNormal(const Vector3d& n) {
    if (n.norm() == 0) throw DrawingError(ErrorCode::InvalidInput, "normale nulle");
    AssertWriteEnabled();
    m_normal = n.normalized();
}
void DbCircle::SetThickness(double t) {
    AssertWriteEnabled();
    m_thickness = t;
}

Extents3d DbCircle::ArcExtents(double start, double end) const {
    // Going through Normalized makes an arc across the zero angle work: from 350 to 10 degrees the
    // difference is -340, which becomes a sweep of 20. Equal angles, and the 0 to 2 pi of a full
    // circle, come out as 0 and are taken as a whole turn.
    double sweep = Normalized(end - start);
    if (sweep == 0) sweep = kTwoPi;
    const Matrix3d ocs = OcsToWorld(m_normal);
    return EllipticArcExtents(m_center, ocs.linear().col(0) * m_radius, ocs.linear().col(1) * m_radius,
                              Normalized(start), sweep);
}

bool DbCircle::GetGeomExtents(Extents3d& extents) const {
    extents = ArcExtents(0, kTwoPi);
    return true;
}

void DbCircle::WorldDraw(Drawer& drawer) const {
    drawer.Circle(m_center, m_radius, m_normal);
}

void DbCircle::TransformBy(const Matrix3d& m) {
    Vector3d n = m.linear() * m_normal;
    Matrix3d ocs = OcsToWorld(m_normal);
    Vector3d u = m.linear() * ocs.linear().col(0), v = m.linear() * ocs.linear().col(1);
    // u and v are the images of the frame's unit axes, so they must stay equally long and
    // perpendicular for the result to be a circle. In the XY plane, scales (2, 2, 1) give two
    // lengths of 2 and double the radius; (2, 1, 1) gives 2 against 1 and is refused.
    if (std::abs(u.norm() - v.norm()) > 1e-9 * std::max(1.0, u.norm()) ||
        std::abs(u.dot(v)) > 1e-9 * u.squaredNorm())
        throw DrawingError(ErrorCode::InvalidInput, "un cercle ne prend qu'une échelle uniforme");
    AssertWriteEnabled();
    m_center = m * m_center;
    m_radius *= u.norm();
    m_normal = n.normalized();
}

void DbCircle::DxfOutFields(DxfOut& out) const {
    DxfOutEntity(out, "AcDbCircle");
    if (m_thickness != 0) out.Real(39, m_thickness);
    out.Point(10, OcsToWorld(m_normal).inverse() * m_center);
    out.Length(40, m_radius);
    if (m_normal != Vector3d::UnitZ()) out.Point(210, m_normal);
}

void DbCircle::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    m_thickness = in.Real(39);
    // The normal has to be known before the centre is read, because group 10 is expressed in the
    // normal's frame.
    Vector3d n = in.Point(210, Vector3d::UnitZ());
    if (n.norm() == 0) in.Fail("normale nulle");
    m_normal = n.normalized();
    m_center = OcsToWorld(m_normal) * in.Point(10);
    m_radius = in.Real(40, 1);
    if (!(m_radius > 0)) in.Skip();
}

namespace {

// Arc angles are held in [0, 2 pi), as the files hold them.
double NormalizeArcAngle(double a) {
    if (!std::isfinite(a)) return 0;
    double r = std::fmod(a, 2 * M_PI);
    if (r < 0) r += 2 * M_PI;
    // Adding a full turn to a tiny negative remainder can round to exactly 2 pi, which the
    // half-open range excludes.
    return r >= 2 * M_PI ? 0 : r;
}

} // namespace

void DbArc::SetStartAngle(double a) {
    AssertWriteEnabled();
    m_start = NormalizeArcAngle(a);
}
void DbArc::SetEndAngle(double a) {
    AssertWriteEnabled();
    m_end = NormalizeArcAngle(a);
}

Point3d DbArc::StartPoint() const {
    Matrix3d ocs = OcsToWorld(Normal());
    Point3d c = ocs.inverse() * Center();
    return ocs * Point3d(c.x() + Radius() * std::cos(m_start), c.y() + Radius() * std::sin(m_start), c.z());
}

Point3d DbArc::EndPoint() const {
    Matrix3d ocs = OcsToWorld(Normal());
    Point3d c = ocs.inverse() * Center();
    return ocs * Point3d(c.x() + Radius() * std::cos(m_end), c.y() + Radius() * std::sin(m_end), c.z());
}

bool DbArc::GetGeomExtents(Extents3d& extents) const {
    extents = ArcExtents(m_start, m_end);
    return true;
}

void DbArc::WorldDraw(Drawer& drawer) const {
    drawer.Arc(Center(), Radius(), Normal(), m_start, m_end);
}

void DbArc::TransformBy(const Matrix3d& m) {
    // The angles follow the transformed start and end points.
    Point3d s = m * StartPoint(), e = m * EndPoint();
    // The end points above were taken with the old centre, normal and angles, so they must be
    // computed before this call changes them. If it throws, the angles are still untouched.
    DbCircle::TransformBy(m);
    Matrix3d ocs = OcsToWorld(Normal());
    Point3d c = ocs.inverse() * Center(), ls = ocs.inverse() * s, le = ocs.inverse() * e;
    m_start = NormalizeArcAngle(std::atan2(ls.y() - c.y(), ls.x() - c.x()));
    m_end = NormalizeArcAngle(std::atan2(le.y() - c.y(), le.x() - c.x()));
    // A mirror reverses the direction of travel, while arcs always run counter-clockwise.
    // Mirroring x on an arc from 0 to 90 degrees sends its ends to 180 and 90, and the swap gives
    // 90 to 180.
    if (m.linear().determinant() < 0) std::swap(m_start, m_end);
}

void DbArc::DxfOutFields(DxfOut& out) const {
    DbCircle::DxfOutFields(out);
    out.Subclass("AcDbArc");
    out.Real(50, m_start * kDegrees);
    out.Real(51, m_end * kDegrees);
}

void DbArc::DxfInFields(DxfIn& in) {
    DbCircle::DxfInFields(in);
    m_start = NormalizeArcAngle(in.Real(50) / kDegrees);
    m_end = NormalizeArcAngle(in.Real(51) / kDegrees);
}

} // namespace platform::drawing
