/*
 * Draws the outline of a selection path or polygon while its points are being picked, and tests
 * whether a further corner would make the polygon cross itself. AddDrawables puts the tracker on
 * the device as an overlay, Draw takes its points from Outline, and RemoveDrawables takes it off
 * again.
 */
#include "platform/drawing/SelectionTrackers.h"

#include "platform/drawing/SelectionSet.h"

namespace platform::drawing {

bool PolylineSelectionTracker::AddDrawables(GsDevice& device) {
    device.AddOverlay(this);
    return true;
}

void PolylineSelectionTracker::RemoveDrawables(GsDevice& device) {
    device.EraseOverlay(this);
}

std::vector<Point3d> PolylineSelectionTracker::Outline() const {
    std::vector<Point3d> outline = m_points;
    if (m_hasCursor && !outline.empty()) outline.push_back(m_cursor);
    return outline;
}

void PolylineSelectionTracker::Draw(ViewportDrawer& drawer) const {
    const std::vector<Point3d> outline = Outline();
    if (outline.size() < 2) return;
    drawer.SetColor(7);
    // One pick and the cursor give a single open line; closing starts at three points.
    drawer.Polyline(outline, m_closed && outline.size() > 2);
}

bool PolygonSelectionTracker::WouldSelfIntersect(const std::vector<Point3d>& points, const Point3d& candidate,
                                                 const GsView* view) {
    selection::Polygon2d polygon;
    const GsView::Matrix4d m = view ? view->ViewingMatrix() : GsView::Matrix4d::Identity();
    for (const Point3d& p : points) {
        const Point3d e = GsView::Transform(m, p);
        polygon.emplace_back(e.x(), e.y());
    }
    // The candidate goes last, so the test covers both the edge leading to it and the closing edge
    // back to the first point.
    const Point3d e = GsView::Transform(m, candidate);
    polygon.emplace_back(e.x(), e.y());
    return selection::PolygonSelfIntersects(polygon);
}

} // namespace platform::drawing
