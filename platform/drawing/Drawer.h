// The standard primitives into which entities draw themselves.
//
// Every entity, ours included, describes its graphics as polylines, filled
// polygons, circles, arcs, texts and points in world coordinates; the
// graphics view paints them, and the DXF writer turns the drawing of our own
// classes and of the kinds the R12 form lacks into standard entities.
#pragma once

#include "platform/drawing/Geometry.h"
#include "platform/drawing/ObjectId.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::drawing {

struct TextPrimitive {
    Point3d position{0, 0, 0};
    double height = 1;
    double rotation = 0;
    double widthFactor = 1;
    double oblique = 0;
    std::string text;
    ObjectId style;
    Vector3d normal = Vector3d::UnitZ();
};

class Drawer {
public:
    virtual ~Drawer() = default;
    virtual void Polyline(const std::vector<Point3d>& points, bool closed = false) = 0;
    // A filled area.
    virtual void Polygon(const std::vector<Point3d>& points) = 0;
    virtual void Text(const TextPrimitive& text) = 0;
    virtual void Point(const Point3d& p) = 0;
    // Arcs run counter-clockwise about the normal; the defaults tessellate.
    virtual void Circle(const Point3d& center, double radius, const Vector3d& normal);
    virtual void Arc(const Point3d& center, double radius, const Vector3d& normal, double startAngle,
                     double endAngle);
    // Properties of the primitives that follow (colour index 256 by layer,
    // 0 by block); the defaults ignore them.
    virtual void SetColor(short colorIndex) {}
    virtual void SetLayer(ObjectId layer) {}

    // Chords per full turn of the default tessellation.
    static constexpr int kSegmentsPerTurn = 72;
};

// A drawer that paints into one viewport of a view: our own classes size
// their symbols in screen pixels and keep them upright on screen through
// what it tells of the view.
class ViewportDrawer : public Drawer {
public:
    // Pixels per drawing unit along the screen's x and y axes at a point.
    virtual void PixelDensity(const Point3d& at, double& px, double& py) const = 0;
    // The screen's x and y axes in world coordinates (unit vectors).
    virtual Vector3d ScreenXAxis() const { return Vector3d::UnitX(); }
    virtual Vector3d ScreenYAxis() const { return Vector3d::UnitY(); }
    // A point given on screen axes from an origin (eye units are drawing units).
    Point3d EyeToWorld(const Point3d& origin, double ex, double ey) const {
        return origin + ScreenXAxis() * ex + ScreenYAxis() * ey;
    }
    // The view's background (0x00BBGGRR), whose complement labels take.
    virtual std::uint32_t BackgroundColor() const { return 0; }

    // Traits of the primitives that follow: a true colour (0x00BBGGRR, in
    // place of the colour index), whether areas and circles are filled, and
    // an opacity of 0 (clear) to 255 (opaque).
    virtual void SetTrueColor(std::uint32_t rgb) {}

    // The primitives drawn between these two make one symbol, given in
    // drawing units about its insertion point: a screen paints them as
    // drawn, a file keeps them once as a block of that name and places it.
    virtual void BeginSymbol(const std::string& name, const Point3d& insertion) {}
    virtual void EndSymbol() {}
    void SetFill(bool fill) { m_fill = fill; }
    bool Fill() const { return m_fill; }
    void SetTransparency(int alpha) { m_alpha = alpha; }
    int Transparency() const { return m_alpha; }

private:
    bool m_fill = false;
    int m_alpha = 255;
};

} // namespace platform::drawing
