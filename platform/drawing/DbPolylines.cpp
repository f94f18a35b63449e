/*
 * Gives the shared vertex list its meaning for three kinds of polyline. Db2dPolyline turns its
 * vertices into PolylineVertex values and reuses the bulge helpers for drawing and boxes, while
 * Db3dPolyline joins the stored positions directly. DbPolyFaceMesh keeps corners and faces in one
 * list and tells them apart by dynamic_cast. A mesh is read in two stages: DxfInFields stores the
 * announced counts, and ResolveReferences compares them and checks the face indices once the
 * vertices have been appended.
 */
#include "platform/drawing/DbPolylines.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/DbPolyline.h"
#include "platform/drawing/Drawer.h"
#include "platform/drawing/DxfFiler.h"

#include <cstdlib>

namespace platform::drawing {

void Db2dVertex::SetBulge(double b) {
    AssertWriteEnabled();
    m_bulge = b;
}
void Db2dVertex::SetWidths(double start, double end) {
    AssertWriteEnabled();
    m_startWidth = start;
    m_endWidth = end;
}

void Db2dVertex::DxfOutFields(DxfOut& out) const {
    DxfOutVertex(out, "AcDb2dVertex", 0);
    if (m_startWidth != 0 || m_endWidth != 0) {
        out.Real(40, m_startWidth);
        out.Real(41, m_endWidth);
    }
    if (m_bulge != 0) out.Real(42, m_bulge);
}

void Db2dVertex::DxfInFields(DxfIn& in) {
    DbVertex::DxfInFields(in);
    m_startWidth = in.Real(40);
    m_endWidth = in.Real(41);
    m_bulge = in.Real(42);
}

void Db2dPolyline::SetClosed(bool closed) {
    AssertWriteEnabled();
    m_closed = closed;
}
void Db2dPolyline::SetElevation(double z) {
    AssertWriteEnabled();
    m_elevation = z;
}
void Db2dPolyline::SetNormal(const Vector3d& n) {
    if (n.norm() == 0) throw DrawingError(ErrorCode::InvalidInput, "normale nulle");
    AssertWriteEnabled();
    m_normal = n.normalized();
}

// Accepts admits only Db2dVertex, hence the static cast. The z of each vertex is dropped, because
// the polyline's elevation stands for all of them.
std::vector<PolylineVertex> Db2dPolyline::PlaneVertices() const {
    std::vector<PolylineVertex> v;
    for (const DbVertex* p : VertexObjects()) {
        auto* v2 = static_cast<const Db2dVertex*>(p);
        v.push_back(
            {Point2d(p->Position().x(), p->Position().y()), v2->Bulge(), v2->StartWidth(), v2->EndWidth()});
    }
    return v;
}

bool Db2dPolyline::GetGeomExtents(Extents3d& extents) const {
    extents = BulgeExtents(PlaneVertices(), m_closed, OcsToWorld(m_normal), m_elevation);
    return extents.IsValid();
}

void Db2dPolyline::TransformBy(const Matrix3d& m) {
    // The vertices are plane coordinates: through world and into the plane of the new normal.
    const Matrix3d ocs = OcsToWorld(m_normal);
    const Vector3d n = (m.linear() * m_normal).normalized();
    const Matrix3d toNew = OcsToWorld(n).inverse();
    const bool mirrored = m.linear().determinant() < 0;
    AssertWriteEnabled();
    // The new elevation is held apart until the loop ends, since every vertex is lifted to world
    // with the old m_elevation. Without vertices the elevation stays unchanged.
    double z = m_elevation;
    for (ObjectId id : Vertices()) {
        auto v = id.Open<Db2dVertex>(OpenMode::ForWrite);
        const Point3d w = toNew * (m * (ocs * Point3d(v->Position().x(), v->Position().y(), m_elevation)));
        v->SetPosition(w);
        // A mirror reverses the way arcs turn, so the bulge changes sign with it.
        if (mirrored) v->SetBulge(-v->Bulge());
        z = w.z();
    }
    m_elevation = z;
    m_normal = n;
}

void Db2dPolyline::WorldDraw(Drawer& drawer) const {
    Matrix3d ocs = OcsToWorld(m_normal);
    std::vector<Point3d> pts;
    for (const Point2d& p : TessellateBulges(PlaneVertices(), m_closed))
        pts.push_back(ocs * Point3d(p.x(), p.y(), m_elevation));
    // The closing point repeats the first one; the closed flag draws that last side.
    if (m_closed && pts.size() > 1) pts.pop_back();
    drawer.Polyline(pts, m_closed);
}

void Db2dPolyline::DxfOutFields(DxfOut& out) const {
    DxfOutPolyline(out, "AcDb2dPolyline", m_closed ? 1 : 0, m_elevation);
    if (m_normal != Vector3d::UnitZ()) out.Point(210, m_normal);
}

void Db2dPolyline::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    m_closed = in.Int(70) & 1;
    // The elevation travels as the z of the header point, where DxfOutPolyline puts it.
    m_elevation = in.Point(10).z();
    Vector3d n = in.Point(210, Vector3d::UnitZ());
    if (n.norm() == 0) in.Fail("normale nulle");
    m_normal = n.normalized();
}

void Db3dPolylineVertex::DxfOutFields(DxfOut& out) const {
    DxfOutVertex(out, "AcDb3dPolylineVertex", 32);
}

void Db3dPolyline::SetClosed(bool closed) {
    AssertWriteEnabled();
    m_closed = closed;
}

void Db3dPolyline::WorldDraw(Drawer& drawer) const {
    std::vector<Point3d> pts;
    for (const DbVertex* p : VertexObjects())
        pts.push_back(p->Position());
    drawer.Polyline(pts, m_closed);
}

void Db3dPolyline::DxfOutFields(DxfOut& out) const {
    // A closed polyline writes 9 and an open one 8; DxfInFields looks only at the lowest bit.
    DxfOutPolyline(out, "AcDb3dPolyline", 8 | (m_closed ? 1 : 0), 0);
}

void Db3dPolyline::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    m_closed = in.Int(70) & 1;
}

void DbPolyFaceMeshVertex::DxfOutFields(DxfOut& out) const {
    DxfOutVertex(out, "AcDbPolyFaceMeshVertex", 192);
}

void DbFaceRecord::SetIndices(std::array<int, 4> indices) {
    AssertWriteEnabled();
    m_indices = indices;
}

void DbFaceRecord::DxfOutFields(DxfOut& out) const {
    DxfOutEntity(out, "AcDbFaceRecord");
    out.Point(10, Point3d(0, 0, 0));
    out.Int(70, 128);
    // The first three indices are written even when 0; the fourth only when set. A triangle {1, 2,
    // 3, 0} gives codes 71 to 73 and no 74.
    for (int i = 0; i < 4; ++i)
        if (m_indices[size_t(i)] != 0 || i < 3) out.Int(71 + i, m_indices[size_t(i)]);
}

void DbFaceRecord::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    for (int i = 0; i < 4; ++i) {
        // Indices are 16-bit in the file; anything wider is damage.
        long ix = in.Int(71 + i);
        if (ix < -32767 || ix > 32767) in.Fail("indice de sommet " + std::to_string(ix) + " hors limites");
        m_indices[size_t(i)] = int(ix);
    }
}

// Faces are welcome at any time, but a corner only while no face ends the list. This order lets
// face indices count corners from the start of the list.
bool DbPolyFaceMesh::Accepts(const DbVertex& v) const {
    if (dynamic_cast<const DbFaceRecord*>(&v)) return true;
    // Mesh vertices come before the first face: the last one appended tells,
    // without a walk over every vertex at each append.
    if (!dynamic_cast<const DbPolyFaceMeshVertex*>(&v)) return false;
    // In an empty mesh the last vertex is null and so is the cast, so the first corner is
    // accepted.
    return !dynamic_cast<const DbFaceRecord*>(LastVertexObject());
}

int DbPolyFaceMesh::NumVertices() const {
    int n = 0;
    for (const DbVertex* v : VertexObjects())
        n += dynamic_cast<const DbFaceRecord*>(v) ? 0 : 1;
    return n;
}

int DbPolyFaceMesh::NumFaces() const {
    // Each call walks the whole list again, twice over here, so keep the result rather than
    // calling it in a loop.
    return int(VertexObjects().size()) - NumVertices();
}

bool DbPolyFaceMesh::GetGeomExtents(Extents3d& extents) const {
    extents = Extents3d();
    // A face record's position is no corner: it is the origin unless set, and would stretch the
    // box of a distant mesh to there.
    for (const DbVertex* v : VertexObjects())
        if (!dynamic_cast<const DbFaceRecord*>(v)) extents.AddPoint(v->Position());
    return extents.IsValid();
}

void DbPolyFaceMesh::WorldDraw(Drawer& drawer) const {
    std::vector<Point3d> pts;
    std::vector<const DbFaceRecord*> faces;
    // Corners keep their list order, so corner number k of a face is pts[k - 1].
    for (const DbVertex* v : VertexObjects()) {
        if (auto* f = dynamic_cast<const DbFaceRecord*>(v))
            faces.push_back(f);
        else
            pts.push_back(v->Position());
    }
    for (const DbFaceRecord* f : faces) {
        const auto& ix = f->Indices();
        int n = ix[3] ? 4 : 3;
        for (int i = 0; i < n; ++i) {
            // An edge runs from each corner to the next, and the last returns to the first. For
            // {1, -2, 3, 0}, n is 3: edges 1-2 and 3-1 are drawn, 2-3 is hidden by its negative
            // start. The sign of b doesn't matter, since it concerns the edge after.
            int a = ix[size_t(i)], b = ix[size_t((i + 1) % n)];
            if (a <= 0 || b == 0) continue; // a hidden edge, or no such corner
            size_t ia = size_t(a) - 1, ib = size_t(std::abs(b)) - 1;
            // Faces built in memory don't pass through ResolveReferences, so an index beyond the
            // corners is skipped here.
            if (ia < pts.size() && ib < pts.size()) drawer.Polyline({pts[ia], pts[ib]});
        }
    }
}

void DbPolyFaceMesh::DxfOutFields(DxfOut& out) const {
    DxfOutPolyline(out, "AcDbPolyFaceMesh", 64, 0);
    // These must equal the corners and faces written after the header, because ResolveReferences
    // refuses a mesh whose counts differ.
    out.Int(71, NumVertices());
    out.Int(72, NumFaces());
}

void DbPolyFaceMesh::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    // The vertices can't be counted yet, so the numbers are only stored for ResolveReferences.
    m_fileVertices = in.Int(71);
    m_fileFaces = in.Int(72);
}

void DbPolyFaceMesh::ResolveReferences(DxfResolver& resolver) {
    int nv = NumVertices();
    if (m_fileVertices != nv || m_fileFaces != NumFaces())
        throw DxfError(resolver.LineOf(this), "le maillage annonce " + std::to_string(m_fileVertices) +
                                                  " sommets et " + std::to_string(m_fileFaces) +
                                                  " faces, le fichier en donne " + std::to_string(nv) +
                                                  " et " + std::to_string(NumFaces()));
    for (const DbVertex* v : VertexObjects())
        if (auto* f = dynamic_cast<const DbFaceRecord*>(v))
            for (size_t i = 0; i < 4; ++i) {
                int ix = std::abs(f->Indices()[i]);
                // Zero is allowed only in the fourth place. With four corners, -4 passes, while 5
                // fails, as does 0 in one of the first three places.
                if (ix > nv || (ix == 0 && i < 3))
                    throw DxfError(resolver.LineOf(this), "une face du maillage désigne le sommet " +
                                                              std::to_string(f->Indices()[i]) + " sur " +
                                                              std::to_string(nv));
            }
}

} // namespace platform::drawing
