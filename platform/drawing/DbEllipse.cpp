/*
 * Keeps an ellipse or arc as a centre, a unit normal, a major vector and a ratio. The minor axis
 * is never stored: evaluating a point, finding extents and transforming rebuild it as normal cross
 * major times the ratio, so these fields must change together. Set, TransformBy and DxfInFields
 * therefore renormalize the normal.
 */
#include "platform/drawing/DbEllipse.h"

#include "platform/drawing/Drawer.h"
#include "platform/drawing/DxfFiler.h"

#include <cmath>
#include <numbers>

namespace platform::drawing {

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
}

DbEllipse::DbEllipse(const Point3d& center, const Vector3d& majorAxis, double ratio) {
    Set(center, Vector3d::UnitZ(), majorAxis, ratio);
}

void DbEllipse::SetCenter(const Point3d& p) {
    AssertWriteEnabled();
    m_center = p;
}

void DbEllipse::Set(const Point3d& center, const Vector3d& normal, const Vector3d& majorAxis, double ratio,
                    double startParam, double endParam) {
    // The negated range test also refuses a NaN ratio. Throwing before the first assignment leaves
    // the old ellipse whole.
    if (majorAxis.norm() == 0 || normal.norm() == 0 || !(ratio > 0 && ratio <= 1))
        throw DrawingError(ErrorCode::InvalidInput, "ellipse sans axe ou de rapport hors de ]0, 1]");
    AssertWriteEnabled();
    m_center = center;
    m_normal = normal.normalized();
    m_major = majorAxis;
    m_ratio = ratio;
    m_start = startParam;
    m_end = endParam;
}

Point3d DbEllipse::PointAtParam(double t) const {
    // With normal (0,0,1), major (2,0,0) and ratio 0.5, minor is (0,1,0): t = 0 gives centre +
    // (2,0,0), t = pi/2 gives centre + (0,1,0).
    Vector3d minor = m_normal.cross(m_major) * m_ratio;
    return m_center + m_major * std::cos(t) + minor * std::sin(t);
}

std::vector<Point3d> DbEllipse::Points() const {
    const double sweep = SweepBetween(m_start, m_end), start = ReducedAngle(m_start);
    const int n = ChordCount(sweep);
    std::vector<Point3d> pts;
    // Both ends are included, n + 1 points for n chords, so WorldDraw passes the polyline as open.
    for (int i = 0; i <= n; ++i)
        pts.push_back(PointAtParam(start + sweep * i / n));
    return pts;
}

bool DbEllipse::GetGeomExtents(Extents3d& extents) const {
    extents = EllipticArcExtents(m_center, m_major, m_normal.cross(m_major) * m_ratio, ReducedAngle(m_start),
                                 SweepBetween(m_start, m_end));
    return true;
}

void DbEllipse::WorldDraw(Drawer& drawer) const {
    drawer.Polyline(Points(), false);
}

void DbEllipse::TransformBy(const Matrix3d& m) {
    Vector3d minor = m.linear() * (m_normal.cross(m_major) * m_ratio);
    Vector3d major = m.linear() * m_major;
    // The images of the axes must stay perpendicular and keep their order of length. Squeezing x
    // to a quarter turns lengths 2 and 1 into 0.5 and 1, which is refused.
    if (std::abs(major.dot(minor)) > 1e-9 * major.squaredNorm() || minor.norm() > major.norm() * (1 + 1e-12))
        throw DrawingError(ErrorCode::InvalidInput, "transformation qui change la forme de l'ellipse");
    AssertWriteEnabled();
    m_center = m * m_center;
    // Taken from the new axes, so that normal cross major still points along the new minor axis
    // after a mirror, and the parameters keep their meaning.
    m_normal = major.cross(minor).normalized();
    m_major = major;
    m_ratio = minor.norm() / major.norm();
}

void DbEllipse::DxfOutFields(DxfOut& out) const {
    DxfOutEntity(out, "AcDbEllipse");
    out.Point(10, m_center);
    for (int k = 0; k < 3; ++k)
        out.Length(11 + 10 * k, m_major[k]);
    out.Point(210, m_normal);
    out.Length(40, m_ratio);
    out.Real(41, m_start);
    out.Real(42, m_end);
}

void DbEllipse::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    m_center = in.Point(10);
    m_major = in.Point(11, Vector3d(1, 0, 0));
    Vector3d n = in.Point(210, Vector3d::UnitZ());
    m_ratio = in.Real(40, 1);
    if (n.norm() == 0 || !(m_ratio <= 1)) in.Fail("ellipse invalide");
    if (m_major.norm() == 0 || !(m_ratio > 0)) in.Skip();
    m_normal = n.normalized();
    m_start = in.Real(41, 0);
    m_end = in.Real(42, kTwoPi);
}

} // namespace platform::drawing
