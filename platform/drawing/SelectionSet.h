// A selection of drawing objects in one view, and the selection itself: by
// a point within the pick box, a window or crossing rectangle, a fence (a
// path the objects touch), and window and crossing polygons.
//
// The shapes are given in world points and compared in the view's device
// pixels, as the user sees them: an object is inside a shape when all of
// its graphics are, and crosses it when any part of its graphics is inside
// or touches its boundary. A block reference is selected whole; its entry
// keeps the path down to the innermost entity of the block that was hit.
#pragma once

#include "platform/drawing/Geometry.h"
#include "platform/drawing/ObjectId.h"

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

namespace platform::drawing {

class Database;
class DbEntity;
class Drawer;
class GsView;

enum class SelectionMode {
    kPoint = 0,
    kBox = 1, // window from left to right, crossing from right to left
    kWindow = 2,
    kCrossing = 3,
    kFence = 4,
    kWindowPolygon = 5,
    kCrossingPolygon = 6,
};

struct SelectedObject {
    ObjectId id;
    // From the selected entity down to the entity hit inside block
    // references; the entity alone when it is no reference.
    std::vector<ObjectId> path;
};

class SelectionSet {
public:
    // Objects of the view's current space (model space unless space is
    // given) in drawing order; invisible ones and those on layers that are
    // off or frozen are skipped. Point takes the first point, the rectangle
    // modes the first two, the polygon modes three or more, the fence two
    // or more; fewer give an empty set. pickBox is the half size in pixels
    // of the square about a picked point.
    static SelectionSet Select(Database& db, const GsView& view, const std::vector<Point3d>& points,
                               SelectionMode mode, double pickBox = 3, ObjectId space = ObjectId());

    size_t Count() const { return m_objects.size(); }
    bool IsEmpty() const { return m_objects.empty(); }
    const std::vector<SelectedObject>& Objects() const { return m_objects; }
    std::vector<ObjectId> Ids() const;
    bool Contains(ObjectId id) const;
    // False when the object was there already.
    bool Append(const SelectedObject& object);
    bool Remove(ObjectId id);
    void Clear() {
        m_objects.clear();
        m_index.clear();
    }

private:
    std::vector<SelectedObject> m_objects;
    // The ids of m_objects: a selection of the whole drawing stays linear.
    std::unordered_set<ObjectId> m_index;
};

// One selection shape of a view, for objects of any kind: what an object
// draws is tested by the rules of SelectionSet::Select.
class SelectionShape {
public:
    SelectionShape(const GsView& view, const std::vector<Point3d>& points, SelectionMode mode,
                   double pickBox = 3);
    ~SelectionShape();
    SelectionShape(SelectionShape&&) noexcept;
    // False when the points are too few for the mode: nothing is taken.
    bool IsValid() const;
    // False when a world box cannot meet the shape (a quick pass before
    // the object is drawn).
    bool MayMeet(const Point3d& low, const Point3d& high) const;
    // The plan box (xmin, ymin, xmax, ymax) that holds whatever the shape
    // can take, when the view looks straight down; false otherwise.
    bool PlanBox(double box[4]) const;
    bool Takes(const std::function<void(Drawer&)>& draw) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Plane geometry of the selection (device pixels).
namespace selection {
using Polygon2d = std::vector<Point2d>;
bool SegmentsIntersect(const Point2d& a, const Point2d& b, const Point2d& c, const Point2d& d);
// Boundary points count as inside.
bool PointInPolygon(const Point2d& p, const Polygon2d& polygon);
// True when two edges of the closed polygon that do not share a vertex
// intersect, or two that do overlap along a line.
bool PolygonSelfIntersects(const Polygon2d& polygon);
} // namespace selection

} // namespace platform::drawing
