// The object snap of the tools: the survey objects first, then the points of
// the drawing entities near the cursor by kind, and the snap marker.
#include "view/CDrawTool.h"

#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "entities/XArc.h"
#include "entities/XCircle.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "settings/XGeneralOptions.h"
#include "surfaces/entities/XPolyline.h"
#include "view/XCadView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using Slot = XSnapSegment;
constexpr double kPi = std::numbers::pi;

// Snap kinds (bits of the masks).
enum : int {
    kOff = 0,
    kEnd = 1,
    kIntersection = 2,
    kPerpendicular = 3,
    kNodal = 5,
    kMiddle = 6,
    kCentre = 7,
    kInsertion = 8,
    kTangent = 10,
    kNearest = 11,
};
// The kinds are bit positions, not masks: kCentre = 7 becomes 128, and kOff = 0 becomes 1.
constexpr std::uint16_t Bit(int kind) {
    return static_cast<std::uint16_t>(1u << kind);
}
// Leaves out kOff. SnapPoint skips the entity search when the effective mode has none of these
// bits.
constexpr std::uint16_t kGeometricKinds = Bit(kEnd) | Bit(kIntersection) | Bit(kPerpendicular) | Bit(kNodal) |
                                          Bit(kMiddle) | Bit(kCentre) | Bit(kInsertion) | Bit(kTangent) |
                                          Bit(kNearest);

// A plan distance that ignores z; it is not a squared distance.
double Dist2(const double a[3], const double b[3]) {
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}
double Dist3(const double a[3], const double b[3]) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}
void Set(double to[3], double x, double y, double z) {
    to[0] = x, to[1] = y, to[2] = z;
}
void Copy(double to[3], const double from[3]) {
    std::copy(from, from + 3, to);
}

// The point of the segment nearest in plan, z along it.
void NearestOnSegment(const double a[3], const double b[3], const double p[3], double out[3]) {
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double l2 = dx * dx + dy * dy;
    // A segment of no length gives t = 0, its first point. For (0, 0, 0) to (10, 0, 5) and p at
    // (4, 3), t = 40 / 100 = 0.4 and the result is (4, 0, 2).
    double t = l2 > 0 ? ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    Set(out, a[0] + t * dx, a[1] + t * dy, a[2] + t * (b[2] - a[2]));
}

void NearestOnCircle(const double c[3], double r, const double p[3], double out[3]) {
    const double d = std::hypot(p[0] - c[0], p[1] - c[1]);
    // At the exact centre no direction is defined, so the point on the positive x side is chosen
    // rather than dividing by zero.
    if (d <= 0)
        Set(out, c[0] + r, c[1], c[2]);
    else
        Set(out, c[0] + r * (p[0] - c[0]) / d, c[1] + r * (p[1] - c[1]) / d, c[2]);
}

double NormaliseAngle(double a) {
    // The result lies from 0 up to but not including a full turn. std::fmod keeps the sign, so -90
    // degrees needs the added turn to become 270.
    a = std::fmod(a, 2 * kPi);
    return a < 0 ? a + 2 * kPi : a;
}

// An arc runs counter-clockwise from its first to its second point.
bool AngleOnArc(const Slot& s, double angle) {
    const double a0 = std::atan2(s.first[1] - s.centre[1], s.first[0] - s.centre[0]);
    const double a1 = std::atan2(s.second[1] - s.centre[1], s.second[0] - s.centre[0]);
    // Measuring from the first point makes arcs across the zero direction work. From 350 to 20
    // degrees the sweep is 30; an angle of 10 lies 20 past the start and is on the arc.
    const double sweep = NormaliseAngle(a1 - a0);
    return NormaliseAngle(angle - a0) <= sweep;
}

void NearestOnArc(const Slot& s, const double p[3], double out[3]) {
    NearestOnCircle(s.centre, s.radius, p, out);
    // The circle's nearest point stands if the arc covers it; otherwise the end closer to p in
    // plan is taken, the first one on a tie.
    if (AngleOnArc(s, std::atan2(out[1] - s.centre[1], out[0] - s.centre[0]))) return;
    Copy(out, Dist2(s.first, p) <= Dist2(s.second, p) ? s.first : s.second);
}

// The segments of an entity near the point, and whether it was hit.
class SlotFiller {
public:
    // The slots live in the view's transform, not in the filler: creating a filler discards the
    // previous search, and SnapPoint reads the new slots from the transform afterwards.
    SlotFiller(XViewTransform& t, const double cursor[3], double tolerance) : m_t(t), m_tolerance(tolerance) {
        Copy(m_cursor, cursor);
        m_t.m_nSegments = 0;
        m_t.m_dElevation = 0;
    }

    // Leaves two results: slots for the geometry within tolerance, and hits for the entities
    // touched. An insert makes no slot, so its snap works from hits alone.
    void Entity(XEntity* e, std::vector<XEntity*>& hits) {
        bool hit = false;
        if (auto* line = dynamic_cast<XLine*>(e)) {
            Slot s;
            s.type = Slot::kLine;
            Set(s.first, line->m_x1, line->m_y1, line->m_z1);
            Set(s.second, line->m_x2, line->m_y2, line->m_z2);
            NearestOnSegment(s.first, s.second, m_cursor, s.nearest);
            hit = Offer(s);
        } else if (auto* arc = dynamic_cast<XArc*>(e)) {
            Slot s;
            s.type = Slot::kArc;
            const auto a = arc->StartPoint(), b = arc->EndPoint();
            Set(s.first, a[0], a[1], a[2]);
            Set(s.second, b[0], b[1], b[2]);
            Copy(s.centre, arc->m_center);
            s.radius = arc->m_radius;
            NearestOnArc(s, m_cursor, s.nearest);
            hit = Offer(s);
        } else if (auto* circle = dynamic_cast<XCircle*>(e)) {
            Slot s;
            s.type = Slot::kCircle;
            Copy(s.centre, circle->m_center);
            s.radius = circle->m_radius;
            NearestOnCircle(s.centre, s.radius, m_cursor, s.nearest);
            hit = Offer(s);
        } else if (auto* point = dynamic_cast<XPoint*>(e)) {
            Slot s;
            s.type = Slot::kPoint;
            Set(s.first, point->m_x, point->m_y, point->m_z);
            Copy(s.nearest, s.first);
            hit = Offer(s);
        } else if (auto* polyline = dynamic_cast<XPolyline*>(e)) {
            std::vector<XSegment> segments;
            polyline->GetSegments(segments);
            for (const XSegment& g : segments) {
                Slot s;
                s.type = Slot::kLine;
                Copy(s.first, g.start);
                Copy(s.second, g.end);
                NearestOnSegment(s.first, s.second, m_cursor, s.nearest);
                // Offer comes first in the condition; the other way round, the segments after the
                // first hit would not be offered.
                hit = Offer(s) || hit;
            }
        } else if (auto* insert = dynamic_cast<XInsert*>(e)) {
            const XEntityExtents& b = insert->GetExtents();
            // The cursor may touch the insert anywhere in its extents, widened by the tolerance,
            // so the insertion point can be far from it. The min and max allow for extents stored
            // in reverse order.
            hit = Dist2(insert->m_insertion, m_cursor) <= m_tolerance ||
                  (m_cursor[0] >= std::min(b.xmin, b.xmax) - m_tolerance &&
                   m_cursor[0] <= std::max(b.xmin, b.xmax) + m_tolerance &&
                   m_cursor[1] >= std::min(b.ymin, b.ymax) - m_tolerance &&
                   m_cursor[1] <= std::max(b.ymin, b.ymax) + m_tolerance);
        } else if (std::vector<XEntity*>* children = e->GetChildList()) {
            // A coded object is drawn by its graphics.
            for (XEntity* child : *children)
                if (child) Entity(child, hits);
            // The children have entered themselves in hits, so the parent is left out.
            return;
        }
        if (hit) hits.push_back(e);
    }

private:
    // Returns whether the geometry is within tolerance, not whether it was stored: an entity still
    // counts as hit when a full table has no room for it.
    bool Offer(Slot& s) {
        Copy(s.cursor, m_cursor);
        s.distance = Dist2(s.nearest, m_cursor);
        // Written as a negation so that a distance that is not a number is refused too.
        if (!(s.distance <= m_tolerance)) return false;
        auto& slots = m_t.m_segments;
        if (m_t.m_nSegments < static_cast<std::int16_t>(slots.size())) {
            slots[static_cast<std::size_t>(m_t.m_nSegments++)] = s;
            return true;
        }
        // In a full table the farthest slot is replaced if the new one is closer. The table is
        // therefore in order of arrival, not of distance.
        auto worst = std::max_element(slots.begin(), slots.end(),
                                      [](const Slot& a, const Slot& b) { return a.distance < b.distance; });
        if (s.distance < worst->distance) *worst = s;
        return true;
    }

    XViewTransform& m_t;
    double m_cursor[3];
    double m_tolerance;
};

// The intersection of two slots (a line always first), the one nearer to
// the point when there are two; false when they do not meet.
bool Intersect(const Slot& a, const Slot& b, const double near[3], bool resolution3D, double out[3]) {
    auto nearer = [&](const double p[3], const double q[3]) {
        // The second on a tie.
        Copy(out, Dist2(p, near) < Dist2(q, near) ? p : q);
    };
    // Two lines must meet within both segments. In the other cases arcs count as whole circles.
    // The height comes from a, by interpolation along a line or from the centre of a circle.
    if (a.type == Slot::kLine && b.type == Slot::kLine) {
        const double d1x = a.second[0] - a.first[0], d1y = a.second[1] - a.first[1];
        const double d2x = b.second[0] - b.first[0], d2y = b.second[1] - b.first[1];
        const double det = d1x * d2y - d1y * d2x;
        // Parallel lines, and segments of no length, have no single crossing.
        if (std::fabs(det) < 1e-12) return false;
        const double ex = b.first[0] - a.first[0], ey = b.first[1] - a.first[1];
        // t and u are the positions along a and b. For (0, 0)-(10, 0) and (4, -2)-(4, 6), det =
        // 80, t = 32 / 80 = 0.4 and u = 20 / 80 = 0.25, so they cross at (4, 0).
        const double t = (ex * d2y - ey * d2x) / det, u = (ex * d1y - ey * d1x) / det;
        if (t < 0 || t > 1 || u < 0 || u > 1) return false;
        const double za = a.first[2] + t * (a.second[2] - a.first[2]);
        const double zb = b.first[2] + u * (b.second[2] - b.first[2]);
        // With 3D resolution, lines that cross only in plan are not an intersection; their heights
        // must agree within 1e-5.
        if (resolution3D && std::fabs(za - zb) > 1e-5) return false;
        const double la = std::hypot(d1x, d1y);
        Set(out, a.first[0] + t * d1x, a.first[1] + t * d1y, la < 1e-5 ? a.first[2] : za);
        return true;
    }
    if (a.type == Slot::kLine) {
        // The line through its first point along its direction, with the circle.
        const double dx = a.second[0] - a.first[0], dy = a.second[1] - a.first[1];
        const double l = std::hypot(dx, dy);
        if (l <= 0) return false;
        const double ux = dx / l, uy = dy / l;
        const double fx = a.first[0] - b.centre[0], fy = a.first[1] - b.centre[1];
        // pb is the centre's offset along the line with its sign reversed, and s1 and s2 are
        // distances from the first point. With the centre 5 ahead on the line and a radius of 3,
        // pb = -5 and disc = 9, which gives 2 and 8.
        const double pb = fx * ux + fy * uy;
        const double disc = pb * pb - (fx * fx + fy * fy - b.radius * b.radius);
        if (disc < 0) return false;
        const double s1 = -pb - std::sqrt(disc), s2 = -pb + std::sqrt(disc);
        auto at = [&](double s, double p[3]) {
            const double z = l < 1e-5 ? a.first[2] : a.first[2] + s / l * (a.second[2] - a.first[2]);
            Set(p, a.first[0] + s * ux, a.first[1] + s * uy, z);
        };
        double p[3], q[3];
        at(s1, p);
        at(s2, q);
        nearer(p, q);
        return true;
    }
    // Two circles or arcs.
    const double dx = b.centre[0] - a.centre[0], dy = b.centre[1] - a.centre[1];
    const double d = std::hypot(dx, dy);
    // Refuses concentric circles, circles too far apart, one circle inside the other, and radii
    // that are not positive.
    if (d <= 0 || d > a.radius + b.radius || d < std::fabs(a.radius - b.radius) || a.radius <= 0 ||
        b.radius <= 0)
        return false;
    // m runs from a's centre to the chord through both crossings, h is half that chord. Radii of 5
    // with centres at (0, 0) and (6, 0) give m = 3 and h = 4, so the points are (3, -4) and (3,
    // 4).
    const double m = (a.radius * a.radius - b.radius * b.radius + d * d) / (2 * d);
    // Rounding can make the difference slightly negative when the circles just touch; the max
    // keeps the root defined.
    const double h = std::sqrt(std::max(0.0, a.radius * a.radius - m * m));
    const double mx = a.centre[0] + m * dx / d, my = a.centre[1] + m * dy / d;
    double p[3], q[3];
    Set(p, mx + h * dy / d, my - h * dx / d, a.centre[2]);
    Set(q, mx - h * dy / d, my + h * dx / d, a.centre[2]);
    nearer(p, q);
    return true;
}

// The marker kind shown for a snap code.
std::int32_t MarkerOfCode(std::int32_t code) {
    // Two numberings are in use: m_nLastSnapKind holds codes, while candidates and the entity
    // kinds above use marker numbers. The middle is code 2 but marker 6, so the two must not be
    // mixed.
    switch (code) {
    case 1:
        return 1;
    case 2:
        return 6;
    case 3:
        return 7;
    case 4:
        return 5;
    case 6:
        return 2;
    case 7:
        return 8;
    case 8:
        return 3;
    case 9:
        return 10;
    case 10:
        return 11;
    default:
        return 4;
    }
}

// The snap code of a marker kind (the candidates keep their marker).
std::int32_t CodeOfMarker(std::int32_t marker) {
    // Searches the table of MarkerOfCode backwards, so a code added there must be added to this
    // list as well. Marker 6 gives code 2. Marker 4 belongs to none of the listed codes and falls
    // through.
    for (std::int32_t code : {1, 2, 3, 4, 6, 7, 8, 9, 10})
        if (MarkerOfCode(code) == marker) return code;
    return 4; // the survey objects
}

} // namespace

void CDrawTool::InvalidateSnapIndex() {
    // SnapPoint uses the index keys as positions in the entity list, so an index kept across a
    // change of the list could point at the wrong entities.
    if (CKestDoc* doc = GetCurrentDocument()) DrawingOf(doc)->InvalidateEntityIndex();
}

// Tries the survey objects, then the entities under the cursor. Without collect the best point is
// settled at once; with it the points are gathered and chosen from at the end. Even on false out
// may have changed: after an entity search that finds nothing it holds the cursor's world
// position.
bool CDrawTool::SnapPoint(double out[3], XDevicePoint p, bool collect) {
    std::vector<XSnapPoint> candidates;
    out[2] = 0;
    XCadView* view = GetCurrentView();
    XDocDrawing* doc = DrawingOf(GetCurrentDocument());
    XAppServices* app = GetAppServices();
    const XGeneralOptions* options = app ? &app->GetOptions() : nullptr;
    const std::uint16_t effective = doc ? doc->EffectiveSnapMode() : 0;
    // In pixels, and multiplied by the world size of a pixel further down, so the reach on screen
    // does not depend on the zoom. At 0.05 per pixel, 6 pixels reach 0.3.
    const double aperture = options ? options->m_wTailleAccrochage : 6;
    const double pixel = view ? view->Transform().PixelsToWorld(1) : 0;
    double cursor[3] = {out[0], out[1], out[2]};
    bool result = false;
    bool searched = false;

    // "Inactif" turns every kind off, the survey objects included.
    const bool off = (effective & Bit(kOff)) != 0;
    if (!off && view && s_surveySnap) {
        // Unless candidates are being gathered, a survey object wins outright and the entities are
        // not searched.
        const bool gather = collect && options && options->m_bZoomFlash;
        std::int32_t kind = 0;
        double found[3] = {out[0], out[1], out[2]};
        if (s_surveySnap(view, p, collect, found, kind)) {
            if (!gather) {
                Copy(out, found);
                m_nLastSnapKind = 4;
                result = true;
                goto finish;
            }
            candidates.push_back({found[0], found[1], found[2], 4});
        }
    }

    // The document's own mode must be non-zero as well; a geometric kind in the effective mode is
    // not enough by itself.
    if (!off && doc && doc->m_nSnapMode != 0 && (effective & kGeometricKinds) && view) {
        XViewTransform& t = view->Transform();
        t.ScreenToWorld(out, p);
        Copy(cursor, out);
        searched = true;
        const double tolerance = aperture * pixel;
        SlotFiller filler(t, cursor, tolerance);
        std::vector<XEntity*> hits;
        const auto& list = doc->GetEntityList();
        doc->GetEntityIndex().Query(cursor[0] - tolerance, cursor[1] - tolerance, cursor[0] + tolerance,
                                    cursor[1] + tolerance, [&](std::uint64_t key) {
                                        // The key is a position in the list; one past its end is
                                        // ignored.
                                        if (key < static_cast<std::uint64_t>(list.GetCount()))
                                            if (XEntity* e = list.GetAt(static_cast<std::ptrdiff_t>(key)))
                                                filler.Entity(e, hits);
                                    });
        if (!hits.empty()) {
            const bool has3D = doc->m_nSnapResolution3D != 0;
            const bool hasLast = HasLastPoint();
            const double* last = State().last;
            bool found = false;
            double best = 10000.0;
            // Without collect the first point is taken whatever its distance, and a later one only
            // if its d is below best. stored is the bar left for those that follow: a kind that
            // stores 0 cannot be displaced, since no distance is below 0. With collect each point
            // is added, and out follows the latest.
            auto take = [&](const double c[3], double d, double stored, std::int32_t code,
                            std::int32_t marker) {
                if (found && !collect) {
                    if (d < best) {
                        Copy(out, c);
                        best = stored;
                        m_nLastSnapKind = code;
                    }
                    return;
                }
                Copy(out, c);
                best = stored;
                found = true;
                m_nLastSnapKind = code;
                if (collect) candidates.push_back({c[0], c[1], c[2], marker});
            };
            const int n = std::min<int>(t.m_nSegments, 10);
            const auto& slots = t.m_segments;

            // The kinds are tried in a fixed order that matters: take rewrites out, and several of
            // the later kinds measure their distance from out.
            if (effective & Bit(kIntersection)) {
                // Only the first two slots that are not points are paired, in the order the search
                // stored them.
                const Slot* pair[2] = {nullptr, nullptr};
                int k = 0;
                for (int i = 0; i < n && k < 2; ++i)
                    if (slots[i].type == Slot::kLine || slots[i].type == Slot::kArc ||
                        slots[i].type == Slot::kCircle)
                        pair[k++] = &slots[i];
                if (k == 2) {
                    // Intersect expects the line first when a line meets a circle or an arc.
                    if (pair[1]->type == Slot::kLine && pair[0]->type != Slot::kLine)
                        std::swap(pair[0], pair[1]);
                    double c[3];
                    if (Intersect(*pair[0], *pair[1], out, has3D, c)) take(c, 0, 0, 6, 2);
                }
            }
            if (effective & Bit(kEnd)) {
                for (int i = 0; i < n; ++i) {
                    const Slot& s = slots[i];
                    if (s.type == Slot::kPoint || s.type == Slot::kCircle) continue;
                    // The end is chosen by its distance from the nearest point on the entity, not
                    // from the cursor. On a line from (0, 0) to (10, 0) touched at (7, 0), the
                    // ends are 7 and 3 away, so (10, 0) is taken with d = 3, even if that lies
                    // outside the aperture.
                    const double* c =
                        Dist3(s.first, s.nearest) < Dist3(s.second, s.nearest) ? s.first : s.second;
                    const double d = Dist3(c, s.nearest);
                    take(c, d, d, 1, 1);
                }
            }
            if (effective & Bit(kMiddle)) {
                for (int i = 0; i < n; ++i) {
                    const Slot& s = slots[i];
                    double c[3];
                    if (s.type == Slot::kLine) {
                        Set(c, (s.first[0] + s.second[0]) / 2, (s.first[1] + s.second[1]) / 2,
                            (s.first[2] + s.second[2]) / 2);
                    } else if (s.type == Slot::kArc) {
                        const double a0 = std::atan2(s.first[1] - s.centre[1], s.first[0] - s.centre[0]);
                        const double a1 = std::atan2(s.second[1] - s.centre[1], s.second[0] - s.centre[0]);
                        // The mean of the two angles may point to the wrong side of the circle.
                        // From 170 to -170 degrees it is 0, while the middle of the arc is at 180,
                        // so the opposite point is tried as well and the nearer one kept.
                        const double a = (a0 + a1) / 2;
                        const double z = (s.first[2] + s.second[2]) / 2;
                        double m1[3], m2[3];
                        Set(m1, s.centre[0] + s.radius * std::cos(a), s.centre[1] + s.radius * std::sin(a),
                            z);
                        Set(m2, s.centre[0] - s.radius * std::cos(a), s.centre[1] - s.radius * std::sin(a),
                            z);
                        // Both measured from the segment's nearest point.
                        Copy(c, Dist3(m2, s.nearest) <= Dist3(m1, s.nearest) ? m2 : m1);
                    } else {
                        continue;
                    }
                    const double d = Dist3(c, s.nearest);
                    take(c, d, d, 2, 6);
                }
            }
            // Needs a last point, from which the perpendicular is dropped. On a line the foot is
            // not limited to the segment, so it may fall on its extension.
            if ((effective & Bit(kPerpendicular)) && hasLast) {
                for (int i = 0; i < n; ++i) {
                    const Slot& s = slots[i];
                    double c[3];
                    if (s.type == Slot::kLine) {
                        const double dx = s.second[0] - s.first[0], dy = s.second[1] - s.first[1],
                                     dz = s.second[2] - s.first[2];
                        // In 3D the foot is found in space and keeps its distance as the bar.
                        // Otherwise it is found in plan with the height taken along the line, and
                        // the stored 0 keeps later kinds from replacing it.
                        if (has3D) {
                            const double l2 = dx * dx + dy * dy + dz * dz;
                            if (l2 <= 0) continue;
                            const double u = ((last[0] - s.first[0]) * dx + (last[1] - s.first[1]) * dy +
                                              (last[2] - s.first[2]) * dz) /
                                             l2;
                            Set(c, s.first[0] + u * dx, s.first[1] + u * dy, s.first[2] + u * dz);
                            const double d = Dist3(c, s.nearest);
                            take(c, d, d, 8, 3);
                        } else {
                            const double l2 = dx * dx + dy * dy;
                            if (l2 <= 0) continue;
                            const double u = ((last[0] - s.first[0]) * dx + (last[1] - s.first[1]) * dy) / l2;
                            Set(c, s.first[0] + u * dx, s.first[1] + u * dy, s.first[2] + u * dz);
                            take(c, Dist2(c, out), 0, 8, 3);
                        }
                    } else if ((s.type == Slot::kArc || s.type == Slot::kCircle) && !has3D) {
                        NearestOnCircle(s.centre, s.radius, out, c);
                        c[2] = 0;
                        if (Dist2(c, out) > s.radius)
                            Set(c, 2 * s.centre[0] - c[0], 2 * s.centre[1] - c[1], 0);
                        const double d = Dist2(c, s.nearest);
                        take(c, d, d, 8, 3);
                    }
                }
            }
            if (effective & Bit(kNearest)) {
                // Passes a distance of 0, so without collect the nearest point replaces any
                // earlier one that stored more than 0, such as an end 0.2 away.
                for (int i = 0; i < n; ++i)
                    if (slots[i].type != Slot::kPoint) take(slots[i].nearest, 0, 0, 10, 11);
            }
            if (effective & Bit(kInsertion)) {
                // Goes through hits because inserts leave no slots.
                for (XEntity* e : hits)
                    if (auto* insert = dynamic_cast<XInsert*>(e)) {
                        const double d = Dist2(insert->m_insertion, out);
                        take(insert->m_insertion, d, d, 7, 8);
                    }
            }
            if ((effective & Bit(kTangent)) && hasLast) {
                for (int i = 0; i < n; ++i) {
                    const Slot& s = slots[i];
                    if (s.type != Slot::kArc && s.type != Slot::kCircle) continue;
                    const double d = std::hypot(last[0] - s.centre[0], last[1] - s.centre[1]);
                    if (d < s.radius || s.radius <= 0) continue; // no tangent from inside
                    const double base = std::atan2(last[1] - s.centre[1], last[0] - s.centre[0]);
                    // The radius to the touching point is at right angles to the tangent, so its
                    // angle from the direction of the last point has the cosine r / d. A radius of
                    // 5 seen from 10 away gives 60 degrees on either side.
                    const double alpha = std::acos(s.radius / d);
                    double t1[3], t2[3];
                    Set(t1, s.centre[0] + s.radius * std::cos(base + alpha),
                        s.centre[1] + s.radius * std::sin(base + alpha), 0);
                    Set(t2, s.centre[0] + s.radius * std::cos(base - alpha),
                        s.centre[1] + s.radius * std::sin(base - alpha), 0);
                    // Of the two touching points, the one closer to out is offered.
                    const double* c = Dist2(t1, out) < Dist2(t2, out) ? t1 : t2;
                    take(c, Dist2(c, out), 0, 9, 10);
                }
            }
            if (effective & Bit(kCentre)) {
                // The centre is offered when the cursor is near the outline, since that is what
                // put the slot in the table; being near the centre alone does not find it.
                for (int i = 0; i < n; ++i)
                    if (slots[i].type == Slot::kArc || slots[i].type == Slot::kCircle)
                        take(slots[i].centre, Dist2(slots[i].centre, out), 0, 3, 7);
            }
            if (effective & Bit(kNodal)) {
                for (int i = 0; i < n; ++i)
                    if (slots[i].type == Slot::kPoint)
                        take(slots[i].first, Dist2(slots[i].first, out), 0, 4, 5);
            }
            // With collect the points taken so far are only candidates, so control goes on to the
            // choice below.
            if (found && !collect) {
                result = true;
                goto finish;
            }
        }
    }

    // Choosing among the candidates gathered.
    if (candidates.size() == 1) {
        Set(out, candidates[0].x, candidates[0].y, candidates[0].z);
        // A gathered survey object did not set m_nLastSnapKind, so the code is derived from the
        // candidate's marker.
        m_nLastSnapKind = CodeOfMarker(candidates[0].kind);
        result = true;
    } else if (candidates.size() > 1) {
        // The farthest candidate of the kinds listed here sets how far the others may lie; -1
        // means there is none, and then nothing is dropped.
        double m = -1;
        for (const XSnapPoint& c : candidates)
            if (c.kind == 2 || c.kind == 4 || c.kind == 5 || c.kind == 14)
                m = std::max(m, std::hypot(c.x - cursor[0], c.y - cursor[1]));
        if (m >= 0) {
            // With an intersection 0.1 from the cursor and an aperture worth 0.3, the limit is
            // 0.401, and an end 3 away is dropped. The candidate that set m is within the limit,
            // so the list cannot become empty.
            const double limit = m + aperture * pixel + 0.001;
            std::erase_if(candidates, [&](const XSnapPoint& c) {
                return std::hypot(c.x - cursor[0], c.y - cursor[1]) > limit;
            });
        }
        if (candidates.size() == 1) {
            Set(out, candidates[0].x, candidates[0].y, candidates[0].z);
            m_nLastSnapKind = CodeOfMarker(candidates[0].kind);
            result = true;
        } else {
            // Several candidates remain, so the choice and the filling of out are left to the
            // hook; if none is installed the snap fails.
            result = s_pickSnapCandidate && s_pickSnapCandidate(view, candidates, out);
        }
    } else if (searched) {
        Copy(out, cursor);
    }

// Both gotos land here. C++ forbids jumping over an initialised variable in the same scope, so new
// variables at function level must be declared before the first goto.
finish:
    if (m_snapMarker.IsShown() && view) {
        // The old marker goes at once.
        view->Invalidate(false);
        view->UpdateWindow();
    }
    m_snapMarker.Hide();
    // On failure the marker stays hidden; on success its kind comes from the code, so
    // m_nLastSnapKind must be set before control gets here.
    if (result) m_snapMarker = XSnapPoint{out[0], out[1], out[2], MarkerOfCode(m_nLastSnapKind)};
    return result;
}
