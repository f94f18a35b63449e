/*
 * Derives, from a camera and a pixel rectangle, the matrices that take world points to device
 * pixels. No matrix is stored: each call rebuilds them from the fields, so a change of camera or
 * rectangle shows at the next call. The chain is viewing, projection, then screen, and
 * PixelsPerUnit is the one scale between drawing units and pixels. The eye axes need a viewing
 * direction and an up vector that do not line up, which SetView checks before it stores anything.
 */
#include "platform/drawing/GsView.h"

#include <algorithm>
#include <cmath>

namespace platform::drawing {

GsView::GsView() = default;

bool GsView::SetView(const Point3d& position, const Point3d& target, const Vector3d& up, double fieldWidth,
                     double fieldHeight, Projection projection) {
    const Vector3d z = position - target;
    // The negated comparison refuses a NaN field as well as a zero one; a negative size passes and
    // is stored as its absolute value.
    if (!(std::abs(fieldWidth) > 0) || !(std::abs(fieldHeight) > 0) || z.norm() < 1e-12) return false;
    // The cross product of two unit vectors is as long as the sine of their angle. Near 0 or 180
    // degrees EyeX would have no direction to normalise.
    if (up.norm() < 1e-12 || up.normalized().cross(z.normalized()).norm() < 1e-9) return false;
    if (!std::isfinite(fieldWidth) || !std::isfinite(fieldHeight) || !position.allFinite() ||
        !target.allFinite())
        return false;
    m_position = position;
    m_target = target;
    m_up = up.normalized();
    m_fieldWidth = std::abs(fieldWidth);
    m_fieldHeight = std::abs(fieldHeight);
    m_projection = projection;
    return true;
}

void GsView::SetViewport(int left, int top, int right, int bottom) {
    m_left = std::min(left, right);
    m_right = std::max(left, right);
    m_top = std::min(top, bottom);
    m_bottom = std::max(top, bottom);
}

Vector3d GsView::EyeZ() const {
    return (m_position - m_target).normalized();
}
Vector3d GsView::EyeX() const {
    return m_up.cross(EyeZ()).normalized();
}
Vector3d GsView::EyeY() const {
    return EyeZ().cross(EyeX());
}

GsView::Matrix4d GsView::ViewingMatrix() const {
    const Vector3d x = EyeX(), y = EyeY(), z = EyeZ();
    Matrix4d m = Matrix4d::Identity();
    m.block<1, 3>(0, 0) = x.transpose();
    m.block<1, 3>(1, 0) = y.transpose();
    m.block<1, 3>(2, 0) = z.transpose();
    m(0, 3) = -x.dot(m_target);
    m(1, 3) = -y.dot(m_target);
    m(2, 3) = -z.dot(m_target);
    return m;
}

GsView::Matrix4d GsView::EyeToWorldMatrix() const {
    return ViewingMatrix().inverse();
}

double GsView::PixelsPerUnit() const {
    const double w = std::max(1, Width()), h = std::max(1, Height());
    return std::min(w / m_fieldWidth, h / m_fieldHeight);
}

GsView::Matrix4d GsView::ProjectionMatrix() const {
    // The unit square holds the field scaled to the device's aspect, so that
    // a pixel has one size along both axes.
    const double k = PixelsPerUnit();
    Matrix4d m = Matrix4d::Identity();
    m(0, 0) = 2 * k / std::max(1, Width());
    m(1, 1) = 2 * k / std::max(1, Height());
    // Makes w = 1 - z / d, with d the distance from target to camera. Points in the target plane
    // keep w = 1, and one halfway to the camera gets w = 0.5 and appears twice as large.
    if (IsPerspective()) m(3, 2) = -1.0 / (m_position - m_target).norm();
    return m;
}

GsView::Matrix4d GsView::ScreenMatrix() const {
    Matrix4d m = Matrix4d::Identity();
    m(0, 0) = Width() / 2.0;
    // Negative because device y grows downwards: y = 1 lands on m_top and y = -1 on m_bottom.
    m(1, 1) = -Height() / 2.0;
    m(0, 3) = m_left + Width() / 2.0;
    m(1, 3) = m_top + Height() / 2.0;
    return m;
}

GsView::Matrix4d GsView::WorldToDeviceMatrix() const {
    return ScreenMatrix() * ProjectionMatrix() * ViewingMatrix();
}

Point3d GsView::Transform(const Matrix4d& m, const Point3d& p) {
    const Eigen::Vector4d q = m * Eigen::Vector4d(p.x(), p.y(), p.z(), 1.0);
    if (q.w() == 0 || q.w() == 1) return q.head<3>();
    return q.head<3>() / q.w();
}

void GsView::Zoom(double factor) {
    if (!(factor > 0) || !std::isfinite(factor)) return;
    m_fieldWidth /= factor;
    m_fieldHeight /= factor;
}

void GsView::Dolly(double x, double y, double z) {
    const Vector3d d = EyeX() * x + EyeY() * y + EyeZ() * z;
    m_position += d;
    m_target += d;
}

void GsView::PanDevice(double dx, double dy) {
    const double k = PixelsPerUnit();
    // The camera moves against the picture: dx = 10 at 2 pixels per unit shifts it 5 units left.
    // For y, the downward device axis cancels that sign.
    Dolly(-dx / k, dy / k, 0);
}

void GsView::ZoomExtents(const Extents3d& box, int marginPixels) {
    if (!box.IsValid()) return;
    // The box's corners in eye axes give its size as seen.
    const Matrix4d v = ViewingMatrix();
    Extents3d eye;
    for (int i = 0; i < 8; ++i) {
        const Point3d c((i & 1) ? box.MaxPoint().x() : box.MinPoint().x(),
                        (i & 2) ? box.MaxPoint().y() : box.MinPoint().y(),
                        (i & 4) ? box.MaxPoint().z() : box.MinPoint().z());
        eye.AddPoint(Transform(v, c));
    }
    // The target is the eye origin, so the centre's eye x and y are the very shift needed.
    const Point3d centreEye = (eye.MinPoint() + eye.MaxPoint()) / 2;
    Dolly(centreEye.x(), centreEye.y(), 0);
    double w = eye.MaxPoint().x() - eye.MinPoint().x();
    double h = eye.MaxPoint().y() - eye.MinPoint().y();
    if (w <= 0 && h <= 0) w = h = 1; // a point: keep a unit field about it
    const double dw = std::max(1, Width() - 2 * marginPixels), dh = std::max(1, Height() - 2 * marginPixels);
    // Pixels per unit that fit both directions inside the margins.
    double k = std::min(w > 0 ? dw / w : 1e300, h > 0 ? dh / h : 1e300);
    // Sizing the field from the whole rectangle keeps the margins. A 100 by 50 box in 220 by 220
    // pixels with margin 10 gives k = min(200 / 100, 200 / 50) = 2 and a field of 110 by 110.
    m_fieldWidth = std::max(1, Width()) / k;
    m_fieldHeight = std::max(1, Height()) / k;
}

Extents3d GsView::VisibleWorldBox() const {
    const Matrix4d inv = WorldToDeviceMatrix().inverse();
    Extents3d box;
    for (int i = 0; i < 4; ++i) {
        const double x = (i & 1) ? m_right : m_left, y = (i & 2) ? m_bottom : m_top;
        // The projection and screen matrices leave z alone, so device z 0 leads back to the target
        // plane.
        box.AddPoint(Transform(inv, Point3d(x, y, 0)));
    }
    return box;
}

} // namespace platform::drawing
