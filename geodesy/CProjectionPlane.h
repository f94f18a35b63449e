// A plane in space (usually the vertical plane of a facade) folded into the
// drawing: a world point is expressed in the plane's own axes and drawn at the
// plane's origin shifted by two offsets; a folded position is carried back to
// world coordinates by the exact inverse.
#pragma once

#include "platform/archive/Serializable.h"

#include <Eigen/Core>

#include <cstdint>
#include <string>

namespace platform {
class Archive;
}

class CProjectionPlane : public platform::Serializable {
    KST_DECLARE_SERIAL(CProjectionPlane)

public:
    CProjectionPlane();
    // P3 null: P1 raised by 1 m, so the plane is vertical through P1 and P2.
    CProjectionPlane(const double* p1, const double* p2, const double* p3, double offsetX, double offsetY);

    void SetPoints(const double* p1, const double* p2, const double* p3);
    void SetOffset(double offsetX, double offsetY);
    void Clear();
    void SetName(std::string name) { m_strNom = std::move(name); }
    const std::string& GetName() const { return m_strNom; }

    void WorldToPlane(double* x, double* y, double* z) const;
    void PlaneToWorld(double* x, double* y, double* z) const;

    // Origin, offsets, plane equation and name; the matrices are derived again.
    void Serialize(platform::Archive& ar) override;

    double m_P1[3] = {0, 0, 0};
    double m_P2[3] = {0, 0, 0};
    double m_P3[3] = {0, 0, 0};
    double m_dOffsetX = 0, m_dOffsetY = 0;
    double m_nX = 0, m_nY = 0, m_nZ = 0, m_d = 0;
    // The field book's observation count when the plane became current: the
    // session's sights are those after it; -1 outside a session. Not stored.
    std::int32_t m_nFirstVisee = -1;

private:
    void ComputePlane();
    void ComputeMatrices();

    Eigen::Matrix4d m_worldToPlane = Eigen::Matrix4d::Identity();
    Eigen::Matrix4d m_planeToWorld = Eigen::Matrix4d::Identity();
    std::string m_strNom;
};
