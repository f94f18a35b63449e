/*
 * Carries world points through eye coordinates to device pixels, and world rectangles to ordered
 * eye rectangles. Points that cannot be transformed or lie too far out all get the same off-screen
 * position, so callers receive no separate failure.
 */
#include "entities/XEntityView.h"

#include <algorithm>
#include <cmath>

void XEntityView::WorldToScreen(const double world[3], XDevicePoint& out) const {
    double eye[3];
    if (!WorldToEye(world, eye)) {
        out = {-1000, -1000};
        return;
    }
    // The device point is computed in doubles first, so that a far point does
    // not wrap around the integer range.
    const double sx = GetScaleX(), sy = GetScaleY();
    const auto clip = GetEyeClipRect();
    // Pixels are counted from the clip box's corner: eye x 30 with a left edge of 10 and a scale
    // of 0.5 gives 40. A zero scale gives 0 instead of dividing.
    const double px = sx != 0 ? (eye[0] - clip[0]) / sx : 0;
    const double py = sy != 0 ? (eye[1] - clip[1]) / sy : 0;
    if (!OffDevice(px, py, out)) EyeToScreen(eye, out);
}

bool XEntityView::OffDevice(double px, double py, XDevicePoint& out) {
    constexpr double kLimit = 1073741823.0;
    if (!(std::fabs(px) > kLimit || std::fabs(py) > kLimit)) return false;
    out = {-1000, -1000};
    return true;
}

bool XEntityView::WorldRectToEye(const double rect[4], double eye[4]) const {
    const double a[3] = {rect[0], rect[1], 0}, b[3] = {rect[2], rect[3], 0};
    double ea[3], eb[3];
    if (!WorldToEye(a, ea) || !WorldToEye(b, eb)) return false;
    eye[0] = std::min(ea[0], eb[0]);
    eye[1] = std::min(ea[1], eb[1]);
    eye[2] = std::max(ea[0], eb[0]);
    eye[3] = std::max(ea[1], eb[1]);
    return true;
}
