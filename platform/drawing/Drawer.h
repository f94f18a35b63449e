// The standard primitives into which entities draw themselves.
//
// Every entity, ours included, describes its graphics as polylines, filled
// polygons, circles, arcs, texts and points in world coordinates; the
// graphics view paints them, and the DXF writer turns the drawing of our own
// classes and of the kinds the R12 form lacks into standard entities.
#pragma once

#include "platform/drawing/Geometry.h"
#include "platform/drawing/ObjectId.h"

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

} // namespace platform::drawing
