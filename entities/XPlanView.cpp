/*
 * Turns world points into pixels for a view from above: eye coordinates equal world ones, and rows
 * are counted down from the device height.
 */
#include "entities/XPlanView.h"

bool XPlanView::WorldToEye(const double world[3], double eye[3]) const {
    PlanWorldToEye(world, eye);
    return true;
}

void XPlanView::EyeToScreen(const double eye[3], XDevicePoint& out) const {
    PlanEyeToScreen(eye, out);
}

void XPlanView::WorldToScreen(const double world[3], XDevicePoint& out) const {
    // A derived view may override either step, so it takes the general route.
    if (!PlainOf(*this)) {
        XEntityView::WorldToScreen(world, out);
        return;
    }
    // As the general steps take them, the clip box's corner being the origin.
    double eye[3];
    PlanWorldToEye(world, eye);
    const double px = m_scale != 0 ? (eye[0] - m_originX) / m_scale : 0;
    const double py = m_scale != 0 ? (eye[1] - m_originY) / m_scale : 0;
    if (!OffDevice(px, py, out)) PlanEyeToScreen(eye, out);
}

std::array<double, 4> XPlanView::GetEyeClipRect() const {
    if (m_clipOfOther) return m_clip;
    // With origin 100, scale 0.5 and width 800, x runs from 100 to 500.
    return {m_originX, m_originY, m_originX + m_width * m_scale, m_originY + m_height * m_scale};
}
