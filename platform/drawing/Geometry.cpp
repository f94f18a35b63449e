/*
 * Grows axis-aligned boxes and works out the arc, angle and frame values that placing and drawing
 * entities need. Boxes grow through AddPoint: the two-point constructor, AddExtents and
 * TransformBy all call it, and EllipticArcExtents feeds it an arc's ends and turning points.
 * SweepBetween relies on ReducedAngle for its inputs, and PlacementMatrix builds on the frame from
 * OcsToWorld.
 */
#include "platform/drawing/Geometry.h"

#include "platform/drawing/Drawer.h"

#include <cmath>
#include <numbers>

namespace platform::drawing {

Extents3d::Extents3d(const Point3d& a, const Point3d& b) {
    AddPoint(a);
    AddPoint(b);
}

void Extents3d::AddPoint(const Point3d& p) {
    if (!m_valid) {
        // The first point replaces the zero corners; merging with them would pull the origin into
        // the box.
        m_min = m_max = p;
        m_valid = true;
        return;
    }
    m_min = m_min.cwiseMin(p);
    m_max = m_max.cwiseMax(p);
}

void Extents3d::AddExtents(const Extents3d& e) {
    if (!e.m_valid) return;
    AddPoint(e.m_min);
    AddPoint(e.m_max);
}

void Extents3d::TransformBy(const Matrix3d& m) {
    if (!m_valid) return;
    Extents3d out;
    // Bits 0, 1 and 2 of i pick the maximum x, y and z: i = 5 gives max x, min y, max z.
    for (int i = 0; i < 8; ++i) {
        Point3d c((i & 1) ? m_max.x() : m_min.x(), (i & 2) ? m_max.y() : m_min.y(),
                  (i & 4) ? m_max.z() : m_min.z());
        out.AddPoint(m * c);
    }
    *this = out;
}

void Extents3d::Expand(double d) {
    if (!m_valid) return;
    m_min -= Vector3d(d, d, d);
    m_max += Vector3d(d, d, d);
}

Extents3d EllipticArcExtents(const Point3d& center, const Vector3d& u, const Vector3d& v, double start,
                             double sweep) {
    constexpr double kTwoPi = 2 * std::numbers::pi;
    if (sweep < 0) {
        start += sweep;
        sweep = -sweep;
    }
    if (sweep > kTwoPi) sweep = kTwoPi;
    auto at = [&](double t) -> Point3d { return center + u * std::cos(t) + v * std::sin(t); };
    Extents3d e(at(start), at(start + sweep));
    for (int k = 0; k < 3; ++k) {
        // This coordinate is constant along the arc, so it has no turning point.
        if (u[k] == 0 && v[k] == 0) continue;
        // Coordinate k is greatest at t0 and least half a turn later.
        const double t0 = std::atan2(v[k], u[k]);
        for (double t : {t0, t0 + std::numbers::pi}) {
            // How far t lies past start, in [0, 2pi[; fmod keeps the sign of its dividend. On a
            // unit circle from 0 over pi/2, x turns at d = 0, which is added, and at pi, beyond
            // the sweep.
            double d = std::fmod(t - start, kTwoPi);
            if (d < 0) d += kTwoPi;
            if (d <= sweep) e.AddPoint(at(start + d));
        }
    }
    return e;
}

double SweepBetween(double start, double end) {
    constexpr double kTwoPi = 2 * std::numbers::pi;
    double d = std::remainder(ReducedAngle(end) - ReducedAngle(start), kTwoPi);
    if (!std::isfinite(d)) return kTwoPi;
    // From 0 to 3pi/2 the reduced end is -pi/2, so d is -pi/2 and the sweep 3pi/2.
    return d > 0 ? d : d + kTwoPi;
}

double ReducedAngle(double a) {
    return std::isfinite(a) ? std::remainder(a, 2 * std::numbers::pi) : 0;
}

int ChordCount(double sweep) {
    constexpr double kTwoPi = 2 * std::numbers::pi;
    const double turns = std::min(std::abs(sweep), kTwoPi) / kTwoPi; // NaN gives the fewest
    const double n = std::ceil(turns * Drawer::kSegmentsPerTurn);
    // NaN fails the comparison too, so it is never cast to int.
    return n >= 2 ? int(n) : 2;
}

Matrix3d OcsToWorld(const Vector3d& normal) {
    Vector3d n = normal.norm() > 0 ? normal.normalized() : Vector3d::UnitZ();
    Matrix3d m = Matrix3d::Identity();
    if (n.isApprox(Vector3d::UnitZ())) return m;
    // The DXF arbitrary-axis rule.
    Vector3d ax = (std::abs(n.x()) < 1.0 / 64 && std::abs(n.y()) < 1.0 / 64) ? Vector3d::UnitY().cross(n)
                                                                             : Vector3d::UnitZ().cross(n);
    ax.normalize();
    Vector3d ay = n.cross(ax).normalized();
    m.linear().col(0) = ax;
    m.linear().col(1) = ay;
    m.linear().col(2) = n;
    return m;
}

Matrix3d PlacementMatrix(const Point3d& position, const Vector3d& scale, double rotation,
                         const Vector3d& normal) {
    // The position of a placement is given in the frame of its normal.
    Matrix3d m = OcsToWorld(normal);
    // Each call multiplies on the right, so the last one acts first: with scale 2, a quarter turn
    // and position (10, 0, 0), the point (1, 0, 0) goes to (10, 2, 0).
    m.translate(position);
    m.rotate(Eigen::AngleAxisd(rotation, Vector3d::UnitZ()));
    m.scale(scale);
    return m;
}

} // namespace platform::drawing
