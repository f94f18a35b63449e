#include "platform/drawing/DbViewport.h"

#include "platform/drawing/Drawer.h"
#include "platform/drawing/DxfFiler.h"

namespace platform::drawing {

void DbViewport::SetCenterPoint(const Point3d& p) {
    AssertWriteEnabled();
    m_center = p;
}
void DbViewport::SetSize(double width, double height) {
    if (!(width > 0 && height > 0))
        throw DrawingError(ErrorCode::InvalidInput, "fenêtre de taille non positive");
    AssertWriteEnabled();
    m_width = width;
    m_height = height;
}
void DbViewport::SetNumber(int number) {
    if (number < 1) throw DrawingError(ErrorCode::InvalidInput, "numéro de fenêtre inférieur à 1");
    AssertWriteEnabled();
    m_number = number;
}
void DbViewport::SetViewCenter(const Point2d& p) {
    AssertWriteEnabled();
    m_viewCenter = p;
}
void DbViewport::SetViewHeight(double h) {
    if (!(h > 0)) throw DrawingError(ErrorCode::InvalidInput, "hauteur de vue non positive");
    AssertWriteEnabled();
    m_viewHeight = h;
}

bool DbViewport::GetGeomExtents(Extents3d& extents) const {
    Vector3d half(m_width / 2, m_height / 2, 0);
    extents = Extents3d(m_center - half, m_center + half);
    return true;
}

void DbViewport::WorldDraw(Drawer& drawer) const {
    Vector3d x(m_width / 2, 0, 0), y(0, m_height / 2, 0);
    drawer.Polyline({m_center - x - y, m_center + x - y, m_center + x + y, m_center - x + y}, true);
}

void DbViewport::TransformBy(const Matrix3d& m) {
    AssertWriteEnabled();
    Vector3d half = m.linear() * Vector3d(m_width / 2, m_height / 2, 0);
    m_center = m * m_center;
    m_width = std::abs(half.x()) * 2;
    m_height = std::abs(half.y()) * 2;
}

void DbViewport::DxfOutFields(DxfOut& out) const {
    DxfOutEntity(out, "AcDbViewport");
    out.Point(10, m_center);
    out.Real(40, m_width);
    out.Real(41, m_height);
    out.Int(68, 1);
    out.Int(69, m_number);
    out.Point2(12, m_viewCenter.x(), m_viewCenter.y());
    out.Point2(13, 0, 0);
    out.Point2(14, 10, 10);
    out.Point2(15, 10, 10);
    out.Point(16, Vector3d::UnitZ());
    out.Point(17, Point3d(0, 0, 0));
    out.Real(42, 50);
    out.Real(43, 0);
    out.Real(44, 0);
    out.Real(45, m_viewHeight);
    out.Real(50, 0);
    out.Real(51, 0);
    out.Int(72, 100);
    out.Int(90, 32864);
    out.Str(1, "");
    out.Int(281, 0);
    out.Int(71, 1);
    out.Int(74, 0);
    out.Point(110, Point3d(0, 0, 0));
    out.Point(111, Vector3d::UnitX());
    out.Point(112, Vector3d::UnitY());
    out.Int(79, 0);
    out.Real(146, 0);
}

void DbViewport::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    m_center = in.Point(10);
    m_width = in.Real(40, 297);
    m_height = in.Real(41, 210);
    if (!(m_width > 0 && m_height > 0)) in.Fail("fenêtre de taille non positive");
    long n = in.Int(69, 2);
    m_number = int(n >= 1 && n < 1000000 ? n : 2);
    Point3d c = in.Point(12);
    m_viewCenter = Point2d(c.x(), c.y());
    m_viewHeight = in.Real(45, m_height);
    if (!(m_viewHeight > 0)) m_viewHeight = m_height;
}

} // namespace platform::drawing
