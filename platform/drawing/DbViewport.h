// A floating viewport of paper space: a window onto model space.
//
// Number 1 is the paper-space viewport itself (the sheet); floating
// viewports have numbers above 1.
#pragma once

#include "platform/drawing/DbEntity.h"

namespace platform::drawing {

class DbViewport : public DbEntity {
public:
    const Point3d& CenterPoint() const { return m_center; }
    void SetCenterPoint(const Point3d& p);
    double Width() const { return m_width; }
    double Height() const { return m_height; }
    // InvalidInput unless both are positive.
    void SetSize(double width, double height);
    int Number() const { return m_number; }
    void SetNumber(int number);
    // The model-space point at the viewport's centre and the model height shown.
    const Point2d& ViewCenter() const { return m_viewCenter; }
    void SetViewCenter(const Point2d& p);
    double ViewHeight() const { return m_viewHeight; }
    void SetViewHeight(double h);

    bool GetGeomExtents(Extents3d& extents) const override;
    void WorldDraw(Drawer& drawer) const override;
    void TransformBy(const Matrix3d& m) override;
    const char* DxfName() const override { return "VIEWPORT"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

private:
    Point3d m_center{0, 0, 0};
    Point2d m_viewCenter{0, 0};
    double m_width = 297, m_height = 210, m_viewHeight = 210;
    int m_number = 2;
};

} // namespace platform::drawing
