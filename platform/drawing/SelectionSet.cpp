/*
 * Decides which entities a pick, window, crossing, polygon or fence takes by comparing their
 * graphics in device pixels. BuildTest turns the world points into a Test, a ShapeDrawer collects
 * what an entity draws into a Shape, and Test::Takes compares the two. SelectionSet::Select runs
 * this over a space through Selector, which goes down into block references and records the path
 * to the hit. SelectionShape keeps one Test for callers that do their own drawing; MayMeet and
 * PlanBox let them skip some of it. The set holds a list in order and an index of ids that change
 * together.
 */
#include "platform/drawing/SelectionSet.h"

#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/Drawer.h"
#include "platform/drawing/GsView.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace platform::drawing {

namespace selection {

namespace {
// Twice the signed area of the triangle o, a, b. With o (0,0), a (1,0) and b (0,1) it is 1;
// swapping a and b gives -1, and points on one line give 0.
double Cross(const Point2d& o, const Point2d& a, const Point2d& b) {
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}
int Sign(double v) {
    return (v > 0) - (v < 0);
}
// Compares with the segment's bounding box only, so the answer holds just for a point already
// known to lie on the line through a and b; callers check that Cross is zero first.
bool OnSegment(const Point2d& a, const Point2d& b, const Point2d& p) {
    return std::min(a.x(), b.x()) <= p.x() && p.x() <= std::max(a.x(), b.x()) &&
           std::min(a.y(), b.y()) <= p.y() && p.y() <= std::max(a.y(), b.y());
}
} // namespace

// Touching counts as meeting. Strictly opposite signs on both segments are a proper crossing; a
// zero sign means an end lies on the other's line, and OnSegment then tells whether it falls
// within the segment. This also covers overlapping collinear segments.
bool SegmentsIntersect(const Point2d& a, const Point2d& b, const Point2d& c, const Point2d& d) {
    const int d1 = Sign(Cross(c, d, a)), d2 = Sign(Cross(c, d, b));
    const int d3 = Sign(Cross(a, b, c)), d4 = Sign(Cross(a, b, d));
    if (d1 * d2 < 0 && d3 * d4 < 0) return true;
    if (d1 == 0 && OnSegment(c, d, a)) return true;
    if (d2 == 0 && OnSegment(c, d, b)) return true;
    if (d3 == 0 && OnSegment(a, b, c)) return true;
    if (d4 == 0 && OnSegment(a, b, d)) return true;
    return false;
}

// Even-odd rule with a ray towards larger x; the boundary counts as inside. In the square (0,0) to
// (4,4) the ray from (1,1) passes only the side x = 4, one flip, so the point is inside.
bool PointInPolygon(const Point2d& p, const Polygon2d& polygon) {
    const size_t n = polygon.size();
    if (n < 3) return false;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point2d& a = polygon[i];
        const Point2d& b = polygon[j];
        if (Sign(Cross(a, b, p)) == 0 && OnSegment(a, b, p)) return true;
        // One end strictly above and the other not: a vertex at the ray's height is thus not
        // counted twice, and a horizontal edge is skipped before the division by its zero height.
        if ((a.y() > p.y()) != (b.y() > p.y()) &&
            p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
            inside = !inside;
    }
    return inside;
}

// The closing edge is implied, so the first point must not be repeated at the end: with four or
// more points the repeat makes two edges meet that are not neighbours here, and the answer is
// true.
bool PolygonSelfIntersects(const Polygon2d& polygon) {
    const size_t n = polygon.size();
    if (n < 3) return false;
    for (size_t i = 0; i < n; ++i) {
        const Point2d& a = polygon[i];
        const Point2d& b = polygon[(i + 1) % n];
        // An edge that turns straight back over the previous one.
        const Point2d& prev = polygon[(i + n - 1) % n];
        if (Sign(Cross(prev, a, b)) == 0 && (a - prev).dot(b - a) < 0) return true;
        // Starts two edges on, because neighbours share a vertex and would always be found to
        // meet.
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue; // they share the first vertex
            if (SegmentsIntersect(a, b, polygon[j], polygon[(j + 1) % n])) return true;
        }
    }
    return false;
}

} // namespace selection

namespace {

using selection::Polygon2d;

// The graphics of one entity as device-pixel polylines, filled areas and
// points.
struct Shape {
    std::vector<std::vector<Point2d>> lines; // closed ones repeat their first point
    std::vector<Polygon2d> areas;
    std::vector<Point2d> points;
    // Grown by ShapeDrawer::Map with each point it converts, so it covers the lines, areas and
    // points alike.
    Eigen::AlignedBox2d box;
    bool Empty() const { return lines.empty() && areas.empty() && points.empty(); }
};

class ShapeDrawer : public Drawer {
public:
    ShapeDrawer(Shape& shape, const GsView::Matrix4d& toDevice) : m_shape(shape), m_m(toDevice) {}

    // A single point of an open polyline is kept as a point, since a line needs two for its edges
    // to be tested. A closed one has its first point repeated, so the closing edge is tested like
    // the others.
    void Polyline(const std::vector<Point3d>& points, bool closed) override {
        std::vector<Point2d> line;
        line.reserve(points.size() + 1);
        for (const Point3d& p : points)
            line.push_back(Map(p));
        if (closed && !line.empty()) line.push_back(line.front());
        if (line.size() == 1) {
            m_shape.points.push_back(line.front());
            return;
        }
        if (!line.empty()) m_shape.lines.push_back(std::move(line));
    }
    // The outline goes into the lines as well as the area, so the tests of edges need not look at
    // areas; the area itself only answers whether something lies wholly within the fill. Fewer
    // than three points enclose nothing and leave just the outline.
    void Polygon(const std::vector<Point3d>& points) override {
        Polygon2d area;
        for (const Point3d& p : points)
            area.push_back(Map(p));
        if (area.empty()) return;
        std::vector<Point2d> ring = area;
        ring.push_back(area.front());
        m_shape.lines.push_back(std::move(ring));
        if (area.size() >= 3) m_shape.areas.push_back(std::move(area));
    }
    void Text(const TextPrimitive& t) override {
        // The text's box: our glyphs average 0.6 of the height across.
        size_t chars = 0;
        // Counts UTF-8 characters, not bytes, by skipping continuation bytes (10xxxxxx). Five
        // characters of height 10 and width factor 1 give a box 10 * 0.6 * 5 = 30 wide.
        for (unsigned char c : t.text)
            if ((c & 0xC0) != 0x80) ++chars;
        const double w = t.height * t.widthFactor * 0.6 * static_cast<double>(chars);
        const Vector3d x(std::cos(t.rotation), std::sin(t.rotation), 0);
        const Vector3d y(-std::sin(t.rotation), std::cos(t.rotation), 0);
        // The rotation is measured in the plane of the text's normal, so both axes are turned into
        // world directions before the corners are built from the position.
        const Matrix3d ocs = OcsToWorld(t.normal);
        const Point3d o = t.position;
        const Vector3d wx = ocs.linear() * x * w, wy = ocs.linear() * y * t.height;
        Polygon({o, o + wx, o + wx + wy, o + wy});
    }
    void Point(const Point3d& p) override { m_shape.points.push_back(Map(p)); }

private:
    // Drops the depth: the selection compares only what lies at the same place on the screen.
    Point2d Map(const Point3d& p) const {
        const Point3d d = GsView::Transform(m_m, p);
        const Point2d q(d.x(), d.y());
        m_shape.box.extend(q);
        return q;
    }
    Shape& m_shape;
    GsView::Matrix4d m_m;
};

// A layer that cannot be opened counts as shown, so its entities stay selectable.
bool LayerShown(Database& db, const DbEntity& e) {
    try {
        auto layer = db.Open<LayerTableRecord>(e.LayerId());
        return !layer->IsOff() && !layer->IsFrozen();
    } catch (...) {
        return true;
    }
}

// The test of one shape against the selection shape.
struct Test {
    SelectionMode mode;
    Polygon2d polygon; // window and polygon modes, the pick box
    std::vector<Point2d> fence;
    Eigen::AlignedBox2d box;

    // Every point must be in the polygon, but that alone is not enough: in a concave polygon a
    // line can have both ends inside and still leave through a notch, which EdgesCross finds.
    // Areas need no look, their outlines being among the lines.
    bool Inside(const Shape& s) const {
        for (const Point2d& p : s.points)
            if (!selection::PointInPolygon(p, polygon)) return false;
        for (const auto& line : s.lines) {
            for (const Point2d& p : line)
                if (!selection::PointInPolygon(p, polygon)) return false;
            if (EdgesCross(line)) return false;
        }
        return true;
    }
    // An edge of the line crosses an edge of the polygon other than at a
    // point of the boundary only.
    bool EdgesCross(const std::vector<Point2d>& line) const {
        // SegmentsIntersect serves as a filter here, since it also answers true for a mere touch;
        // the four side values below then separate the two cases.
        const size_t n = polygon.size();
        for (size_t i = 0; i + 1 < line.size(); ++i)
            for (size_t j = 0; j < n; ++j) {
                const Point2d& c = polygon[j];
                const Point2d& d = polygon[(j + 1) % n];
                if (!selection::SegmentsIntersect(line[i], line[i + 1], c, d)) continue;
                // Touching the boundary keeps the line inside; a proper
                // crossing takes it out.
                const double d1 = (d - c).x() * (line[i] - c).y() - (d - c).y() * (line[i] - c).x();
                const double d2 = (d - c).x() * (line[i + 1] - c).y() - (d - c).y() * (line[i + 1] - c).x();
                const double d3 = (line[i + 1] - line[i]).x() * (c - line[i]).y() -
                                  (line[i + 1] - line[i]).y() * (c - line[i]).x();
                const double d4 = (line[i + 1] - line[i]).x() * (d - line[i]).y() -
                                  (line[i + 1] - line[i]).y() * (d - line[i]).x();
                // Strict signs: an end on the boundary gives a zero product and does not count as
                // crossing.
                if (d1 * d2 < 0 && d3 * d4 < 0) return true;
            }
        return false;
    }
    // One point inside or one edge met is enough. The areas come last, for a pick box or window
    // that lies within a fill and meets none of its outline; with no edges crossing, one corner of
    // the polygon speaks for all of it.
    bool Crosses(const Shape& s) const {
        for (const Point2d& p : s.points)
            if (selection::PointInPolygon(p, polygon)) return true;
        const size_t n = polygon.size();
        for (const auto& line : s.lines) {
            for (const Point2d& p : line)
                if (selection::PointInPolygon(p, polygon)) return true;
            for (size_t i = 0; i + 1 < line.size(); ++i)
                for (size_t j = 0; j < n; ++j)
                    if (selection::SegmentsIntersect(line[i], line[i + 1], polygon[j], polygon[(j + 1) % n]))
                        return true;
        }
        // A filled area round the whole selection shape.
        for (const Polygon2d& area : s.areas)
            if (!polygon.empty() && selection::PointInPolygon(polygon.front(), area)) return true;
        return false;
    }
    // The fence is open: its last point is not joined to the first. A fence that stays within a
    // filled area meets no outline, so its points are looked for in the areas too.
    bool Touches(const Shape& s) const {
        for (const auto& line : s.lines)
            for (size_t i = 0; i + 1 < line.size(); ++i)
                for (size_t j = 0; j + 1 < fence.size(); ++j)
                    if (selection::SegmentsIntersect(line[i], line[i + 1], fence[j], fence[j + 1]))
                        return true;
        for (const Polygon2d& area : s.areas)
            for (const Point2d& p : fence)
                if (selection::PointInPolygon(p, area)) return true;
        return false;
    }
    bool Takes(const Shape& s) const {
        // The boxes are compared first because the edge tests below cost lines times polygon
        // edges. A shape that drew nothing is not taken in any mode.
        if (s.Empty() || !box.intersects(s.box)) return false;
        switch (mode) {
        case SelectionMode::kWindow:
        case SelectionMode::kWindowPolygon:
            return Inside(s);
        case SelectionMode::kFence:
            return Touches(s);
        // Point, crossing and crossing polygon come here; BuildTest has already turned kBox into a
        // window or a crossing.
        default:
            return Crosses(s);
        }
    }
};

// Keeps references to the database and the test, which must outlive it. The matrix is taken once,
// so a selection uses the same view from start to end.
class Selector {
public:
    Selector(Database& db, const GsView& view, const Test& test)
        : m_db(db), m_toDevice(view.WorldToDeviceMatrix()), m_test(test) {}

    // The path to the first entity of the reference's block (or the entity
    // itself) that the test takes; empty when none.
    bool Hit(const DbEntity& e, const Matrix3d& placement, std::vector<ObjectId>& path, int depth) {
        const auto* reference = dynamic_cast<const DbBlockReference*>(&e);
        if (!reference) {
            Shape shape;
            ShapeDrawer drawer(shape, m_toDevice * placement.matrix());
            e.WorldDraw(drawer);
            if (!m_test.Takes(shape)) return false;
            path.push_back(e.Id());
            return true;
        }
        // A window must hold the whole reference; the path then goes to its
        // first entity.
        const bool whole =
            m_test.mode == SelectionMode::kWindow || m_test.mode == SelectionMode::kWindowPolygon;
        if (whole) {
            Shape shape;
            ShapeDrawer drawer(shape, m_toDevice * placement.matrix());
            e.WorldDraw(drawer);
            if (!m_test.Takes(shape)) return false;
        }
        path.push_back(e.Id());
        // The limit on depth also ends the descent when blocks refer to each other in a circle.
        if (depth < DbBlockReference::kMaxNesting) {
            // The block's own transform applies first, then the placement of the reference, so
            // nested references add up from the inside out.
            const Matrix3d inner = placement * reference->BlockTransform();
            try {
                auto block = m_db.Open<BlockTableRecord>(reference->BlockTableRecord());
                for (ObjectId id : block->Entities()) {
                    auto child = m_db.Open<DbEntity>(id);
                    // Attribute definitions are passed over; the attributes of the reference
                    // itself are tested below.
                    if (std::string_view(child->DxfName()) == "ATTDEF" || !child->IsVisible()) continue;
                    if (Hit(*child, inner, path, depth + 1)) return true;
                }
            } catch (...) {
            }
        }
        for (ObjectId id : reference->Attributes()) {
            auto attribute = m_db.Open<DbEntity>(id);
            // Attributes take the reference's placement, not inner: their coordinates are not
            // those of the block.
            if (Hit(*attribute, placement, path, depth + 1)) return true;
        }
        // The window already held the reference as a whole, so it is a hit even when no single
        // part was; the path then ends at the reference.
        if (whole) return true;
        path.pop_back();
        return false;
    }

private:
    Database& m_db;
    GsView::Matrix4d m_toDevice;
    const Test& m_test;
};

Point2d ToDevice(const GsView& view, const Point3d& p) {
    const Point3d d = GsView::Transform(view.WorldToDeviceMatrix(), p);
    return {d.x(), d.y()};
}

// The test of a mode over its points; false when they are too few.
bool BuildTest(const GsView& view, const std::vector<Point3d>& points, SelectionMode mode, double pickBox,
               Test& test) {
    test.mode = mode;
    std::vector<Point2d> device;
    for (const Point3d& p : points)
        device.push_back(ToDevice(view, p));
    switch (mode) {
    case SelectionMode::kPoint: {
        if (device.empty()) return false;
        const Point2d c = device.front();
        // pickBox is half the side: 3 about (100,50) gives a square from (97,47) to (103,53).
        test.polygon = {c + Point2d(-pickBox, -pickBox), c + Point2d(pickBox, -pickBox),
                        c + Point2d(pickBox, pickBox), c + Point2d(-pickBox, pickBox)};
        break;
    }
    case SelectionMode::kBox:
    case SelectionMode::kWindow:
    case SelectionMode::kCrossing: {
        if (device.size() < 2) return false;
        const Point2d a = device[0], b = device[1];
        // The direction of the drag decides: from x 10 to x 40 is a window, from 40 to 10 a
        // crossing, and equal x a window. It must be read before the corners are sorted below.
        if (mode == SelectionMode::kBox)
            test.mode = a.x() <= b.x() ? SelectionMode::kWindow : SelectionMode::kCrossing;
        const Point2d lo = a.cwiseMin(b), hi = a.cwiseMax(b);
        test.polygon = {lo, Point2d(hi.x(), lo.y()), hi, Point2d(lo.x(), hi.y())};
        break;
    }
    case SelectionMode::kFence:
        if (device.size() < 2) return false;
        test.fence = device;
        break;
    case SelectionMode::kWindowPolygon:
    case SelectionMode::kCrossingPolygon:
        if (device.size() < 3) return false;
        test.polygon = device;
        break;
    }
    // Only one of polygon and fence is filled, so the box is that of whichever the mode uses.
    for (const Point2d& p : test.polygon)
        test.box.extend(p);
    for (const Point2d& p : test.fence)
        test.box.extend(p);
    return true;
}

} // namespace

struct SelectionShape::Impl {
    Test test;
    GsView::Matrix4d toDevice;
    bool valid = false;
    // A view looking straight down maps plan points alone: the world box
    // of the test's box then answers MayMeet with four comparisons.
    bool plan = false;
    Eigen::AlignedBox2d world;
};

SelectionShape::SelectionShape(const GsView& view, const std::vector<Point3d>& points, SelectionMode mode,
                               double pickBox)
    : m(std::make_unique<Impl>()) {
    m->toDevice = view.WorldToDeviceMatrix();
    m->valid = BuildTest(view, points, mode, pickBox, m->test);
    const GsView::Matrix4d& t = m->toDevice;
    // Device x and y must not depend on world z, and the bottom row must be constant, which rules
    // out perspective. Only then can a device point be taken back to a single plan point.
    m->plan = m->valid && !m->test.box.isEmpty() && t(0, 2) == 0 && t(1, 2) == 0 && t(3, 0) == 0 &&
              t(3, 1) == 0 && t(3, 2) == 0 && t(3, 3) != 0;
    if (m->plan) {
        Eigen::Matrix2d a;
        a << t(0, 0), t(0, 1), t(1, 0), t(1, 1);
        const Eigen::Vector2d b(t(0, 3), t(1, 3));
        // A flattened matrix has no inverse; MayMeet then falls back on projecting the eight
        // corners.
        if (std::abs(a.determinant()) < 1e-300) {
            m->plan = false;
        } else {
            const Eigen::Matrix2d back = a.inverse();
            const Eigen::AlignedBox2d& box = m->test.box;
            // Undoes device * t(3,3) = a * p + b. With scale 2, b (10,20) and t(3,3) 1, the corner
            // (30,60) goes back to (10,20). All four corners are needed because in a turned view
            // any of them may be the outermost.
            for (const auto corner : {Eigen::AlignedBox2d::BottomLeft, Eigen::AlignedBox2d::BottomRight,
                                      Eigen::AlignedBox2d::TopLeft, Eigen::AlignedBox2d::TopRight})
                m->world.extend(back * (box.corner(corner) * t(3, 3) - b));
        }
    }
}

// Defaulted here because Impl is a complete type only in this place. A shape that has been moved
// from has given its Impl away and must not be asked anything.
SelectionShape::~SelectionShape() = default;
SelectionShape::SelectionShape(SelectionShape&&) noexcept = default;

bool SelectionShape::IsValid() const {
    return m->valid;
}

// A cheap test ahead of Takes: true only says that the boxes meet. low must not exceed high on x
// or y, or the plan comparisons fail; z plays no part there.
bool SelectionShape::MayMeet(const Point3d& low, const Point3d& high) const {
    if (!m->valid) return false;
    if (m->plan) {
        // Widened by a hair for the rounding of the inverse.
        const double e = 1e-9 * (1 + m->world.sizes().maxCoeff());
        return !(high.x() < m->world.min().x() - e || low.x() > m->world.max().x() + e ||
                 high.y() < m->world.min().y() - e || low.y() > m->world.max().y() + e);
    }
    Eigen::AlignedBox2d box;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose low or high on each axis: i = 5 is high x, low y, high z.
        const Point3d c((i & 1) ? high.x() : low.x(), (i & 2) ? high.y() : low.y(),
                        (i & 4) ? high.z() : low.z());
        const Point3d d = GsView::Transform(m->toDevice, c);
        box.extend(Point2d(d.x(), d.y()));
    }
    return box.intersects(m->test.box);
}

// Writes least x, least y, greatest x, greatest y, with the margin of MayMeet so that both agree.
// On false the array is left as it was, which can mean an invalid shape or merely a view that is
// not plan; IsValid tells them apart.
bool SelectionShape::PlanBox(double box[4]) const {
    if (!m->plan) return false;
    const double e = 1e-9 * (1 + m->world.sizes().maxCoeff());
    box[0] = m->world.min().x() - e, box[1] = m->world.min().y() - e;
    box[2] = m->world.max().x() + e, box[3] = m->world.max().y() + e;
    return true;
}

// The callback must draw in world coordinates, as no placement is applied. It is not called at all
// when the shape is invalid.
bool SelectionShape::Takes(const std::function<void(Drawer&)>& draw) const {
    if (!m->valid) return false;
    Shape shape;
    ShapeDrawer drawer(shape, m->toDevice);
    draw(drawer);
    return m->test.Takes(shape);
}

SelectionSet SelectionSet::Select(Database& db, const GsView& view, const std::vector<Point3d>& points,
                                  SelectionMode mode, double pickBox, ObjectId space) {
    SelectionSet set;
    Test test;
    // Too few points for the mode give an empty set, not an error.
    if (!BuildTest(view, points, mode, pickBox, test)) return set;

    if (space.IsNull()) space = db.CurrentSpaceId();
    Selector selector(db, view, test);
    auto block = db.Open<BlockTableRecord>(space);
    for (ObjectId id : block->Entities()) {
        auto e = db.Open<DbEntity>(id);
        if (!e->IsVisible() || !LayerShown(db, *e)) continue;
        SelectedObject hit;
        hit.id = id;
        // Hit comes first, so that only entities really taken enter the index; the insertion then
        // keeps an id from being listed twice.
        if (selector.Hit(*e, Matrix3d::Identity(), hit.path, 0) && set.m_index.insert(hit.id).second)
            set.m_objects.push_back(std::move(hit));
    }
    return set;
}

std::vector<ObjectId> SelectionSet::Ids() const {
    std::vector<ObjectId> ids;
    for (const auto& o : m_objects)
        ids.push_back(o.id);
    return ids;
}

bool SelectionSet::Contains(ObjectId id) const {
    return m_index.count(id) != 0;
}

// False for an id already present, whose stored path stays as it was. An object without a path
// gets its own id as one, matching the paths of Select, which start with the outermost entity.
bool SelectionSet::Append(const SelectedObject& object) {
    if (!m_index.insert(object.id).second) return false;
    m_objects.push_back(object);
    if (m_objects.back().path.empty()) m_objects.back().path.push_back(object.id);
    return true;
}

// The index answers first, so the list is walked only when there is something to take out; the
// others keep their order.
bool SelectionSet::Remove(ObjectId id) {
    if (m_index.erase(id) == 0) return false;
    std::erase_if(m_objects, [&](const SelectedObject& o) { return o.id == id; });
    return true;
}

} // namespace platform::drawing
