// Circles and arcs. The centre is kept in world coordinates (the files write
// it in the frame of the normal); an arc runs counter-clockwise about its
// normal from its start angle to its end angle, both in radians.
#pragma once

#include "platform/drawing/DbEntity.h"

namespace platform::drawing {

class DbCircle : public DbEntity {
public:
    DbCircle() = default;
    DbCircle(const Point3d& center, double radius) : m_center(center), m_radius(radius) {}

    const Point3d& Center() const { return m_center; }
    void SetCenter(const Point3d& p);
    double Radius() const { return m_radius; }
    // InvalidInput unless positive.
    void SetRadius(double r);
    const Vector3d& Normal() const { return m_normal; }
    void SetNormal(const Vector3d& n);
    double Thickness() const { return m_thickness; }
    void SetThickness(double t);

    bool GetGeomExtents(Extents3d& extents) const override;
    void WorldDraw(Drawer& drawer) const override;
    void TransformBy(const Matrix3d& m) override;
    const char* DxfName() const override { return "CIRCLE"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

protected:
    // The box of the part of the circle between two angles.
    Extents3d ArcExtents(double start, double end) const;

private:
    Point3d m_center{0, 0, 0};
    Vector3d m_normal = Vector3d::UnitZ();
    double m_radius = 1, m_thickness = 0;
};

class DbArc : public DbCircle {
public:
    DbArc() = default;
    DbArc(const Point3d& center, double radius, double start, double end)
        : DbCircle(center, radius), m_start(start), m_end(end) {}

    double StartAngle() const { return m_start; }
    void SetStartAngle(double a);
    double EndAngle() const { return m_end; }
    void SetEndAngle(double a);
    Point3d StartPoint() const;
    Point3d EndPoint() const;

    bool GetGeomExtents(Extents3d& extents) const override;
    void WorldDraw(Drawer& drawer) const override;
    void TransformBy(const Matrix3d& m) override;
    const char* DxfName() const override { return "ARC"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

private:
    double m_start = 0, m_end = 0;
};

} // namespace platform::drawing
