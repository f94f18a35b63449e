#include "view/ui/CDialogJoystickAngleZ.h"

#include "platform/gui/Controls.h"
#include "document/XAppServices.h"
#include "view/CCadView.h"

#include <QSlider>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kTiny = 1e-5;

double Turn(double angle) {
    angle = std::fmod(angle, 2 * std::numbers::pi);
    return angle < 0 ? angle + 2 * std::numbers::pi : angle;
}
} // namespace

CDialogJoystickAngleZ::CDialogJoystickAngleZ(CCadView& view, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_view(view) {
    platform::RegisterControlClass("msctls_trackbar32",
                                   [](const platform::ControlTemplate&, QWidget* parent) {
                                       return static_cast<QWidget*>(new QSlider(Qt::Horizontal, parent));
                                   });
    const XViewTransform& t = view.Transform();
    m_origin = t.m_origin;
    std::array<double, 3> d, u;
    ViewAxes(t, d, u);
    ViewAngles(d, u, m_dAzimuth, m_dElevation);
    ReadExtents();
}

void CDialogJoystickAngleZ::ReadExtents() {
    const XViewTransform& t = m_view.Transform();
    const std::array<double, 6>& e = t.m_extents; // x min, y min, x max, y max, z max, z min
    const platform::drawing::GsView* g = t.m_bGsView ? t.GetGsView() : nullptr;
    if (g) {
        // The graphics view's window is centred on its target, while the
        // extents it leaves in the transform keep the target's plan position
        // as their centre rather than eye coordinates.
        m_centre = {g->Target().x(), g->Target().y(), g->Target().z()};
    } else {
        const double eye[3] = {(e[0] + e[2]) / 2, (e[1] + e[3]) / 2, (e[4] + e[5]) / 2};
        double world[3] = {eye[0], eye[1], eye[2]};
        t.EyeToWorld(world, eye);
        m_centre = {world[0], world[1], world[2]};
    }
    m_halfSize = {std::abs(e[2] - e[0]) / 2, std::abs(e[3] - e[1]) / 2, std::abs(e[4] - e[5]) / 2};
}

bool CDialogJoystickAngleZ::InDegrees() {
    const XAppServices* services = GetAppServices();
    return !services || std::abs(services->AngleUnitToRadian(180) - std::numbers::pi) < 1e-9;
}

int CDialogJoystickAngleZ::AzimuthInUnit() const {
    const XAppServices* services = GetAppServices();
    const double a = services ? services->RadianToAngle(m_dAzimuth) : m_dAzimuth * 180 / std::numbers::pi;
    // Truncated, but a whole unit that the trigonometry left a hair short
    // still counts as that unit.
    return static_cast<int>(a + 1e-9);
}

int CDialogJoystickAngleZ::ElevationInUnit() const {
    return static_cast<int>(m_dElevation * (InDegrees() ? 180 : 200) / std::numbers::pi + 1e-9);
}

void CDialogJoystickAngleZ::WriteLabels() {
    if (QWidget* label = GetDlgItem(kAzimuthLabel))
        platform::SetControlText(label, QStringLiteral("H%1").arg(AzimuthInUnit()));
    if (QWidget* label = GetDlgItem(kElevationLabel))
        platform::SetControlText(label, QStringLiteral("V%1").arg(ElevationInUnit()));
}

bool CDialogJoystickAngleZ::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    // The ranges and positions are set before the sliders are listened to:
    // placing a thumb must not turn the view.
    const bool degrees = InDegrees();
    if (auto* slider = qobject_cast<QSlider*>(GetDlgItem(kAzimuthSlider))) {
        slider->setRange(0, degrees ? 360 : 400);
        slider->setValue(AzimuthInUnit());
    }
    if (auto* slider = qobject_cast<QSlider*>(GetDlgItem(kElevationSlider))) {
        slider->setRange(0, degrees ? 90 : 100);
        slider->setValue(ElevationInUnit());
    }
    WriteLabels();
    for (int id : {kAzimuthSlider, kElevationSlider})
        if (auto* slider = qobject_cast<QSlider*>(GetDlgItem(id)))
            QObject::connect(slider, &QSlider::valueChanged, slider, [this, slider](int value) {
                // A moved thumb is a thumb-track notification.
                OnHScroll(5, value, slider->maximum());
            });
    return result;
}

void CDialogJoystickAngleZ::LookDirection(double azimuth, double elevation, std::array<double, 3>& direction,
                                          std::array<double, 3>& up) {
    direction = {std::sin(azimuth) * std::cos(elevation), -std::cos(azimuth) * std::cos(elevation),
                 std::sin(elevation)};
    const double n = std::hypot(direction[0], direction[1], direction[2]);
    for (double& c : direction) c /= n;
    // Square to the direction, in the plane the direction and Z span.
    up = {-std::sin(azimuth) * std::sin(elevation), std::cos(azimuth) * std::sin(elevation), std::cos(elevation)};
}

bool CDialogJoystickAngleZ::OnHScroll(int code, int position, int rangeMax) {
    const bool refreshOnly = code == 0 && m_nLastScrollCode == 1;
    m_nLastScrollCode = code;
    if (refreshOnly) return false;
    const XAppServices* services = GetAppServices();
    if (rangeMax >= 150) {
        if (!services) return false;
        m_dAzimuth = services->AngleToRadian(position);
    } else {
        const bool degrees = services && std::abs(services->AngleUnitToRadian(180) - std::numbers::pi) < 1e-9;
        m_dElevation = position * std::numbers::pi / (degrees ? 180 : 200);
    }
    std::array<double, 3> d, up;
    LookDirection(m_dAzimuth, m_dElevation, d, up);
    ReadExtents();
    const platform::drawing::Point3d target(m_centre[0], m_centre[1], m_centre[2]);
    const platform::drawing::Vector3d dir(d[0], d[1], d[2]), upv(up[0], up[1], up[2]);
    // The eye stands off by the depth shown, so the whole drawing stays in front.
    const double distance = std::max({m_halfSize[0], m_halfSize[1], m_halfSize[2], 1.0}) * 10;
    m_view.SetCamera(target + distance * dir, target, upv, std::max(2 * m_halfSize[0], 1e-9),
                     std::max(2 * m_halfSize[1], 1e-9));
    m_view.Invalidate(false);
    m_view.UpdateWindow();
    WriteLabels();
    return true;
}

void CDialogJoystickAngleZ::ViewAxes(const XViewTransform& transform, std::array<double, 3>& d,
                                     std::array<double, 3>& u) {
    if (transform.m_bGsView) {
        if (const platform::drawing::GsView* g = transform.GetGsView()) {
            const platform::drawing::Vector3d z = (g->Position() - g->Target()).normalized();
            const platform::drawing::Vector3d x = g->UpVector().cross(z).normalized();
            d = {z.x(), z.y(), z.z()};
            u = {x.x(), x.y(), x.z()};
            return;
        }
    }
    d = transform.m_zAxis;
    u = transform.m_xAxis;
}

void CDialogJoystickAngleZ::ViewAngles(const std::array<double, 3>& d, const std::array<double, 3>& u,
                                       double& azimuth, double& elevation) {
    elevation = std::asin(std::clamp(d[2], -1.0, 1.0));
    // The sliders look from (sin a cos e, -cos a cos e, sin e), whose X axis
    // is (cos a, sin a, 0): a view seen from straight above is read by its X
    // axis, any other by its direction, the same angle either way.
    if (std::abs(d[0]) < kTiny && std::abs(d[1]) < kTiny)
        azimuth = Turn(std::atan2(u[1], u[0]));
    else
        azimuth = Turn(std::atan2(d[0], -d[1]));
}
