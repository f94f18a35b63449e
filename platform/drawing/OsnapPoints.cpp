/*
 * Collects the points of an entity that a given kind of object snap can offer. EntityPoints turns
 * curves into straight and arc segments, which GetCurveOsnapPoints reduces to candidate points,
 * and takes single points directly from texts, points and ellipses. A block reference runs
 * EntityPoints again on its content, in the block's own coordinates, and brings the results back
 * through its transform. Candidates are appended to the caller's list without being ranked by
 * distance from the pick.
 */
#include "platform/drawing/OsnapPoints.h"

#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbAttribute.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/DbEllipse.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbMText.h"
#include "platform/drawing/DbPoint.h"
#include "platform/drawing/DbPolyline.h"
#include "platform/drawing/DbPolylineBase.h"
#include "platform/drawing/DbPolylines.h"
#include "platform/drawing/DbText.h"

#include <cmath>
#include <numbers>

namespace platform::drawing {

namespace {

// Projects p on the line through a and b, with t = 0 at a and t = 1 at b. For a = (0, 0), b = (10,
// 0) and p = (15, 3), t is 1.5: clamped the result is b, unclamped it is (15, 0). Coinciding ends
// return a, as the division would be by zero.
Point3d Nearest(const Point3d& a, const Point3d& b, const Point3d& p, bool clamp) {
    const Vector3d d = b - a;
    const double len2 = d.squaredNorm();
    if (len2 == 0) return a;
    double t = (p - a).dot(d) / len2;
    if (clamp) t = std::clamp(t, 0.0, 1.0);
    return a + d * t;
}

// Compares angles only, so p must already lie on the arc's circle; the callers put it there first.
bool OnArc(const OsnapSegment& arc, const Point3d& p) {
    // Counter-clockwise about the normal from a to b.
    const Matrix3d ocs = OcsToWorld(arc.normal).inverse();
    const Point3d la = ocs * (arc.a - arc.center), lb = ocs * (arc.b - arc.center),
                  lp = ocs * (p - arc.center);
    const double start = std::atan2(la.y(), la.x());
    const double sweep = SweepBetween(start, std::atan2(lb.y(), lb.x()));
    const double at = SweepBetween(start, std::atan2(lp.y(), lp.x()));
    // The second test catches a point that rounding puts just before the start, whose sweep from
    // the start is then almost a full turn instead of 0.
    return at <= sweep + 1e-12 || at >= 2 * std::numbers::pi - 1e-12;
}

} // namespace

// Adds to out without clearing it. last may be null, and then the perpendicular and tangent kinds
// give no point.
void GetCurveOsnapPoints(const std::vector<OsnapSegment>& segments, OsnapKind kind, const Point3d& pick,
                         const Point3d* last, std::vector<Point3d>& out) {
    for (const OsnapSegment& s : segments) {
        switch (kind) {
        case OsnapKind::kEnd:
            out.push_back(s.a);
            out.push_back(s.b);
            break;
        case OsnapKind::kMiddle:
            if (!s.arc) {
                out.push_back((s.a + s.b) / 2);
            } else {
                const Matrix3d ocs = OcsToWorld(s.normal);
                const Point3d la = ocs.inverse() * (s.a - s.center), lb = ocs.inverse() * (s.b - s.center);
                const double start = std::atan2(la.y(), la.x());
                // Half the sweep is added to the start because a mean of the two angles fails
                // across the cut of atan2. From 170 to -170 degrees the sweep is 20 and the middle
                // 180, where the mean would be 0.
                const double mid = start + SweepBetween(start, std::atan2(lb.y(), lb.x())) / 2;
                out.push_back(s.center + ocs.linear() * Vector3d(std::cos(mid), std::sin(mid), 0) * s.radius);
            }
            break;
        case OsnapKind::kCenter:
            if (s.arc) out.push_back(s.center);
            break;
        case OsnapKind::kNearest:
        case OsnapKind::kPerpendicular: {
            const Point3d from = kind == OsnapKind::kNearest ? pick : (last ? *last : pick);
            if (kind == OsnapKind::kPerpendicular && !last) break;
            if (!s.arc) {
                // A nearest point stays on the segment, while the foot of a perpendicular may fall
                // on its extension.
                out.push_back(Nearest(s.a, s.b, from, kind == OsnapKind::kNearest));
            } else {
                Vector3d v = from - s.center;
                // Taking away the part along the normal projects the point into the arc's plane;
                // this needs a normal of unit length.
                v -= s.normal * v.dot(s.normal);
                // On the arc's axis all points of the circle are equally far, so there is no
                // direction to choose.
                if (v.norm() == 0) break;
                const Point3d p = s.center + v.normalized() * s.radius;
                if (OnArc(s, p)) out.push_back(p);
            }
            break;
        }
        case OsnapKind::kTangent: {
            if (!s.arc || !last) break;
            Vector3d v = *last - s.center;
            v -= s.normal * v.dot(s.normal);
            const double d = v.norm();
            // From inside the circle no tangent exists, and the test also keeps the argument of
            // acos below 1.
            if (d <= s.radius) break;
            // The radius meets the tangent at a right angle, so centre, tangent point and last
            // form a right triangle with hypotenuse d. Radius 5 and d = 10 give 60 degrees, and
            // the two tangent points lie 60 degrees to either side of the direction to last.
            const double angle = std::acos(s.radius / d);
            const Vector3d u = v.normalized();
            const Vector3d w = s.normal.cross(u);
            for (double sign : {1.0, -1.0}) {
                const Point3d p = s.center + (u * std::cos(angle) + w * sign * std::sin(angle)) * s.radius;
                if (OnArc(s, p)) out.push_back(p);
            }
            break;
        }
        default:
            break;
        }
    }
}

namespace {

// The segments of a bulged outline in world coordinates.
std::vector<OsnapSegment> BulgeSegments(const std::vector<PolylineVertex>& v, bool closed,
                                        const Matrix3d& ocs, double elevation, const Vector3d& normal) {
    std::vector<OsnapSegment> segments;
    const size_t n = v.size();
    // An open outline has one segment fewer than vertices, and the test on n keeps 0 - 1 from
    // wrapping round in size_t. A closed one gets a last segment back to the first vertex, through
    // the modulo below.
    const size_t count = closed ? n : (n ? n - 1 : 0);
    for (size_t i = 0; i < count; ++i) {
        const PolylineVertex& p = v[i];
        const PolylineVertex& q = v[(i + 1) % n];
        OsnapSegment s;
        s.a = ocs * Point3d(p.point.x(), p.point.y(), elevation);
        s.b = ocs * Point3d(q.point.x(), q.point.y(), elevation);
        const double b = p.bulge;
        const Point2d chord = q.point - p.point;
        const double len = chord.norm();
        // A bulge is the tangent of a quarter of the arc's angle, so 0 is straight. Coinciding
        // points stay a straight segment, as the chord then has no direction to divide out.
        if (b != 0 && len > 0) {
            // The arc runs to the right of the chord for a positive bulge.
            const Point2d right(chord.y() / len, -chord.x() / len);
            const double sagitta = b * len / 2;
            // A chord of 8 with bulge 0.5 has sagitta 2 and radius 8 * 1.25 / 2 = 5. The centre is
            // then at 2 - 5 = -3 along right, that is 3 to the left of the chord. A negative bulge
            // makes the sagitta negative, so the radius changes sign with it.
            const double radius = len * (1 + b * b) / (4 * std::abs(b));
            const Point2d c = (p.point + q.point) / 2 + right * (sagitta - (b > 0 ? radius : -radius));
            s.arc = true;
            s.radius = radius;
            s.center = ocs * Point3d(c.x(), c.y(), elevation);
            // OnArc and the middle snap count counter-clockwise from a to b. A negative bulge runs
            // clockwise, and turning the normal over keeps that rule without swapping the ends.
            s.normal = b > 0 ? normal : -normal;
        }
        segments.push_back(s);
    }
    return segments;
}

// The first class that matches wins, so a class derived from one tested earlier would not reach a
// branch of its own further down. An entity of no listed class adds nothing. depth counts the
// references entered so far.
void EntityPoints(const DbEntity& e, OsnapKind kind, const Point3d& pick, const Point3d* last,
                  std::vector<Point3d>& out, int depth) {
    if (const auto* line = dynamic_cast<const DbLine*>(&e)) {
        OsnapSegment s;
        s.a = line->StartPoint();
        s.b = line->EndPoint();
        GetCurveOsnapPoints({s}, kind, pick, last, out);
    } else if (const auto* pl = dynamic_cast<const DbPolyline*>(&e)) {
        const Matrix3d ocs = OcsToWorld(pl->Normal());
        auto segments = BulgeSegments(pl->Vertices(), pl->IsClosed(), ocs, pl->Elevation(), pl->Normal());
        // A single vertex of an open polyline makes no segment, so its point is added here.
        if (kind == OsnapKind::kEnd && pl->NumVerts() == 1)
            out.push_back(ocs *
                          Point3d(pl->Vertices()[0].point.x(), pl->Vertices()[0].point.y(), pl->Elevation()));
        GetCurveOsnapPoints(segments, kind, pick, last, out);
    } else if (const auto* p2 = dynamic_cast<const Db2dPolyline*>(&e)) {
        // The vertices hold OCS points at the polyline's elevation.
        std::vector<PolylineVertex> plane;
        for (ObjectId id : p2->Vertices()) {
            auto v = id.Open<Db2dVertex>();
            PolylineVertex pv;
            pv.point = Point2d(v->Position().x(), v->Position().y());
            pv.bulge = v->Bulge();
            plane.push_back(pv);
        }
        GetCurveOsnapPoints(
            BulgeSegments(plane, p2->IsClosed(), OcsToWorld(p2->Normal()), p2->Elevation(), p2->Normal()),
            kind, pick, last, out);
    } else if (const auto* p3 = dynamic_cast<const Db3dPolyline*>(&e)) {
        // These vertices are used as world points, with no plane or bulge, so all the segments are
        // straight.
        std::vector<Point3d> vertices;
        for (ObjectId id : p3->Vertices())
            vertices.push_back(id.Open<DbVertex>()->Position());
        std::vector<OsnapSegment> segments;
        const size_t n = vertices.size();
        const size_t count = p3->IsClosed() ? n : (n ? n - 1 : 0);
        for (size_t i = 0; i < count; ++i) {
            OsnapSegment s;
            s.a = vertices[i];
            s.b = vertices[(i + 1) % n];
            segments.push_back(s);
        }
        GetCurveOsnapPoints(segments, kind, pick, last, out);
    } else if (const auto* arc = dynamic_cast<const DbArc*>(&e)) {
        OsnapSegment s;
        s.arc = true;
        s.center = arc->Center();
        s.radius = arc->Radius();
        s.normal = arc->Normal();
        s.a = arc->StartPoint();
        s.b = arc->EndPoint();
        GetCurveOsnapPoints({s}, kind, pick, last, out);
    } else if (const auto* circle = dynamic_cast<const DbCircle*>(&e)) {
        if (kind == OsnapKind::kCenter) {
            out.push_back(circle->Center());
            return;
        }
        // The turn built below starts at an arbitrary point of the circle, which must not be
        // offered as an end or a middle.
        if (kind == OsnapKind::kEnd || kind == OsnapKind::kMiddle) return;
        // A whole turn: an arc from a point back to itself.
        OsnapSegment s;
        s.arc = true;
        s.center = circle->Center();
        s.radius = circle->Radius();
        s.normal = circle->Normal();
        // For OnArc to accept the whole circle, SweepBetween has to give a full turn for two equal
        // angles.
        s.a = s.b = s.center + OcsToWorld(s.normal).linear() * Vector3d(s.radius, 0, 0);
        GetCurveOsnapPoints({s}, kind, pick, last, out);
    } else if (const auto* ellipse = dynamic_cast<const DbEllipse*>(&e)) {
        if (kind == OsnapKind::kCenter) out.push_back(ellipse->Center());
    } else if (const auto* point = dynamic_cast<const DbPoint*>(&e)) {
        if (kind == OsnapKind::kNode) out.push_back(point->Position());
    } else if (const auto* text = dynamic_cast<const DbText*>(&e)) {
        if (kind == OsnapKind::kInsertion) out.push_back(text->Position());
    } else if (const auto* mtext = dynamic_cast<const DbMText*>(&e)) {
        if (kind == OsnapKind::kInsertion) out.push_back(mtext->Location());
    } else if (const auto* reference = dynamic_cast<const DbBlockReference*>(&e)) {
        if (kind == OsnapKind::kInsertion) out.push_back(reference->Position());
        Database* db = e.GetDatabase();
        // The depth limit ends the recursion when a block contains itself. The insertion point has
        // been added by then.
        if (!db || depth >= DbBlockReference::kMaxNesting) return;
        const Matrix3d m = reference->BlockTransform();
        const Matrix3d inverse = m.inverse();
        const Point3d localPick = inverse * pick;
        // Zero is only a filler: without a last point, the recursion is passed null.
        const Point3d localLast = last ? inverse * *last : Point3d::Zero();
        // Kept apart from out because these points are in block coordinates and must go through m
        // exactly once at this level.
        std::vector<Point3d> inner;
        // An object that cannot be opened ends the walk through the block, and the points found
        // before it are still used.
        try {
            auto block = db->Open<BlockTableRecord>(reference->BlockTableRecord());
            for (ObjectId id : block->Entities()) {
                auto child = db->Open<DbEntity>(id);
                // Attribute definitions are templates; the texts shown for them are the
                // reference's own attributes, handled after the block.
                if (std::string_view(child->DxfName()) == "ATTDEF" || !child->IsVisible()) continue;
                EntityPoints(*child, kind, localPick, last ? &localLast : nullptr, inner, depth + 1);
            }
        } catch (...) {
        }
        for (const Point3d& p : inner)
            out.push_back(m * p);
        // Attributes already lie in the coordinates of the reference, so they take the original
        // pick and last, and their points skip m.
        for (ObjectId id : reference->Attributes())
            EntityPoints(*db->Open<DbEntity>(id), kind, pick, last, out, depth + 1);
    }
}

} // namespace

void GetOsnapPoints(const DbEntity& entity, OsnapKind kind, const Point3d& pick, const Point3d* last,
                    std::vector<Point3d>& points) {
    // The nesting count starts at 0 here.
    EntityPoints(entity, kind, pick, last, points, 0);
}

} // namespace platform::drawing
