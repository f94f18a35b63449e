/*
 * Manages a polyline whose vertices are separate database objects, remembered here as an ordered
 * list of handles. AppendVertex and AppendOwned both let the derived class judge the vertex
 * through Accepts, add it to the database under the polyline's id, then record its handle. Boxes,
 * transforms and output go through Vertices or VertexObjects, which look the handles up again on
 * each call and skip erased ones.
 */
#include "platform/drawing/DbPolylineBase.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/DxfFiler.h"

namespace platform::drawing {

void DbVertex::SetPosition(const Point3d& p) {
    AssertWriteEnabled();
    m_position = p;
}

bool DbVertex::GetGeomExtents(Extents3d& extents) const {
    extents = Extents3d(m_position, m_position);
    return true;
}

void DbVertex::TransformBy(const Matrix3d& m) {
    AssertWriteEnabled();
    m_position = m * m_position;
}

void DbVertex::DxfOutVertex(DxfOut& out, const char* subclass, int flags) const {
    DxfOutEntity(out, "AcDbVertex");
    out.Subclass(subclass);
    out.Point(10, m_position);
    out.Int(70, flags);
}

void DbVertex::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    m_position = in.Point(10);
}

ObjectId DbPolylineBase::AppendVertex(std::unique_ptr<DbVertex> vertex) {
    // The checks come before any change, so a refused vertex leaves both the polyline and the
    // database untouched.
    if (!GetDatabase()) throw DrawingError(ErrorCode::NotInDatabase, "polyligne hors d'une base");
    if (!vertex || !Accepts(*vertex))
        throw DrawingError(ErrorCode::InvalidInput, "sommet d'une autre sorte de polyligne");
    AssertWriteEnabled();
    // Vertices share the layer and line type of their polyline.
    vertex->SetLayer(LayerId());
    vertex->SetLinetype(LinetypeId());
    vertex->SetColorIndex(ColorIndex());
    ObjectId id = GetDatabase()->AddObject(std::move(vertex), Id());
    m_vertices.push_back(id.GetHandle());
    return id;
}

// Unlike AppendVertex, this leaves the vertex's own layer, line type and colour as they are.
void DbPolylineBase::AppendOwned(std::unique_ptr<DbEntity> owned) {
    auto* v = dynamic_cast<DbVertex*>(owned.get());
    if (!v || !Accepts(*v))
        throw DrawingError(ErrorCode::InvalidInput, "sommet d'une autre sorte de polyligne");
    AssertWriteEnabled();
    // Ownership moves to a pointer of the vertex type. It must follow the checks, for after the
    // release a throw would no longer free the object through owned.
    owned.release();
    ObjectId id = GetDatabase()->AddObject(std::unique_ptr<DbVertex>(v), Id());
    m_vertices.push_back(id.GetHandle());
}

std::vector<ObjectId> DbPolylineBase::Vertices() const {
    std::vector<ObjectId> out;
    for (Handle h : m_vertices) {
        ObjectId id(GetDatabase(), h);
        // The handle of an erased vertex stays in m_vertices; only the returned list omits it.
        if (id.IsValid() && !id.IsErased()) out.push_back(id);
    }
    return out;
}

const DbVertex* DbPolylineBase::LastVertexObject() const {
    if (!GetDatabase() || m_vertices.empty()) return nullptr;
    return dynamic_cast<const DbVertex*>(GetDatabase()->Lookup(m_vertices.back()));
}

std::vector<const DbVertex*> DbPolylineBase::VertexObjects() const {
    std::vector<const DbVertex*> out;
    if (!GetDatabase()) return out;
    // Both ways into m_vertices admit nothing but DbVertex objects, which is what the static cast
    // depends on.
    for (ObjectId id : Vertices())
        out.push_back(static_cast<const DbVertex*>(GetDatabase()->Lookup(id.GetHandle())));
    return out;
}

bool DbPolylineBase::GetGeomExtents(Extents3d& extents) const {
    extents = Extents3d();
    for (const DbVertex* v : VertexObjects())
        extents.AddPoint(v->Position());
    return extents.IsValid();
}

void DbPolylineBase::TransformBy(const Matrix3d& m) {
    AssertWriteEnabled();
    // Positions are treated as world points here; a class that stores plane coordinates has to
    // override this, as Db2dPolyline does.
    for (ObjectId id : Vertices())
        id.Open<DbVertex>(OpenMode::ForWrite)->TransformBy(m);
}

void DbPolylineBase::DxfOutPolyline(DxfOut& out, const char* subclass, int flags, double elevation) const {
    DxfOutEntity(out, subclass);
    out.Int(66, 1);
    // Only z carries information: Db2dPolyline reads its elevation back from this point.
    out.Point(10, Point3d(0, 0, elevation));
    out.Int(70, flags);
}

void DbPolylineBase::DxfOutOwned(DxfOut& out) const {
    for (const DbVertex* v : VertexObjects())
        out.OwnedEntity(*v);
    // The end record is written even when there are no vertices.
    out.Seqend(*this);
}

} // namespace platform::drawing
