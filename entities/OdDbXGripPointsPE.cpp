/*
 * Computes grips, stretch points and snap points for circles and lightweight polylines, and
 * applies the drags made on them. The extension methods cast the entity to its class before using
 * it, and a mismatch throws. Circle work rests on one five-point list whose order fixes the grip
 * indices; polyline work rests on one list of vertices and arc midpoints, used both to show the
 * grips and to resolve the indices of a move. Polyline edits change a copy of the vertices and set
 * it back once. Two static objects serve all entities, and registration hands out their addresses.
 */
#include "entities/OdDbXGripPointsPE.h"

#include "entities/XEntity.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/DbPolyline.h"
#include "platform/drawing/DrawingError.h"

#include <array>
#include <cmath>

using namespace platform::drawing;

namespace {

// The tolerance of the parallel and perpendicular tests.
constexpr double kAxisTolerance = 1e-10;
// A bulge below it is a straight segment.
constexpr double kStraightBulge = 1e-10;

// T may be const, as in Cast<const DbCircle>, so that reading methods keep the entity const. Some
// callers drop the result and want only the exception.
template <class T, class E> T& Cast(E& entity) {
    auto* typed = dynamic_cast<T*>(&entity);
    if (!typed) throw DrawingError(ErrorCode::NotThatKindOfClass, "l'entité n'est pas de la classe attendue");
    return *typed;
}

// Top, right, bottom, left, centre.
std::array<Point3d, 5> CircleGrips(const DbCircle& c) {
    // MoveGripPointsAt relies on this order: 0 to 3 are the quadrants, 4 is the centre.
    const Point3d o = c.Center();
    const double r = c.Radius();
    return {Point3d(o.x(), o.y() + r, o.z()), Point3d(o.x() + r, o.y(), o.z()),
            Point3d(o.x(), o.y() - r, o.z()), Point3d(o.x() - r, o.y(), o.z()), o};
}

// The point of the circle's plane under p.
Point3d OnPlane(const DbCircle& c, const Point3d& p) {
    // The dot product is the signed height of p above the plane, provided the normal has length 1;
    // taking that height off along the normal lands on the plane.
    const Vector3d n = c.Normal();
    return p - n * (p - c.Center()).dot(n);
}

// The midpoint of the arc from p to q of that bulge (to the right of the
// chord for a positive bulge: counter-clockwise from p to q).
Point2d ArcMiddle(const Point2d& p, const Point2d& q, double bulge) {
    const Point2d chord = q - p;
    const double len = chord.norm();
    // Coincident ends give no chord direction, and the division below would be by zero.
    if (len == 0) return p;
    const Point2d right(chord.y() / len, -chord.x() / len);
    // The bulge times half the chord is the height of the arc. From (0,0) to (2,0) with bulge 1
    // the height is 1 and the midpoint (1,-1): a half circle below the chord.
    return (p + q) / 2 + right * (bulge * len / 2);
}

// The bulge of the arc from p through m to q: the tangent of a quarter of
// its angle, which is the cotangent of half the angle seen from m. False
// when no arc passes (m on the line beyond the chord, or on an end).
bool BulgeThrough(const Point2d& p, const Point2d& m, const Point2d& q, double& bulge) {
    const Point2d u = p - m, v = q - m;
    const double lu = u.norm(), lv = v.norm();
    if (lu == 0 || lv == 0) return false;
    const double cross = u.x() * v.y() - u.y() * v.x();
    const double dot = u.dot(v);
    // Scaling the limit by both lengths makes it a test on the sine of the angle at m, whatever
    // the size of the drawing.
    if (std::abs(cross) <= 1e-12 * lu * lv) {
        if (dot >= 0) return false;
        bulge = 0; // between the ends: straight
        return true;
    }
    // This is (1 + cos) / sin of the angle at m, both parts multiplied by lu * lv; the minus makes
    // the bulge positive for a point right of the chord. For (0,0), (1,-1), (2,0) the dot is 0,
    // the cross -2 and the product of lengths 2, so the bulge is 1, which undoes the example in
    // ArcMiddle.
    bulge = (lu * lv + dot) / -cross;
    return true;
}

struct PolylineGrip {
    bool arc = false;
    std::size_t index = 0; // vertex, or the segment starting at that vertex
};

std::size_t SegmentCount(const DbPolyline& pl) {
    const std::size_t n = pl.NumVerts();
    // A closed polyline has one more segment, from the last vertex back to the first. Testing n
    // keeps an empty open one from wrapping 0 - 1 round in an unsigned type.
    return pl.IsClosed() ? n : (n ? n - 1 : 0);
}

// The grips in their one numbering: each vertex, then its arc's midpoint.
std::vector<PolylineGrip> PolylineGrips(const DbPolyline& pl) {
    std::vector<PolylineGrip> grips;
    const std::size_t segments = SegmentCount(pl);
    for (std::size_t i = 0; i < pl.NumVerts(); ++i) {
        // An open polyline of three vertices with an arc on its first segment gives vertex 0, arc
        // 0, vertex 1, vertex 2, so grip 2 is vertex 1. A bulge on the last vertex of an open
        // polyline gives no grip, as no segment starts there.
        grips.push_back({false, i});
        if (i < segments && std::abs(pl.Vertices()[i].bulge) > kStraightBulge) grips.push_back({true, i});
    }
    return grips;
}

Point2d SegmentMiddle(const DbPolyline& pl, std::size_t i) {
    const auto& v = pl.Vertices();
    // The modulo leads the closing segment back to vertex 0.
    return ArcMiddle(v[i].point, v[(i + 1) % v.size()].point, v[i].bulge);
}

Point3d ToWorld(const DbPolyline& pl, const Point2d& p) {
    // Vertices are two-dimensional in the polyline's own plane; the elevation supplies the third
    // coordinate before the turn to world axes.
    return OcsToWorld(pl.Normal()) * Point3d(p.x(), p.y(), pl.Elevation());
}

} // namespace

// --- circle ------------------------------------------------------------------

int OdDbXCircleGripPointsPE::GetGripPoints(const DbEntity& entity, std::vector<GripData>& grips, double, int,
                                           const Vector3d&, int) const {
    const auto points = CircleGrips(Cast<const DbCircle>(entity));
    // The second value runs from 1 to 5, one more than the index that the move by index takes.
    for (std::size_t i = 0; i < points.size(); ++i)
        grips.push_back({points[i], i + 1});
    return kGripOk;
}

int OdDbXCircleGripPointsPE::GetGripPoints(const DbEntity& entity, std::vector<Point3d>& points) const {
    const auto grips = CircleGrips(Cast<const DbCircle>(entity));
    points.insert(points.end(), grips.begin(), grips.end());
    return kGripOk;
}

int OdDbXCircleGripPointsPE::MoveGripPointsAt(DbEntity& entity, const std::vector<const GripData*>& grips,
                                              const Vector3d& offset, int flags) {
    Cast<DbCircle>(entity);
    return GripPointsExtension::MoveGripPointsAt(entity, grips, offset, flags);
}

int OdDbXCircleGripPointsPE::MoveGripPointsAt(DbEntity& entity, const std::vector<int>& indices,
                                              const Vector3d& offset) {
    DbCircle& c = Cast<DbCircle>(entity);
    if (indices.empty()) return kGripOk;
    const double length = offset.norm();
    // Multiplying the tolerance by the length makes this a test on the angle to the normal, so
    // long and short drags are judged alike.
    const bool inPlane = length == 0 || std::abs(offset.dot(c.Normal())) <= kAxisTolerance * length;
    // The whole circle moves when the first index is the centre, or when several grips are dragged
    // off its plane; otherwise the quadrants set the radius.
    if (indices.front() == 4 || (indices.size() > 1 && !inPlane)) {
        c.SetCenter(c.Center() + offset);
        return kGripOk;
    }
    for (int i : indices) {
        if (i < 0 || i >= 4) continue;
        // The new radius is the distance from the centre to the dragged quadrant, whatever the
        // direction: with radius 5, the right quadrant dragged by (0,12,0) gives sqrt(25 + 144) =
        // 13.
        const double r = (CircleGrips(c)[static_cast<std::size_t>(i)] + offset - c.Center()).norm();
        // A quadrant dragged onto the centre leaves the radius alone.
        if (r > 0) c.SetRadius(r);
    }
    return kGripOk;
}

int OdDbXCircleGripPointsPE::GetStretchPoints(const DbEntity& entity, std::vector<Point3d>& points) const {
    const int result = GetGripPoints(entity, points);
    if (result == kGripOk) points.resize(points.size() - 2);
    return result;
}

int OdDbXCircleGripPointsPE::MoveStretchPointsAt(DbEntity& entity, const std::vector<int>&, const Vector3d&) {
    Cast<DbCircle>(entity);
    return kGripNotApplicable;
}

int OdDbXCircleGripPointsPE::GetOsnapPoints(const DbEntity& entity, OsnapKind mode, std::int64_t,
                                            const Point3d& pick, const Point3d* last,
                                            const Matrix3d& worldToEye, std::vector<Point3d>& points) const {
    const DbCircle& c = Cast<const DbCircle>(entity);
    const auto grips = CircleGrips(c);
    const Point3d o = c.Center();
    const double r = c.Radius();
    const Vector3d n = c.Normal();
    switch (mode) {
    case OsnapKind::kCenter:
        points.push_back(grips[4]);
        break;
    case OsnapKind::kQuadrant: {
        const Database* db = c.GetDatabase();
        // Without a database the world axes serve.
        const Vector3d x = db ? db->UcsXDir() : Vector3d::UnitX(), y = db ? db->UcsYDir() : Vector3d::UnitY();
        const Vector3d z = x.cross(y);
        // The cross product of unit vectors measures the sine between them, so a normal opposite
        // to z passes too. Parallel axes give a zero z and are refused before it is normalised.
        if (z.norm() == 0 || n.cross(z.normalized()).norm() > kAxisTolerance) return kGripOffAxes;
        for (const Vector3d& d : {Vector3d(r * x), Vector3d(-r * x), Vector3d(r * y), Vector3d(-r * y)})
            points.push_back(o + d);
        break;
    }
    case OsnapKind::kPerpendicular: {
        if (!last) return kGripNoPoint;
        // The two answers are the nearest and the farthest point of the circle, both on the line
        // through the centre. A last point on the circle's axis gives no direction, hence no
        // answer.
        const Vector3d v = OnPlane(c, *last) - o;
        if (v.norm() == 0) return kGripNoPoint;
        points.push_back(o + r * v.normalized());
        points.push_back(o - r * v.normalized());
        break;
    }
    case OsnapKind::kTangent: {
        if (!last) return kGripNoPoint;
        const Vector3d v = OnPlane(c, *last) - o;
        const double t = v.norm();
        // From a point inside the circle or on it there is no pair of tangents; the first test
        // also avoids dividing by a distance near zero.
        if (t < 1e-5 || r / t >= 1) return kGripNoPoint;
        // Seen from the centre, each contact lies acos(r / t) away from the direction of the last
        // point: radius 3 and distance 6 give 60 degrees to either side. The vector side is as
        // long as w because n is a unit vector at right angles to it.
        const double a = std::acos(r / t);
        const Vector3d w = r * v / t, side = n.cross(w);
        points.push_back(o + w * std::cos(a) + side * std::sin(a));
        points.push_back(o + w * std::cos(a) - side * std::sin(a));
        break;
    }
    case OsnapKind::kNearest: {
        // Along the line of sight through the pick point onto the plane.
        const Vector3d sight = worldToEye.linear().inverse() * Vector3d::UnitZ();
        Point3d q = OnPlane(c, pick);
        // A line of sight parallel to the plane never crosses it; q then stays the point straight
        // under the pick.
        if (std::abs(sight.dot(n)) > kAxisTolerance * sight.norm())
            q = pick + sight * ((o - pick).dot(n) / sight.dot(n));
        const Vector3d v = q - o;
        // A point at the centre gives no direction: nothing is added, yet the result is still
        // kGripOk.
        if (v.norm() > 0) points.push_back(o + r * v.normalized());
        break;
    }
    default:
        break;
    }
    return kGripOk;
}

// --- lightweight polyline ----------------------------------------------------

int OdDbXPolylineGripPointsPE::GetGripPoints(const DbEntity& entity, std::vector<Point3d>& points) const {
    const DbPolyline& pl = Cast<const DbPolyline>(entity);
    // A refusal needs the test, a mirrored entity and a yes from the test; lacking one of them,
    // the polyline shows its grips.
    if (m_regenerated)
        if (const XEntity* mirrored = XEntity::FromDbObject(&pl); mirrored && m_regenerated(*mirrored))
            return kGripNotApplicable;
    for (const PolylineGrip& g : PolylineGrips(pl))
        points.push_back(g.arc ? ToWorld(pl, SegmentMiddle(pl, g.index))
                               : ToWorld(pl, pl.Vertices()[g.index].point));
    return kGripOk;
}

int OdDbXPolylineGripPointsPE::MoveGripPointsAt(DbEntity& entity, const std::vector<int>& indices,
                                                const Vector3d& offset) {
    DbPolyline& pl = Cast<DbPolyline>(entity);
    if (indices.empty()) return kGripOk;
    const Matrix3d toPlane = OcsToWorld(pl.Normal()).inverse();
    // The numbering the caller saw, even when an arc becomes straight here.
    const std::vector<PolylineGrip> grips = PolylineGrips(pl);
    std::vector<PolylineVertex> v = pl.Vertices();
    const auto planar = [&](const Point2d& p) {
        // The offset is in world coordinates, so the point goes out to the world, moves and comes
        // back. Keeping only x and y drops the part of the offset along the normal.
        const Point3d moved = toPlane * (ToWorld(pl, p) + offset);
        return Point2d(moved.x(), moved.y());
    };
    for (int k : indices) {
        // Indices outside the list are skipped without an error.
        if (k < 0 || static_cast<std::size_t>(k) >= grips.size()) continue;
        const PolylineGrip& g = grips[static_cast<std::size_t>(k)];
        if (!g.arc) {
            v[g.index].point = planar(v[g.index].point);
            continue;
        }
        const std::size_t next = (g.index + 1) % v.size();
        const Point2d middle = planar(ArcMiddle(v[g.index].point, v[next].point, v[g.index].bulge));
        double bulge = 0;
        // When no arc passes through the dragged midpoint, the segment keeps the bulge it had.
        if (BulgeThrough(v[g.index].point, middle, v[next].point, bulge)) v[g.index].bulge = bulge;
    }
    pl.SetVertices(std::move(v));
    return kGripOk;
}

int OdDbXPolylineGripPointsPE::GetStretchPoints(const DbEntity& entity, std::vector<Point3d>& points) const {
    for (const PolylineVertex& v : Cast<const DbPolyline>(entity).Vertices())
        points.emplace_back(v.point.x(), v.point.y(), 0);
    return kGripOk;
}

int OdDbXPolylineGripPointsPE::MoveStretchPointsAt(DbEntity& entity, const std::vector<int>& indices,
                                                   const Vector3d& offset) {
    DbPolyline& pl = Cast<DbPolyline>(entity);
    std::vector<PolylineVertex> v = pl.Vertices();
    // Indices count vertices alone here, as GetStretchPoints lists them: index 2 is the third
    // vertex even when an arc comes before it.
    for (int k : indices)
        if (k >= 0 && static_cast<std::size_t>(k) < v.size())
            v[static_cast<std::size_t>(k)].point += offset.head<2>();
    pl.SetVertices(std::move(v));
    return kGripOk;
}

int OdDbXPolylineGripPointsPE::GetOsnapPoints(const DbEntity& entity, OsnapKind, std::int64_t, const Point3d&,
                                              const Point3d*, const Matrix3d&, std::vector<Point3d>&) const {
    Cast<const DbPolyline>(entity);
    // The standard snap points of the polyline serve.
    return kGripNotApplicable;
}

// --- registration ------------------------------------------------------------

namespace {
OdDbXCircleGripPointsPE g_circleGrips;
OdDbXPolylineGripPointsPE g_polylineGrips;
} // namespace

void RegisterGripPointsExtensions(OdDbXPolylineGripPointsPE::RegeneratedTest regenerated) {
    // The test is set before the extension is attached below, so that grips asked for from then on
    // go through it.
    g_polylineGrips.SetRegeneratedTest(regenerated);
    AddGripPointsExtension("CIRCLE", &g_circleGrips);
    RemoveGripPointsExtension("LWPOLYLINE");
    AddGripPointsExtension("LWPOLYLINE", &g_polylineGrips);
}

void UnregisterGripPointsExtensions() {
    RemoveGripPointsExtension("CIRCLE");
    RemoveGripPointsExtension("LWPOLYLINE");
}
