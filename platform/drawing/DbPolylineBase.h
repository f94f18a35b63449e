// The old-style polylines: an entity that owns its vertices as entities of
// their own (2D and 3D polylines, polyface meshes). The files write the
// vertices as VERTEX records after the POLYLINE, closed by a SEQEND.
#pragma once

#include "platform/drawing/DbEntity.h"

#include <memory>
#include <vector>

namespace platform::drawing {

class DbVertex : public DbEntity {
public:
    DbVertex() = default;
    explicit DbVertex(const Point3d& p) : m_position(p) {}
    const Point3d& Position() const { return m_position; }
    void SetPosition(const Point3d& p);

    bool GetGeomExtents(Extents3d& extents) const override;
    void WorldDraw(Drawer& drawer) const override {}
    void TransformBy(const Matrix3d& m) override;
    const char* DxfName() const override { return "VERTEX"; }
    void DxfInFields(DxfIn& in) override;

protected:
    // The vertex head: subclass markers, the position and the flags.
    void DxfOutVertex(DxfOut& out, const char* subclass, int flags) const;

private:
    Point3d m_position{0, 0, 0};
};

class DbPolylineBase : public DbEntity {
public:
    // The polyline must be in a database and open for write; InvalidInput
    // for a vertex of another kind of polyline.
    ObjectId AppendVertex(std::unique_ptr<DbVertex> vertex);
    // The vertices in order, erased ones left out.
    std::vector<ObjectId> Vertices() const;

    bool GetGeomExtents(Extents3d& extents) const override;
    void TransformBy(const Matrix3d& m) override;
    const char* DxfName() const override { return "POLYLINE"; }
    void DxfOutOwned(DxfOut& out) const override;
    const char* OwnedKind() const override { return "VERTEX"; }
    void AppendOwned(std::unique_ptr<DbEntity> owned) override;

protected:
    virtual bool Accepts(const DbVertex& vertex) const = 0;
    // The vertices' objects, for the derived classes.
    std::vector<const DbVertex*> VertexObjects() const;
    // The vertex appended last, erased or not; null when none.
    const DbVertex* LastVertexObject() const;
    void DxfOutPolyline(DxfOut& out, const char* subclass, int flags, double elevation) const;

private:
    std::vector<Handle> m_vertices;
};

} // namespace platform::drawing
