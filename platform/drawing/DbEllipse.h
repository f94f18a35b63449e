// An ellipse or elliptical arc: centre, major axis (a vector from the
// centre), ratio of the minor to the major axis and the start and end
// parameters in radians (0 and 2 pi for a closed ellipse).
#pragma once

#include "platform/drawing/DbEntity.h"

namespace platform::drawing {

class DbEllipse : public DbEntity {
public:
    DbEllipse() = default;
    DbEllipse(const Point3d& center, const Vector3d& majorAxis, double ratio);

    const Point3d& Center() const { return m_center; }
    void SetCenter(const Point3d& p);
    const Vector3d& MajorAxis() const { return m_major; }
    // InvalidInput for a null axis or a ratio outside ]0, 1].
    void Set(const Point3d& center, const Vector3d& normal, const Vector3d& majorAxis, double ratio,
             double startParam = 0, double endParam = 6.283185307179586);
    double RadiusRatio() const { return m_ratio; }
    const Vector3d& Normal() const { return m_normal; }
    double StartParam() const { return m_start; }
    double EndParam() const { return m_end; }
    Point3d PointAtParam(double t) const;

    bool GetGeomExtents(Extents3d& extents) const override;
    void WorldDraw(Drawer& drawer) const override;
    void TransformBy(const Matrix3d& m) override;
    const char* DxfName() const override { return "ELLIPSE"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

private:
    std::vector<Point3d> Points() const;

    Point3d m_center{0, 0, 0};
    Vector3d m_major{1, 0, 0};
    Vector3d m_normal = Vector3d::UnitZ();
    double m_ratio = 1, m_start = 0, m_end = 6.283185307179586;
};

} // namespace platform::drawing
