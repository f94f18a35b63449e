#include "entities/CPlane.h"

#include "entities/XEntity.h"
#include "geodesy/XMath.h"

#include <algorithm>
#include <cmath>

namespace {

double Distance(const CPlanePoint& p, const CPlanePoint& q) {
    const double dx = double(q.m_x) - p.m_x, dy = double(q.m_y) - p.m_y, dz = double(q.m_z) - p.m_z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float Clean(double v) {
    return std::fabs(v) < 1e-5 ? 0.0f : float(v);
}

} // namespace

CPlane::CPlane() = default;

CPlane::CPlane(float a, float b, float c, float d) : m_a(a), m_b(b), m_c(c), m_d(d) {}

CPlane::~CPlane() = default;

void CPlane::AddPoint(std::unique_ptr<CPlanePoint> point) {
    if (point) m_points.push_back(std::move(point));
}

bool CPlane::Fit() {
    if (m_points.size() < 2) return false;
    const CPlanePoint& p0 = *m_points.front();
    // The farthest point from the first, then the one that makes the most
    // nearly equilateral triangle with them: the best-conditioned normal.
    const CPlanePoint* far = nullptr;
    double reach = 0;
    for (std::size_t i = 1; i < m_points.size(); ++i)
        if (const double d = Distance(p0, *m_points[i]); d > reach) reach = d, far = m_points[i].get();
    if (!far) return false;
    const CPlanePoint* third = nullptr;
    double best = reach;
    for (std::size_t i = 1; i < m_points.size(); ++i) {
        const double t1 = std::fabs(reach - Distance(p0, *m_points[i]));
        const double t2 = std::fabs(reach - Distance(*far, *m_points[i]));
        if (t1 < best && t2 < best) best = std::max(t1, t2), third = m_points[i].get();
    }
    if (!third) return false;
    const double u[3] = {double(far->m_x) - p0.m_x, double(far->m_y) - p0.m_y, double(far->m_z) - p0.m_z};
    const double v[3] = {double(third->m_x) - p0.m_x, double(third->m_y) - p0.m_y,
                         double(third->m_z) - p0.m_z};
    const double normal[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                              u[0] * v[1] - u[1] * v[0]};

    // The sums are taken from the first point: the same plane, without the
    // cancellation that coordinates far from the origin bring to the solve.
    const double origin[3] = {p0.m_x, p0.m_y, p0.m_z};
    double n = 0, sx = 0, sy = 0, sz = 0, sxx = 0, syy = 0, szz = 0, sxy = 0, sxz = 0, syz = 0;
    for (const auto& p : m_points) {
        const double x = p->m_x - origin[0], y = p->m_y - origin[1], z = p->m_z - origin[2];
        n += 1, sx += x, sy += y, sz += z;
        sxx += x * x, syy += y * y, szz += z * z;
        sxy += x * y, sxz += x * z, syz += y * z;
    }
    // The coordinate along the normal's largest component is fitted as a
    // linear function of the two others, i and j.
    const double na = std::fabs(normal[0]), nb = std::fabs(normal[1]), nc = std::fabs(normal[2]);
    const int dependent = (na > nb && na > nc) ? 0 : (nb > na && nb > nc) ? 1 : 2;
    const int i = dependent == 0 ? 1 : 0, j = dependent == 2 ? 1 : 2;
    const double s[3] = {sx, sy, sz};
    const double ss[3][3] = {{sxx, sxy, sxz}, {sxy, syy, syz}, {sxz, syz, szz}};
    const double m[9] = {ss[i][i], ss[i][j], s[i], ss[i][j], ss[j][j], s[j], s[i], s[j], n};
    const double rhs[3] = {-ss[dependent][i], -ss[dependent][j], -s[dependent]};
    // The constant is kept from the first point as well (a constant of a
    // national grid holds to half a metre in single precision), and the
    // plane's own one taken from it.
    double coefficients[3], reduced, p, q, r;
    if (Solve3x3(m, rhs, p, q, r)) {
        coefficients[dependent] = 1, coefficients[i] = p, coefficients[j] = q, reduced = r;
    } else {
        // Points too close together for the normal equations: the plane of
        // the three chosen points, through the first of them.
        std::copy(normal, normal + 3, coefficients);
        reduced = 0;
    }
    const double shift =
        coefficients[0] * origin[0] + coefficients[1] * origin[1] + coefficients[2] * origin[2];
    float a = Clean(coefficients[0]), b = Clean(coefficients[1]), c = Clean(coefficients[2]);
    float d = Clean(reduced - shift);
    const double length = std::sqrt(double(a) * a + double(b) * b + double(c) * c);
    // All the points on one line: no plane, and none is told.
    if (!(length > 0)) return false;
    a = Clean(a / length), b = Clean(b / length), c = Clean(c / length), d = Clean(d / length);
    m_a = a, m_b = b, m_c = c, m_d = d;
    reduced /= length;
    for (auto& point : m_points) {
        const double distance = a * (double(point->m_x) - origin[0]) + b * (double(point->m_y) - origin[1]) +
                                c * (double(point->m_z) - origin[2]) + reduced;
        point->m_distance = float(distance);
        point->m_px = float(point->m_x - distance * a);
        point->m_py = float(point->m_y - distance * b);
        point->m_pz = float(point->m_z - distance * c);
    }
    return true;
}
