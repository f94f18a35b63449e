// The least-squares plane through surveyed points (a wall, a slab, a
// facade): its unit normal and constant, and each point's signed distance
// to it with its foot on it.
//
// Coordinates and coefficients are single precision, the sums of the fit
// double: a caller with coordinates of a national grid brings them near its
// first point before fitting, or the distances come out quantised.
#pragma once

#include <memory>
#include <vector>

class XEntity;

// A point of a fit: the point, then what the fit gives it.
class CPlanePoint {
public:
    float m_x = 0, m_y = 0, m_z = 0;
    // Positive on the side the normal points to.
    float m_distance = 0;
    float m_px = 0, m_py = 0, m_pz = 0;
};

class CPlane {
public:
    CPlane();
    CPlane(float a, float b, float c, float d);
    ~CPlane();
    CPlane(const CPlane&) = delete;
    CPlane& operator=(const CPlane&) = delete;

    // Appended after the points added before; the plane keeps it.
    void AddPoint(std::unique_ptr<CPlanePoint> point);
    const std::vector<std::unique_ptr<CPlanePoint>>& Points() const { return m_points; }

    // The plane a x + b y + c z + d = 0 of the points, (a, b, c) of length 1,
    // and every point's distance and foot. False, nothing changed, when the
    // points span no plane: fewer than three apart, or all on one line.
    bool Fit();

    // Owned by the plane; the fit does not use it.
    std::unique_ptr<XEntity> m_boundary;
    float m_a = 0, m_b = 0, m_c = 0;
    float m_d = 0;

private:
    std::vector<std::unique_ptr<CPlanePoint>> m_points;
};
