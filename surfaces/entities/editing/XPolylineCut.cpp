// Cutting, lengthening and crossing polylines: ends moved onto boundaries,
// the ray, scan-line, segment and arc crossings, the split at a point and
// the replacement of a stretch by another polyline.
#include "surfaces/entities/XPolyline.h"

#include "entities/InsertTransform.h"
#include "entities/XEntityDocument.h"
#include "geodesy/XMath.h"

#include <algorithm>
#include <cmath>

namespace {

// Tolerance in drawing units for taking two plan points, or two abscissas, as one.
constexpr double kSame = 1e-5;

// Compares each axis by itself and ignores heights, so points one above the other count as the
// same.
bool SamePlan(double ax, double ay, double bx, double by) {
    return std::fabs(ax - bx) <= kSame && std::fabs(ay - by) <= kSame;
}

// The arc of a's edge counter-clockwise: from and to exchanged for a clockwise arc.
void CounterClockwiseEnds(const XVertex& a, const XVertex& b, const XVertex*& from, const XVertex*& to) {
    from = a.m_bulge > 0 ? &a : &b;
    to = a.m_bulge > 0 ? &b : &a;
}

// Inserts the cut in the order of its third value, skipping one equal in
// plan to its predecessor in that order (or to the origin when first).
void AddCut(std::vector<XCoord>& cuts, const XCoord& point, double ox, double oy) {
    // The cuts must already be sorted by z, which here holds a distance and not a height. An equal
    // value is placed after the existing one, so a repeated cut meets its twin as predecessor:
    // with cuts at 2 and 5, a new 5 is compared with the old 5.
    auto pos = std::find_if(cuts.begin(), cuts.end(), [&](const XCoord& c) { return c.z > point.z; });
    const double previous[2] = {pos == cuts.begin() ? ox : (pos - 1)->x,
                                pos == cuts.begin() ? oy : (pos - 1)->y};
    XEntity::InsertCutPoint(cuts, point, previous);
}

} // namespace

// Casts a ray from (px, py) along the bearing and returns its crossing nearest to the origin, not
// the point of the polyline closest to it. Meshes are refused. The outputs are optional and are
// written only on success.
bool XPolyline::GetNearestPoint(double px, double py, double bearing, double* outX, double* outY,
                                double* outBearing, int) const {
    if (!m_faces.empty()) return false;
    bool found = false;
    double best = 0, bx = 0, by = 0, ba = 0;
    ForEachSegment(m_vertices, IsClosed(), [&](const XVertex& a, const XVertex& b) {
        double p[3] = {a.m_x, a.m_y, a.m_z}, q[3] = {b.m_x, b.m_y, b.m_z};
        double c[3] = {a.m_arcCentre[0], a.m_arcCentre[1], a.m_arcCentre[2]};
        // A polyline inside a block is stored in the block's coordinates, while the ray is in
        // those of the drawing, so ends and centre are brought over before the crossing.
        if (GetOwnerBlock()) {
            ApplyInsertTransform(p);
            ApplyInsertTransform(q);
            ApplyInsertTransform(c);
        }
        double x, y, direction;
        bool hit;
        if (!a.IsArc()) {
            hit = IntersectRaySegment(px, py, bearing, p[0], p[1], q[0], q[1], 0, x, y, direction);
        } else {
            const bool ccw = a.m_bulge > 0;
            // The arc is passed by its ends in counter-clockwise order, with no turning sense, so
            // a clockwise edge gives its ends exchanged.
            const double* from = ccw ? p : q;
            const double* to = ccw ? q : p;
            hit =
                IntersectRayArc(px, py, bearing, c[0], c[1], from[0], from[1], to[0], to[1], x, y, direction);
        }
        // Only what lies ahead of the origin counts: a boundary met behind
        // must not hide the one ahead from an extension.
        if (!hit || !IsPointInDirection(px, py, bearing, x, y)) return true;
        const double d = std::hypot(x - px, y - py);
        // The found flag is needed because best starts at 0, which no distance could beat. On
        // equal distances the earlier edge stays. Returning true goes on to the next edge.
        if (!found || d < best) found = true, best = d, bx = x, by = y, ba = direction;
        return true;
    });
    if (!found) return false;
    if (outX) *outX = bx;
    if (outY) *outY = by;
    if (outBearing) *outBearing = ba;
    return true;
}

bool XPolyline::ExtendToEntity(const double pick[2], double out[3], const std::vector<XEntity*>& boundaries,
                               int extra) {
    return ExtendToEntity(pick, out, nullptr, boundaries, extra);
}

// Moves the end vertex nearest to the pick onto the closest boundary in line with its last
// segment. Closed polylines, meshes and chains of fewer than two vertices are refused; until a
// boundary has been met, nothing is changed.
bool XPolyline::ExtendToEntity(const double pick[2], double out[3], XEntity** hit,
                               const std::vector<XEntity*>& boundaries, int) {
    if (IsClosed() || !m_faces.empty() || m_vertices.size() < 2) return false;
    const double p[3] = {pick[0], pick[1], 0};
    const int grip = GetNearestVertexIndex(p, 1);
    if (grip <= 0) return false;
    XVertex *previous = nullptr, *next = nullptr;
    XVertex* end = GetVertexAt(grip, &previous, &next);
    // An end vertex has exactly one neighbour. A pick nearest to an inner vertex has two and is
    // refused.
    if (!end || (previous && next) || (!previous && !next)) return false;
    XVertex* neighbour = previous ? previous : next;
    // The end segment must be straight: the arc of an edge lives on its start.
    if ((previous ? previous : end)->IsArc()) return false;
    // The ray starts at the neighbour, not at the end, so the segment can shrink as well as grow.
    // With the neighbour at (0,0) and the end at (10,0), a boundary at x = 15 lengthens it to 15
    // and one at x = 6 cuts it back to 6.
    const double bearing = std::atan2(end->m_y - neighbour->m_y, end->m_x - neighbour->m_x);
    double x = 0, y = 0;
    XEntity* met = nullptr;
    // Boundaries are met within their own extent (a line within its ends).
    // One at a time, so that the one met is known: the first in the list
    // whose hit is strictly nearest, as the search over the whole list takes.
    double best = 0;
    for (XEntity* boundary : boundaries) {
        double bx, by, ba;
        if (!FindExtensionTarget(neighbour->m_x, neighbour->m_y, bearing, bx, by, ba, {boundary}, 0))
            continue;
        const double d = std::hypot(bx - neighbour->m_x, by - neighbour->m_y);
        if (!met || d < best) met = boundary, best = d, x = bx, y = by;
    }
    if (!met) return false;
    double z = end->m_z;
    // Must come before the end moves, as the height is read from the chain as it stands. A target
    // on the chain takes the height there; one beyond the old end is not on it and keeps the end's
    // height.
    const double zOnChain = GetDistanceAtPoint(z, x, y) >= 0 ? z : end->m_z;
    end->m_x = x, end->m_y = y, end->m_z = zOnChain;
    out[0] = x, out[1] = y, out[2] = 0;
    if (hit) *hit = met;
    UpdateExtents();
    return true;
}

// Splits the polyline in two at the point: this object keeps the stretch up to it, and a clone
// takes the stretch from it on and joins the same layer. Meshes, chains of fewer than two vertices
// and polylines without a document are left alone.
void XPolyline::SplitAt(double point[2]) {
    if (!m_faces.empty() || m_vertices.size() < 2 || !m_pDoc) return;
    const double p[3] = {point[0], point[1], 0};
    const int grip = GetNearestVertexIndex(p, 0);
    if (grip <= 0) return;
    XVertex* found = GetVertexAt(grip, nullptr, nullptr);
    if (!found) return;
    std::unique_ptr<XPolyline> copy(static_cast<XPolyline*>(Clone()));
    if (!copy) return;
    copy->m_pDoc = m_pDoc;
    XVertex* split = found;
    // Positions count from 1 and VertexAt from 0, hence the subtraction. It must be done while
    // both chains still have the same vertices.
    XVertex* copySplit = copy->VertexAt(std::size_t(FindVertexPosition(found) - 1));
    if (!SamePlan(p[0], p[1], found->m_x, found->m_y)) {
        // The copy first: when it gains no vertex, the polyline is left untouched.
        XVertex* ca = copy->InsertVertexAt(p, kSame);
        XVertex* a = ca ? InsertVertexAt(p, kSame) : nullptr;
        if (!a) return;
        // InsertVertexAt hands back the vertex before the new one, so the split vertex is the one
        // that follows it.
        split = GetFollowingVertex(a, true);
        copySplit = copy->GetFollowingVertex(ca, true);
    }
    const bool closed = IsClosed();
    // A closed outline loses its closing edge when opened: the second piece
    // runs on to the first vertex again, so that no stretch is lost.
    if (closed && copy->FirstVertex() != copySplit)
        copy->AddVertex(std::unique_ptr<XVertex>(static_cast<XVertex*>(copy->FirstVertex()->Clone())));
    while (LastVertex() != split)
        RemoveVertex(LastVertex());
    while (copy->FirstVertex() != copySplit)
        copy->RemoveVertex(copy->FirstVertex());
    if (closed) {
        SetClosed(false);
        copy->SetClosed(false);
    }
    UpdateExtents();
    copy->UpdateExtents();
    // The release hands the second piece to the document; the unique_ptr covers the early returns
    // before this.
    m_pDoc->AddEntityToLayer(m_pLayer, copy.release(), true, true);
}

// Collects the crossings with the line y = c in edge order, not sorted by x. Out is cleared first
// and holds one value per crossing, or an x and z pair with heights, so the returned count is half
// its size in that case.
int XPolyline::IntersectHorizontal(double c, std::vector<double>& out, bool withHeight) const {
    out.clear();
    int count = 0;
    auto add = [&](double x, double z) {
        out.push_back(x);
        if (withHeight) out.push_back(z);
        ++count;
    };
    ForEachSegment(m_vertices, IsClosed(), [&](const XVertex& P, const XVertex& Q) {
        if (!P.IsArc()) {
            // A crossing at a vertex belongs to the straight edge that starts there, so two edges
            // meeting at it do not both report it. With (0,0), (4,4), (8,8) and c = 4, only the
            // second edge counts. An edge lying on the line gives none, which also keeps the
            // division below away from zero.
            if (!((P.m_y <= c && c < Q.m_y) || (Q.m_y < c && c <= P.m_y))) return true;
            const double x = P.m_x + (c - P.m_y) * (Q.m_x - P.m_x) / (Q.m_y - P.m_y);
            const double L = std::hypot(Q.m_x - P.m_x, Q.m_y - P.m_y);
            add(x, L > 0 ? P.m_z + (Q.m_z - P.m_z) * std::hypot(x - P.m_x, c - P.m_y) / L : P.m_z);
            return true;
        }
        const double cx = P.m_arcCentre[0], cy = P.m_arcCentre[1], R = P.m_radius;
        // The centre comes from the bulge: within a nanometre of the top or
        // bottom of the circle the line is tangent, not two cuts at one point.
        if (R == 0 || !(cy - R + 1e-9 < c && c < cy + R - 1e-9)) return true;
        double a1 = XMath::CadrerRadian(std::atan2(P.m_y - cy, P.m_x - cx));
        double a2 = XMath::CadrerRadian(std::atan2(Q.m_y - cy, Q.m_x - cx));
        if (P.m_bulge < 0) std::swap(a1, a2);
        // Makes the range run upwards through angle 0: from 3π/2 to π/2 becomes 3π/2 to 5π/2, and
        // a crossing at angle 0 is raised to 2π below to fall inside it.
        if (a2 < a1) a2 += 2 * M_PI;
        const double t0 = std::asin((c - cy) / R);
        // A level line cuts the circle at two mirrored angles. With centre (0,0), radius 5 and c =
        // 3 they give x = 4 and x = -4, and each is kept only if the arc covers it. The height is
        // that of the arc's start vertex.
        for (double t : {t0, M_PI - t0}) {
            t = XMath::CadrerRadian(t);
            if (t < a1) t += 2 * M_PI;
            if (a1 < t && t < a2) add(cx + R * std::cos(t), P.m_z);
        }
        return true;
    });
    return count;
}

// Adds to the list without clearing it, so crossings of several polylines can be gathered in one.
void XPolyline::CollectHorizontalCrossings(double y, std::vector<XCoord>& list) const {
    std::vector<double> out;
    const int n = IntersectHorizontal(y, out, true);
    for (int i = 0; i < n; ++i)
        list.emplace_back(out[2 * i], y, out[2 * i + 1]);
}

// Takes the middle between the first two crossings, in edge order, of the level line at half
// height. For the closed rectangle (0,0), (10,0), (10,6), (0,6) the line y = 3 meets x = 10 and
// then x = 0, which gives (5, 3). Fewer than two crossings return false and leave the point
// untouched.
bool XPolyline::GetLabelPoint(double point[3]) const {
    if (m_vertices.empty()) return false;
    double ymin = m_vertices.front()->m_y, ymax = ymin;
    // The range comes from the vertices alone; the bulge of an arc beyond its ends does not shift
    // the level.
    for (const auto& v : m_vertices) {
        ymin = std::min(ymin, v->m_y);
        ymax = std::max(ymax, v->m_y);
    }
    std::vector<XCoord> crossings;
    CollectHorizontalCrossings((ymin + ymax) / 2, crossings);
    if (crossings.size() < 2) return false;
    point[0] = (crossings[0].x + crossings[1].x) / 2;
    point[1] = (crossings[0].y + crossings[1].y) / 2;
    point[2] = (crossings[0].z + crossings[1].z) / 2;
    return true;
}

// Appends the cuts ordered by distance from s, and that distance fills the z of each. Cuts are
// compared with those of this polyline only, not with what the list already held, and the result
// tells whether this call found one. As s is the origin given to AddCut, a cut at s itself is
// skipped.
bool XPolyline::IntersectSegment(const double s[2], const double e[2], std::vector<XCoord>& list) const {
    std::vector<XCoord> cuts;
    auto add = [&](double x, double y) {
        AddCut(cuts, XCoord(x, y, std::hypot(x - s[0], y - s[1])), s[0], s[1]);
    };
    ForEachSegment(m_vertices, IsClosed(), [&](const XVertex& a, const XVertex& b) {
        if (!a.IsArc()) {
            double x, y;
            if (IntersectSegments(s[0], s[1], e[0], e[1], a.m_x, a.m_y, b.m_x, b.m_y, x, y)) add(x, y);
            return true;
        }
        const XVertex *from, *to;
        CounterClockwiseEnds(a, b, from, to);
        double x1, y1, x2, y2;
        const int n = IntersectSegmentArc(s[0], s[1], e[0], e[1], a.m_arcCentre[0], a.m_arcCentre[1],
                                          from->m_x, from->m_y, to->m_x, to->m_y, x1, y1, x2, y2);
        if (n >= 1) add(x1, y1);
        if (n == 2) add(x2, y2);
        return true;
    });
    list.insert(list.end(), cuts.begin(), cuts.end());
    return !cuts.empty();
}

// Appends the cuts in the order of this polyline's abscissa, not along the given arc as a caller
// of IntersectSegment might expect; z holds that abscissa. Of the bulge only the sign is used, to
// put the arc's ends in counter-clockwise order.
bool XPolyline::IntersectArc(const double s[2], const double e[2], const double centre[2], double bulge,
                             std::vector<XCoord>& list) const {
    if (m_vertices.empty()) return false;
    const double* from = bulge < 0 ? e : s;
    const double* to = bulge < 0 ? s : e;
    // The abscissa counts from the first vertex, so that vertex serves as predecessor of the first
    // cut.
    const XVertex& origin = *m_vertices.front();
    std::vector<XCoord> cuts;
    ForEachSegment(m_vertices, IsClosed(), [&](const XVertex& a, const XVertex& b) {
        double x1, y1, x2, y2;
        int n;
        if (!a.IsArc()) {
            n = IntersectSegmentArc(a.m_x, a.m_y, b.m_x, b.m_y, centre[0], centre[1], from[0], from[1], to[0],
                                    to[1], x1, y1, x2, y2);
        } else {
            const XVertex *af, *at;
            CounterClockwiseEnds(a, b, af, at);
            n = IntersectArcs(from[0], from[1], to[0], to[1], centre[0], centre[1], af->m_x, af->m_y, at->m_x,
                              at->m_y, a.m_arcCentre[0], a.m_arcCentre[1], x1, y1, x2, y2);
        }
        double z, first = 0;
        for (int k = 0; k < n; ++k) {
            const double x = k == 0 ? x1 : x2, y = k == 0 ? y1 : y2;
            const double abscissa = GetDistanceAtPoint(z, x, y);
            // A tangent line meets once, however the two roots fall.
            if (k == 1 && !a.IsArc() && std::fabs(abscissa - first) <= kSame) continue;
            first = abscissa;
            AddCut(cuts, XCoord(x, y, abscissa), origin.m_x, origin.m_y);
        }
        return true;
    });
    list.insert(list.end(), cuts.begin(), cuts.end());
    return !cuts.empty();
}

// Appends the plan ends of each edge, the closing one included for a closed polyline. An arc comes
// out as its chord, and heights are dropped. The count covers only what this call added.
int XPolyline::GetSegments(std::vector<XSegment>& list) const {
    int n = 0;
    ForEachSegment(m_vertices, IsClosed(), [&](const XVertex& a, const XVertex& b) {
        XSegment s;
        s.start[0] = a.m_x, s.start[1] = a.m_y;
        s.end[0] = b.m_x, s.end[1] = b.m_y;
        list.push_back(s);
        ++n;
        return true;
    });
    return n;
}

// Tests samples and stops at the first one that the other entity's HitTest answers with 0. A
// polyline without vertices has no sample to fail and returns true.
bool XPolyline::IsInsideEntity(XEntity& other) const {
    double hit[3];
    const XVertex* before = nullptr;
    for (const auto& v : m_vertices) {
        double p[3] = {v->m_x, v->m_y, v->m_z};
        if (other.HitTest(p, hit, kSame, 0, nullptr) == 0) return false;
        // The middle is tested because both ends of an edge can lie inside a concave outline while
        // the edge crosses its notch. An arc edge is passed over, since the middle of its chord is
        // not on it.
        if (before && !before->IsArc()) {
            double mid[3] = {(before->m_x + v->m_x) / 2, (before->m_y + v->m_y) / 2,
                             (before->m_z + v->m_z) / 2};
            if (other.HitTest(mid, hit, kSame, 0, nullptr) == 0) return false;
        }
        before = v.get();
    }
    return true;
}

// Replaces the stretch of A between the points nearest to B's two ends by B itself. It works on
// clones, so A and B stay as they are. With A from (0,0) to (10,0) and B from (2,3) to (8,3), the
// result runs (0,0), (2,0), (2,3), (8,3), (8,0), (10,0). Closed or too short chains give null.
std::unique_ptr<XPolyline> XPolyline::ReplaceSection(const XPolyline& A, const XPolyline& B) {
    if (A.IsClosed() || B.IsClosed() || A.m_vertices.size() < 2 || B.m_vertices.size() < 2) return nullptr;
    std::unique_ptr<XPolyline> a(static_cast<XPolyline*>(A.Clone()));
    std::unique_ptr<XPolyline> b(static_cast<XPolyline*>(B.Clone()));
    if (!a || !b) return nullptr;
    a->m_pDoc = b->m_pDoc = A.m_pDoc;
    // A distance of 0 is also a point found on the chain: only an untouched
    // output says that none was found.
    auto nearest = [&](const XVertex& v, double out[3]) {
        const double p[3] = {v.m_x, v.m_y, v.m_z};
        out[0] = out[1] = out[2] = NAN;
        double abscissa;
        a->GetNearestPoint(p, out, abscissa);
        return !std::isnan(out[0]);
    };
    double P1[3], P2[3];
    if (!nearest(*b->FirstVertex(), P1) || !nearest(*b->LastVertex(), P2)) return nullptr;
    // B may run against A. Both B and the pair of points are turned, so that P1 still belongs to
    // B's first vertex and comes first along A.
    if (a->GetLengthToPoint(P2) < a->GetLengthToPoint(P1)) {
        b->Reverse();
        std::swap_ranges(P1, P1 + 3, P2);
    }
    // The insertion's own result is not used: the lookup afterwards finds the vertex whether it
    // was just added or stood there before.
    auto vertexAt = [&](const double p[3]) -> XVertex* {
        a->InsertVertexAt(p, 0.0001);
        return a->FindVertexAtPoint(p, false);
    };
    XVertex* V1 = vertexAt(P1);
    XVertex* V2 = V1 ? vertexAt(P2) : nullptr;
    if (!V1 || !V2) return nullptr;
    for (XVertex* v = a->GetFollowingVertex(V1, false); v && v != V2;) {
        // The next vertex is read before the removal, which destroys the current one.
        XVertex* following = a->GetFollowingVertex(v, false);
        a->RemoveVertex(v);
        v = following;
    }
    // The edge from V1 now leads to B's first vertex, so the arc it carried towards its former
    // neighbour no longer applies.
    V1->m_bulge = 0;
    auto at = a->Find(V2);
    // Moves the vertices themselves out of b, first to last, each placed just before V2; this
    // keeps their order and leaves b empty. Where an end of B already lay on A, the cleanup after
    // the loop deals with the doubled vertex.
    while (b->FirstVertex())
        a->InsertVertexBefore(at, b->RemoveVertex(b->FirstVertex()));
    a->RemoveCoincidentVertices();
    a->UpdateExtents();
    return a;
}

// Copies the stretch from one point to the other in the direction of the chain into a new
// polyline; this one is not changed. A null from or to stands for the first or last vertex.
// Meshes, chains of fewer than two vertices and points farther than kSame from the chain give
// null.
std::unique_ptr<XPolyline> XPolyline::ExtractSection(const XCoord* from, const XCoord* to) {
    if (m_vertices.size() < 2 || !m_faces.empty()) return nullptr;
    const XVertex& first = *m_vertices.front();
    const XVertex& last = *m_vertices.back();
    const double p1[3] = {from ? from->x : first.m_x, from ? from->y : first.m_y, from ? from->z : first.m_z};
    const double p2[3] = {to ? to->x : last.m_x, to ? to->y : last.m_y, to ? to->z : last.m_z};
    XVertex *A1 = nullptr, *B1 = nullptr, *A2 = nullptr, *B2 = nullptr;
    double f1[3], f2[3];
    // A1 and A2 are the start vertices of the edges holding the two points, and f1 and f2 the
    // points found on those edges; the loop below compares vertices by address with A1 and A2.
    if (!FindSegmentAt(&A1, &B1, p1, f1, kSame, nullptr) || !FindSegmentAt(&A2, &B2, p2, f2, kSame, nullptr))
        return nullptr;
    auto result = std::make_unique<XPolyline>(m_extents);
    CopyProperties(*result);
    // A section is a stretch of the chain, never closed on itself.
    result->SetClosed(false);
    auto copyOf = [](const XVertex& v) { return std::unique_ptr<XVertex>(static_cast<XVertex*>(v.Clone())); };
    // The arc of a copied vertex, cut to end at the given point.
    auto arcTo = [](XVertex& copy, const XVertex& source, const double* end) {
        if (!source.IsArc()) {
            copy.m_bulge = 0;
            return;
        }
        const double start[3] = {copy.m_x, copy.m_y, copy.m_z};
        // The circle and the turning sense of the source stay and only the sweep is new. It is
        // measured from the copy's present position, so a shifted copy must be moved before this
        // is called.
        XVertex::SetArcFromCentre(copy, source.m_arcCentre[0], source.m_arcCentre[1], source.m_radius, start,
                                  end, source.m_bulge >= 0 ? 1 : -1);
    };
    // The height is interpolated along this chain, with the point's own z as the fallback.
    auto heightAt = [&](const double p[3]) {
        double z = p[2];
        return GetDistanceAtPoint(z, p[0], p[1]) >= 0 ? z : p[2];
    };
    // Closes the section at a point within an edge: the arc of the vertex before it is shortened
    // to end there, and the new last vertex carries no arc, as no edge follows it.
    auto endAt = [&](XVertex* previous, const XVertex& source, const double f[3]) {
        auto end = std::make_unique<XVertex>(f[0], f[1], heightAt(f));
        if (previous) arcTo(*previous, source, f);
        AddVertex(*result, std::move(end));
    };
    bool started = false, done = false;
    // A closed outline is walked twice, so that a section can run past the first vertex. With
    // vertices 0 to 3, a start on the edge from 2 and an end on the edge from 0, the first pass
    // copies 2 and 3, and the second copies 0 and adds the end.
    for (int pass = 0; pass < (IsClosed() ? 2 : 1) && !done; ++pass)
        for (const auto& each : m_vertices) {
            const XVertex& v = *each;
            if (!started) {
                if (&v != A1) continue;
                started = true;
                auto copy = copyOf(v);
                // When the section starts within the edge, the copy of its start vertex moves to
                // that point and its arc is cut to the part left up to B1.
                if (!SamePlan(f1[0], f1[1], v.m_x, v.m_y)) {
                    copy->m_x = f1[0], copy->m_y = f1[1], copy->m_z = heightAt(f1);
                    const double b[3] = {B1->m_x, B1->m_y, B1->m_z};
                    arcTo(*copy, v, b);
                }
                XVertex* placed = copy.get();
                AddVertex(*result, std::move(copy));
                double z;
                // Both points lie on one edge with the start first, so the section is that single
                // piece. On a closed outline with the end first, the walk goes on all the way
                // round until it meets A2 again in the second pass.
                if (A1 == A2 && GetDistanceAtPoint(z, f1[0], f1[1]) < GetDistanceAtPoint(z, f2[0], f2[1])) {
                    endAt(placed, v, f2);
                    done = true;
                    break;
                }
                continue;
            }
            auto copy = copyOf(v);
            XVertex* placed = copy.get();
            AddVertex(*result, std::move(copy));
            // Reaching the start of the edge that holds the end point makes this vertex the last
            // one copied. If the end lies farther along the edge, it is added after it; if it
            // coincides with the vertex, the vertex is the end and loses its arc.
            if (&v != A2) continue;
            if (!SamePlan(f2[0], f2[1], v.m_x, v.m_y))
                endAt(placed, v, f2);
            else
                placed->m_bulge = 0;
            done = true;
            break;
        }
    // A section without an edge is not a polyline; the unique_ptr discards what was built.
    if (result->GetVertexList().size() < 2) return nullptr;
    result->UpdateExtents();
    return result;
}
