#include "platform/drawing/DbLine.h"

#include "platform/drawing/Drawer.h"
#include "platform/drawing/DxfFiler.h"

namespace platform::drawing {

void DbLine::SetStartPoint(const Point3d& p) {
    AssertWriteEnabled();
    m_start = p;
}
void DbLine::SetEndPoint(const Point3d& p) {
    AssertWriteEnabled();
    m_end = p;
}
void DbLine::SetThickness(double t) {
    AssertWriteEnabled();
    m_thickness = t;
}
void DbLine::SetNormal(const Vector3d& n) {
    AssertWriteEnabled();
    m_normal = n;
}

bool DbLine::GetGeomExtents(Extents3d& extents) const {
    extents = Extents3d(m_start, m_end);
    return true;
}

void DbLine::WorldDraw(Drawer& drawer) const {
    drawer.Polyline({m_start, m_end});
}

void DbLine::TransformBy(const Matrix3d& m) {
    AssertWriteEnabled();
    m_start = m * m_start;
    m_end = m * m_end;
    m_normal = (m.linear() * m_normal).normalized();
}

void DbLine::DxfOutFields(DxfOut& out) const {
    DxfOutEntity(out, "AcDbLine");
    if (m_thickness != 0) out.Real(39, m_thickness);
    out.Point(10, m_start);
    out.Point(11, m_end);
    if (m_normal != Vector3d::UnitZ()) out.Point(210, m_normal);
}

void DbLine::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    m_thickness = in.Real(39);
    m_start = in.Point(10);
    m_end = in.Point(11);
    m_normal = in.Point(210, Vector3d::UnitZ());
}

} // namespace platform::drawing
