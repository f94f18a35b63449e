/*
 * Keeps a segment as two end points, with the thickness and the normal in an optional side record
 * that a plain line does without. Setting, transforming and reading all pass through SetExtrusion,
 * which makes the record when a value first departs from the defaults. Thickness and Normal answer
 * 0 and the z axis while there is no record, so callers need not know whether one exists.
 */
#include "platform/drawing/DbLine.h"

#include "platform/drawing/Drawer.h"
#include "platform/drawing/DxfFiler.h"
#include "platform/system/SlotPool.h"

#include <cstring>

namespace platform::drawing {

KST_SLOT_POOL_ALLOCATION(DbLine)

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
    SetExtrusion(Normal(), t);
}
void DbLine::SetNormal(const Vector3d& n) {
    AssertWriteEnabled();
    SetExtrusion(n, Thickness());
}

double DbLine::Thickness() const {
    const auto* side = static_cast<const LineSide*>(FindSide());
    return side ? side->thickness : 0.0;
}

const Vector3d& DbLine::Normal() const {
    static const Vector3d up = Vector3d::UnitZ();
    const auto* side = static_cast<const LineSide*>(FindSide());
    return side ? side->normal : up;
}

void DbLine::SetExtrusion(const Vector3d& normal, double thickness) {
    // Bit for bit, so that a normal of -0 or a thickness of -0 stays as read.
    static const Vector3d up = Vector3d::UnitZ();
    constexpr double none = 0;
    // Returns early just while there is no record. Once made, it is written even with default
    // values: a thickness going from 5 back to 0 would otherwise stay 5.
    if (!FindSide() && std::memcmp(normal.data(), up.data(), sizeof(double) * 3) == 0 &&
        std::memcmp(&thickness, &none, sizeof none) == 0)
        return;
    auto& side = static_cast<LineSide&>(GetSide());
    side.normal = normal;
    side.thickness = thickness;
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
    SetExtrusion((m.linear() * Normal()).normalized(), Thickness());
}

void DbLine::DxfOutFields(DxfOut& out) const {
    DxfOutEntity(out, "AcDbLine");
    // A plain line writes neither 39 nor 210; DxfInFields puts the z axis back when 210 is
    // missing.
    if (Thickness() != 0) out.Real(39, Thickness());
    out.Point(10, m_start);
    out.Point(11, m_end);
    if (Normal() != Vector3d::UnitZ()) out.Point(210, Normal());
}

void DbLine::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    const double thickness = in.Real(39);
    m_start = in.Point(10);
    m_end = in.Point(11);
    SetExtrusion(in.Point(210, Vector3d::UnitZ()), thickness);
}

} // namespace platform::drawing
