// A lightweight polyline: 2D vertices in the plane of its normal at one
// elevation, each with a bulge (tangent of a quarter of the arc's angle to
// the next vertex, 0 for a straight segment) and start and end widths.
#pragma once

#include "platform/drawing/DbEntity.h"

#include <vector>

namespace platform::drawing {

struct PolylineVertex {
    Point2d point{0, 0};
    double bulge = 0;
    double startWidth = 0;
    double endWidth = 0;
    bool operator==(const PolylineVertex&) const = default;
};

// The points of a chain of bulged segments, arcs tessellated.
std::vector<Point2d> TessellateBulges(const std::vector<PolylineVertex>& vertices, bool closed);
// The exact box of a chain of bulged segments lying at an elevation in the
// plane of an object coordinate system.
Extents3d BulgeExtents(const std::vector<PolylineVertex>& vertices, bool closed, const Matrix3d& ocs,
                       double elevation);

class DbPolyline : public DbEntity {
public:
    const std::vector<PolylineVertex>& Vertices() const { return m_vertices; }
    size_t NumVerts() const { return m_vertices.size(); }
    void AddVertex(const Point2d& p, double bulge = 0, double startWidth = 0, double endWidth = 0);
    void SetVertices(std::vector<PolylineVertex> vertices);
    bool IsClosed() const { return m_closed; }
    void SetClosed(bool closed);
    double Elevation() const { return m_elevation; }
    void SetElevation(double z);
    double ConstantWidth() const { return m_constantWidth; }
    void SetConstantWidth(double w);
    double Thickness() const { return m_thickness; }
    void SetThickness(double t);
    const Vector3d& Normal() const { return m_normal; }
    void SetNormal(const Vector3d& n);

    bool GetGeomExtents(Extents3d& extents) const override;
    void WorldDraw(Drawer& drawer) const override;
    void TransformBy(const Matrix3d& m) override;
    const char* DxfName() const override { return "LWPOLYLINE"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

private:
    std::vector<Point3d> WorldPoints() const;

    std::vector<PolylineVertex> m_vertices;
    Vector3d m_normal = Vector3d::UnitZ();
    double m_elevation = 0, m_constantWidth = 0, m_thickness = 0;
    bool m_closed = false;
};

} // namespace platform::drawing
