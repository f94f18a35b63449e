#include "platform/drawing/DbSolid.h"

#include "platform/drawing/Drawer.h"
#include "platform/drawing/DxfFiler.h"

namespace platform::drawing {

void DbQuad::SetPointAt(int i, const Point3d& p) {
    if (i < 0 || i > 3) throw DrawingError(ErrorCode::InvalidInput, "sommet hors de 0..3");
    AssertWriteEnabled();
    m_points[size_t(i)] = p;
}

bool DbQuad::GetGeomExtents(Extents3d& extents) const {
    extents = Extents3d();
    for (const Point3d& p : m_points)
        extents.AddPoint(p);
    return true;
}

void DbQuad::TransformBy(const Matrix3d& m) {
    AssertWriteEnabled();
    for (Point3d& p : m_points)
        p = m * p;
}

DbSolid::DbSolid(const Point3d& a, const Point3d& b, const Point3d& c, const Point3d& d) {
    m_points = {a, b, c, d};
}

void DbSolid::SetThickness(double t) {
    AssertWriteEnabled();
    m_thickness = t;
}
void DbSolid::SetNormal(const Vector3d& n) {
    AssertWriteEnabled();
    m_normal = n;
}

void DbSolid::WorldDraw(Drawer& drawer) const {
    drawer.Polygon({m_points[0], m_points[1], m_points[3], m_points[2]});
}

void DbSolid::DxfOutFields(DxfOut& out) const {
    DxfOutEntity(out, "AcDbTrace");
    // The files hold the corners in the frame of the normal.
    Matrix3d toOcs = OcsToWorld(m_normal).inverse();
    for (int i = 0; i < 4; ++i)
        out.Point(10 + i, toOcs * m_points[size_t(i)]);
    if (m_thickness != 0) out.Real(39, m_thickness);
    if (m_normal != Vector3d::UnitZ()) out.Point(210, m_normal);
}

void DbSolid::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    m_normal = in.Point(210, Vector3d::UnitZ());
    if (m_normal.norm() == 0) in.Fail("normale nulle");
    Matrix3d toWorld = OcsToWorld(m_normal);
    for (int i = 0; i < 3; ++i)
        m_points[size_t(i)] = toWorld * in.Point(10 + i);
    m_points[3] = in.Has(13) ? toWorld * in.Point(13) : m_points[2];
    m_thickness = in.Real(39);
}

DbFace::DbFace(const Point3d& a, const Point3d& b, const Point3d& c, const Point3d& d) {
    m_points = {a, b, c, d};
}

void DbFace::SetEdgeVisible(int i, bool visible) {
    if (i < 0 || i > 3) throw DrawingError(ErrorCode::InvalidInput, "arête hors de 0..3");
    AssertWriteEnabled();
    m_invisible = visible ? (m_invisible & ~(1 << i)) : (m_invisible | (1 << i));
}

void DbFace::WorldDraw(Drawer& drawer) const {
    for (int i = 0; i < 4; ++i)
        if (IsEdgeVisible(i)) drawer.Polyline({m_points[size_t(i)], m_points[size_t((i + 1) % 4)]});
}

void DbFace::DxfOutFields(DxfOut& out) const {
    DxfOutEntity(out, "AcDbFace");
    for (int i = 0; i < 4; ++i)
        out.Point(10 + i, m_points[size_t(i)]);
    if (m_invisible) out.Int(70, m_invisible);
}

void DbFace::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    for (int i = 0; i < 3; ++i)
        m_points[size_t(i)] = in.Point(10 + i);
    m_points[3] = in.Has(13) ? in.Point(13) : m_points[2];
    m_invisible = int(in.Int(70) & 15);
}

} // namespace platform::drawing
