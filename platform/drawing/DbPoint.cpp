/*
 * Keeps one world position with a thickness and a normal, checks write access before each change,
 * and writes thickness and normal to DXF only when they differ from zero and +Z.
 */
#include "platform/drawing/DbPoint.h"

#include "platform/drawing/Drawer.h"
#include "platform/drawing/DxfFiler.h"

namespace platform::drawing {

void DbPoint::SetPosition(const Point3d& p) {
    AssertWriteEnabled();
    m_position = p;
}
void DbPoint::SetThickness(double t) {
    AssertWriteEnabled();
    m_thickness = t;
}
void DbPoint::SetNormal(const Vector3d& n) {
    AssertWriteEnabled();
    m_normal = n;
}

bool DbPoint::GetGeomExtents(Extents3d& extents) const {
    // A single point has a box of zero size, so this can't fail.
    extents = Extents3d(m_position, m_position);
    return true;
}

void DbPoint::WorldDraw(Drawer& drawer) const {
    drawer.Point(m_position);
}

void DbPoint::TransformBy(const Matrix3d& m) {
    AssertWriteEnabled();
    m_position = m * m_position;
    // Only the linear part applies to a direction: a pure translation moves the position and
    // leaves the normal alone.
    m_normal = (m.linear() * m_normal).normalized();
}

void DbPoint::DxfOutFields(DxfOut& out) const {
    DxfOutEntity(out, "AcDbPoint");
    out.Point(10, m_position);
    if (m_thickness != 0) out.Real(39, m_thickness);
    if (m_normal != Vector3d::UnitZ()) out.Point(210, m_normal);
}

void DbPoint::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    m_position = in.Point(10);
    m_thickness = in.Real(39);
    m_normal = in.Point(210, Vector3d::UnitZ());
}

} // namespace platform::drawing
