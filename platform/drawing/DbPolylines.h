// The kinds of old-style polylines: 2D polylines with bulges and widths, 3D
// polylines, and polyface meshes (vertices, then faces that index them).
#pragma once

#include "platform/drawing/DbPolyline.h"
#include "platform/drawing/DbPolylineBase.h"

#include <array>

namespace platform::drawing {

class Db2dVertex : public DbVertex {
public:
    using DbVertex::DbVertex;
    double Bulge() const { return m_bulge; }
    void SetBulge(double b);
    double StartWidth() const { return m_startWidth; }
    double EndWidth() const { return m_endWidth; }
    void SetWidths(double start, double end);

    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

private:
    double m_bulge = 0, m_startWidth = 0, m_endWidth = 0;
};

// Vertices lie at the elevation of the polyline in the plane of its normal.
class Db2dPolyline : public DbPolylineBase {
public:
    bool IsClosed() const { return m_closed; }
    void SetClosed(bool closed);
    double Elevation() const { return m_elevation; }
    void SetElevation(double z);
    const Vector3d& Normal() const { return m_normal; }
    void SetNormal(const Vector3d& n);

    // Vertices and bulges lie in the plane of the normal: the box is that of the arcs, in world.
    bool GetGeomExtents(Extents3d& extents) const override;
    void TransformBy(const Matrix3d& m) override;
    void WorldDraw(Drawer& drawer) const override;
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

protected:
    bool Accepts(const DbVertex& v) const override { return dynamic_cast<const Db2dVertex*>(&v) != nullptr; }

private:
    std::vector<PolylineVertex> PlaneVertices() const;

    Vector3d m_normal = Vector3d::UnitZ();
    double m_elevation = 0;
    bool m_closed = false;
};

class Db3dPolylineVertex : public DbVertex {
public:
    using DbVertex::DbVertex;
    void DxfOutFields(DxfOut& out) const override;
};

class Db3dPolyline : public DbPolylineBase {
public:
    bool IsClosed() const { return m_closed; }
    void SetClosed(bool closed);

    void WorldDraw(Drawer& drawer) const override;
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

protected:
    bool Accepts(const DbVertex& v) const override {
        return dynamic_cast<const Db3dPolylineVertex*>(&v) != nullptr;
    }

private:
    bool m_closed = false;
};

class DbPolyFaceMeshVertex : public DbVertex {
public:
    using DbVertex::DbVertex;
    void DxfOutFields(DxfOut& out) const override;
};

// A face by the 1-based numbers of up to four mesh vertices (0: none); a
// negative number hides the edge that starts at that vertex.
class DbFaceRecord : public DbVertex {
public:
    DbFaceRecord() = default;
    explicit DbFaceRecord(std::array<int, 4> indices) : m_indices(indices) {}
    const std::array<int, 4>& Indices() const { return m_indices; }
    void SetIndices(std::array<int, 4> indices);

    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

private:
    std::array<int, 4> m_indices{0, 0, 0, 0};
};

class DbPolyFaceMesh : public DbPolylineBase {
public:
    // Mesh vertices first, then faces; AppendVertex takes either.
    int NumVertices() const;
    int NumFaces() const;

    bool GetGeomExtents(Extents3d& extents) const override;
    void WorldDraw(Drawer& drawer) const override;
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;
    void ResolveReferences(DxfResolver& resolver) override;

protected:
    bool Accepts(const DbVertex& v) const override;

private:
    long m_fileVertices = 0, m_fileFaces = 0;
};

} // namespace platform::drawing
