// The area division of a closed polyline: the cut by a straight line into
// two closed pieces, and the searches for the line that cuts off a parcel of
// a requested area, moved parallel to itself or turned about a vertex.
//
// Both searches narrow a bracket of the line's offset or bearing: the area on
// one side of a line only grows as the line moves away from that side
// (parallel search), and, on a convex corner, as the line turns away from
// the picked side (pivot search), so any area within the bracket is met. A
// search that cannot meet the area creates nothing.

#include "surfaces/editing/XAreaDivision.h"

#include "geodesy/XMath.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr double kSame = 1e-5;
// A vertex this close to the cut line lies on it.
constexpr double kOnLine = 1e-7;
constexpr double kAreaTolerance = 0.0005;
constexpr int kMaxTrials = 200;

std::unique_ptr<XVertex> CopyAt(const XVertex& like, double x, double y, double z) {
    std::unique_ptr<XVertex> copy(static_cast<XVertex*>(like.Clone()));
    copy->m_x = x, copy->m_y = y, copy->m_z = z;
    copy->m_bulge = 0;
    return copy;
}

std::unique_ptr<XVertex> CopyOf(const XVertex& v) {
    return std::unique_ptr<XVertex>(static_cast<XVertex*>(v.Clone()));
}

bool SamePlace(const XVertex& a, const XVertex& b) {
    return std::fabs(a.m_x - b.m_x) < kSame && std::fabs(a.m_y - b.m_y) < kSame &&
           std::fabs(a.m_z - b.m_z) < kSame;
}

void Finish(XPolyline& piece) {
    piece.m_flags |= XPolyline::kClosed;
    piece.UpdateExtents();
    piece.RemoveCoincidentVertices();
    // A crossing at the start vertex repeats it at the end: the closing edge joins them.
    while (piece.GetVertexList().size() > 1 && SamePlace(*piece.FirstVertex(), *piece.LastVertex()))
        piece.RemoveVertex(piece.LastVertex());
    piece.UpdateExtents();
}

} // namespace

std::unique_ptr<XPolyline> SplitByLine(const XPolyline& polyline, const XVertex* start,
                                       const double linePoint[2], double bearing, bool startInFirst,
                                       std::unique_ptr<XPolyline>& second) {
    const auto& vertexList = polyline.GetVertexList();
    second.reset();
    std::vector<const XVertex*> v;
    v.reserve(vertexList.size());
    std::size_t s = vertexList.size();
    for (const auto& vertex : vertexList) {
        if (vertex.get() == start) s = v.size();
        v.push_back(vertex.get());
    }
    if (s == v.size()) {
        XShowMessage(kMbIconInformation, GetString(57462));
        return nullptr;
    }
    auto first = std::make_unique<XPolyline>();
    auto other = std::make_unique<XPolyline>();
    for (XPolyline* piece : {first.get(), other.get()}) {
        polyline.CopyProperties(*piece);
        piece->m_pLayer = nullptr;
    }
    const std::size_t n = v.size();
    const double ux = std::cos(bearing), uy = std::sin(bearing);
    // Signed distance to the line, positive on its left.
    std::vector<double> d(n);
    for (std::size_t i = 0; i < n; ++i) {
        d[i] = (v[i]->m_y - linePoint[1]) * ux - (v[i]->m_x - linePoint[0]) * uy;
        if (std::fabs(d[i]) <= kOnLine) d[i] = 0;
    }
    auto sideOf = [](double value) { return value > 0 ? 1 : value < 0 ? -1 : 0; };
    // Whether the chain passes to the other side at vertex j, reached from
    // off the line: the next vertex off the line lies across.
    auto crossesAt = [&](std::size_t j, std::size_t from) {
        for (std::size_t k = 1; k <= n; ++k) {
            const double dk = d[(j + k) % n];
            if (dk != 0) return sideOf(dk) != sideOf(d[from]);
        }
        return false;
    };
    const bool startOnLine =
        std::fabs(v[s]->m_x - linePoint[0]) < kSame && std::fabs(v[s]->m_y - linePoint[1]) < kSame;
    XPolyline* pieces[2] = {first.get(), other.get()};
    int active = startInFirst ? 0 : 1;
    if (startOnLine) {
        first->AddVertex(CopyOf(*v[s]));
        other->AddVertex(CopyOf(*v[s]));
    }
    std::size_t current = startOnLine ? (s + 1) % n : s;
    for (std::size_t count = 0; count <= n; ++count) {
        const std::size_t next = (current + 1) % n;
        const XVertex& a = *v[current];
        const XVertex& b = *v[next];
        pieces[active]->AddVertex(CopyOf(a));
        const bool endsAtStart = next == s;
        if (a.IsArc() && a.m_radius > 0) {
            const double cx = a.m_arcCentre[0], cy = a.m_arcCentre[1], r = a.m_radius;
            const int sense = a.m_bulge > 0 ? 1 : -1;
            double x1, y1, x2, y2;
            std::vector<std::array<double, 3>> crossings; // x, y, travel from a
            if (IntersectLineCircle(linePoint[0], linePoint[1], bearing, cx, cy, r, x1, y1, x2, y2) &&
                (std::fabs(x1 - x2) >= kSame || std::fabs(y1 - y2) >= kSame)) {
                double from = std::atan2(a.m_y - cy, a.m_x - cx), to = std::atan2(b.m_y - cy, b.m_x - cx);
                const double startAngle = from;
                if (sense < 0) std::swap(from, to);
                from = XMath::CadrerRadian(from);
                to = XMath::CadrerRadian(to);
                if (to < from) to += 2 * M_PI;
                for (const auto& [px, py] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
                    // The ends are the vertices' business.
                    if ((std::fabs(px - a.m_x) < kSame && std::fabs(py - a.m_y) < kSame) ||
                        (std::fabs(px - b.m_x) < kSame && std::fabs(py - b.m_y) < kSame))
                        continue;
                    const double angle = XMath::CadrerRadian(std::atan2(py - cy, px - cx));
                    if (!IsAngleInArc(angle, from, to)) continue;
                    crossings.push_back({px, py, XMath::CadrerRadian(sense * (angle - startAngle))});
                }
            }
            std::sort(crossings.begin(), crossings.end(),
                      [](const auto& p, const auto& q) { return p[2] < q[2]; });
            const double end[3] = {b.m_x, b.m_y, a.m_z};
            const double here[3] = {a.m_x, a.m_y, a.m_z};
            const double* arcStart = here;
            double c[2][3];
            for (std::size_t k = 0; k < crossings.size(); ++k) {
                c[k][0] = crossings[k][0], c[k][1] = crossings[k][1], c[k][2] = a.m_z;
                XPolyline& p = *pieces[active];
                XPolyline& q = *pieces[1 - active];
                XVertex::SetArcFromCentre(*p.LastVertex(), cx, cy, r, arcStart, c[k], sense);
                p.AddVertex(CopyAt(a, c[k][0], c[k][1], a.m_z));
                auto resumed = CopyAt(a, c[k][0], c[k][1], a.m_z);
                XVertex::SetArcFromCentre(*resumed, cx, cy, r, c[k], end, sense);
                q.AddVertex(std::move(resumed));
                arcStart = c[k];
                active = 1 - active;
            }
        } else if (d[current] != 0 && d[next] != 0 && sideOf(d[current]) != sideOf(d[next])) {
            const double t = d[current] / (d[current] - d[next]);
            const double x = a.m_x + t * (b.m_x - a.m_x), y = a.m_y + t * (b.m_y - a.m_y);
            const double z = a.m_z + t * (b.m_z - a.m_z);
            first->AddVertex(CopyAt(a, x, y, z));
            other->AddVertex(CopyAt(a, x, y, z));
            active = 1 - active;
        }
        // The chain reaches the line at a vertex: both pieces pass there,
        // and the next one goes on when the chain goes across. The start
        // vertex on the line already opens both.
        if (d[next] == 0 && d[current] != 0 && !(endsAtStart && startOnLine) && crossesAt(next, current)) {
            first->AddVertex(CopyAt(a, b.m_x, b.m_y, b.m_z));
            other->AddVertex(CopyAt(a, b.m_x, b.m_y, b.m_z));
            active = 1 - active;
        }
        if (endsAtStart) break;
        current = next;
    }
    Finish(*first);
    Finish(*other);
    second = std::move(other);
    return first;
}

namespace {

// Searches the parameter between lo and hi, where the area of the trial's
// first piece grows from about 0 at lo to about the whole at hi, until it
// is the target within the tolerance; null, after message 54332 (missed
// set), when it never is. The bracket
// only shrinks: false position (halving the weight of an end kept twice)
// for speed, a bisection whenever a guess would leave the bracket.
template <class Trial>
std::unique_ptr<XPolyline> BisectArea(double lo, double hi, double target, double whole, Trial&& trial,
                                      std::unique_ptr<XPolyline>& remainder, bool* missed) {
    double glo = -target, ghi = whole - target;
    int kept = 0; // +1: lo kept last time, -1: hi
    for (int k = 0; k < kMaxTrials; ++k) {
        double at = (lo + hi) / 2;
        if (ghi != glo && k % 8 != 7) {
            const double guess = lo - glo * (hi - lo) / (ghi - glo);
            if (std::isfinite(guess) && (guess - lo) * (guess - hi) < 0) at = guess;
        }
        std::unique_ptr<XPolyline> second;
        std::unique_ptr<XPolyline> piece = trial(at, second);
        if (!piece || !second) return nullptr;
        const double g = piece->ComputeSurface() - target;
        if (std::fabs(g) < kAreaTolerance) {
            remainder = std::move(second);
            return piece;
        }
        if (g < 0) {
            lo = at, glo = g;
            if (kept == -1) ghi /= 2;
            kept = -1;
        } else {
            hi = at, ghi = g;
            if (kept == 1) glo /= 2;
            kept = 1;
        }
        // A bracket down to rounding cannot get nearer.
        if (std::fabs(hi - lo) <= 1e-13 * (1 + std::fabs(lo) + std::fabs(hi))) break;
    }
    XShowMessage(kMbIconInformation, GetString(54332));
    if (missed) *missed = true;
    return nullptr;
}

// A vertex of the outline and an area below the whole.
bool CanDivide(const XPolyline& outline, const XVertex* vertex, double area, double whole) {
    return vertex && outline.FindVertexPosition(vertex) != 0 && outline.GetVertexList().size() >= 3 &&
           area > 0 && area < whole;
}

} // namespace

std::unique_ptr<XPolyline> DivideByParallelLine(const XPolyline& polyline, const XVertex* vertex, double area,
                                                double bearing, std::unique_ptr<XPolyline>& remainder,
                                                bool* missed) {
    const auto& vertexList = polyline.GetVertexList();
    remainder.reset();
    if (missed) *missed = false;
    const double whole = polyline.ComputeSurface();
    if (!CanDivide(polyline, vertex, area, whole)) return nullptr;
    // Offsets along the line's left normal.
    const double nx = -std::sin(bearing), ny = std::cos(bearing);
    auto offset = [&](double x, double y) { return x * nx + y * ny; };
    double lowest = offset(vertex->m_x, vertex->m_y), highest = lowest;
    double gx = 0, gy = 0;
    for (const auto& v : vertexList) {
        const double t = offset(v->m_x, v->m_y);
        lowest = std::min(lowest, t), highest = std::max(highest, t);
        if (v->IsArc()) {
            const double c = offset(v->m_arcCentre[0], v->m_arcCentre[1]);
            lowest = std::min(lowest, c - v->m_radius), highest = std::max(highest, c + v->m_radius);
        }
        gx += v->m_x, gy += v->m_y;
    }
    gx /= static_cast<double>(vertexList.size());
    gy /= static_cast<double>(vertexList.size());
    const double tv = offset(vertex->m_x, vertex->m_y);
    // The line moves from the vertex towards the vertices' mean point.
    const double towards = offset(gx, gy) - tv;
    const bool up = std::fabs(towards) > 1e-9 ? towards > 0 : highest - tv >= tv - lowest;
    auto trial = [&](double t, std::unique_ptr<XPolyline>& second) {
        const double point[2] = {vertex->m_x + (t - tv) * nx, vertex->m_y + (t - tv) * ny};
        return SplitByLine(polyline, vertex, point, bearing, true, second);
    };
    return BisectArea(tv, up ? highest : lowest, area, whole, trial, remainder, missed);
}

std::unique_ptr<XPolyline> DivideByPivotLine(const XPolyline& polyline, const XVertex* vertex,
                                             const XVertex* otherEnd, double area,
                                             std::unique_ptr<XPolyline>& remainder, bool* missed) {
    remainder.reset();
    if (missed) *missed = false;
    const double whole = polyline.ComputeSurface();
    if (!CanDivide(polyline, vertex, area, whole)) return nullptr;
    const XVertex* previous = polyline.GetPreviousVertex(vertex);
    const XVertex* following = polyline.GetFollowingVertex(vertex, true);
    if (!previous || !following) return nullptr;
    const bool startInFirst = otherEnd == following;
    double aNext = std::atan2(following->m_y - vertex->m_y, following->m_x - vertex->m_x);
    if (vertex->IsArc())
        aNext = std::atan2(vertex->m_y - vertex->m_arcCentre[1], vertex->m_x - vertex->m_arcCentre[0]) +
                (vertex->m_bulge > 0 ? M_PI / 2 : -M_PI / 2);
    double aPrev = std::atan2(previous->m_y - vertex->m_y, previous->m_x - vertex->m_x);
    // The inside of the corner turns counter-clockwise from the outgoing
    // side to the incoming one on a counter-clockwise outline, the other way
    // on a clockwise one.
    double lo = XMath::CadrerRadian(aNext), hi = XMath::CadrerRadian(aPrev);
    const bool ccw = polyline.IsCounterClockwise();
    if (!ccw) std::swap(lo, hi);
    while (lo > hi)
        hi += 2 * M_PI;
    // The parcel holding the picked side grows as the line turns away from it.
    const bool sideAtLo = startInFirst == ccw;
    auto trial = [&](double angle, std::unique_ptr<XPolyline>& second) {
        const double point[2] = {vertex->m_x, vertex->m_y};
        return SplitByLine(polyline, vertex, point, angle, startInFirst, second);
    };
    return sideAtLo ? BisectArea(lo, hi, area, whole, trial, remainder, missed)
                    : BisectArea(hi, lo, area, whole, trial, remainder, missed);
}
