// The pick utilities that the entity classes share: rays against arcs and
// circles, the recording of candidates, and small read-outs under a point.
#include "entities/XEntity.h"
#include "entities/XEntityView.h"
#include "entities/XHitList.h"
#include "entities/XLine.h"
#include "geodesy/XMath.h"

#include <Eigen/Geometry>
#include <cmath>
#include <utility>

namespace {

// The pick ray meets the horizontal plane at the centre's height; a ray
// along that plane is taken straight down instead.
Eigen::Vector3d PickOnPlane(const double pick[3], const double eye[3], double height) {
    Eigen::Vector3d p(pick[0], pick[1], pick[2]);
    Eigen::Vector3d d(eye[0], eye[1], eye[2]);
    if (std::fabs(d.z()) < 1e-12) return {p.x(), p.y(), height};
    // The factor cancels the length and sign of the direction, so it need not be a unit vector.
    // Pick (0, 0, 10), direction (1, 0, 1) and height 4 give a factor of -6 and the point (-6, 0,
    // 4).
    return p + (height - p.z()) / d.z() * d;
}

// Without a view the pick looks straight down. The array is returned by value, so callers keep it
// in a local while they pass its data pointer on.
std::array<double, 3> Eye(const XEntityView* view) {
    return view ? view->GetViewDirection() : std::array<double, 3>{0, 0, 1};
}

// Does nothing when there is no view or the view has no hit list; the calling pick still reports
// its hit.
void Record(const XEntityView* view, int type, const double a[3], const double b[3], const double nearest[3],
            const double pick[3]) {
    XHitList* list = view ? view->GetHitList() : nullptr;
    if (!list) return;
    XHitCandidate c;
    c.type = type;
    std::copy(a, a + 3, c.p1);
    std::copy(b, b + 3, c.p2);
    std::copy(nearest, nearest + 3, c.nearest);
    std::copy(pick, pick + 3, c.pick);
    // The distance is taken in plan from the pick as given, so heights do not count in it.
    c.distance = std::hypot(nearest[0] - pick[0], nearest[1] - pick[1]);
    list->RecordHit(c);
}

} // namespace

// Compares the pick's distance from the centre with the radius, in the circle's own plane. With
// centre (0, 0), radius 5 and a pick landing on (6, 8), the distance is 10, the nearest point (3,
// 4) and the gap 5. That point is also written when the gap is too large, so callers must go by
// the return value.
bool XEntity::PickCircle(const double pick[3], const double centre[3], double radius, const double eye[3],
                         double nearest[3], double tolerance) {
    const Eigen::Vector3d q = PickOnPlane(pick, eye, centre[2]);
    const double dx = q.x() - centre[0], dy = q.y() - centre[1];
    const double d = std::hypot(dx, dy);
    if (d < 1e-12) return false; // the centre is as near to one point of the circle as to any
    nearest[0] = centre[0] + radius * dx / d;
    nearest[1] = centre[1] + radius * dy / d;
    nearest[2] = centre[2];
    return std::fabs(d - radius) < tolerance;
}

bool XEntity::PickArc(const double pick[3], const double centre[3], double radius, double start, double end,
                      const double eye[3], double nearest[3], double tolerance) {
    if (!PickCircle(pick, centre, radius, eye, nearest, tolerance)) return false;
    // The angle comes from the point on the circle, in radians from atan2. A pick near an end but
    // outside the sweep misses, as the arc's ends are not tried as nearest points.
    return IsAngleInArc(std::atan2(nearest[1] - centre[1], nearest[0] - centre[0]), start, end);
}

bool XEntity::PickSegmentRecord(const double pick[3], const double a[3], const double b[3],
                                const XEntityView* view, double nearest[3], double tolerance) {
    const auto eye = Eye(view);
    double length;
    if (!PointNearSegment(pick, a, b, eye.data(), nearest, tolerance, &length)) return false;
    Record(view, 0, a, b, nearest, pick);
    return true;
}

bool XEntity::PickArcRecord(const double pick[3], const double centre[3], double radius, double start,
                            double end, const XEntityView* view, double nearest[3], double tolerance) {
    const auto eye = Eye(view);
    if (!PickArc(pick, centre, radius, start, end, eye.data(), nearest, tolerance)) return false;
    // The hit list gets the arc's end points, worked out from the angles, at the height of the
    // centre.
    const double a[3] = {centre[0] + radius * std::cos(start), centre[1] + radius * std::sin(start),
                         centre[2]};
    const double b[3] = {centre[0] + radius * std::cos(end), centre[1] + radius * std::sin(end), centre[2]};
    Record(view, 2, a, b, nearest, pick);
    return true;
}

bool XEntity::PickCircleRecord(const double pick[3], const double centre[3], double radius,
                               const XEntityView* view, double nearest[3], double tolerance) {
    const auto eye = Eye(view);
    if (!PickCircle(pick, centre, radius, eye.data(), nearest, tolerance)) return false;
    // A full circle has no ends, so the centre fills both point slots of the candidate.
    Record(view, 5, centre, centre, nearest, pick);
    return true;
}

// Answers only for a line of kind 0; for anything else it returns false and leaves the outputs
// untouched. The ends come back in plan, with height 0.
bool XEntity::GetPickedSegment(const XEntity& entity, const double point[3], double a[3], double b[3],
                               double& radius) {
    if (const auto* line = dynamic_cast<const XLine*>(&entity); line && entity.m_nKind == 0) {
        a[0] = line->m_x1, a[1] = line->m_y1, a[2] = 0;
        b[0] = line->m_x2, b[1] = line->m_y2, b[2] = 0;
        radius = 0;
        return true;
    }
    return false;
}

// Reads x and y of the point and overwrites its z, but only when it returns true.
bool XEntity::InterpolateZAt(const XEntity& entity, double point[3]) {
    if (const auto* line = dynamic_cast<const XLine*>(&entity); line && entity.m_nKind == 0) {
        point[2] = line->HeightAt(point[0], point[1]);
        return true;
    }
    return false;
}

int XEntity::TextHeightInPixels(const XEntityView& view, double height) {
    const double scale = view.GetScale();
    // Adding a half before the floor rounds to the nearest pixel: height 2.5 at scale 0.3 is 8.33
    // and gives 8. A zero scale gives 0 instead of a division by zero.
    return scale != 0 ? static_cast<int>(std::floor(height / scale + 0.5)) : 0;
}

namespace {

// Segments join in plan: ends at different heights still count as the same point if x and y each
// agree within 1e-5.
bool SamePlan(const double a[3], const double b[3]) {
    return std::fabs(a[0] - b[0]) <= 1e-5 && std::fabs(a[1] - b[1]) <= 1e-5;
}

// The segment itself is left out by index, not by its coordinates, so a duplicate of it counts as
// another and makes both its ends shared.
bool SharedByAnother(const std::vector<XSegment>& list, std::size_t self, const double p[3]) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (i != self && (SamePlan(list[i].start, p) || SamePlan(list[i].end, p))) return true;
    return false;
}

} // namespace

// Returns the first segment with an end that no other one touches; which is 1 for its start, 2 for
// its end. Closed rings give null and leave which unset. The pointer refers into the list and
// lasts only while the list is not reallocated.
const XSegment* XEntity::FindOpenSegmentEnd(const std::vector<XSegment>& list, int& which) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!SharedByAnother(list, i, list[i].start)) {
            which = 1;
            return &list[i];
        }
        if (!SharedByAnother(list, i, list[i].end)) {
            which = 2;
            return &list[i];
        }
    }
    return nullptr;
}

// Picks the segment that turns furthest left at the end of the current one and returns its index,
// or -1. The chosen segment may be reversed inside the pool, so that it always starts where the
// current one ends. Take the current segment out of the pool first, or an unflagged one is found
// as its own way back.
std::ptrdiff_t XEntity::FindNextSegment(std::vector<XSegment>& pool, const XSegment& current) {
    const double dx = current.end[0] - current.start[0], dy = current.end[1] - current.start[1];
    std::ptrdiff_t best = -1, back = -1;
    bool bestReversed = false;
    double bestTurn = -10;
    for (std::size_t i = 0; i < pool.size(); ++i) {
        const XSegment& s = pool[i];
        const bool forward = SamePlan(s.start, current.end);
        // A segment with a nonzero flag can be entered only at its start; the others may be run
        // through either way.
        if (!forward && (s.m_nFlag != 0 || !SamePlan(s.end, current.end))) continue;
        const double* to = forward ? s.end : s.start;
        if (SamePlan(to, current.start)) {
            // Going straight back is the last resort of a dead end.
            if (back < 0) back = static_cast<std::ptrdiff_t>(i);
            continue;
        }
        const double ex = to[0] - current.end[0], ey = to[1] - current.end[1];
        // Signed angle from the current heading, positive to the left. Heading (1, 0), a step to
        // (0, 1) gives +pi/2, straight on 0 and a step to (0, -1) -pi/2. The initial -10 lies
        // below every such angle, and a tie keeps the earlier segment.
        const double turn = std::atan2(dx * ey - dy * ex, dx * ex + dy * ey);
        if (turn > bestTurn) bestTurn = turn, best = static_cast<std::ptrdiff_t>(i), bestReversed = !forward;
    }
    if (best < 0 && back >= 0) {
        best = back;
        // The loop notes the direction only for turning candidates, so it is worked out here for
        // the way back.
        bestReversed = !SamePlan(pool[static_cast<std::size_t>(back)].start, current.end);
    }
    if (best >= 0 && bestReversed) {
        XSegment& s = pool[static_cast<std::size_t>(best)];
        std::swap(s.start, s.end);
    }
    return best;
}

// Returns indices in running order along the chain, with the given segment between the two walks.
// Nothing is reversed in the list, so neighbours may point in opposite directions. An index out of
// range gives an empty result.
std::vector<std::size_t> XEntity::CollectConnectedSegments(const std::vector<XSegment>& list,
                                                           std::size_t given) {
    if (given >= list.size()) return {};
    std::vector<bool> used(list.size(), false);
    used[given] = true;
    // Walks from a free point, taking the first unused segment that touches it.
    auto walk = [&](const double* from) {
        std::vector<std::size_t> chain;
        double p[3] = {from[0], from[1], from[2]};
        for (bool found = true; found;) {
            found = false;
            for (std::size_t i = 0; i < list.size() && !found; ++i) {
                if (used[i]) continue;
                const double* next = SamePlan(list[i].start, p) ? list[i].end
                                     : SamePlan(list[i].end, p) ? list[i].start
                                                                : nullptr;
                if (!next) continue;
                // Marking each segment once guarantees an end to the walk, even round a ring. Both
                // walks share the marks, so a ring is used up by the first and the second finds
                // nothing.
                used[i] = found = true;
                chain.push_back(i);
                std::copy(next, next + 3, p);
            }
        }
        return chain;
    };
    std::vector<std::size_t> before = walk(list[given].start);
    const std::vector<std::size_t> after = walk(list[given].end);
    // The first walk leads away from the given segment, so it is turned round: for a chain 0, 1, 2
    // with 2 given it collects 1, 0, and the result reads 0, 1, 2.
    std::vector<std::size_t> out(before.rbegin(), before.rend());
    out.push_back(given);
    out.insert(out.end(), after.begin(), after.end());
    return out;
}
