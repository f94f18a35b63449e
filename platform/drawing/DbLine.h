// A straight segment between two 3D points.
#pragma once

#include "platform/drawing/DbEntity.h"

namespace platform::drawing {

class DbLine : public DbEntity {
public:
    DbLine() = default;
    DbLine(const Point3d& start, const Point3d& end) : m_start(start), m_end(end) {}

    const Point3d& StartPoint() const { return m_start; }
    void SetStartPoint(const Point3d& p);
    const Point3d& EndPoint() const { return m_end; }
    void SetEndPoint(const Point3d& p);
    double Thickness() const { return m_thickness; }
    void SetThickness(double t);
    const Vector3d& Normal() const { return m_normal; }
    void SetNormal(const Vector3d& n);

    bool GetGeomExtents(Extents3d& extents) const override;
    void WorldDraw(Drawer& drawer) const override;
    void TransformBy(const Matrix3d& m) override;
    const char* DxfName() const override { return "LINE"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

private:
    Point3d m_start{0, 0, 0}, m_end{0, 0, 0};
    Vector3d m_normal = Vector3d::UnitZ();
    double m_thickness = 0;
};

} // namespace platform::drawing
