/*
 * Converts points and boxes between world, eye and device coordinates for a drawing view. Two
 * sources serve the conversions: the graphics view's matrices, or the object's own axis matrices
 * with its extents and scales; m_bGsView chooses between them where both can answer. SetDeviceRect
 * and SetPrintMapping set the extents and scales, which the own mapping needs before it can
 * convert a rectangle. SetCoordinateSystem, LookAt and SetRotation change the axes and end in
 * UpdateMatrices, which rebuilds the own matrices and passes the new orientation to the graphics
 * view.
 */
#include "view/XViewTransform.h"

#include "document/XAppServices.h"
#include "settings/XGeneralOptions.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using platform::drawing::GsView;
using platform::drawing::Point3d;
using platform::drawing::Vector3d;

// This is 2^30 - 1, so a rounded coordinate fits an int and so does the difference of two of them.
constexpr double kDeviceLimit = 1073741823.0;

Point3d P(const double v[3]) {
    return {v[0], v[1], v[2]};
}

// A device coordinate kept inside the range every window accepts.
int ClampDevice(double v) {
    // std::clamp would let a NaN through to the rounding, so non-finite values leave first.
    if (!std::isfinite(v)) return -1000;
    return RoundDevice(std::clamp(v, -kDeviceLimit, kDeviceLimit));
}

// A 3 x 4 row-major matrix applied to a point; in and out may be one array.
void ApplyAffine(const std::array<double, 12>& m, const double in[3], double out[3]) {
    // The input is copied before any output is written; otherwise out[0] would spoil x for the
    // later rows when both are one array.
    const double x = in[0], y = in[1], z = in[2];
    for (int r = 0; r < 3; ++r)
        out[r] = m[4 * r] * x + m[4 * r + 1] * y + m[4 * r + 2] * z + m[4 * r + 3];
}

int SnapAperture() {
    XAppServices* app = GetAppServices();
    return app ? app->GetOptions().m_wTailleAccrochage : 6;
}

} // namespace

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The value must already fit an int,
// which the callers here ensure by testing or clamping against kDeviceLimit.
int RoundDevice(double v) {
    return static_cast<int>(std::lround(v));
}

// Returns false and leaves eye as it was when the chosen source has no matrix or no view to offer.
bool XViewTransform::WorldToEye(const double world[3], double eye[3]) const {
    if (!m_bGsView) {
        if (!m_worldToEye) return false;
        ApplyAffine(*m_worldToEye, world, eye);
        return true;
    }
    if (!m_pGsView) return false;
    const Point3d e = GsView::Transform(m_pGsView->ViewingMatrix(), P(world));
    eye[0] = e.x(), eye[1] = e.y(), eye[2] = e.z();
    return true;
}

// Without an own matrix, eye and world are taken as the same space. With the graphics view chosen
// but absent, world keeps its values, so a caller can preset a fallback, as SetRotation does with
// its pivot.
void XViewTransform::EyeToWorld(double world[3], const double eye[3]) const {
    if (!m_bGsView) {
        if (m_eyeToWorld)
            ApplyAffine(*m_eyeToWorld, eye, world);
        else
            std::copy(eye, eye + 3, world);
        return;
    }
    if (!m_pGsView) return;
    const Point3d w = GsView::Transform(m_pGsView->EyeToWorldMatrix(), P(eye));
    world[0] = w.x(), world[1] = w.y(), world[2] = w.z();
}

void XViewTransform::EyeToScreen(const double eye[3], XDevicePoint& out) const {
    if (!m_pGsView) return;
    const Point3d d = GsView::Transform(m_pGsView->ScreenMatrix() * m_pGsView->ProjectionMatrix(), P(eye));
    out = {ClampDevice(d.x()), ClampDevice(d.y())};
}

void XViewTransform::WorldToScreen(const double world[3], XDevicePoint& out) const {
    if (!m_pGsView) return;
    WorldToScreen(m_pGsView->WorldToDeviceMatrix(), world, out);
}

GsView::Matrix4d XViewTransform::WorldToDevice() const {
    return m_pGsView ? m_pGsView->WorldToDeviceMatrix() : GsView::Matrix4d::Identity();
}

// Taking the matrix as an argument lets a loop over many points fetch it once from WorldToDevice.
// Unlike ClampDevice, one coordinate out of range sends the whole point to (-1000, -1000); a NaN
// fails the comparisons and goes the same way.
void XViewTransform::WorldToScreen(const GsView::Matrix4d& toDevice, const double world[3],
                                   XDevicePoint& out) {
    const Point3d q = GsView::Transform(toDevice, P(world));
    if (q.x() >= -kDeviceLimit && q.x() <= kDeviceLimit && q.y() >= -kDeviceLimit && q.y() <= kDeviceLimit)
        out = {RoundDevice(q.x()), RoundDevice(q.y())};
    else
        out = {-1000, -1000};
}

void XViewTransform::ScreenToWorld(double world[3], XDevicePoint p) const {
    if (!m_pGsView) return;
    Point3d s(p.x, p.y, 0);
    // In perspective the unprojected x and y depend on the depth given, so it is taken from the
    // projection instead of being left at 0.
    if (m_pGsView->IsPerspective()) s.z() = m_pGsView->ProjectionMatrix()(2, 3);
    s = GsView::Transform((m_pGsView->ScreenMatrix() * m_pGsView->ProjectionMatrix()).inverse(), s);
    // The point is laid on the eye's z = 0 plane before going to world. Only x and y are returned;
    // world[2] is not written.
    s.z() = 0;
    s = GsView::Transform(m_pGsView->EyeToWorldMatrix(), s);
    world[0] = s.x();
    world[1] = s.y();
}

// Stops one step before ScreenToWorld: the viewing matrix is not undone, so the result is in eye
// coordinates.
void XViewTransform::ScreenToWorld2d(double out[2], XDevicePoint p) const {
    if (!m_pGsView) return;
    const Point3d s = GsView::Transform((m_pGsView->ScreenMatrix() * m_pGsView->ProjectionMatrix()).inverse(),
                                        Point3d(p.x, p.y, 0));
    out[0] = s.x();
    out[1] = s.y();
}

void XViewTransform::ScreenRectToWorld(XEntityExtents& out, const XDeviceRect& r) const {
    if (!m_bGsView || !m_pGsView) {
        XEntityExtents eye;
        ScreenRectToEye(eye, r);
        EyeRectToWorld(out, eye);
        return;
    }
    const GsView::Matrix4d inv = m_pGsView->WorldToDeviceMatrix().inverse();
    const Point3d a = GsView::Transform(inv, Point3d(r.left, r.top, 0));
    const Point3d b = GsView::Transform(inv, Point3d(r.right, r.bottom, 0));
    // Device y and world y may run in opposite directions, so the corners are sorted again before
    // they become a minimum and a maximum.
    out.xmin = std::min(a.x(), b.x());
    out.ymin = std::min(a.y(), b.y());
    out.xmax = std::max(a.x(), b.x());
    out.ymax = std::max(a.y(), b.y());
    out.zmax = out.zmin = 0;
}

void XViewTransform::ScreenRectToEye(XEntityExtents& out, const XDeviceRect& r) const {
    if (m_bGsView && m_pGsView) {
        const GsView::Matrix4d inv = (m_pGsView->ScreenMatrix() * m_pGsView->ProjectionMatrix()).inverse();
        const Point3d a = GsView::Transform(inv, Point3d(r.left, r.top, 0));
        const Point3d b = GsView::Transform(inv, Point3d(r.right, r.bottom, 0));
        out.xmin = std::min(a.x(), b.x());
        out.ymin = std::min(a.y(), b.y());
        out.xmax = std::max(a.x(), b.x());
        out.ymax = std::max(a.y(), b.y());
        out.zmax = out.zmin = 0;
        return;
    }
    // The own mapping, also when the graphics view is gone: device y is
    // flipped against the client's bottom, the lower-left corner is the
    // extents' minimum. 64 bits so that no rectangle overflows.
    const std::int64_t h = m_rcDevice.bottom;
    // With a client bottom of 600, a y scale of 0.5 and extents starting at y = 100, the device
    // edges 600 and 0 give ymin = 100 and ymax = 400. The edges are not sorted here, so the
    // rectangle must come with left <= right and top <= bottom.
    out.xmin = r.left * m_dScaleX + m_extents[0];
    out.xmax = r.right * m_dScaleX + m_extents[0];
    out.ymin = static_cast<double>(h - r.bottom) * m_dScaleY + m_extents[1];
    out.ymax = static_cast<double>(h - r.top) * m_dScaleY + m_extents[1];
    out.zmax = out.zmin = 0;
}

void XViewTransform::EyeRectToWorld(XEntityExtents& out, const XEntityExtents& eye) const {
    if (!m_eyeToWorld) {
        out = eye;
        return;
    }
    // Under a turned or inclined matrix any of the eight corners may hold an extreme, so all are
    // transformed. The eye values are read before out is written, so both may be the same object.
    const double xs[2] = {eye.xmin, eye.xmax}, ys[2] = {eye.ymin, eye.ymax}, zs[2] = {eye.zmin, eye.zmax};
    constexpr double inf = std::numeric_limits<double>::infinity();
    double lo[3] = {inf, inf, inf}, hi[3] = {-inf, -inf, -inf};
    for (double x : xs)
        for (double y : ys)
            for (double z : zs) {
                double w[3] = {x, y, z};
                ApplyAffine(*m_eyeToWorld, w, w);
                for (int r = 0; r < 3; ++r) {
                    lo[r] = std::min(lo[r], w[r]);
                    hi[r] = std::max(hi[r], w[r]);
                }
            }
    out.xmin = lo[0], out.ymin = lo[1], out.zmin = lo[2];
    out.xmax = hi[0], out.ymax = hi[1], out.zmax = hi[2];
}

// The box holds two x, y corners in elements 0 to 3 and its z values in 4 and 5. Coordinates are
// clamped one by one, so a box reaching far outside the window keeps its visible edges, where
// WorldToScreen would give up the whole point.
void XViewTransform::WorldRectToScreen(XDeviceRect& out, const double box[6]) const {
    if (!m_pGsView) return;
    const GsView::Matrix4d m = m_pGsView->WorldToDeviceMatrix();
    const Point3d a = GsView::Transform(m, Point3d(box[0], box[1], box[5]));
    const Point3d b = GsView::Transform(m, Point3d(box[2], box[3], box[4]));
    const int x1 = ClampDevice(a.x()), x2 = ClampDevice(b.x()), y1 = ClampDevice(a.y()),
              y2 = ClampDevice(b.y());
    out = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

bool XViewTransform::WorldBoxToEye(double eye[6], const double w[6]) const {
    if (!m_pGsView) return false;
    const GsView::Matrix4d v = m_pGsView->ViewingMatrix();
    const Point3d c[4] = {
        GsView::Transform(v, Point3d(w[0], w[1], w[5])), GsView::Transform(v, Point3d(w[2], w[1], w[4])),
        GsView::Transform(v, Point3d(w[0], w[3], w[4])), GsView::Transform(v, Point3d(w[2], w[3], w[4]))};
    eye[0] = eye[2] = c[0].x();
    eye[1] = eye[3] = c[0].y();
    for (const Point3d& p : c) {
        eye[0] = std::min(eye[0], p.x());
        eye[1] = std::min(eye[1], p.y());
        eye[2] = std::max(eye[2], p.x());
        eye[3] = std::max(eye[3], p.y());
    }
    // The greater z comes first, in eye[4], and the lesser in eye[5].
    eye[4] = std::max(c[0].z(), c[1].z());
    eye[5] = std::min(c[0].z(), c[1].z());
    return true;
}

// Fits the extents to the client's shape, then derives the scales and the pick tolerance. The
// client rectangle is stored even when the call fails; extents and scales change only on success.
bool XViewTransform::SetDeviceRect(const XDeviceRect& client, GsView* view) {
    m_rcDevice = client;
    if (client.right - client.left <= 0 || client.bottom - client.top <= 0) return false;
    std::array<double, 6> e = m_extents;
    if (m_bGsView) {
        if (!view) return false;
        const Point3d t = view->Target();
        const double fw = view->FieldWidth(), fh = view->FieldHeight();
        e[0] = std::min(t.x() - fw / 2, t.x() + fw / 2);
        e[2] = std::max(t.x() - fw / 2, t.x() + fw / 2);
        e[1] = std::min(t.y() - fh / 2, t.y() + fh / 2);
        e[3] = std::max(t.y() - fh / 2, t.y() + fh / 2);
        e[4] = e[5] = 0;
    }
    // One non-empty direction is enough, since the other is derived from it below.
    if (!(e[0] < e[2] || e[1] < e[3])) return false;
    const double W = (client.right - client.left) * m_aspectX, H = (client.bottom - client.top) * m_aspectY;
    const double dx = e[2] - e[0], dy = e[3] - e[1];
    const double cx = (e[0] + e[2]) / 2, cy = (e[1] + e[3]) / 2;
    // A field empty in one direction takes the other's size at the client's aspect.
    if (dy <= 0 || (dx > 0 && W / dx <= H / dy)) {
        const double h = dx * H / W;
        e[1] = cy - h / 2, e[3] = cy + h / 2;
    } else {
        const double w = dy * W / H;
        e[0] = cx - w / 2, e[2] = cx + w / 2;
    }
    m_extents = e;
    m_dScaleX = (e[2] - e[0]) / ((client.right - client.left) * m_aspectY / m_aspectX);
    m_dScaleY = (e[3] - e[1]) / (client.bottom - client.top);
    if (std::abs(m_dScaleX) < 1e-5) m_dScaleX = 1;
    if (std::abs(m_dScaleY) < 1e-5) m_dScaleY = 1;
    // Converts the aperture from device to eye units, so it must follow the scale: 6 at a scale of
    // 0.25 gives 1.5.
    m_dPickTolerance = SnapAperture() * m_dScaleX;
    return true;
}

void XViewTransform::SetPrintMapping(std::int32_t paperX, std::int32_t paperY, const XDeviceRect& r,
                                     const double box[6], double n) {
    m_rcDevice = r;
    const double w = r.right - r.left, h = r.bottom - r.top, dx = box[2] - box[0], dy = box[3] - box[1];
    if (w <= 0 || h <= 0 || dx <= 0 || dy <= 0) return;
    // With n zero, the smaller ratio is taken so that the whole box fits both ways. Paper 200 x
    // 200 and a box 100 x 50 give 0.002 and 0.004, hence 0.002; over a device width of 2000,
    // m_dScaleX is then 0.05, and 2000 x 0.05 is the box's 100 again.
    const double k = n != 0 ? 1 / n : std::min(paperX / (dx * 1000), paperY / (dy * 1000));
    m_dPrintScale = k;
    m_dScaleX = paperX / (w * 1000 * k);
    m_dScaleY = paperY / (h * 1000 * k);
    std::copy(box, box + 6, m_extents.begin());
}

bool XViewTransform::SetCoordinateSystem(const double o[3], const double x[3], const double y[3],
                                         const double z[3]) {
    const Vector3d X = P(x), Y = P(y), Z = P(z);
    // BuildAxisMatrices inverts by transposing, which holds only for perpendicular unit axes. A
    // zero vector would pass this test, hence the next one. Nothing is stored until both have
    // passed.
    if (std::abs(X.dot(Y)) > 1e-5 || std::abs(Y.dot(Z)) > 1e-5 || std::abs(X.dot(Z)) > 1e-5) return false;
    if (X.norm() == 0 || Y.norm() == 0 || Z.norm() == 0) return false;
    std::copy(o, o + 3, m_origin.begin());
    const Vector3d nx = X.normalized(), ny = Y.normalized(), nz = Z.normalized();
    m_xAxis = {nx.x(), nx.y(), nx.z()};
    m_yAxis = {ny.x(), ny.y(), ny.z()};
    m_zAxis = {nz.x(), nz.y(), nz.z()};
    m_dTwist = std::atan2(nx.y(), nx.x());
    UpdateMatrices();
    return true;
}

// Makes b the origin and the direction from a to b the z axis. Points closer than 1e-5 give no
// usable direction and change nothing.
bool XViewTransform::LookAt(const double a[3], const double b[3]) {
    const Vector3d d = P(b) - P(a);
    const double L = d.norm();
    if (L < 1e-5) return false;
    std::copy(b, b + 3, m_origin.begin());
    const Vector3d z = (d / L).normalized();
    m_zAxis = {z.x(), z.y(), z.z()};
    // The twist turns x a quarter turn from the heading of z, which keeps x horizontal. For z =
    // (0.6, 0, 0.8) it is -π/2, so x = (0, -1, 0) and y = (0.8, 0, -0.6). A z axis without an x
    // part, the vertical included, takes the world's x axis.
    m_dTwist = std::abs(z.x()) <= 1e-5 ? 0 : std::atan2(z.y(), z.x()) - M_PI / 2;
    const Vector3d x(std::cos(m_dTwist), std::sin(m_dTwist), 0);
    const Vector3d y = z.cross(x).normalized();
    m_xAxis = {x.x(), x.y(), x.z()};
    m_yAxis = {y.x(), y.y(), y.z()};
    UpdateMatrices();
    return true;
}

// In plan, a is the absolute angle of the x axis; in an inclined view it is added to the current
// heading.
void XViewTransform::SetRotation(double a) {
    while (a < 0)
        a += 2 * M_PI;
    while (a > 2 * M_PI)
        a -= 2 * M_PI;
    m_dTwist = a;
    if (std::abs(m_zAxis[0]) < 1e-5 && std::abs(m_zAxis[1]) < 1e-5) {
        if (m_pGsView) {
            const Point3d p = m_pGsView->Position();
            m_origin = {p.x(), p.y(), p.z()};
        }
        m_xAxis = {std::cos(a), std::sin(a), 0};
        m_yAxis = {std::cos(a + M_PI / 2), std::sin(a + M_PI / 2), 0};
        m_zAxis = {0, 0, 1};
        // Read back from the axis, the twist lies between -π and π: an angle of 3π/2 is stored as
        // -π/2.
        m_dTwist = std::atan2(m_xAxis[1], m_xAxis[0]);
        UpdateMatrices();
        return;
    }
    // An inclined view turns about the middle of what it shows: the eye
    // turns about the vertical through that point, the inclination stays.
    double centreEye[3] = {(m_extents[0] + m_extents[2]) / 2, (m_extents[1] + m_extents[3]) / 2, 0};
    double pivot[3] = {m_origin[0], m_origin[1], m_origin[2]};
    EyeToWorld(pivot, centreEye);
    const Vector3d z = P(m_zAxis.data());
    const double horizontal = std::hypot(z.x(), z.y());
    const double heading = std::atan2(z.y(), z.x()) + a;
    // Only the heading changes: z = (0.6, 0, 0.8) turned by π/2 becomes (0, 0.6, 0.8), still of
    // length 1.
    const Vector3d nz(horizontal * std::cos(heading), horizontal * std::sin(heading), z.z());
    // LookAt keeps only the direction between its points, so the distance of 100 merely has to
    // exceed its 1e-5 limit. It also makes the pivot the new origin and replaces the twist set
    // above.
    const double from[3] = {pivot[0] - nz.x() * 100, pivot[1] - nz.y() * 100, pivot[2] - nz.z() * 100};
    LookAt(from, pivot);
}

// The axes are the columns of eye-to-world and the rows of world-to-eye, whose last column cancels
// the origin. With origin (10, 0, 0), x = (0, 1, 0) and y = (-1, 0, 0), world (10, 5, 0) becomes
// eye (5, 0, 0), and the other matrix brings it back.
void XViewTransform::BuildAxisMatrices() {
    const std::array<double, 3>* axes[3] = {&m_xAxis, &m_yAxis, &m_zAxis};
    AxisMatrix e{}, w{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            e[4 * r + c] = (*axes[c])[r];
        e[4 * r + 3] = m_origin[r];
        const std::array<double, 3>& a = *axes[r];
        for (int c = 0; c < 3; ++c)
            w[4 * r + c] = a[c];
        w[4 * r + 3] = -(a[0] * m_origin[0] + a[1] * m_origin[1] + a[2] * m_origin[2]);
    }
    m_eyeToWorld = e;
    m_worldToEye = w;
}

// The own matrices are rebuilt even without a graphics view. A present one is placed 100 units
// from the origin along z, looking at the origin with y upwards; its own field size is handed back
// to it, so the zoom stays.
void XViewTransform::UpdateMatrices() {
    // Every setter of the axes comes through here.
    BuildAxisMatrices();
    if (!m_pGsView) return;
    const Point3d o = P(m_origin.data()), z = P(m_zAxis.data()), y = P(m_yAxis.data());
    m_pGsView->SetView(o + 100 * z, o, y, m_pGsView->FieldWidth(), m_pGsView->FieldHeight());
}
