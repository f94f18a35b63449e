#include "entities/XPlanView.h"

#include <cmath>

bool XPlanView::WorldToEye(const double world[3], double eye[3]) const {
    eye[0] = world[0];
    eye[1] = world[1];
    eye[2] = world[2];
    return true;
}

void XPlanView::EyeToScreen(const double eye[3], XDevicePoint& out) const {
    out.x = static_cast<int>(std::lround((eye[0] - m_originX) / m_scale));
    out.y = static_cast<int>(std::lround(m_height - (eye[1] - m_originY) / m_scale));
}

std::array<double, 4> XPlanView::GetEyeClipRect() const {
    return {m_originX, m_originY, m_originX + m_width * m_scale, m_originY + m_height * m_scale};
}
