/*
 * Builds an orthonormal frame from three points and uses it to fold world points into the drawing
 * and back. Points give the plane equation, the equation and P1 give the two matrices, and both
 * conversions use those matrices together with P1 and the offsets. The matrices are derived data,
 * so they have to be rebuilt after a change to the equation or to P1.
 */
#include "geodesy/CProjectionPlane.h"

#include "geodesy/XCoord.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"

#include <Eigen/Geometry>

#include <cmath>

KST_IMPLEMENT_SERIAL(CProjectionPlane, "CProjectionPlane", 1)

CProjectionPlane::CProjectionPlane() = default;

CProjectionPlane::CProjectionPlane(const double* p1, const double* p2, const double* p3, double offsetX,
                                   double offsetY) {
    m_dOffsetX = offsetX;
    m_dOffsetY = offsetY;
    SetPoints(p1, p2, p3);
}

void CProjectionPlane::SetPoints(const double* p1, const double* p2, const double* p3) {
    for (int i = 0; i < 3; ++i) {
        m_P1[i] = p1[i];
        m_P2[i] = p2[i];
        m_P3[i] = p3 ? p3[i] : p1[i];
    }
    if (!p3) m_P3[2] = p1[2] + 1.0;
    ComputePlane();
}

void CProjectionPlane::SetOffset(double offsetX, double offsetY) {
    m_dOffsetX = offsetX;
    m_dOffsetY = offsetY;
    ComputeMatrices();
}

// Points, offsets and name stay; the zeroed equation is what ComputeMatrices takes as "no plane".
void CProjectionPlane::Clear() {
    m_nX = m_nY = m_nZ = m_d = 0;
    m_worldToPlane.setIdentity();
    m_planeToWorld.setIdentity();
}

void CProjectionPlane::ComputePlane() {
    XCoord u(m_P2[0] - m_P1[0], m_P2[1] - m_P1[1], m_P2[2] - m_P1[2]);
    XCoord w(m_P3[0] - m_P1[0], m_P3[1] - m_P1[1], m_P3[2] - m_P1[2]);
    NormalizeVector3d(u);
    NormalizeVector3d(w);
    // Cross product of the two edges leaving P1. With P2 one metre east of P1 and P3 straight
    // above it, u = (1,0,0) and w = (0,0,1) give the normal (0,-1,0).
    m_nX = u.y * w.z - u.z * w.y;
    m_nY = u.z * w.x - u.x * w.z;
    m_nZ = u.x * w.y - u.y * w.x;
    m_d = -(m_nX * m_P1[0] + m_nY * m_P1[1] + m_nZ * m_P1[2]);
    ComputeMatrices();
}

void CProjectionPlane::ComputeMatrices() {
    m_worldToPlane.setIdentity();
    m_planeToWorld.setIdentity();
    // Without a plane the origin is zeroed too, so that the conversions reduce to adding or
    // removing the offsets.
    if (m_nX == 0 && m_nY == 0 && m_nZ == 0 && m_d == 0) {
        m_P1[0] = m_P1[1] = m_P1[2] = 0;
        return;
    }
    Eigen::Vector3d n(m_nX, m_nY, m_nZ);
    const double len = n.norm();
    // Written as a negation so that a NaN length is caught as well; the matrices then stay
    // identity.
    if (!(len > 0) || !std::isfinite(len)) return;
    n /= len;
    // The plane's X axis by the arbitrary-axis rule of drawing databases: near
    // the world Z axis it is built from world Y, elsewhere from world Z.
    const double limit = 1.0 / 64.0;
    const Eigen::Vector3d ref = (std::fabs(n.x()) < limit && std::fabs(n.y()) < limit)
                                    ? Eigen::Vector3d::UnitY()
                                    : Eigen::Vector3d::UnitZ();
    // For the normal (0,-1,0) the reference is world Z, so ax = (1,0,0) and ay = (0,0,1): heights
    // in the facade run up the drawing's Y axis.
    const Eigen::Vector3d ax = ref.cross(n).normalized();
    const Eigen::Vector3d ay = n.cross(ax);
    m_planeToWorld.block<3, 1>(0, 0) = ax;
    m_planeToWorld.block<3, 1>(0, 1) = ay;
    m_planeToWorld.block<3, 1>(0, 2) = n;
    m_planeToWorld.block<3, 1>(0, 3) = Eigen::Vector3d(m_P1[0], m_P1[1], m_P1[2]);
    // The axes are orthonormal, so the transpose is the inverse rotation, and -r * P1 sends P1 to
    // the plane's zero.
    Eigen::Matrix3d r = m_planeToWorld.block<3, 3>(0, 0).transpose();
    m_worldToPlane.block<3, 3>(0, 0) = r;
    m_worldToPlane.block<3, 1>(0, 3) = -r * Eigen::Vector3d(m_P1[0], m_P1[1], m_P1[2]);
}

void CProjectionPlane::WorldToPlane(double* x, double* y, double* z) const {
    // With P1 = (10,20,5), that same normal and no offsets, the world point (11,20,8) has plane
    // coordinates (1,3,0) and is drawn at (11,23,0). The resulting z is the signed distance from
    // the plane.
    const Eigen::Vector4d p = m_worldToPlane * Eigen::Vector4d(*x, *y, *z, 1.0);
    *x = p.x() + m_P1[0] + m_dOffsetX;
    *y = p.y() + m_P1[1] + m_dOffsetY;
    *z = p.z();
}

void CProjectionPlane::PlaneToWorld(double* x, double* y, double* z) const {
    const Eigen::Vector4d p =
        m_planeToWorld * Eigen::Vector4d(*x - m_P1[0] - m_dOffsetX, *y - m_P1[1] - m_dOffsetY, *z, 1.0);
    *x = p.x();
    *y = p.y();
    *z = p.z();
}

void CProjectionPlane::Serialize(platform::Archive& ar) {
    // This order is the archive layout for both directions. P2 and P3 are not part of it and keep
    // their former values on reading.
    double* values[] = {&m_P1[0], &m_P1[1], &m_P1[2], &m_dOffsetX, &m_dOffsetY, &m_nX, &m_nY, &m_nZ, &m_d};
    if (ar.IsStoring()) {
        for (double* v : values)
            ar.WriteF64(*v);
        ar.WriteString(m_strNom);
        return;
    }
    for (double* v : values)
        *v = ar.ReadF64();
    m_strNom = ar.ReadString();
    ComputeMatrices();
}
