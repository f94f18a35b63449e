#include "platform/drawing/Drawer.h"

#include <cmath>
#include <numbers>

namespace platform::drawing {

void Drawer::Circle(const Point3d& center, double radius, const Vector3d& normal) {
    Arc(center, radius, normal, 0, 2 * std::numbers::pi);
}

void Drawer::Arc(const Point3d& center, double radius, const Vector3d& normal, double startAngle,
                 double endAngle) {
    const double sweep = SweepBetween(startAngle, endAngle);
    const int n = ChordCount(sweep);
    startAngle = ReducedAngle(startAngle);
    Matrix3d ocs = OcsToWorld(normal);
    Point3d local = ocs.inverse() * center;
    std::vector<Point3d> pts;
    pts.reserve(n + 1);
    for (int i = 0; i <= n; ++i) {
        double a = startAngle + sweep * i / n;
        pts.push_back(ocs *
                      Point3d(local.x() + radius * std::cos(a), local.y() + radius * std::sin(a), local.z()));
    }
    Polyline(pts, false);
}

Eigen::Matrix4d ViewportDrawer::WorldToEye() const {
    const Vector3d x = ScreenXAxis(), y = ScreenYAxis(), z = x.cross(y);
    Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
    m.block<1, 3>(0, 0) = x.transpose();
    m.block<1, 3>(1, 0) = y.transpose();
    m.block<1, 3>(2, 0) = z.transpose();
    return m;
}

namespace {
std::vector<Point3d> Through(const Eigen::Matrix4d& m, const std::vector<Point3d>& points) {
    std::vector<Point3d> out;
    out.reserve(points.size());
    for (const Point3d& p : points)
        out.push_back(ViewportDrawer::Apply(m, p));
    return out;
}
} // namespace

void ViewportDrawer::EyePolyline(const std::vector<Point3d>& eye) {
    Polyline(Through(EyeToWorld(), eye), false);
}

void ViewportDrawer::EyePolygon(const std::vector<Point3d>& eye) {
    WorldPolygon(Through(EyeToWorld(), eye));
}

void ViewportDrawer::WorldPolygon(const std::vector<Point3d>& world) {
    if (Fill())
        Polygon(world);
    else
        Polyline(world, world.size() > 2);
}

void ViewportDrawer::PushModelTransform(const Eigen::Matrix4d& toWorld) {
    m_models.push_back(m_models.empty() ? toWorld : Eigen::Matrix4d(m_models.back() * toWorld));
}

void ViewportDrawer::PopModelTransform() {
    if (!m_models.empty()) m_models.pop_back();
}

void ViewportDrawer::ModelCircle(const Point3d& center, double radius, const Vector3d& normal) {
    if (m_models.empty()) {
        Circle(center, radius, normal);
        return;
    }
    // The transforms pushed are rigid (eye frames), so the radius keeps.
    const Eigen::Matrix4d& m = m_models.back();
    Circle(Apply(m, center), radius * m.block<3, 1>(0, 0).norm(),
           (m.block<3, 3>(0, 0) * normal).normalized());
}

void ViewportDrawer::StyledText(const Point3d& position, const Vector3d& normal, const Vector3d& direction,
                                const std::string& text, const TextStyle& style) {
    TextPrimitive t;
    t.position = position;
    t.normal = normal;
    t.height = style.size;
    t.text = text;
    t.style = style.record;
    const Matrix3d ocs = OcsToWorld(normal);
    const Vector3d d = ocs.linear().transpose() * direction;
    t.rotation = std::atan2(d.y(), d.x());
    Text(t);
}

} // namespace platform::drawing
