// What the snap tests share: a view of one drawing unit a pixel, a tool 102
// that answers a target of the test's choosing, and a drawer that records
// what the markers draw.
#pragma once

#include "platform/drawing/Drawer.h"
#include "platform/drawing/GsView.h"
#include "view/CDrawTool.h"

#include <optional>
#include <vector>

namespace kst::test {

using platform::drawing::Point3d;

// 400 by 300 pixels over the world (0, 0)-(400, 300): world (x, y) is
// device (x, 300 - y).
inline platform::drawing::GsView PixelView() {
    platform::drawing::GsView view;
    view.SetViewport(0, 0, 400, 300);
    view.SetView({200, 150, 100}, {200, 150, 0}, {0, 1, 0}, 400, 300);
    return view;
}

class TargetTool : public CDrawTool {
public:
    TargetTool() : CDrawTool(kLocal) {}
    bool SnapWorldPoint(double out[3], const double in[3], bool flag) override {
        ++calls;
        lastFlag = flag;
        if (!target) return false;
        out[0] = target->x();
        out[1] = target->y();
        out[2] = target->z();
        m_nLastSnapKind = kind;
        return true;
    }
    std::optional<Point3d> target;
    int kind = 4;
    int calls = 0;
    bool lastFlag = false;
};

// Registers a fresh tool 102 and gives it back.
inline TargetTool& InstallTargetTool() {
    auto tool = std::make_unique<TargetTool>();
    TargetTool& t = *tool;
    CDrawTool::Register(std::move(tool));
    return t;
}

class RecordingDrawer : public platform::drawing::ViewportDrawer {
public:
    struct Shape {
        std::vector<Point3d> points;
        bool closed = false;
        std::uint32_t colour = 0;
        bool circle = false;
    };
    void Polyline(const std::vector<Point3d>& points, bool closed) override {
        shapes.push_back({points, closed, colour, false});
    }
    void Polygon(const std::vector<Point3d>& points) override {
        shapes.push_back({points, true, colour, false});
    }
    void Text(const platform::drawing::TextPrimitive&) override {}
    void Point(const Point3d&) override {}
    void Circle(const Point3d& c, double r, const platform::drawing::Vector3d&) override {
        shapes.push_back({{c, c + Point3d(r, 0, 0)}, true, colour, true});
    }
    void SetColor(short index) override { colour = 0x1000000u | static_cast<std::uint32_t>(index); }
    void SetTrueColor(std::uint32_t rgb) override { colour = rgb; }
    void PixelDensity(const Point3d&, double& px, double& py) const override { px = py = 1; }
    std::vector<Shape> shapes;
    std::uint32_t colour = 0;
};

} // namespace kst::test
