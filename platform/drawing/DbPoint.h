// A point entity.
#pragma once

#include "platform/drawing/DbEntity.h"

namespace platform::drawing {

// A new point sits at the origin. DxfOutFields leaves out a thickness of 0 and a normal of +Z, so
// a default point writes only its position after the entity head.
class DbPoint : public DbEntity {
public:
    DbPoint() = default;
    explicit DbPoint(const Point3d& position) : m_position(position) {}

    const Point3d& Position() const { return m_position; }
    void SetPosition(const Point3d& p);
    double Thickness() const { return m_thickness; }
    void SetThickness(double t);
    const Vector3d& Normal() const { return m_normal; }
    void SetNormal(const Vector3d& n);

    bool GetGeomExtents(Extents3d& extents) const override;
    void WorldDraw(Drawer& drawer) const override;
    void TransformBy(const Matrix3d& m) override;
    const char* DxfName() const override { return "POINT"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

private:
    Point3d m_position{0, 0, 0};
    // DxfInFields puts this same +Z in place of a missing code 210; the two must change together.
    Vector3d m_normal = Vector3d::UnitZ();
    double m_thickness = 0;
};

} // namespace platform::drawing
