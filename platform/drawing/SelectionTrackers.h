// The rubber shapes of polygon and path selection: over the points given so
// far, a polygon closed through the cursor, or an open path ending at it.
#pragma once

#include "platform/drawing/GsDevice.h"
#include "platform/drawing/UserInput.h"

#include <vector>

namespace platform::drawing {

class PolylineSelectionTracker : public PointTracker, public GsDrawable {
public:
    // The points stay the caller's; the tracker reads them when it draws.
    explicit PolylineSelectionTracker(const std::vector<Point3d>& points, bool closed = false)
        : m_points(points), m_closed(closed) {}

    void SetValue(const Point3d& point) override {
        m_cursor = point;
        m_hasCursor = true;
    }
    bool AddDrawables(GsDevice& device) override;
    void RemoveDrawables(GsDevice& device) override;
    // The points and the cursor as drawn.
    std::vector<Point3d> Outline() const;
    void Draw(ViewportDrawer& drawer) const override;

private:
    const std::vector<Point3d>& m_points;
    bool m_closed;
    Point3d m_cursor{0, 0, 0};
    bool m_hasCursor = false;
};

class PolygonSelectionTracker : public PolylineSelectionTracker {
public:
    explicit PolygonSelectionTracker(const std::vector<Point3d>& points)
        : PolylineSelectionTracker(points, true) {}
    // Whether appending the candidate would make two edges of the closed
    // polygon intersect, seen along the view's axis (plan xy without a view).
    static bool WouldSelfIntersect(const std::vector<Point3d>& points, const Point3d& candidate,
                                   const GsView* view = nullptr);
};

// The design-file view draws its fence and polygon with the same shapes.
using DgPolylineSelectionTracker = PolylineSelectionTracker;
using DgPolygonSelectionTracker = PolygonSelectionTracker;

} // namespace platform::drawing
