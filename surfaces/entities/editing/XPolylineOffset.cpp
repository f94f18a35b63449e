// Parallels of a polyline: every segment moved sideways into a record of its
// own, then the records joined end to end and the loops that a tight bend
// makes on its inner side cut out.
#include "surfaces/entities/XPolyline.h"

#include "settings/XFormuleContext.h"
#include "surfaces/entities/XParallelTrack.h"
#include "surfaces/entities/XVertex.h"

#include "entities/XEntityDocument.h"
#include "geodesy/XMath.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

// Tolerance in plan units for coincident points and for the margin round boxes; ArcBridge also
// uses it, in radians, to compare bearings.
constexpr double kSame = 1e-5;

bool SamePlan(const double a[3], const double b[3]) {
    return std::fabs(a[0] - b[0]) <= kSame && std::fabs(a[1] - b[1]) <= kSame;
}

// A radius of exactly 0 marks a straight record. An arc's radius may be negative, as a bridge
// takes its offset for radius, which is why lengths are read through fabs.
bool IsStraight(const CSegment& s) {
    return s.m_radius == 0;
}

double Bearing(const double from[3], const double to[3]) {
    return std::atan2(to[1] - from[1], to[0] - from[0]);
}

double AngleAbout(const double centre[2], const double p[3]) {
    return std::atan2(p[1] - centre[1], p[0] - centre[0]);
}

double Distance(const double a[3], double x, double y) {
    return std::hypot(a[0] - x, a[1] - y);
}

void SetPlan(double p[3], double x, double y) {
    p[0] = x, p[1] = y;
}

// The elevation along a record's start-to-end line at a plan point.
double ZAlong(const CSegment& s, double x, double y) {
    return InterpolateZOnSegment(s.m_start[0], s.m_start[1], s.m_start[2], s.m_end[0], s.m_end[1], s.m_end[2],
                                 x, y);
}

// The counter-clockwise span of an arc record.
void ArcSpan(const CSegment& s, double& from, double& to) {
    // A clockwise record is swapped: one running from 90 to 0 degrees gives from = 0 and to = 90.
    // The angles come from atan2, so from may be greater than to when the span passes the half
    // turn.
    from = AngleAbout(s.m_centre, s.m_start);
    to = AngleAbout(s.m_centre, s.m_end);
    if (s.m_sense < 0) std::swap(from, to);
}

// Tests the angle alone. The point must already lie on the record's circle, as the crossings
// passed in here do.
bool OnArc(const CSegment& s, double x, double y) {
    double from, to;
    ArcSpan(s, from, to);
    return IsAngleInArc(std::atan2(y - s.m_centre[1], x - s.m_centre[0]), from, to);
}

// The records between which a bridge goes: both ends with their z, their
// offsets and parameters.
CSegment Bridge(const CSegment& s, const CSegment& t) {
    CSegment b(s.m_end, t.m_start);
    b.m_startOffset = s.m_endOffset;
    b.m_endOffset = t.m_startOffset;
    b.m_sense = s.m_sense;
    std::copy(s.m_endParams, s.m_endParams + 6, b.m_startParams);
    b.m_startParamCount = s.m_endParamCount;
    std::copy(t.m_startParams, t.m_startParams + 6, b.m_endParams);
    b.m_endParamCount = t.m_startParamCount;
    return b;
}

// The arc bridge about the source vertex both ends came from, rebuilt from
// the arc neighbour's touching end. The sense is resolved here (the shorter
// arc unless the straight neighbour runs on tangentially counter-clockwise),
// so that the loop pass reads the arc the vertex will carry.
CSegment ArcBridge(const CSegment& s, const CSegment& t, const CSegment& arc, const double touching[3],
                   double straightBearing) {
    CSegment b = Bridge(s, t);
    const double a = AngleAbout(arc.m_centre, touching);
    // Undoes the offset to get back to the source vertex. A counter-clockwise arc of radius 10
    // offset by 2 touches at 8, and 8 + 2 = 10; a clockwise one touches at 12, and 12 - 2 = 10.
    // Both ends of the bridge lie at the offset's distance from that vertex, so the offset is its
    // radius, sign included.
    const double r = Distance(touching, arc.m_centre[0], arc.m_centre[1]) + arc.m_sense * t.m_startOffset;
    b.m_centre[0] = arc.m_centre[0] + r * std::cos(a);
    b.m_centre[1] = arc.m_centre[1] + r * std::sin(a);
    b.m_radius = t.m_startOffset;
    const double tangent = AngleAbout(b.m_centre, b.m_end) + M_PI / 2;
    // The remainder folds the difference into half a turn either way, so bearings a full turn
    // apart count as equal.
    if (std::fabs(std::remainder(straightBearing - tangent, 2 * M_PI)) <= kSame) {
        b.m_sense = 1;
    } else {
        // The counter-clockwise sweep within one turn. At 270 degrees the clockwise way is the
        // shorter one, 90 degrees, and the sense becomes -1.
        double sweep = AngleAbout(b.m_centre, b.m_end) - AngleAbout(b.m_centre, b.m_start);
        CadrerRadianInPlace(sweep);
        b.m_sense = sweep > M_PI ? -1 : 1;
    }
    return b;
}

// Joins s to its successor t; a bridge to go between them, when one is needed, in bridge.
bool JoinPair(CSegment& s, CSegment& t, CSegment& bridge) {
    if (SamePlan(s.m_end, t.m_start)) {
        SetPlan(t.m_start, s.m_end[0], s.m_end[1]);
        return false;
    }
    double x1, y1, x2, y2;
    if (IsStraight(s) && IsStraight(t)) {
        double x, y;
        // The lines are taken without limits, so one step both trims and extends. The corner
        // (0,0), (10,0), (10,10) offset by 1 gives lines meeting at (9,1), inside both records;
        // offset by -1 they meet at (11,-1), beyond both. Failure here means parallel lines with a
        // gap between them, which a straight bridge closes.
        if (!IntersectLinesBearing(s.m_start[0], s.m_start[1], Bearing(s.m_start, s.m_end), t.m_start[0],
                                   t.m_start[1], Bearing(t.m_start, t.m_end), x, y)) {
            bridge = Bridge(s, t);
            bridge.m_centre[0] = (s.m_end[0] + t.m_start[0]) / 2;
            bridge.m_centre[1] = (s.m_end[1] + t.m_start[1]) / 2;
            return true;
        }
        // Must come before the ends move, because ZAlong reads s's own start and end.
        const double z = ZAlong(s, x, y);
        SetPlan(s.m_end, x, y), SetPlan(t.m_start, x, y);
        s.m_end[2] = t.m_start[2] = z;
        return false;
    }
    // Of two crossings the one closer to s's present end is the join; the far one would drag the
    // record round or across the circle. On a tie the first stays.
    auto nearer = [&](double& x, double& y) {
        if (Distance(s.m_end, x2, y2) < Distance(s.m_end, x1, y1)) x1 = x2, y1 = y2;
        x = x1, y = y1;
    };
    if (IsStraight(s) || IsStraight(t)) {
        // The straight one's line against the arc's circle; the elevation
        // runs along the straight one.
        const CSegment& line = IsStraight(s) ? s : t;
        const CSegment& arc = IsStraight(s) ? t : s;
        if (IntersectLineCircle(line.m_start[0], line.m_start[1], Bearing(line.m_start, line.m_end),
                                arc.m_centre[0], arc.m_centre[1], std::fabs(arc.m_radius), x1, y1, x2, y2)) {
            double x, y;
            nearer(x, y);
            const double z = ZAlong(line, x, y);
            SetPlan(s.m_end, x, y), SetPlan(t.m_start, x, y);
            s.m_end[2] = t.m_start[2] = z;
            return false;
        }
        // The touching end is the arc's end at the shared vertex: its start when the arc comes
        // second, its end when it comes first.
        bridge = ArcBridge(s, t, arc, IsStraight(s) ? t.m_start : s.m_end, Bearing(line.m_start, line.m_end));
        return true;
    }
    if (IntersectCircles(s.m_centre[0], s.m_centre[1], std::fabs(s.m_radius), t.m_centre[0], t.m_centre[1],
                         std::fabs(t.m_radius), x1, y1, x2, y2)) {
        double x, y;
        // The second crossing is preferred outright when it alone lies on s's arc, so that s is
        // trimmed rather than lengthened. Otherwise distance decides. The elevations of both
        // records stay as they were.
        if (!OnArc(s, x1, y1) && OnArc(s, x2, y2))
            x = x2, y = y2;
        else
            nearer(x, y);
        SetPlan(s.m_end, x, y), SetPlan(t.m_start, x, y);
        return false;
    }
    bridge = ArcBridge(s, t, t, t.m_start, Bearing(s.m_start, s.m_end));
    return true;
}

// Where record b cuts record a, with the elevation both take.
bool CutPair(const CSegment& a, const CSegment& b, double& x, double& y, double& za, double& zb) {
    double x1, y1, x2, y2;
    if (IsStraight(a) && IsStraight(b)) {
        if (!IntersectSegments(a.m_start[0], a.m_start[1], a.m_end[0], a.m_end[1], b.m_start[0], b.m_start[1],
                               b.m_end[0], b.m_end[1], x, y))
            return false;
        za = zb = ZAlong(a, x, y);
        return true;
    }
    // IntersectSegmentArc gets its arc counter-clockwise, so a clockwise record hands over its
    // ends exchanged.
    auto arcEnds = [](const CSegment& s, const double*& from, const double*& to) {
        from = s.m_sense < 0 ? s.m_end : s.m_start;
        to = s.m_sense < 0 ? s.m_start : s.m_end;
    };
    const double *from, *to;
    if (IsStraight(a) || IsStraight(b)) {
        const CSegment& line = IsStraight(a) ? a : b;
        const CSegment& arc = IsStraight(a) ? b : a;
        arcEnds(arc, from, to);
        const int n = IntersectSegmentArc(line.m_start[0], line.m_start[1], line.m_end[0], line.m_end[1],
                                          arc.m_centre[0], arc.m_centre[1], from[0], from[1], to[0], to[1],
                                          x1, y1, x2, y2);
        if (n == 0) return false;
        // Nearer to a's end, or to b's start when a is the arc.
        const double* ref = IsStraight(a) ? a.m_end : b.m_start;
        if (n == 2 && Distance(ref, x2, y2) < Distance(ref, x1, y1)) x1 = x2, y1 = y2;
        x = x1, y = y1;
        za = zb = ZAlong(line, x, y);
        return true;
    }
    if (!IntersectCircles(a.m_centre[0], a.m_centre[1], std::fabs(a.m_radius), b.m_centre[0], b.m_centre[1],
                          std::fabs(b.m_radius), x1, y1, x2, y2))
        return false;
    // Circles may cross where one of the records does not run, so a crossing counts when it lies
    // on both arcs. The first that does is taken.
    if (OnArc(a, x1, y1) && OnArc(b, x1, y1))
        x = x1, y = y1;
    else if (OnArc(a, x2, y2) && OnArc(b, x2, y2))
        x = x2, y = y2;
    else
        return false;
    // There is no straight record to interpolate along, so both take the elevation that a has at
    // its end before the cut.
    za = a.m_end[2];
    zb = a.m_end[2];
    return true;
}

// a is cut short and b starts where b cuts a: the loop between them drops.
bool CutAtCrossing(CSegment& a, CSegment& b) {
    double x, y, za, zb;
    if (!CutPair(a, b, x, y, za, zb)) return false;
    SetPlan(a.m_end, x, y), SetPlan(b.m_start, x, y);
    a.m_end[2] = za, b.m_start[2] = zb;
    return true;
}

// The plan box of a record.
struct Box {
    double xmin, ymin, xmax, ymax;
};

Box BoxOf(const CSegment& s) {
    // The box of the two ends is complete for a straight record. An arc may bulge past it, but
    // only at the four axis directions: a counter-clockwise half circle of radius 5 from (5,0) to
    // (-5,0) has ends at y = 0, and the test at a quarter turn lifts ymax to 5.
    Box b{std::min(s.m_start[0], s.m_end[0]), std::min(s.m_start[1], s.m_end[1]),
          std::max(s.m_start[0], s.m_end[0]), std::max(s.m_start[1], s.m_end[1])};
    if (IsStraight(s)) return b;
    const double r = std::fabs(s.m_radius), cx = s.m_centre[0], cy = s.m_centre[1];
    double from, to;
    ArcSpan(s, from, to);
    if (IsAngleInArc(0, from, to)) b.xmax = cx + r;
    if (IsAngleInArc(M_PI / 2, from, to)) b.ymax = cy + r;
    if (IsAngleInArc(M_PI, from, to)) b.xmin = cx - r;
    if (IsAngleInArc(3 * M_PI / 2, from, to)) b.ymin = cy - r;
    return b;
}

// The margin lets boxes that merely touch count as meeting, and keeps axis-parallel segments,
// whose boxes have no width, from being lost to rounding.
bool Meet(const Box& a, const Box& b) {
    return !(b.xmin > a.xmax + kSame || b.xmax < a.xmin - kSame || b.ymin > a.ymax + kSame ||
             b.ymax < a.ymin - kSame);
}

// A uniform grid of the records' boxes: for a record, the later records
// whose boxes meet its own, in list order. Boxes that would cover many
// cells are kept aside and looked at every time.
class BoxGrid {
public:
    // The boxes are taken once, here. Later cuts only shorten records, so a box still covers its
    // record afterwards and the grid need not be rebuilt during a scan.
    explicit BoxGrid(const std::vector<CSegment>& records) {
        boxes_.reserve(records.size());
        Box all{0, 0, 0, 0};
        double span = 0;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const Box b = BoxOf(records[i]);
            boxes_.push_back(b);
            // The first box replaces the zero start value; otherwise the bounds would stretch to
            // the origin for a line far away from it.
            if (i == 0) all = b;
            all.xmin = std::min(all.xmin, b.xmin), all.ymin = std::min(all.ymin, b.ymin);
            all.xmax = std::max(all.xmax, b.xmax), all.ymax = std::max(all.ymax, b.ymax);
            span += std::max(b.xmax - b.xmin, b.ymax - b.ymin);
        }
        const double extent = std::max(all.xmax - all.xmin, all.ymax - all.ymin);
        // Cells about the size of a record, never more than kSide a side.
        cell_ = std::max({records.empty() ? 1.0 : span / double(records.size()), extent / kSide, 1e-6});
        origin_[0] = all.xmin, origin_[1] = all.ymin;
        for (std::size_t i = 0; i < boxes_.size(); ++i) {
            if (IsLarge(boxes_[i]))
                large_.push_back(i);
            else
                Visit(boxes_[i], [&](std::int64_t key) { cells_[key].push_back(i); });
        }
        seen_.assign(boxes_.size(), 0);
    }

    // Fills out with the indices from `from` on whose boxes meet that of record i, ascending. The
    // order matters: the callers take the first real crossing as the end of a loop.
    void Candidates(std::size_t i, std::size_t from, std::vector<std::size_t>& out) {
        out.clear();
        // A new stamp makes all earlier marks stale without clearing seen_. A record listed in
        // several cells is thus reported once.
        ++stamp_;
        const Box& a = boxes_[i];
        auto consider = [&](std::size_t j) {
            if (j < from || seen_[j] == stamp_) return;
            seen_[j] = stamp_;
            if (Meet(a, boxes_[j])) out.push_back(j);
        };
        // A large box would visit too many cells, so it is compared with all later boxes directly.
        if (IsLarge(a)) {
            for (std::size_t j = from; j < boxes_.size(); ++j)
                consider(j);
            return;
        }
        for (std::size_t j : large_)
            consider(j);
        Visit(a, [&](std::int64_t key) {
            auto it = cells_.find(key);
            if (it == cells_.end()) return;
            for (std::size_t j : it->second)
                consider(j);
        });
        // Cells come column by column and the large ones first, so list order has to be restored.
        std::sort(out.begin(), out.end());
    }

private:
    static constexpr double kSide = 4096;
    static constexpr std::int64_t kLargeCells = 64;

    // Counts the cells with the same margin that Visit uses, so the limit applies to exactly the
    // cells that would be walked.
    bool IsLarge(const Box& b) const {
        return (Cell(b.xmax + kSame, 0) - Cell(b.xmin - kSame, 0) + 1) *
                   (Cell(b.ymax + kSame, 1) - Cell(b.ymin - kSame, 1) + 1) >
               kLargeCells;
    }
    template <class F> void Visit(const Box& b, F&& f) const {
        const std::int64_t x0 = Cell(b.xmin - kSame, 0), x1 = Cell(b.xmax + kSame, 0);
        const std::int64_t y0 = Cell(b.ymin - kSame, 1), y1 = Cell(b.ymax + kSame, 1);
        // Cell numbers run from 0 to 4097, below the factor 8192, so two different cells never
        // share a key.
        for (std::int64_t x = x0; x <= x1; ++x)
            for (std::int64_t y = y0; y <= y1; ++y)
                f(x * 8192 + y);
    }
    // Clamped before the conversion: a stray far record stays in the border cells.
    std::int64_t Cell(double v, int axis) const {
        const double c = std::floor(std::clamp((v - origin_[axis]) / cell_, 0.0, kSide + 1));
        // A NaN passes through clamp and floor and fails this comparison, so it lands in cell 0
        // instead of an undefined conversion.
        return c >= 0 ? std::int64_t(c) : 0;
    }

    std::vector<Box> boxes_;
    std::vector<std::size_t> large_;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> cells_;
    std::vector<std::uint32_t> seen_;
    std::uint32_t stamp_ = 0;
    double cell_ = 1;
    double origin_[2] = {0, 0};
};

// Cuts out the loops: for each record the first later record (two places
// on or more) that crosses it takes the cut, the records between go, and
// the scan goes on from the one that cut.
void RemoveLoops(std::vector<CSegment>& records, bool closed) {
    const std::size_t n = records.size();
    // A loop needs two records at least two places apart.
    if (n < 3) return;
    BoxGrid grid(records);
    std::vector<bool> gone(n, false);
    std::vector<std::size_t> candidates;
    std::size_t i = 0;
    while (i + 2 < n) {
        // The next record is left out, because the join has already made it meet this one at their
        // common end.
        grid.Candidates(i, i + 2, candidates);
        bool cut = false;
        for (std::size_t j : candidates) {
            // On a closed line the last record and the first are neighbours too, and their common
            // point is no loop.
            if (closed && i == 0 && j == n - 1) continue;
            if (!CutAtCrossing(records[i], records[j])) continue;
            // If record 2 is cut by record 5, records 3 and 4 go, 2 ends and 5 starts at the
            // crossing, and the scan goes on from 5 with its new start.
            for (std::size_t k = i + 1; k < j; ++k)
                gone[k] = true;
            i = j;
            cut = true;
            break;
        }
        if (!cut) ++i;
    }
    // Compacts in place: w never passes k, so no record is overwritten before it has been read.
    std::size_t w = 0;
    for (std::size_t k = 0; k < n; ++k)
        if (!gone[k]) records[w++] = records[k];
    records.resize(w);
}

} // namespace

// A positive distance goes to the left of travel. The new polyline belongs to the caller, but this
// one may lose coincident vertices on the way. A surface with faces or a chain of fewer than two
// vertices gives null.
std::unique_ptr<XPolyline> XPolyline::OffsetPolyline(double d) {
    if (m_vertices.size() < 2 || !m_faces.empty()) return nullptr;
    // The join removes them anyway; a zero-length edge has no direction to move along.
    RemoveCoincidentVertices();
    std::vector<CSegment> records;
    ForEachSegment(m_vertices, IsClosed(), [&](const XVertex& p, const XVertex& q) {
        const double P[3] = {p.m_x, p.m_y, p.m_z}, Q[3] = {q.m_x, q.m_y, q.m_z};
        if (SamePlan(P, Q)) return true;
        CSegment s;
        if (!p.IsArc()) {
            const double a = Bearing(P, Q) + M_PI / 2, dx = d * std::cos(a), dy = d * std::sin(a);
            s = CSegment(P, Q);
            s.m_start[0] += dx, s.m_start[1] += dy;
            s.m_end[0] += dx, s.m_end[1] += dy;
        } else {
            const double R = p.m_radius;
            // Towards the centre by more than the radius, the offset would cross it.
            if ((p.m_bulge > 0) == (d > 0) && std::fabs(d) > std::fabs(R - 0.001)) return true;
            const double k = p.m_bulge > 0 ? -1 : 1, r = R + k * d;
            const double cx = p.m_arcCentre[0], cy = p.m_arcCentre[1];
            s.m_centre[0] = cx, s.m_centre[1] = cy;
            s.m_radius = r;
            // Both ends slide along their radii by the ratio r / R: for R = 10 about the origin
            // and d = 2 on a counter-clockwise arc, (10,0) goes to (8,0).
            s.m_start[0] = cx + (P[0] - cx) * r / R, s.m_start[1] = cy + (P[1] - cy) * r / R;
            s.m_end[0] = cx + (Q[0] - cx) * r / R, s.m_end[1] = cy + (Q[1] - cy) * r / R;
            s.m_sense = p.m_bulge > 0 ? 1 : -1;
        }
        s.m_start[2] = P[2], s.m_end[2] = Q[2];
        // The offsets travel with the record because ArcBridge needs them to find the source
        // vertex again.
        s.m_startOffset = s.m_endOffset = d;
        std::copy(p.m_params, p.m_params + 6, s.m_startParams);
        s.m_startParamCount = p.m_paramCount;
        records.push_back(s);
        return true;
    });
    return BuildFromSegments(records);
}

// The records must come in the order of the source's edges; they are altered, joined and thinned
// out here. They hold copies of the vertex data, so removing coincident vertices from this
// polyline does not disturb them.
std::unique_ptr<XPolyline> XPolyline::BuildFromSegments(std::vector<CSegment>& records) {
    RemoveCoincidentVertices();
    if (m_vertices.size() < 2 || records.empty()) return nullptr;
    const bool closed = IsClosed();

    // Neighbours: trimmed or extended to their meeting point, else bridged.
    std::vector<CSegment> joined;
    joined.reserve(records.size() + records.size() / 4 + 1);
    CSegment bridge, head;
    bool headBridge = false;
    // Bridges wait here with the index they follow. Inserting them at once would shift the records
    // that the loop has still to join.
    std::vector<std::pair<std::size_t, CSegment>> after;
    for (std::size_t i = 0; i + 1 < records.size(); ++i)
        if (JoinPair(records[i], records[i + 1], bridge)) after.emplace_back(i, bridge);
    // The closing pair comes last, when both records have had their other ends joined. A single
    // record would be joined to itself, hence the size test.
    if (closed && records.size() > 1) headBridge = JoinPair(records.back(), records.front(), head);
    // On the ring, the place before the first record is also the place after the last one.
    if (headBridge) joined.push_back(head);
    std::size_t next = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        joined.push_back(records[i]);
        // The bridges were stored with rising indices, so one cursor is enough to merge them.
        if (next < after.size() && after[next].first == i) joined.push_back(after[next++].second);
    }
    records.swap(joined);

    RemoveLoops(records, closed);

    // The clone brings over the polyline's own properties; its vertices are replaced one by one
    // from the records.
    std::unique_ptr<XPolyline> result(static_cast<XPolyline*>(Clone()));
    if (!result || records.empty()) return nullptr;
    result->DeleteVertices();
    for (const CSegment& s : records) {
        auto v = std::make_unique<XVertex>(s.m_start[0], s.m_start[1], s.m_start[2]);
        std::copy(s.m_startParams, s.m_startParams + 6, v->m_params);
        v->m_paramCount = s.m_startParamCount;
        if (s.m_radius != 0) {
            v->m_radius = std::fabs(s.m_radius);
            XVertex::SetArcFromCentre(*v, s.m_centre[0], s.m_centre[1], v->m_radius, s.m_start, s.m_end,
                                      s.m_sense);
        }
        AddVertex(*result, std::move(v));
    }
    // A record contributes its start vertex alone, so the end of the last one is still missing. It
    // is added unless it falls on the first vertex, as it does on a ring that was joined shut.
    const CSegment& last = records.back();
    const XVertex* first = result->FirstVertex();
    const double start[3] = {first->m_x, first->m_y, first->m_z};
    if (!SamePlan(last.m_end, start)) {
        auto v = std::make_unique<XVertex>(last.m_end[0], last.m_end[1], last.m_end[2]);
        std::copy(last.m_endParams, last.m_endParams + 6, v->m_params);
        v->m_paramCount = last.m_endParamCount;
        AddVertex(*result, std::move(v));
    }
    result->UpdateExtents();
    return result;
}

std::unique_ptr<XPolyline> XPolyline::OffsetSegment(double d, const XVertex* start,
                                                    const XVertex* next) const {
    if (!start || !next) return nullptr;
    const bool arc = start->IsArc();
    const double R = start->m_radius;
    // Equal signs mean a move towards the centre, where an offset beyond the radius would come out
    // on the far side.
    if (arc && (start->m_bulge > 0) == (d > 0) && std::fabs(d) > R) return nullptr;
    std::unique_ptr<XPolyline> result(static_cast<XPolyline*>(Clone()));
    if (!result) return nullptr;
    result->DeleteVertices();
    // One segment is an open chain whatever the source was.
    result->SetClosed(false);
    if (!arc) {
        const double a = std::atan2(next->m_y - start->m_y, next->m_x - start->m_x) + M_PI / 2;
        const double dx = d * std::cos(a), dy = d * std::sin(a);
        AddVertex(*result, std::make_unique<XVertex>(start->m_x + dx, start->m_y + dy, 0));
        AddVertex(*result, std::make_unique<XVertex>(next->m_x + dx, next->m_y + dy, 0));
    } else {
        const double cx = start->m_arcCentre[0], cy = start->m_arcCentre[1];
        const double r = R + (start->m_bulge > 0 ? -1 : 1) * d;
        // The clone keeps the bulge: a concentric arc sweeps the same angle, so radius and
        // position are all that change.
        std::unique_ptr<XVertex> first(static_cast<XVertex*>(start->Clone()));
        const double a0 = std::atan2(start->m_y - cy, start->m_x - cx);
        const double a1 = std::atan2(next->m_y - cy, next->m_x - cx);
        first->m_radius = r;
        first->m_x = cx + r * std::cos(a0), first->m_y = cy + r * std::sin(a0);
        AddVertex(*result, std::move(first));
        AddVertex(*result, std::make_unique<XVertex>(cx + r * std::cos(a1), cy + r * std::sin(a1), 0));
    }
    result->UpdateExtents();
    return result;
}

// A nonzero distance is used as given, without questions. Zero means that the distance and its
// side come from the point, and that ask may open the dialogs. Null stands for a point without a
// segment, a cancelled entry or a parallel that cannot be made.
XEntity* XPolyline::Offset(const double point[2], double distance, bool ask) {
    if (!m_pDoc) return nullptr;
    double dist = distance;
    if (distance == 0) {
        const double p[3] = {point[0], point[1], 0};
        double nearest[3], abscissa = 0, foot[3];
        if (GetNearestPoint(p, nearest, abscissa) == 0) return nullptr;
        XVertex *A = nullptr, *B = nullptr;
        if (!FindSegmentAt(&A, &B, nearest, foot, 0.001, nullptr)) return nullptr;
        if (!A->IsArc()) {
            dist = std::hypot(p[0] - nearest[0], p[1] - nearest[1]);
            // The turn from the edge's direction to the point's. For an edge running east and a
            // point 3 above it the turn is 90 degrees and the distance 3; 3 below it is 270
            // degrees and becomes -3.
            double turn = std::atan2(p[1] - nearest[1], p[0] - nearest[0]) -
                          std::atan2(B->m_y - A->m_y, B->m_x - A->m_x);
            CadrerRadianInPlace(turn);
            if (std::fabs(turn - M_PI / 2) > 1e-5) dist = -dist;
        } else {
            // Positive outside the circle. Left of a counter-clockwise arc is inside, so the sign
            // is turned: R = 10 and a point 8 from the centre give -2, then 2.
            dist = std::hypot(p[0] - A->m_arcCentre[0], p[1] - A->m_arcCentre[1]) - A->m_radius;
            if (A->m_bulge > 0) dist = -dist;
        }
        if (ask) {
            double entered = dist;
            if (!m_pDoc->SaisieGenerique(GetString(33304), entered)) return nullptr;
            // An entry within 0.001 of the proposal counts as accepting it, and the measured
            // distance is kept with its full precision.
            if (std::fabs(entered - dist) > 0.001) dist = entered;
            if (B && XShowMessage(kMbYesNo | kMbIconQuestion, GetString(54333)) == kIdYes) {
                std::unique_ptr<XPolyline> one = OffsetSegment(dist, A, B);
                if (!one) return nullptr;
                one->UpdateExtents();
                XPolyline* placed = one.release();
                m_pDoc->AddEntityToLayer(m_pLayer, placed, false, true);
                return placed;
            }
        }
    }
    std::unique_ptr<XPolyline> made = OffsetPolyline(dist);
    if (!made) return nullptr;
    made->UpdateExtents();
    XPolyline* placed = made.release();
    m_pDoc->AddEntityToLayer(m_pLayer, placed, false, true);
    return placed;
}

// --- the parallel of a growing line ----------------------------------------

XParallelTrack::XParallelTrack() = default;
XParallelTrack::~XParallelTrack() = default;

// Looks at characters, not at syntax, and an empty formula passes. It matters to the track because
// Build evaluates at the first vertex and applies that value along the whole line, which suits
// formulas that do not vary from vertex to vertex.
bool XParallelTrack::IsPlainFormula(const std::string& formula) {
    for (char c : formula)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == '!' ||
              c == ' '))
            return false;
    return true;
}

// The next Build then starts from nothing. The last result stays in memory until that Build
// replaces it.
void XParallelTrack::Reset() {
    m_valid = false;
    m_stable = 0;
    m_replaced.reset();
}

namespace {

bool EvaluateFirst(XFormuleContext& context, const std::string& formula, double& value) {
    std::int16_t count = 0;
    const std::vector<double> values = context.EvaluateList(formula, count);
    if (values.empty()) return false;
    value = values.front();
    return true;
}

} // namespace

// The raw records of the unchanged segments stay; the joined list is kept up
// to the last of them, whose end the next join moves; the loop scan takes up
// again at the last place it reached before that record, provided that no
// place before it finds a cut among the new records.
bool XParallelTrack::Resume(std::size_t common, std::size_t& from) {
    // common is the number of leading vertices that did not change. Each exit with false comes
    // before anything has been altered.
    if (!m_valid || common < 3) return false;
    // Raw records whose both ends are unchanged.
    std::size_t keep = 0;
    // Segment s joins vertices s and s + 1. If the last of 10 vertices moved, common is 9 and
    // segments 0 to 7 stay, while segment 8 is made again.
    while (keep < m_raw.size() && m_rawSegment[keep] + 1 < common)
        ++keep;
    if (keep < 2) return false;
    const std::size_t p = m_rawPlace[keep - 1];
    // The last place the scan reached before p.
    std::size_t step = m_steps.size();
    // A step at p or beyond worked on a record whose end is about to move, so its outcome no
    // longer holds.
    while (step > 0 && m_steps[step - 1].at >= p)
        --step;
    if (step == 0) return false;
    --step;
    from = m_steps[step].at;
    // Up to keep - 1, joined as before; that record's end is joined again.
    CSegment open = m_raw[keep - 1];
    for (int i = 0; i < 3; ++i)
        open.m_start[i] = m_joined[p].m_start[i];
    m_raw.resize(keep);
    m_rawSegment.resize(keep);
    m_raw.back() = open;
    m_rawPlace.resize(keep);
    m_joined.resize(p);
    m_final.resize(from);
    m_gone.resize(from);
    // The step at `from` itself is kept, because Scan needs the record as it stood on arrival
    // there.
    m_steps.resize(step + 1);
    return true;
}

// The same loop removal as RemoveLoops, but m_joined stays uncut, the cuts go into m_final, and
// each place visited leaves a step to resume from. There is no case for a closed line, as Build
// turns those away.
void XParallelTrack::Scan(std::size_t from) {
    const std::size_t n = m_joined.size();
    std::vector<Box> boxes;
    boxes.reserve(n);
    for (const CSegment& s : m_joined)
        boxes.push_back(BoxOf(s));
    // The places before `from` are as the last scan left them; `from` as
    // the scan reached it.
    if (from > 0) {
        const CSegment arrival = m_steps.back().arrival;
        m_steps.pop_back();
        m_final.resize(from);
        m_final.push_back(arrival);
    }
    // The places after `from` start again from the joined records, without the cuts of the
    // previous scan.
    m_final.insert(m_final.end(), m_joined.begin() + static_cast<long>(m_final.size()), m_joined.end());
    m_gone.resize(n, 0);
    std::unique_ptr<BoxGrid> grid;
    // Short scans compare the boxes directly. Both ways yield the same candidates in ascending
    // order, so the choice does not affect the result.
    if (n - from > 256) grid = std::make_unique<BoxGrid>(m_joined);
    std::vector<std::size_t> candidates;
    std::size_t i = from;
    while (i + 2 < n) {
        if (grid) {
            grid->Candidates(i, i + 2, candidates);
        } else {
            candidates.clear();
            for (std::size_t j = i + 2; j < n; ++j)
                if (Meet(boxes[i], boxes[j])) candidates.push_back(j);
        }
        // The arrival is stored before this place is cut: its start may already have been moved by
        // the record that led here, but its end is still the joined one. npos stands for no cut
        // found.
        Step s{i, std::string::npos, m_final[i]};
        for (std::size_t j : candidates) {
            if (!CutAtCrossing(m_final[i], m_final[j])) continue;
            for (std::size_t k = i + 1; k < j; ++k)
                m_gone[k] = 1;
            s.cut = j;
            break;
        }
        m_steps.push_back(s);
        i = s.cut == std::string::npos ? i + 1 : s.cut;
    }
}

// The result belongs to the track and is altered or replaced by the next Build, so a caller must
// not delete it. After a success m_stable counts the leading vertices that stand as before, and
// m_replaced holds the previous stretch from the last of these on.
XPolyline* XParallelTrack::Build(XPolyline& line, const std::string& offsetFormula,
                                 const std::string& heightFormula, double& firstOffset, double startCut,
                                 double endCut, int side) {
    m_stable = 0;
    m_replaced.reset();
    const auto& vertices = line.GetVertexList();
    if (vertices.size() < 2 || line.HasFaces() || line.IsClosed()) {
        m_valid = false;
        return nullptr;
    }
    const XVertex& P = *vertices.front();
    double d = 0, dz = 0;
    {
        XFormuleContext context(P.m_params, std::uint32_t(std::max(0, P.m_paramCount)),
                                line.m_pDoc ? line.m_pDoc->GetScaleDenominator() : 1.0);
        if (EvaluateFirst(context, offsetFormula, d)) d *= side;
        if (!EvaluateFirst(context, heightFormula, dz)) dz = 0;
    }
    firstOffset = d;
    // Anything that shapes the result beyond the vertices themselves is compared exactly with the
    // last call. A changed scale or first parameter shows up through d and dz.
    if (offsetFormula != m_offsetFormula || heightFormula != m_heightFormula || startCut != m_startCut ||
        endCut != m_endCut || side != m_side || d != m_d || dz != m_dz || line.m_pDoc != m_doc ||
        line.m_pLineType != m_lineType || line.m_nColor != m_colour ||
        !std::equal(m_words, m_words + 3, line.GetWords()))
        m_valid = false;
    m_offsetFormula = offsetFormula, m_heightFormula = heightFormula;
    m_startCut = startCut, m_endCut = endCut, m_side = side, m_d = d, m_dz = dz;
    m_doc = line.m_pDoc, m_lineType = line.m_pLineType, m_colour = line.m_nColor;
    std::copy(line.GetWords(), line.GetWords() + 3, m_words);

    // The vertices as they are, and how many lead unchanged.
    std::vector<VertexKey> keys;
    keys.reserve(vertices.size());
    std::vector<const XVertex*> order;
    order.reserve(vertices.size());
    for (const auto& v : vertices) {
        // The key holds arc data and parameters as well as the position, so a vertex that changes
        // in any of these ends the unchanged run.
        VertexKey k{v->m_x, v->m_y, v->m_z, v->m_bulge, v->m_radius, v->m_arcCentre[0], v->m_arcCentre[1],
                    {},     0};
        std::copy(v->m_params, v->m_params + 6, k.params);
        k.paramCount = v->m_paramCount;
        keys.push_back(k);
        order.push_back(v.get());
    }
    std::size_t common = 0;
    while (common < keys.size() && common < m_line.size() && keys[common] == m_line[common])
        ++common;
    m_line.swap(keys);

    std::size_t from = 0;
    const bool resumed = Resume(common, from);
    if (!resumed) {
        m_raw.clear(), m_rawSegment.clear(), m_rawPlace.clear(), m_joined.clear();
        m_final.clear(), m_gone.clear(), m_steps.clear();
    }
    const std::size_t firstNew = m_raw.size();
    // Segments are numbered apart from raw records, since an edge may yield none; the count of
    // m_raw would point to the wrong segment after a skipped one.
    const std::size_t firstSegment = resumed ? m_rawSegment.back() + 1 : 0;
    for (std::size_t i = firstSegment; i + 1 < order.size(); ++i) {
        CSegment s;
        if (FormulaOffsetRecord(*order[i], *order[i + 1], d, d, dz, dz, s)) {
            m_raw.push_back(s);
            m_rawSegment.push_back(i);
        }
    }
    // As BuildFromSegments: the line loses its coincident vertices.
    const std::size_t before = vertices.size();
    // The pointers in order are not to be used beyond this point, as some vertices may be gone.
    // vertices is a reference to the line's own list, so its size shows whether any went.
    line.RemoveCoincidentVertices();
    const bool cleaned = vertices.size() != before;
    if (vertices.size() < 2 || m_raw.empty()) {
        m_valid = false;
        return nullptr;
    }

    // Joins from the first record whose end may move.
    const std::size_t joinFrom = resumed ? firstNew - 1 : 0;
    // Joined on a copy: m_raw must keep its unjoined ends for the next resume.
    std::vector<CSegment> work(m_raw.begin() + static_cast<long>(joinFrom), m_raw.end());
    std::vector<std::pair<std::size_t, CSegment>> after;
    CSegment bridge;
    for (std::size_t i = 0; i + 1 < work.size(); ++i)
        if (JoinPair(work[i], work[i + 1], bridge)) after.emplace_back(i, bridge);
    std::size_t next = 0;
    for (std::size_t i = 0; i < work.size(); ++i) {
        // Records at which joined place each raw record lands. Bridges take up places too, so the
        // two indices drift apart.
        m_rawPlace.resize(joinFrom + i);
        m_rawPlace.push_back(m_joined.size());
        m_joined.push_back(work[i]);
        if (next < after.size() && after[next].first == i) m_joined.push_back(after[next++].second);
    }

    // A place before the resumed one that found no cut must find none among
    // the new records either; else the whole scan is made again.
    if (resumed) {
        const std::size_t p = m_rawPlace[firstNew - 1];
        std::vector<Box> fresh;
        for (std::size_t j = p; j < m_joined.size(); ++j)
            fresh.push_back(BoxOf(m_joined[j]));
        // The last step is left out, as Scan repeats it. Steps that found a cut need no check:
        // they took their first crossing, and the new records come later in the list.
        for (std::size_t k = 0; k + 1 < m_steps.size() && from > 0; ++k) {
            const Step& s = m_steps[k];
            if (s.cut != std::string::npos) continue;
            const Box own = BoxOf(m_joined[s.at]);
            for (std::size_t j = 0; j < fresh.size(); ++j) {
                double x, y, za, zb;
                if (Meet(own, fresh[j]) && CutPair(s.arrival, m_joined[p + j], x, y, za, zb)) {
                    from = 0;
                    break;
                }
            }
            if (from == 0) break;
        }
        // Also reached when Resume itself came back to place 0. Scan then rebuilds all three lists
        // from m_joined.
        if (from == 0) {
            m_final.clear(), m_gone.clear(), m_steps.clear();
        }
    }
    Scan(from);

    // The vertices: those of the places before the resumed one stand.
    std::size_t stable = 0;
    // A surviving place gives exactly one vertex, so this count is also the number of vertices
    // that can stay.
    if (from > 0)
        for (std::size_t k = 0; k < from; ++k)
            if (!m_gone[k]) ++stable;
    if (!m_result || stable == 0) {
        m_result.reset(static_cast<XPolyline*>(line.Clone()));
        if (!m_result) {
            m_valid = false;
            return nullptr;
        }
        m_result->DeleteVertices();
        stable = 0;
    } else {
        line.CopyProperties(*m_result);
    }
    if (stable > 0) {
        // The stretch replaced, from the last vertex that stays.
        m_replaced = std::make_unique<XPolyline>();
        std::size_t k = 0;
        for (const auto& v : m_result->GetVertexList())
            if (k++ + 1 >= stable)
                m_replaced->AddVertex(std::unique_ptr<XVertex>(static_cast<XVertex*>(v->Clone())));
        // Removed from the back, so the vertices that stay keep their places and identity.
        while (m_result->GetVertexList().size() > stable)
            m_result->RemoveVertex(m_result->LastVertex());
        // The first vertex goes back to where the records put it before its cut.
        XVertex* first = m_result->FirstVertex();
        first->m_x = m_uncutStart[0], first->m_y = m_uncutStart[1], first->m_z = m_uncutStart[2];
    }
    std::size_t place = 0, made = 0;
    for (const CSegment& s : m_final) {
        // place runs over all records and made over the surviving ones; the first stable survivors
        // already have their vertices.
        if (m_gone[place++]) continue;
        if (made++ < stable) continue;
        auto v = std::make_unique<XVertex>(s.m_start[0], s.m_start[1], s.m_start[2]);
        std::copy(s.m_startParams, s.m_startParams + 6, v->m_params);
        v->m_paramCount = s.m_startParamCount;
        if (s.m_radius != 0) {
            v->m_radius = std::fabs(s.m_radius);
            XVertex::SetArcFromCentre(*v, s.m_centre[0], s.m_centre[1], v->m_radius, s.m_start, s.m_end,
                                      s.m_sense);
        }
        XPolyline::AddVertex(*m_result, std::move(v));
    }
    // The last place always survives, since a cut drops only places before the one that cuts.
    const CSegment& last = m_final.back();
    const XVertex* first = m_result->FirstVertex();
    const double start[3] = {first->m_x, first->m_y, first->m_z};
    if (!SamePlan(last.m_end, start)) {
        auto v = std::make_unique<XVertex>(last.m_end[0], last.m_end[1], last.m_end[2]);
        std::copy(last.m_endParams, last.m_endParams + 6, v->m_params);
        v->m_paramCount = last.m_endParamCount;
        XPolyline::AddVertex(*m_result, std::move(v));
    }
    m_result->UpdateExtents();
    // After a clean-up m_line holds vertices that the line no longer has, so the next Build must
    // not compare against it.
    m_valid = !cleaned;
    if (m_result->GetVertexList().size() < 2) {
        m_valid = false;
        return nullptr;
    }
    XVertex* head = m_result->FirstVertex();
    // Saved before the cut, so that a later resume can put the first vertex back and cut from the
    // same place instead of cutting an end already cut.
    m_uncutStart[0] = head->m_x, m_uncutStart[1] = head->m_y, m_uncutStart[2] = head->m_z;
    CutParallelEnds(line, *m_result, startCut, endCut);
    head = m_result->FirstVertex();
    // A start cut that came out otherwise leaves nothing standing.
    if (stable > 0 &&
        (head->m_x != m_cutStart[0] || head->m_y != m_cutStart[1] || head->m_z != m_cutStart[2])) {
        // The first vertex has moved, so no leading vertex can be reported as unchanged, and the
        // replaced stretch would no longer describe the whole difference.
        stable = 0;
        m_replaced.reset();
    }
    m_cutStart[0] = head->m_x, m_cutStart[1] = head->m_y, m_cutStart[2] = head->m_z;
    m_stable = stable;
    return m_result.get();
}
