/*
 * Implements the triangular or four-cornered face of a surface: its storage, archiving, picking,
 * plane geometry and crossing with another face, plus area and volume sums over vertex lists. A
 * face points at vertices that its surface owns, so neighbours share corners and a moved vertex
 * changes them all. The box and circumscribed circle are cached, and UpdateExtents has to run
 * again after a corner moves. Most geometry starts from the plane or ring of the corners and gives
 * up early when HasCorners fails, as for a face just read from an archive.
 */
#include "surfaces/entities/XMaille.h"

#include "entities/XEntityArchiveIdentities.h"
#include "entities/XEntityDocument.h"
#include "entities/XLine.h"
#include "geodesy/XCoord.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"
#include "platform/system/BlockPool.h"
#include "surfaces/entities/CSegment.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>

KST_IMPLEMENT_SERIAL(XMaille, "XMaille", 0)

namespace {

XCoord At(const XVertex* v) {
    return {v->m_x, v->m_y, v->m_z};
}

// Never destroyed: a face may still go while static destructors run.
platform::BlockPool& FaceStorage() {
    static platform::BlockPool* const storage = new platform::BlockPool(sizeof(XMaille));
    return *storage;
}

} // namespace

void* XMaille::operator new(std::size_t size) {
    // The pool's blocks fit exactly one XMaille. A derived class inherits this operator with a
    // larger size and has to go to the general heap.
    if (size != sizeof(XMaille)) return ::operator new(size);
    return FaceStorage().Allocate();
}

void XMaille::operator delete(void* face, std::size_t size) noexcept {
    // Must make the same choice as operator new, or a block would be given back to the wrong
    // allocator.
    if (size != sizeof(XMaille)) {
        ::operator delete(face);
        return;
    }
    FaceStorage().Free(face);
}

void XMaille::ReserveStorage(std::size_t count) noexcept {
    FaceStorage().Reserve(count);
}

XMaille::XMaille(XVertex* p1, XVertex* p2, XVertex* p3, XVertex* p4) : m_p{p1, p2, p3, p4} {
    m_nKind = kKind;
    // The flags start at 3 + 8 = 11 for a triangle and 3 + 4 + 8 = 15 with a fourth corner.
    m_edgeFlags = 3 | (p4 ? 4 : 0) | 8;
}

XMaille::XMaille() {
    m_nKind = kKind;
}

void XMaille::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
    if (ar.IsStoring()) {
        // Corners are filed as numbers in slot order, followed by the flags; reading must keep the
        // same order.
        for (const XVertex* v : m_p)
            ar.WriteU32(static_cast<std::uint32_t>(XEntityArchiveIdentities::Written(v)));
        ar.WriteU32(m_edgeFlags);
        return;
    }
    for (std::uint32_t& r : m_ref)
        r = ar.ReadU32();
    m_edgeFlags = ar.ReadU32();
    // The numbers just read wait in m_ref. Until they are turned into vertices the face has no
    // corners.
    std::fill(m_p, m_p + 4, nullptr);
}

XEntity* XMaille::Clone() const {
    auto* copy = new XMaille();
    CloneCommonTo(*copy);
    copy->m_extents = m_extents;
    // The copy points at the same vertices as the original. A copy meant for another surface needs
    // its corners set to that surface's vertices.
    std::copy(m_p, m_p + 4, copy->m_p);
    copy->m_edgeFlags = m_edgeFlags;
    std::copy(m_circumCentre, m_circumCentre + 3, copy->m_circumCentre);
    copy->m_circumRadius = m_circumRadius;
    return copy;
}

void XMaille::UpdateExtents() {
    // Only a triangle has a circumscribed circle, so it takes the path that works one out.
    if (HasCorners() && !m_p[3]) {
        const double a[3] = {m_p[0]->m_x, m_p[0]->m_y, m_p[0]->m_z},
                     b[3] = {m_p[1]->m_x, m_p[1]->m_y, m_p[1]->m_z},
                     c[3] = {m_p[2]->m_x, m_p[2]->m_y, m_p[2]->m_z};
        UpdateTriangleExtents(a, b, c);
        return;
    }
    // Covers four corners or an incomplete set. Empty slots are skipped, and with no corner at all
    // the old box stays as it was.
    bool first = true;
    for (const XVertex* v : m_p) {
        if (!v) continue;
        XEntityExtents& e = m_extents;
        if (first) {
            e.xmin = e.xmax = v->m_x, e.ymin = e.ymax = v->m_y, e.zmin = e.zmax = v->m_z;
            first = false;
            continue;
        }
        e.xmin = std::min(e.xmin, v->m_x), e.xmax = std::max(e.xmax, v->m_x);
        e.ymin = std::min(e.ymin, v->m_y), e.ymax = std::max(e.ymax, v->m_y);
        e.zmin = std::min(e.zmin, v->m_z), e.zmax = std::max(e.zmax, v->m_z);
    }
    // Clears any circle left from a time when the face was a triangle.
    std::fill(m_circumCentre, m_circumCentre + 3, 0.0);
    m_circumRadius = 0;
    if (!HasCorners() || m_p[3]) return;
    const double x1 = m_p[0]->m_x, y1 = m_p[0]->m_y, x2 = m_p[1]->m_x, y2 = m_p[1]->m_y, x3 = m_p[2]->m_x,
                 y3 = m_p[2]->m_y;
    if ((y3 - y2) * (x2 - x1) - (x3 - x2) * (y2 - y1) == 0) return;
    double X, Y;
    if (!IntersectLinesEquations(x1 - x2, y1 - y2, -((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)) / 2,
                                 x1 - x3, y1 - y3, -((x3 - x1) * (x3 - x1) + (y3 - y1) * (y3 - y1)) / 2, X,
                                 Y))
        return;
    m_circumCentre[0] = x1 + X, m_circumCentre[1] = y1 + Y;
    m_circumRadius = std::hypot(X, Y);
}

void XMaille::UpdateTriangleExtents(const double* a, const double* b, const double* c) {
    XEntityExtents& e = m_extents;
    e.xmin = e.xmax = a[0], e.ymin = e.ymax = a[1], e.zmin = e.zmax = a[2];
    for (const double* v : {b, c}) {
        e.xmin = std::min(e.xmin, v[0]), e.xmax = std::max(e.xmax, v[0]);
        e.ymin = std::min(e.ymin, v[1]), e.ymax = std::max(e.ymax, v[1]);
        e.zmin = std::min(e.zmin, v[2]), e.zmax = std::max(e.zmax, v[2]);
    }
    // Cleared first, so that each early return below leaves a radius of 0, meaning no circle.
    std::fill(m_circumCentre, m_circumCentre + 3, 0.0);
    m_circumRadius = 0;
    const double x1 = a[0], y1 = a[1], x2 = b[0], y2 = b[1], x3 = c[0], y3 = c[1];
    // Twice the plan area, 0 when the corners lie on one line in plan, where no circle passes
    // through them. The test is exact; for nearly straight corners the solver's own refusal
    // remains.
    if ((y3 - y2) * (x2 - x1) - (x3 - x2) * (y2 - y1) == 0) return;
    double X, Y;
    // Intersects the perpendicular bisectors of two sides, measured from the first corner. For (0,
    // 0), (4, 0) and (0, 2) they read -4X = -8 and -2Y = -2, so the centre is (2, 1) and the
    // radius hypot(2, 1), about 2.236. X and Y are offsets from that corner, hence their length is
    // the radius itself.
    if (!IntersectLinesEquations(x1 - x2, y1 - y2, -((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)) / 2,
                                 x1 - x3, y1 - y3, -((x3 - x1) * (x3 - x1) + (y3 - y1) * (y3 - y1)) / 2, X,
                                 Y))
        return;
    m_circumCentre[0] = x1 + X, m_circumCentre[1] = y1 + Y;
    m_circumRadius = std::hypot(X, Y);
}

int XMaille::HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                     const XEntityView* view) {
    const int base = BaseHitTest(pick, result, tolerance, vertexTest, view);
    // Only -2 from the base test leads on to the edges; any other answer is passed through
    // unchanged.
    if (base != -2 || !HasCorners()) return base == -2 ? 0 : base;
    const double up[3] = {0, 0, 1};
    const int n = CornerCount();
    // The first edge in ring order within tolerance wins, even if a later one is nearer. Its
    // number counts from 1, as 0 means no hit.
    for (int edge = 0; edge < n; ++edge) {
        const XVertex* a = m_p[edge];
        const XVertex* b = m_p[(edge + 1) % n];
        const double pa[3] = {a->m_x, a->m_y, a->m_z}, pb[3] = {b->m_x, b->m_y, b->m_z};
        double nearest[3];
        if (!PointNearSegment(pick, pa, pb, up, nearest, tolerance, nullptr)) continue;
        std::copy(nearest, nearest + 3, HitPoint());
        std::copy(nearest, nearest + 3, result);
        return edge + 1;
    }
    return 0;
}

bool XMaille::GetCentroidAndArea(double centroid[3], double& area) const {
    if (!HasCorners()) return false;
    centroid[0] = (m_p[0]->m_x + m_p[1]->m_x + m_p[2]->m_x) / 3;
    centroid[1] = (m_p[0]->m_y + m_p[1]->m_y + m_p[2]->m_y) / 3;
    centroid[2] = (m_p[0]->m_z + m_p[1]->m_z + m_p[2]->m_z) / 3;
    // The false asks for the plan area, like in3d in ComputeFanArea.
    area = TriangleArea(At(m_p[2]), At(m_p[1]), At(m_p[0]), false);
    return true;
}

// Reads the height from the plane of the first three corners. The plane has no limits, so a point
// outside the face gets an extended height; on failure z is left untouched.
bool XMaille::GetZAt(double x, double y, double& z) const {
    if (!HasCorners()) return false;
    double a, b, c, d;
    // A nearly vertical plane has c close to 0 and no single height over a point, and the division
    // below would blow up.
    if (!PlaneFrom3Points(At(m_p[0]), At(m_p[1]), At(m_p[2]), a, b, c, d) || std::fabs(c) < 0.0001)
        return false;
    z = (-a * x - b * y - d) / c;
    return true;
}

bool XMaille::IsCounterClockwise() const {
    if (!HasCorners()) return false;
    for (int i = 0; i < 3; ++i) {
        const XVertex* a = m_p[i];
        const XVertex* b = m_p[(i + 1) % 3];
        // A face with a side of almost no length in plan has no reliable turning sense and is
        // reported as counterclockwise.
        if (std::hypot(b->m_x - a->m_x, b->m_y - a->m_y) < 1e-5) return true;
    }
    // The first side's direction less the second's. For (0, 0), (1, 0), (0, 1) that is 0 - 135
    // degrees, brought to 225, above 180 and so counterclockwise; the reverse order gives a value
    // below 180. Corners in a straight line give 0 and answer false.
    double turn = std::atan2(m_p[1]->m_y - m_p[0]->m_y, m_p[1]->m_x - m_p[0]->m_x) -
                  std::atan2(m_p[2]->m_y - m_p[1]->m_y, m_p[2]->m_x - m_p[1]->m_x);
    CadrerRadianInPlace(turn);
    if (turn >= 2 * M_PI) turn -= 2 * M_PI;
    return turn > M_PI;
}

// Answers 1 to 4 for the first edge that the point lies on within 0.0001 in plan. For the other
// edges it counts those that the vertical through x meets below and above the point.
int XMaille::LocatePoint(double x, double y) const {
    if (!HasCorners()) return 0;
    const double t = 0.0001;
    int below = 0, above = 0;
    const int n = CornerCount();
    for (int edge = 0; edge < n; ++edge) {
        const XVertex* A = m_p[edge];
        const XVertex* B = m_p[(edge + 1) % n];
        const double ymin = std::min(A->m_y, B->m_y), ymax = std::max(A->m_y, B->m_y);
        if (std::fabs(B->m_x - A->m_x) >= t) {
            if (x < std::min(A->m_x, B->m_x) - t || x > std::max(A->m_x, B->m_x) + t) continue;
            if (y > ymax + t) {
                ++below;
                continue;
            }
            if (y < ymin - t) {
                ++above;
                continue;
            }
            // The edge's height at x; the width test above keeps the divisor away from 0. On the
            // edge from (4, 0) to (0, 4), x = 1 gives 3, so for the point (1, 1) this edge counts
            // as above.
            const double ye = A->m_y + (x - A->m_x) * (B->m_y - A->m_y) / (B->m_x - A->m_x);
            if (std::fabs(y - ye) <= t) return edge + 1;
            ++(ye < y ? below : above);
        } else if (std::fabs(x - A->m_x) < t) {
            if (y >= ymin - t && y <= ymax + t) return edge + 1;
            ++(ymax < y ? below : above);
        }
    }
    return below > 0 && below == above ? 5 : 0;
}

int XMaille::GetVertexPosition(const XVertex* vertex) const {
    for (int i = 0; i < 4; ++i)
        if (m_p[i] && m_p[i] == vertex) return i + 1;
    return 0;
}

int XMaille::SlopeShade() const {
    if (!HasCorners()) return -1;
    double a, b, c, d;
    if (!PlaneFrom3Points(At(m_p[0]), At(m_p[1]), At(m_p[2]), a, b, c, d)) return -1;
    // The angle of the plane's normal above the horizontal: 90 degrees for a flat face, 0 for a
    // vertical one.
    double angle = std::atan2(c, std::hypot(a, b));
    CadrerRadianInPlace(angle);
    // Folds the angle into 0 to 90 degrees, so the order of the corners does not matter: a normal
    // at -60 becomes 300, then 120, then 60.
    if (angle > M_PI) angle -= M_PI;
    if (angle > M_PI / 2) angle = M_PI - angle;
    // Flat gives 255, vertical 0, and a 45 degree slope 127.5, cut to 127.
    return static_cast<int>(angle / (M_PI / 2) * 255) & 0xFF;
}

// Finds the stretch in which this face's cut through the other's plane overlaps the other face. An
// answer of 1 does not by itself mean that a segment was added; the list shows that.
int XMaille::IntersectFace(const XMaille& other, std::vector<std::unique_ptr<CSegment>>& segments) {
    if (!HasCorners() || !other.HasCorners()) return 0;
    double a, b, c, d;
    if (!PlaneFrom3Points(At(other.m_p[0]), At(other.m_p[1]), At(other.m_p[2]), a, b, c, d)) return 0;
    // Where this face's ring crosses the other's plane: the first two points.
    XCoord crossings[2];
    int found = 0;
    const int n = CornerCount();
    for (int i = 0; i < n && found < 2; ++i) {
        const XVertex* S = m_p[i];
        const XVertex* E = m_p[(i + 1) % n];
        const double dx = E->m_x - S->m_x, dy = E->m_y - S->m_y, dz = E->m_z - S->m_z;
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (length < 1e-5) return 0;
        const double th = std::atan2(dy, dx), ph = std::atan2(dz, std::hypot(dx, dy));
        const double u[3] = {std::cos(ph) * std::cos(th), std::cos(ph) * std::sin(th), std::sin(ph)};
        const double along = a * u[0] + b * u[1] + c * u[2];
        // The edge runs parallel to the plane, so there is no single crossing and the next
        // division would have almost nothing to divide by.
        if (std::fabs(along) <= 1e-5) continue;
        const double s = -(a * S->m_x + b * S->m_y + c * S->m_z + d) / along;
        // The start of an edge is left out and its end kept, so a corner lying in the plane counts
        // for one edge and not for both that meet there. An edge falling from z = 2 to z = -2
        // crosses the plane z = 0 at s = 2 of 4.
        if (s > 0 && s <= length)
            crossings[found++] = XCoord(S->m_x + s * u[0], S->m_y + s * u[1], S->m_z + s * u[2]);
    }
    if (found < 2) return 1;
    const XCoord P = crossings[0], Q = crossings[1];
    // The face only touches the plane at a point. Leaving here also keeps D, a divisor further
    // down, from being 0.
    if (std::fabs(P.x - Q.x) < 1e-5 && std::fabs(P.y - Q.y) < 1e-5 && std::fabs(P.z - Q.z) < 1e-5) return 0;
    const double bearing = std::atan2(Q.y - P.y, Q.x - P.x);
    const double slope = std::atan2(Q.z - P.z, std::hypot(Q.x - P.x, Q.y - P.y));
    // Where the line PQ meets the other face's edges.
    XCoord meets[2];
    found = 0;
    const int m = other.CornerCount();
    for (int i = 0; i < m && found < 2; ++i) {
        const XVertex* S = other.m_p[i];
        const XVertex* E = other.m_p[(i + 1) % m];
        const double dx = E->m_x - S->m_x, dy = E->m_y - S->m_y, dz = E->m_z - S->m_z;
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (!(length > 1e-5)) continue;
        XCoord at;
        if (!IntersectLinesSlope3d(P, bearing, slope, At(S), std::atan2(dy, dx),
                                   std::atan2(dz, std::hypot(dx, dy)), at))
            continue;
        // The meeting point's distance from S along the edge; outside 0 to length it lies on the
        // edge's extension.
        const double t = ((at.x - S->m_x) * dx + (at.y - S->m_y) * dy + (at.z - S->m_z) * dz) / length;
        if (t >= 0 && t <= length) meets[found++] = at;
    }
    if (found < 2) return 1;
    const XCoord R = meets[0], T = meets[1];
    const double D =
        std::sqrt((Q.x - P.x) * (Q.x - P.x) + (Q.y - P.y) * (Q.y - P.y) + (Q.z - P.z) * (Q.z - P.z));
    const double w[3] = {(Q.x - P.x) / D, (Q.y - P.y) / D, (Q.z - P.z) / D};
    // Distance along the cut measured from P, so that P is at 0 and Q at D.
    auto position = [&](const XCoord& p) {
        return w[0] * (p.x - P.x) + w[1] * (p.y - P.y) + w[2] * (p.z - P.z);
    };
    const double r = position(R), t = position(T);
    // The other face's stretch ends before P or begins beyond Q; meeting at an end alone also
    // counts as apart.
    if ((r <= 0 && t <= 0) || (r >= D && t >= D)) return 0;
    // Of the four sorted positions, the middle two bound the overlap. With D = 10, r = 4 and t =
    // 15 the order is 0, 4, 10, 15, and the segment runs from R to Q.
    double sorted[4] = {0, D, r, t};
    std::sort(sorted, sorted + 4);
    auto pointAt = [&](double value, const XCoord*& out) {
        const std::pair<double, const XCoord*> candidates[4] = {{0, &P}, {D, &Q}, {r, &R}, {t, &T}};
        for (const auto& [at, point] : candidates)
            if (at == value) {
                out = point;
                return true;
            }
        return false;
    };
    const XCoord* from = nullptr;
    const XCoord* to = nullptr;
    if (!pointAt(sorted[1], from) || !pointAt(sorted[2], to) || from == to) return 1;
    const double start[3] = {from->x, from->y, from->z}, end[3] = {to->x, to->y, to->z};
    segments.push_back(std::make_unique<CSegment>(start, end));
    if (m_pDoc) {
        // The drawn line is given zero heights, while the segment above keeps the real ones.
        auto line = std::make_unique<XLine>(XEntityExtents{from->x, from->y, to->x, to->y, 0, 0}, 0);
        m_pDoc->AddEntityToLayer(m_pLayer, line.release(), false, true);
    }
    return 1;
}

double ComputeFanArea(const std::list<std::unique_ptr<XVertex>>& vertices, bool in3d) {
    // Fewer than three vertices enclose nothing, and an empty list has no front to read.
    if (vertices.size() < 3) return 0;
    const XCoord first = At(vertices.front().get());
    double area = 0;
    // Cuts the outline into triangles that all start at the first vertex: four vertices give 1-2-3
    // and 1-3-4.
    for (auto k = std::next(vertices.begin()); std::next(k) != vertices.end(); ++k)
        area += TriangleArea(first, At(k->get()), At(std::next(k)->get()), in3d);
    return area;
}

double ComputePrismVolume(double reference, const std::list<std::unique_ptr<XVertex>>& vertices) {
    if (vertices.size() < 3) return 0;
    const XVertex* w1 = vertices.front().get();
    double volume = 0;
    for (auto k = std::next(vertices.begin()); std::next(k) != vertices.end(); ++k) {
        const XVertex* wk = k->get();
        const XVertex* wn = std::next(k)->get();
        const double p = std::hypot(wk->m_x - w1->m_x, wk->m_y - w1->m_y);
        const double q = std::hypot(wn->m_x - wk->m_x, wn->m_y - wk->m_y);
        const double r = std::hypot(w1->m_x - wn->m_x, w1->m_y - wn->m_y);
        // Skips triangles with two corners practically together, which add nothing and could make
        // the cosine's divisor 0.
        if (p < 0.0001 || q < 0.0001 || r < 0.0001) continue;
        const double cosA = (r * r + p * p - q * q) / (2 * p * r);
        // Rounding can push the cosine of a flat triangle just past 1, where acos gives no number
        // and would spoil the whole sum.
        if (cosA < -1 || cosA > 1) continue;
        // Plan area times mean height above the reference. Sides p = 3, q = 5, r = 4 give an area
        // of 6; heights 2, 3 and 4 over a reference of 1 average 2, so 12 is added. The area is
        // taken as positive, and a triangle whose mean lies below the reference counts as negative
        // volume.
        volume += std::fabs(std::sin(std::acos(cosA))) * ((w1->m_z + wk->m_z + wn->m_z) / 3 - reference) * p *
                  r / 2;
    }
    return volume;
}
