// A top view of the world onto a device of a given size: the world point at
// the lower-left corner, the drawing units per pixel, the device height.
#pragma once

#include "entities/XEntityView.h"
#include "entities/XHitList.h"

class XPlanView : public XEntityView {
public:
    XPlanView(double originX, double originY, double scale, int width, int height)
        : m_originX(originX), m_originY(originY), m_scale(scale), m_width(width), m_height(height) {}

    bool WorldToEye(const double world[3], double eye[3]) const override;
    void EyeToScreen(const double eye[3], XDevicePoint& out) const override;
    double GetScaleX() const override { return m_scale; }
    double GetScaleY() const override { return m_scale; }
    std::array<double, 4> GetEyeClipRect() const override;
    double GetPickTolerance() const override { return m_pickTolerance; }
    XHitList* GetHitList() const override { return m_useHitList ? &m_hitList : nullptr; }

    void SetPickTolerance(double tolerance) { m_pickTolerance = tolerance; }
    void UseHitList(bool use) { m_useHitList = use; }

private:
    double m_originX, m_originY, m_scale;
    int m_width, m_height;
    double m_pickTolerance = 0;
    bool m_useHitList = false;
    mutable XHitList m_hitList;
};
