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

} // namespace platform::drawing
