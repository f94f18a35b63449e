// Solids, traces and 3D faces: four corners each.
//
// Corners keep the order of the files: for a solid or trace, the outline
// runs 0, 1, 3, 2 (a triangle repeats its third corner); a face runs 0, 1,
// 2, 3 and may hide some of its edges.
#pragma once

#include "platform/drawing/DbEntity.h"

#include <array>

namespace platform::drawing {

class DbQuad : public DbEntity {
public:
    const Point3d& PointAt(int i) const { return m_points.at(size_t(i)); }
    void SetPointAt(int i, const Point3d& p);

    bool GetGeomExtents(Extents3d& extents) const override;
    void TransformBy(const Matrix3d& m) override;

protected:
    std::array<Point3d, 4> m_points{Point3d(0, 0, 0), Point3d(0, 0, 0), Point3d(0, 0, 0), Point3d(0, 0, 0)};
};

// Solid and trace differ only by their name in the files.
class DbSolid : public DbQuad {
public:
    DbSolid() = default;
    DbSolid(const Point3d& a, const Point3d& b, const Point3d& c, const Point3d& d);
    double Thickness() const { return m_thickness; }
    void SetThickness(double t);
    const Vector3d& Normal() const { return m_normal; }
    void SetNormal(const Vector3d& n);

    void WorldDraw(Drawer& drawer) const override;
    const char* DxfName() const override { return "SOLID"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

private:
    Vector3d m_normal = Vector3d::UnitZ();
    double m_thickness = 0;
};

class DbTrace : public DbSolid {
public:
    using DbSolid::DbSolid;
    const char* DxfName() const override { return "TRACE"; }
};

class DbFace : public DbQuad {
public:
    DbFace() = default;
    DbFace(const Point3d& a, const Point3d& b, const Point3d& c, const Point3d& d);
    // Edge i runs from corner i to the next.
    bool IsEdgeVisible(int i) const { return !(m_invisible & (1 << i)); }
    void SetEdgeVisible(int i, bool visible);

    void WorldDraw(Drawer& drawer) const override;
    const char* DxfName() const override { return "3DFACE"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

private:
    int m_invisible = 0;
};

} // namespace platform::drawing
