#include "cad/SnapMarkers.h"

#include "platform/drawing/DrawingError.h"
#include "platform/drawing/SnapManager.h"
#include "view/CDrawTool.h"

#include <algorithm>
#include <utility>

#include <cmath>
#include <limits>

namespace kst::snap {

using platform::drawing::GsView;
using platform::drawing::Vector3d;
using platform::drawing::ViewportDrawer;

Point3d ToDevice(const GsView& view, const Point3d& world) {
    return GsView::Transform(view.WorldToDeviceMatrix(), world);
}

void ToDevicePixel(const GsView& view, const Point3d& world, int& x, int& y) {
    const Point3d d = ToDevice(view, world);
    const double rx = std::round(d.x()), ry = std::round(d.y());
    constexpr double lo = std::numeric_limits<std::int32_t>::min(),
                     hi = std::numeric_limits<std::int32_t>::max();
    if (!(rx >= lo && rx <= hi && ry >= lo && ry <= hi))
        throw platform::drawing::DrawingError(platform::drawing::ErrorCode::InvalidInput,
                                              "coordonnée d'écran hors des limites (erreur 309)");
    x = static_cast<int>(rx);
    y = static_cast<int>(ry);
}

void WorldBoxOfDeviceRect(const GsView& view, int x0, int y0, int x1, int y1, double box[4]) {
    bool first = true;
    for (const auto& [dx, dy] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
        const Point3d w = platform::drawing::DeviceToViewPlane(view, dx, dy);
        if (first) {
            box[0] = box[2] = w.x();
            box[1] = box[3] = w.y();
            first = false;
        }
        box[0] = std::min(box[0], w.x());
        box[1] = std::min(box[1], w.y());
        box[2] = std::max(box[2], w.x());
        box[3] = std::max(box[3], w.y());
    }
}

double ScreenDistance(const GsView& view, const Point3d& a, const Point3d& b) {
    const Point3d da = ToDevice(view, a), db = ToDevice(view, b);
    return std::hypot(da.x() - db.x(), da.y() - db.y());
}

bool SamePoint(const Point3d& a, const Point3d& b) {
    return (a - b).norm() <= 1e-10;
}

namespace {

void Outline(ViewportDrawer& d, const Point3d& at, const std::vector<std::pair<double, double>>& pts,
             bool closed) {
    std::vector<Point3d> world;
    world.reserve(pts.size());
    for (const auto& [x, y] : pts)
        world.push_back(d.EyeToWorld(at, x, y));
    d.Polyline(world, closed);
}

void Circle(ViewportDrawer& d, const Point3d& at, double r) {
    const Vector3d normal = d.ScreenXAxis().cross(d.ScreenYAxis());
    d.Circle(at, r, normal.norm() > 0 ? normal.normalized() : Vector3d::UnitZ());
}

} // namespace

void DrawGlyph(ViewportDrawer& d, int kind, const Point3d& at, double s, double p) {
    switch (kind) {
    case kEnd:
        for (double h : {s, s + p})
            Outline(d, at, {{h, h}, {-h, h}, {-h, -h}, {h, -h}}, true);
        break;
    case kMiddle:
        Outline(d, at, {{-1.2 * s, -0.6 * s}, {0, 1.4 * s}, {1.2 * s, -0.6 * s}}, true);
        Outline(d, at, {{-1.2 * s - p, -0.6 * s - p}, {0, 1.4 * s + p}, {1.2 * s + p, -0.6 * s - p}}, true);
        break;
    case kCentre:
        Circle(d, at, 1.4 * s);
        break;
    case kQuadrant:
        for (double h : {s, s + p})
            Outline(d, at, {{0, -h}, {-h, 0}, {0, h}, {h, 0}}, true);
        break;
    case kPerpendicular:
        Outline(d, at, {{-s, s + p}, {-s, -s}, {s + p, -s}}, false);
        Outline(d, at, {{-s - p, s + p}, {-s - p, -s - p}, {s + p, -s - p}}, false);
        Outline(d, at, {{-s, 0}, {0, 0}, {0, -s}}, false);
        Outline(d, at, {{-s - p, p}, {p, p}, {p, -s}}, false);
        break;
    case kTangent:
        Circle(d, at, s);
        Outline(d, at, {{-s, s}, {s, s}}, false);
        Outline(d, at, {{-s, s + p}, {s, s + p}}, false);
        break;
    case kNearest:
        for (double h : {s, s + p})
            Outline(d, at, {{h, h}, {-h, h}, {h, -h}, {-h, -h}}, true);
        break;
    default:
        Outline(d, at, {{-s, s}, {s, -s}}, true);
        Outline(d, at, {{-s, -s}, {s, s}}, true);
        Outline(d, at, {{s + p, s + p}, {-s - p, s + p}, {-s - p, -s - p}, {s + p, -s - p}}, true);
        break;
    }
}

void DrawCross(ViewportDrawer& d, const Point3d& at, double s) {
    Outline(d, at, {{0, s}, {0, -s}}, true);
    Outline(d, at, {{s, 0}, {-s, 0}}, true);
}

bool AskLocalTool(const Point3d& point, bool flag, Point3d& target, int& kind) {
    CDrawTool* tool = CDrawTool::FindTool(CDrawTool::kLocal);
    if (!tool) return false;
    const double in[3] = {point.x(), point.y(), point.z()};
    double out[3] = {0, 0, 0};
    if (!tool->SnapWorldPoint(out, in, flag)) return false;
    target = Point3d(out[0], out[1], out[2]);
    kind = tool->m_nLastSnapKind;
    return true;
}

bool SnapMoved(const Point3d& snap, const Point3d& old,
               const std::function<void(const Point3d&)>& invalidate) {
    if (SamePoint(snap, old)) return false;
    if (old.x() < kNoPoint) invalidate(old);
    if (snap.x() < kNoPoint) invalidate(snap);
    return true;
}

void DrawMarkers(ViewportDrawer& drawer, bool shown, int kind, const Point3d& at, int markerSize,
                 const std::vector<CentreEntry>& centres) {
    double px = 1, py = 1;
    drawer.PixelDensity(at, px, py);
    const double p = px > 0 ? 1 / px : 1, s = markerSize * p;
    if (shown) {
        drawer.SetTrueColor(kMarkerColour);
        DrawGlyph(drawer, kind, at, s, p);
    }
    if (centres.empty()) return;
    drawer.SetColor(7);
    for (const CentreEntry& c : centres)
        DrawCross(drawer, c.centre, s);
}

bool RememberCentre(std::vector<CentreEntry>& history, CentreEntry entry) {
    for (const CentreEntry& e : history)
        if (e.marker == entry.marker && e.path == entry.path) return false;
    if (history.size() > 7) history.erase(history.begin());
    history.push_back(std::move(entry));
    return true;
}

} // namespace kst::snap
