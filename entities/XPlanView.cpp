#include "entities/XPlanView.h"

bool XPlanView::WorldToEye(const double world[3], double eye[3]) const {
    PlanWorldToEye(world, eye);
    return true;
}

void XPlanView::EyeToScreen(const double eye[3], XDevicePoint& out) const {
    PlanEyeToScreen(eye, out);
}

std::array<double, 4> XPlanView::GetEyeClipRect() const {
    return {m_originX, m_originY, m_originX + m_width * m_scale, m_originY + m_height * m_scale};
}
