// The stake-out record's target, and its stepping between offset positions,
// segments and chainages.
#include "fieldwork/CibleImplantation.h"

#include "entities/XLine.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>

namespace {

// Plan tolerance shared by the point comparisons and by the test for an offset that counts as
// zero.
constexpr double kNear = 1e-5;

bool IsArc(const XVertex& v) {
    return v.IsArc();
}

double PlaneLength(const XVertex& a, const XVertex& b) {
    // The vertex that starts a segment carries its arc. The bulge is the tangent of a quarter of
    // the sweep, so bulge 1 is a half circle: with radius 10 the length is about 31.4.
    if (IsArc(a)) return 4 * std::atan(std::fabs(a.m_bulge)) * a.m_radius;
    return std::hypot(b.m_x - a.m_x, b.m_y - a.m_y);
}

void Copy(const double* from, double* to) {
    std::copy(from, from + 3, to);
}
void Set(double* to, double x, double y, double z) {
    to[0] = x, to[1] = y, to[2] = z;
}

// Compares x and y separately and ignores height, so points stacked on one plan position count as
// the same.
bool NearXY(const double* a, double x, double y) {
    return std::fabs(a[0] - x) < kNear && std::fabs(a[1] - y) < kNear;
}
bool NearXY(const double* a, const double* b) {
    return NearXY(a, b[0], b[1]);
}
bool NearXY(const double* a, const XVertex& v) {
    return NearXY(a, v.m_x, v.m_y);
}

// The tangent bearing of a vertex's arc at a point of it.
double ArcTangent(const XVertex& v, double x, double y) {
    const double radial = std::atan2(y - v.m_arcCentre[1], x - v.m_arcCentre[0]);
    return v.m_radius > 0 || (v.m_radius == 0 && v.m_bulge > 0) ? radial + M_PI / 2 : radial - M_PI / 2;
}

// Unit right (side -1) or left (side 1) normal of a plan direction.
void Normal(double dx, double dy, int side, double out[2]) {
    const double L = std::hypot(dx, dy);
    // A zero direction has no normal; returning a zero vector avoids the division and leaves the
    // caller without a sideways shift. For a direction (0, 2) and side 1 the result is (-1, 0),
    // the left of y.
    if (L == 0) {
        out[0] = out[1] = 0;
        return;
    }
    out[0] = -side * dy / L;
    out[1] = side * dx / L;
}

int Side(const CibleImplantation& r) {
    // Any mode other than kPKGauche counts as right.
    return r.m_nMode == CibleImplantation::kPKGauche ? 1 : -1;
}

} // namespace

// --- CImplantationAxe --------------------------------------------------------

CImplantationAxe::CImplantationAxe(const XPolyline& polyline)
    : m_pPolyline(&polyline), m_bClosed(polyline.IsClosed()) {
    // Holds raw pointers to vertices that the polyline owns, so the axis is usable just as long as
    // those vertices exist.
    m_vertices.reserve(polyline.GetVertexList().size());
    for (const auto& v : polyline.GetVertexList())
        m_vertices.push_back(v.get());
    const std::size_t n = SegmentCount();
    // One entry more than there are segments: entry i is the plan length from the start to the
    // beginning of segment i, and the last is the total. Segments of 10 and 15 give 0, 10, 25.
    m_lengths.assign(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        m_lengths[i + 1] = m_lengths[i] + PlaneLength(*m_vertices[i], *m_vertices[SegmentEnd(i)]);
}

// Compares identity and counts: the same polyline, closure and number of vertices, and the same
// first and last vertex objects. Coordinates are not compared. The empty test comes first because
// front() and back() need at least one element.
bool CImplantationAxe::Matches(const XPolyline& polyline) const {
    const auto& list = polyline.GetVertexList();
    return m_pPolyline == &polyline && list.size() == m_vertices.size() && polyline.IsClosed() == m_bClosed &&
           (list.empty() ||
            (list.front().get() == m_vertices.front() && list.back().get() == m_vertices.back()));
}

std::size_t CImplantationAxe::SegmentCount() const {
    // Four vertices make three segments when open and four when closed, the extra one leading from
    // the last vertex back to the first.
    if (m_vertices.size() < 2) return 0;
    return m_bClosed ? m_vertices.size() : m_vertices.size() - 1;
}

std::size_t CImplantationAxe::SegmentAt(double length) const {
    const std::size_t n = SegmentCount();
    if (n == 0) return 0;
    // lower_bound finds the first cumulated length not below the request, so a length exactly on a
    // vertex belongs to the segment ending there. With 0, 10, 25: 10 gives segment 0, 12 gives
    // segment 1, and 0 would give -1, which the clamp raises to 0.
    const auto it = std::lower_bound(m_lengths.begin(), m_lengths.end(), length);
    const std::ptrdiff_t i = (it - m_lengths.begin()) - 1;
    return static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, static_cast<std::ptrdiff_t>(n) - 1));
}

bool CImplantationAxe::PointAt(double length, double point[3], double& bearing) const {
    std::size_t segment = 0;
    return PointAt(length, point, bearing, segment);
}

bool CImplantationAxe::PointAt(double length, double point[3], double& bearing, std::size_t& segment) const {
    // A chainage computed as PK - PK0 may stray past an end by a rounding.
    const double slack = 1e-9 * std::max(1.0, Length());
    // Written as a negated range so that a NaN length is refused too. On failure the outputs are
    // left untouched.
    if (SegmentCount() == 0 || !(length >= -slack && length <= Length() + slack)) return false;
    // Brings a length inside the slack back onto the axis, so the interpolation below cannot
    // overshoot an end.
    length = std::clamp(length, 0.0, Length());
    segment = SegmentAt(length);
    const XVertex& a = *m_vertices[segment];
    const XVertex& b = *m_vertices[SegmentEnd(segment)];
    const double along = length - m_lengths[segment];
    if (!IsArc(a)) {
        const double L = std::hypot(b.m_x - a.m_x, b.m_y - a.m_y);
        bearing = std::atan2(b.m_y - a.m_y, b.m_x - a.m_x);
        // Coincident vertices give a segment of no length; its start point is then used.
        const double t = L > 0 ? along / L : 0;
        Set(point, a.m_x + t * (b.m_x - a.m_x), a.m_y + t * (b.m_y - a.m_y), a.m_z + t * (b.m_z - a.m_z));
    } else {
        // Turns the distance travelled into an angle about the centre, negative for a clockwise
        // arc, which has a negative bulge. With radius 10, 5 along the arc is half a radian.
        const double phi = (a.m_bulge < 0 ? -along : along) / a.m_radius;
        const double theta = std::atan2(a.m_y - a.m_arcCentre[1], a.m_x - a.m_arcCentre[0]) + phi;
        Set(point, a.m_arcCentre[0] + a.m_radius * std::cos(theta),
            a.m_arcCentre[1] + a.m_radius * std::sin(theta), a.m_z);
        bearing = a.m_bulge >= 0 ? theta + M_PI / 2 : theta - M_PI / 2;
    }
    return true;
}

// Tries each segment and keeps the closest candidate in plan. vertex receives the vertex index
// when the nearest point is a segment end, and -1 when it lies inside a segment. Without vertices
// the result is -1 and the outputs are not written.
double CImplantationAxe::Nearest(const double p[3], double nearest[3], double& length,
                                 std::ptrdiff_t& vertex) const {
    double best = -1;
    auto consider = [&](double d, double x, double y, double z, double at, std::ptrdiff_t v) {
        // An equal distance does not replace the earlier candidate. A vertex shared by two
        // segments therefore keeps the first length found, which for the first vertex of a closed
        // polyline is 0, not the total.
        if (best >= 0 && d >= best) return;
        best = d;
        Set(nearest, x, y, z);
        length = at;
        vertex = v;
    };
    // A lone vertex has no segment, so the loop below would never consider it.
    if (m_vertices.size() == 1) {
        const XVertex& a = *m_vertices[0];
        consider(std::hypot(p[0] - a.m_x, p[1] - a.m_y), a.m_x, a.m_y, a.m_z, 0, 0);
    }
    for (std::size_t i = 0, n = SegmentCount(); i < n; ++i) {
        const XVertex& a = *m_vertices[i];
        const std::size_t j = SegmentEnd(i);
        const XVertex& b = *m_vertices[j];
        const double L = m_lengths[i + 1] - m_lengths[i];
        if (!IsArc(a)) {
            const double dx = b.m_x - a.m_x, dy = b.m_y - a.m_y, L2 = dx * dx + dy * dy;
            // Position of the perpendicular foot as a fraction of the segment. Beyond either end
            // it is pulled back to that end, which is then reported as a vertex.
            double t = L2 > 0 ? ((p[0] - a.m_x) * dx + (p[1] - a.m_y) * dy) / L2 : 0;
            std::ptrdiff_t v = -1;
            if (t <= 0)
                t = 0, v = static_cast<std::ptrdiff_t>(i);
            else if (t >= 1)
                t = 1, v = static_cast<std::ptrdiff_t>(j);
            const double x = a.m_x + t * dx, y = a.m_y + t * dy;
            consider(std::hypot(p[0] - x, p[1] - y), x, y, a.m_z + t * (b.m_z - a.m_z), m_lengths[i] + t * L,
                     v);
            continue;
        }
        // An arc: its foot when the position's radial falls within its sweep, else its nearer end.
        const double cx = a.m_arcCentre[0], cy = a.m_arcCentre[1],
                     sweep = 4 * std::atan(std::fabs(a.m_bulge));
        // Angle travelled from the arc's start to the position, turned to the arc's own sense and
        // brought into 0 to 2 pi. For a clockwise arc starting at angle 0, a position at -90
        // degrees gives +90 degrees, comparable with the sweep.
        double delta = std::atan2(p[1] - cy, p[0] - cx) - std::atan2(a.m_y - cy, a.m_x - cx);
        if (a.m_bulge < 0) delta = -delta;
        delta = std::fmod(delta, 2 * M_PI);
        if (delta < 0) delta += 2 * M_PI;
        // The bounds are strict, so a position on an end's radial is left to the end candidates
        // below and reported with its vertex index.
        if (delta > 0 && delta < sweep) {
            const double r = std::hypot(p[0] - cx, p[1] - cy);
            // Moves the position radially onto the circle. At the centre every point of the arc is
            // equally far, so the start vertex is taken.
            const double x = r > 0 ? cx + (p[0] - cx) * a.m_radius / r : a.m_x;
            const double y = r > 0 ? cy + (p[1] - cy) * a.m_radius / r : a.m_y;
            consider(std::fabs(r - a.m_radius), x, y, a.m_z + (b.m_z - a.m_z) * delta / sweep,
                     m_lengths[i] + delta * a.m_radius, -1);
        }
        consider(std::hypot(p[0] - a.m_x, p[1] - a.m_y), a.m_x, a.m_y, a.m_z, m_lengths[i],
                 static_cast<std::ptrdiff_t>(i));
        consider(std::hypot(p[0] - b.m_x, p[1] - b.m_y), b.m_x, b.m_y, b.m_z, m_lengths[i + 1],
                 static_cast<std::ptrdiff_t>(j));
    }
    return best;
}

std::ptrdiff_t CImplantationAxe::FindVertex(const double point[3]) const {
    // The first match in vertex order wins when several vertices share a plan position.
    for (std::size_t i = 0; i < m_vertices.size(); ++i)
        if (NearXY(point, *m_vertices[i])) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

// --- CibleImplantation -------------------------------------------------------

CibleImplantation::CibleImplantation(XEntity* entity) : m_pEntity(entity) {}

CibleImplantation* CibleImplantation::Get(XEntity* entity) {
    // A stake-out object of another type also gives null, because the cast fails.
    return entity ? dynamic_cast<CibleImplantation*>(entity->GetStakeOut()) : nullptr;
}

CibleImplantation* CibleImplantation::GetOrCreate(XEntity* entity, bool* created) {
    // Cleared before any return, so the flag is false when the entity is refused or already has
    // its record.
    if (created) *created = false;
    if (!entity || !(dynamic_cast<XLine*>(entity) || dynamic_cast<XPolyline*>(entity))) return nullptr;
    if (CibleImplantation* r = Get(entity)) return r;
    // Ownership of the record passes to the entity; the record points back to that entity through
    // m_pEntity.
    entity->SetStakeOut(std::make_unique<CibleImplantation>(entity));
    if (created) *created = true;
    return Get(entity);
}

XPolyline* CibleImplantation::Polyline() const {
    return dynamic_cast<XPolyline*>(m_pEntity);
}
XLine* CibleImplantation::Line() const {
    return dynamic_cast<XLine*>(m_pEntity);
}

const CImplantationAxe* CibleImplantation::Axe() {
    const XPolyline* p = Polyline();
    if (!p) return nullptr;
    // The axis is cached and rebuilt when it no longer matches. A rebuild destroys the previous
    // one, so a pointer from an earlier call must not be kept across an edit of the polyline.
    if (!m_axe || !m_axe->Matches(*p)) m_axe = std::make_unique<CImplantationAxe>(*p);
    return m_axe.get();
}

void CibleImplantation::SetSegment(std::size_t i) {
    const CImplantationAxe* axe = Axe();
    // An index past the last segment is ignored and the record keeps its segment.
    if (!axe || i >= axe->SegmentCount()) return;
    m_nSegment = i;
    const XVertex& a = axe->Vertex(i);
    const XVertex& b = axe->Vertex(axe->SegmentEnd(i));
    // Index and end points are written together because CheckSegment compares them. The PK,
    // direction and target are not updated here.
    Set(m_ptDebut, a.m_x, a.m_y, a.m_z);
    Set(m_ptFin, b.m_x, b.m_y, b.m_z);
}

// Brings the segment index back in line with the two end points and returns it. When no segment
// fits the points, the points themselves are overwritten from the chosen segment. Without an axis
// it returns 0 and changes nothing.
std::size_t CibleImplantation::CheckSegment() {
    const CImplantationAxe* axe = Axe();
    if (!axe || axe->SegmentCount() == 0) return 0;
    const std::size_t n = axe->SegmentCount();
    auto fits = [&](std::size_t i) {
        return NearXY(m_ptDebut, axe->Vertex(i)) && NearXY(m_ptFin, axe->Vertex(axe->SegmentEnd(i)));
    };
    // The current index is tried before the search, so that a segment with the same end points as
    // an earlier one is not swapped for it.
    if (m_nSegment < n && fits(m_nSegment)) return m_nSegment;
    // The points were set by hand or the polyline was edited: the first segment that fits.
    for (std::size_t i = 0; i < n; ++i)
        if (fits(i)) return m_nSegment = i;
    // The last vertex of an open polyline starts no segment, hence the limit to n - 1. A first
    // point that is on no vertex falls back to segment 0.
    const std::ptrdiff_t v = axe->FindVertex(m_ptDebut);
    SetSegment(v >= 0 ? std::min<std::size_t>(static_cast<std::size_t>(v), n - 1) : 0);
    return m_nSegment;
}

// --- target ------------------------------------------------------------------

namespace {

// The vertex at the first point is an inner vertex with both neighbours.
bool HasBothNeighbours(const CImplantationAxe& axe, std::size_t v) {
    // A closed polyline with three or more vertices has no ends, so each vertex qualifies; an open
    // one excludes its first and last.
    return axe.VertexCount() >= 3 && (axe.IsClosed() || (v > 0 && v + 1 < axe.VertexCount()));
}

// An inner straight vertex: a previous vertex, straight segments before and
// after, and neither end of an open polyline.
bool IsInnerStraight(const CImplantationAxe& axe, std::size_t v) {
    if (!HasBothNeighbours(axe, v)) return false;
    const std::size_t prev = v > 0 ? v - 1 : axe.VertexCount() - 1;
    // A vertex describes the segment leaving it, so the previous vertex tells whether the arriving
    // segment is an arc.
    return !IsArc(axe.Vertex(prev)) && !IsArc(axe.Vertex(v));
}

// The mitre direction at the vertex at the first point; false when the
// vertex lacks a neighbour (the caller keeps the plain normal).
bool ComputeMitre(CibleImplantation& r, const CImplantationAxe& axe) {
    // A segment has the index of its start vertex, so the record's segment number is also the
    // number of the vertex to mitre.
    const std::size_t vi = r.Segment();
    if (!HasBothNeighbours(axe, vi)) return false;
    const XVertex& P = axe.Vertex(vi > 0 ? vi - 1 : axe.VertexCount() - 1);
    const XVertex& V = axe.Vertex(vi);
    const XVertex& N = axe.Vertex(axe.SegmentEnd(vi));
    // Tangents at V of the incoming and outgoing segments (arcs by their tangent there).
    double ti[2] = {V.m_x - P.m_x, V.m_y - P.m_y}, to[2] = {N.m_x - V.m_x, N.m_y - V.m_y};
    if (IsArc(P)) {
        const double b = ArcTangent(P, V.m_x, V.m_y);
        ti[0] = std::cos(b), ti[1] = std::sin(b);
    }
    if (IsArc(V)) {
        const double b = ArcTangent(V, V.m_x, V.m_y);
        to[0] = std::cos(b), to[1] = std::sin(b);
    }
    const int side = Side(r);
    double Ni[2], No[2];
    Normal(ti[0], ti[1], side, Ni);
    Normal(to[0], to[1], side, No);
    // Fallback where no mitre can be formed: the normal of the incoming segment with scale 1, so
    // the offset is applied at its plain length.
    auto plain = [&] {
        r.m_direction[0] = Ni[0], r.m_direction[1] = Ni[1];
        r.m_dEchelleOnglet = 1.0;
        return true;
    };
    const double off = r.m_dDeport;
    if (std::fabs(off) > kNear) {
        // V + off Ni + a ti = V + off No + b to.
        const double det = ti[0] * (-to[1]) - ti[1] * (-to[0]);
        // det is this product times the sine of the angle between the tangents, so comparing
        // against it makes the parallel test independent of segment lengths.
        const double scale = std::hypot(ti[0], ti[1]) * std::hypot(to[0], to[1]);
        // Collinear or reversed segments: the offset lines never meet.
        if (scale == 0 || std::fabs(det) <= 1e-12 * scale) return plain();
        const double rx = off * (No[0] - Ni[0]), ry = off * (No[1] - Ni[1]);
        const double a = (rx * (-to[1]) - ry * (-to[0])) / det;
        const double wx = (off * Ni[0] + a * ti[0]) / off, wy = (off * Ni[1] + a * ti[1]) / off;
        const double L = std::hypot(wx, wy);
        if (L <= kNear) return plain();
        r.m_dEchelleOnglet = 1.0 / L;
        r.m_direction[0] = wx / L, r.m_direction[1] = wy / L;
        return true;
    }
    // With an offset near zero the crossing formula would divide by it, so the direction comes
    // from the sum of the two unit normals. The scale is then the cosine of half the turn: 0.707
    // at a right angle, as the crossing would give.
    const double sx = Ni[0] + No[0], sy = Ni[1] + No[1], S = std::hypot(sx, sy);
    // Where the path doubles back the two normals cancel and their sum has no direction.
    if (S <= 1e-12) return plain();
    r.m_direction[0] = sx / S, r.m_direction[1] = sy / S;
    const double dot = r.m_direction[0] * Ni[0] + r.m_direction[1] * Ni[1];
    // The offset is later divided by this scale, so a value near zero is replaced by 1.
    r.m_dEchelleOnglet = std::fabs(dot) < kNear ? 1.0 : dot;
    return true;
}

// Expects a unit plan direction and writes x and y only; the slope in m_direction[2] is left
// alone. Modes 3 and 7 point backwards, 4, 8 and 10 right, 5, 9 and 11 left, and the others
// forwards.
void TurnByMode(CibleImplantation& r, double fx, double fy) {
    double n[2];
    switch (r.m_nMode) {
    case 3:
    case 7:
        r.m_direction[0] = -fx, r.m_direction[1] = -fy;
        return;
    case 4:
    case 8:
    case 10:
        Normal(fx, fy, -1, n);
        break;
    case 5:
    case 9:
    case 11:
        Normal(fx, fy, 1, n);
        break;
    default:
        r.m_direction[0] = fx, r.m_direction[1] = fy;
        return;
    }
    r.m_direction[0] = n[0], r.m_direction[1] = n[1];
}

// The record's PK kept within the axis, the origin PK otherwise.
void ClampPK(CibleImplantation& r, double length) {
    // An outside value goes to the origin and not to the nearer end: with an origin of 100 and a
    // length of 50, a PK of 151 becomes 100.
    if (r.m_dPK < r.m_dPK0 || r.m_dPK > r.m_dPK0 + length) r.m_dPK = r.m_dPK0;
}

double LinePlanLength(const XLine& l) {
    return std::hypot(l.m_x2 - l.m_x1, l.m_y2 - l.m_y1);
}

// Modes 10 and 11: the base point at the PK, the record's segment and the
// bearing there. False when the axis has no segment.
bool PKBase(CibleImplantation& r, double& bearing) {
    if (const XLine* line = r.Line()) {
        const double L = LinePlanLength(*line);
        ClampPK(r, L);
        // A line without plan length keeps its start point as base.
        const double t = L > 0 ? (r.m_dPK - r.m_dPK0) / L : 0;
        Set(r.m_ptBase, line->m_x1 + t * (line->m_x2 - line->m_x1),
            line->m_y1 + t * (line->m_y2 - line->m_y1), line->m_z1 + t * (line->m_z2 - line->m_z1));
        bearing = std::atan2(line->m_y2 - line->m_y1, line->m_x2 - line->m_x1);
        return true;
    }
    const CImplantationAxe* axe = r.Axe();
    if (!axe || axe->SegmentCount() == 0) return false;
    ClampPK(r, axe->Length());
    std::size_t segment = 0;
    double queried = 0;
    if (!axe->PointAt(std::clamp(r.m_dPK - r.m_dPK0, 0.0, axe->Length()), r.m_ptBase, queried, segment))
        return false;
    const XVertex& a = axe->Vertex(segment);
    const XVertex& b = axe->Vertex(axe->SegmentEnd(segment));
    // The end points compared below must belong to a real segment, so they are brought in line
    // first.
    r.CheckSegment();
    // Strictly inside a segment the PK names that segment without ambiguity. On a vertex two
    // segments qualify and PointAt picks the earlier, so the record's own segment is kept when it
    // touches the vertex; otherwise stepping onto the later segment would be undone here.
    if (!NearXY(r.m_ptBase, a) && !NearXY(r.m_ptBase, b)) {
        r.SetSegment(segment);
    } else if (!NearXY(r.m_ptBase, r.m_ptDebut) && !NearXY(r.m_ptBase, r.m_ptFin)) {
        // At a vertex that the record's segment does not end at (a PK typed
        // in the pane): the segment that holds it.
        r.SetSegment(segment);
    }
    // At a vertex the bearing changes from one segment to the next. The queried one may belong to
    // the neighbour, so it is used strictly inside and the record's segment decides at its ends.
    const bool inside = std::hypot(r.m_ptBase[0] - r.m_ptDebut[0], r.m_ptBase[1] - r.m_ptDebut[1]) > kNear &&
                        std::hypot(r.m_ptBase[0] - r.m_ptFin[0], r.m_ptBase[1] - r.m_ptFin[1]) > kNear;
    const XVertex& first = axe->Vertex(r.Segment());
    if (inside)
        bearing = queried;
    else if (IsArc(first))
        bearing = ArcTangent(first, r.m_ptBase[0], r.m_ptBase[1]);
    else
        bearing = std::atan2(r.m_ptFin[1] - r.m_ptDebut[1], r.m_ptFin[0] - r.m_ptDebut[0]);
    return true;
}

void Recompute(CibleImplantation& r, bool target) {
    // The base has to be set before the direction, which on an arc depends on the base point.
    Copy(r.m_ptDebut, r.m_ptBase);
    ComputeDirectionImplantation(r);
    if (r.m_nMode == CibleImplantation::kFile) {
        // This mode aims at the midpoint of the two end points, height included, and uses no
        // offset.
        if (target)
            for (int i = 0; i < 3; ++i)
                r.m_ptCible[i] = (r.m_ptDebut[i] + r.m_ptFin[i]) / 2;
        return;
    }
    if (r.IsOffsetMode()) {
        // These modes start from the segment's second point. On an arc the tangent differs there,
        // so the direction is computed again.
        if (r.m_nMode == 2 || r.m_nMode >= 7) {
            Copy(r.m_ptFin, r.m_ptBase);
            ComputeDirectionImplantation(r);
        }
        if (target)
            Set(r.m_ptCible, r.m_ptBase[0] + r.m_dDeport * r.m_direction[0],
                r.m_ptBase[1] + r.m_dDeport * r.m_direction[1], r.m_ptBase[2] + r.m_dDeportZ);
        return;
    }
    if (!r.IsPKMode()) return;
    double bearing = 0;
    // Without a usable axis the previous target stays in place.
    if (!PKBase(r, bearing)) return;
    const bool polyline = r.Polyline() != nullptr;
    if (polyline && r.m_bSommet) {
        // The segment may have changed: the mitre of the vertex at the new first point.
        ComputeDirectionImplantation(r);
    } else {
        r.m_dEchelleOnglet = 1.0;
        TurnByMode(r, std::cos(bearing), std::sin(bearing));
    }
    if (!target) return;
    // The offset is measured square to the segments; along the mitre the corner is farther by 1 /
    // scale. An offset of 2 with scale 0.707 goes about 2.83 along the diagonal, to (2, -2) for a
    // right-angle turn.
    const double scale = polyline && r.m_bSommet && r.m_dEchelleOnglet != 0 ? r.m_dEchelleOnglet : 1.0;
    Set(r.m_ptCible, r.m_ptBase[0] + r.m_dDeport * r.m_direction[0] / scale,
        r.m_ptBase[1] + r.m_dDeport * r.m_direction[1] / scale, r.m_ptBase[2] + r.m_dDeportZ);
}

} // namespace

void ComputeDirectionImplantation(CibleImplantation& r) {
    double fx = r.m_ptFin[0] - r.m_ptDebut[0], fy = r.m_ptFin[1] - r.m_ptDebut[1];
    const double L = std::hypot(fx, fy);
    // The third component is the height change per unit of plan length, not part of a unit vector.
    // A segment without plan length gets 0.
    r.m_direction[2] = L > 0 ? (r.m_ptFin[2] - r.m_ptDebut[2]) / L : 0;
    if (L > 0) fx /= L, fy /= L;
    if (const CImplantationAxe* axe = r.Axe(); axe && axe->SegmentCount() > 0) {
        r.CheckSegment();
        // Returns early because the mitre sets its own direction and scale. A vertex without both
        // neighbours falls through to the ordinary direction.
        if (r.IsPKMode() && r.m_bSommet && ComputeMitre(r, *axe)) return;
        const XVertex& first = axe->Vertex(r.Segment());
        if (IsArc(first)) {
            const double b = ArcTangent(first, r.m_ptBase[0], r.m_ptBase[1]);
            fx = std::cos(b), fy = std::sin(b);
        }
    }
    r.m_dEchelleOnglet = 1.0;
    TurnByMode(r, fx, fy);
}

void UpdateCibleImplantation(CibleImplantation& r) {
    Recompute(r, true);
}
void ComputeBaseImplantation(CibleImplantation& r) {
    Recompute(r, false);
}

// --- segment stepping --------------------------------------------------------

void ImplantationPremierSegment(CibleImplantation& r) {
    const CImplantationAxe* axe = r.Axe();
    if (!axe || axe->SegmentCount() == 0) return;
    r.SetSegment(0);
    // The PK moves with the segment: in PK modes the update takes the segment from the PK and
    // would go back to the old one.
    r.m_dPK = r.m_dPK0;
    r.m_bSommet = 0;
    UpdateCibleImplantation(r);
}

void ImplantationDernierSegment(CibleImplantation& r) {
    const CImplantationAxe* axe = r.Axe();
    if (!axe || axe->SegmentCount() == 0) return;
    // The PK goes to the end of the axis, which is the end of this last segment.
    r.SetSegment(axe->SegmentCount() - 1);
    r.m_dPK = r.m_dPK0 + axe->Length();
    r.m_bSommet = 0;
    UpdateCibleImplantation(r);
}

// Wraps from the first segment to the last, placing the PK at the end of the axis. Otherwise the
// PK is left alone: when PK stepping arrives here, it already stands on the vertex shared by both
// segments.
void ImplantationSegmentPrecedent(CibleImplantation& r) {
    const CImplantationAxe* axe = r.Axe();
    if (!axe || axe->SegmentCount() == 0) return;
    const std::size_t i = r.CheckSegment();
    if (i > 0) {
        r.SetSegment(i - 1);
    } else {
        r.SetSegment(axe->SegmentCount() - 1);
        r.m_dPK = r.m_dPK0 + axe->Length();
    }
    UpdateCibleImplantation(r);
}

void ImplantationSegmentSuivant(CibleImplantation& r) {
    const CImplantationAxe* axe = r.Axe();
    if (!axe || axe->SegmentCount() == 0) return;
    const std::size_t end = axe->SegmentEnd(r.CheckSegment());
    // Past the last segment of an open polyline the walk starts again at the first, with the
    // origin PK.
    if (!axe->IsClosed() && end + 1 >= axe->VertexCount()) {
        r.SetSegment(0);
        r.m_dPK = r.m_dPK0;
    } else {
        // In a closed polyline the last vertex starts the closing segment.
        r.SetSegment(end);
        r.m_dPK = r.m_dPK0 + axe->LengthTo(end);
    }
    UpdateCibleImplantation(r);
}

// --- PK stepping -------------------------------------------------------------

namespace {

// Number of whole steps between the step origin and pk, so positions fall on multiples of the step
// and not at a distance from the current PK. With origin 0 and step 10, 37 gives 3. Callers must
// rule out a zero step first.
double Truncated(double pk, const CibleImplantation& r) {
    return std::trunc((pk - r.m_dOriginePas) / r.m_dPas);
}

// The current PK off the axis goes back to the origin PK; true when it did.
bool OffAxis(CibleImplantation& r, double L) {
    const double s = r.m_dPK - r.m_dPK0;
    // Returning to the origin uses up the step: callers stop when this returns true, and the next
    // call moves on from there.
    if (s >= -kNear && s <= L) return false;
    r.m_dPK = r.m_dPK0;
    UpdateCibleImplantation(r);
    return true;
}

void LinePK(CibleImplantation& r, int sense) {
    const double L = LinePlanLength(*r.Line());
    if (OffAxis(r, L)) return;
    // A zero step cannot be divided by, so the PK returns to the origin.
    if (r.m_dPas == 0) {
        r.m_dPK = r.m_dPK0;
    } else {
        double pk = (Truncated(r.m_dPK, r) + sense) * r.m_dPas + r.m_dOriginePas;
        // Stops at the ends of the line: with the origin PK at 0, length 25 and step 10, going
        // forward from 20 aims at 30 and lands on 25, where further steps stay.
        if (pk < r.m_dPK0) pk = r.m_dPK0;
        if (pk > r.m_dPK0 + L) pk = r.m_dPK0 + L;
        r.m_dPK = pk;
    }
    UpdateCibleImplantation(r);
}

bool BaseAt(CibleImplantation& r, const CImplantationAxe& axe, std::size_t vertex) {
    double base[3], bearing = 0;
    if (!axe.PointAt(r.m_dPK - r.m_dPK0, base, bearing)) return false;
    const XVertex& v = axe.Vertex(vertex);
    // Compares plan positions and not lengths, so the vertex is recognised within the tolerance.
    return std::hypot(base[0] - v.m_x, base[1] - v.m_y) <= kNear;
}

} // namespace

namespace {

// Moves forward, stopping at each vertex on the way. With an offset, an inner vertex between
// straight segments takes three positions at one PK: the normal of the arriving segment, the
// mitre, then the normal of the leaving segment. m_bSommet marks the middle one.
void PKSuivant(CibleImplantation& r, bool again) {
    const CImplantationAxe* axe = r.Axe();
    if (!axe || axe->SegmentCount() == 0 || OffAxis(r, axe->Length())) return;
    const std::size_t seg = r.CheckSegment();
    const std::size_t V = axe->SegmentEnd(seg);
    if (BaseAt(r, *axe, V)) {
        if (!r.HasOffset())
            r.m_bSommet = 0;
        else if (!r.m_bSommet && IsInnerStraight(*axe, V))
            r.m_bSommet = 1;
        else
            r.m_bSommet = 0;
        // Called after m_bSommet is set, because it recomputes the target. The mitre belongs to
        // the first point of a segment, so the following segment has to be current.
        ImplantationSegmentSuivant(r);
        // Without an offset the vertex is one position only: on from there.
        if (!r.HasOffset() && again) PKSuivant(r, false);
        return;
    }
    // Leaves the mitre for the leaving segment's own normal without changing the PK.
    if (r.m_bSommet) {
        r.m_bSommet = 0;
        UpdateCibleImplantation(r);
        return;
    }
    // The end of the segment is the farthest a step may go. The index is seg + 1 and not
    // SegmentEnd, which on the closing segment is vertex 0 with length 0.
    double candidate = r.m_dPK0 + axe->LengthTo(seg + 1);
    // With step 10 and a segment ending at 25, from 20 the step would pass the end and the PK
    // stops at 25. From 25 on a next segment ending at 40 it goes to 30, back on the multiples.
    if (r.m_dPas != 0 && !(r.m_dPK + r.m_dPas > candidate))
        candidate = (Truncated(r.m_dPK, r) + 1) * r.m_dPas + r.m_dOriginePas;
    r.m_dPK = candidate;
    UpdateCibleImplantation(r);
}

} // namespace

void ImplantationPKSuivant(CibleImplantation& r) {
    if (r.Line()) return LinePK(r, 1);
    PKSuivant(r, true);
}

void ImplantationPKPrecedent(CibleImplantation& r) {
    if (r.Line()) return LinePK(r, -1);
    const CImplantationAxe* axe = r.Axe();
    if (!axe || axe->SegmentCount() == 0 || OffAxis(r, axe->Length())) return;
    const std::size_t seg = r.CheckSegment();
    // Going backwards, the vertex to stop at is the segment's start, which is also where the mitre
    // is formed. The mitre is therefore shown without changing segment, and the next call clears
    // it and moves to the previous segment.
    if (BaseAt(r, *axe, seg)) {
        if (r.m_dDeport == 0.0) {
            r.m_bSommet = 0;
        } else if (!r.m_bSommet && IsInnerStraight(*axe, seg)) {
            r.m_bSommet = 1;
            UpdateCibleImplantation(r);
            return;
        } else {
            r.m_bSommet = 0;
        }
        ImplantationSegmentPrecedent(r);
        return;
    }
    r.m_bSommet = 0;
    // The start of the segment is the lowest PK a step may reach: with the segment starting at 25
    // and a step of 10, going back from 30 stops at 25.
    double candidate = r.m_dPK0 + axe->LengthTo(seg);
    if (r.m_dPas != 0 && !(candidate > r.m_dPK - r.m_dPas))
        candidate = (Truncated(r.m_dPK, r) - 1) * r.m_dPas + r.m_dOriginePas;
    r.m_dPK = candidate;
    UpdateCibleImplantation(r);
}

namespace {

// Indexed by mode 2..11: the next and the previous position.
constexpr int kSuivante[] = {8, 5, 3, 6, 7, 9, 4, 2, 11, 10};
constexpr int kPrecedente[] = {9, 4, 6, 3, 7, 8, 2, 5, 11, 10};

} // namespace

int ImplantationPositionSuivante(int mode) {
    // A mode outside 2 to 11 is returned unchanged, which also keeps the table index in range.
    return mode >= 2 && mode <= 11 ? kSuivante[mode - 2] : mode;
}
int ImplantationPositionPrecedente(int mode) {
    return mode >= 2 && mode <= 11 ? kPrecedente[mode - 2] : mode;
}

// --- nearest point -----------------------------------------------------------

double GetNearestPointOnAxe(XEntity* entity, const double p[3], double nearest[3], double& pk,
                            std::int32_t& sommet, CibleImplantation* record) {
    sommet = 0;
    if (auto* polyline = dynamic_cast<XPolyline*>(entity)) {
        std::unique_ptr<CImplantationAxe> own;
        // The record's cached axis is reused when it belongs to this entity; otherwise one is
        // built for this call and released on return.
        const CImplantationAxe* axe = record && record->m_pEntity == entity ? record->Axe() : nullptr;
        if (!axe) axe = (own = std::make_unique<CImplantationAxe>(*polyline)).get();
        // A result of -1 means there is no nearest point; nearest and pk are then not written,
        // while sommet is 0.
        if (axe->VertexCount() == 0) return -1;
        std::ptrdiff_t vertex = -1;
        // pk is counted from the start of the axis, without the record's origin PK.
        const double d = axe->Nearest(p, nearest, pk, vertex);
        if (vertex >= 0) {
            const auto v = static_cast<std::size_t>(vertex);
            // Set at vertices that have both neighbours; the ends of an open polyline leave it 0.
            sommet = axe->IsClosed() ? (axe->VertexCount() >= 3) : (v > 0 && v + 1 < axe->VertexCount());
        }
        return d;
    }
    auto* line = dynamic_cast<XLine*>(entity);
    if (!line) return -1;
    const double a[3] = {line->m_x1, line->m_y1, line->m_z1};
    const double dx = line->m_x2 - a[0], dy = line->m_y2 - a[1], dz = line->m_z2 - a[2];
    // A line reduced to a point has no direction to project on, so its start is the nearest point.
    if (std::fabs(dx) < 0.0001 && std::fabs(dy) < 0.0001 && std::fabs(dz) < 0.0001) {
        Copy(a, nearest);
        pk = 0;
        return std::hypot(p[0] - a[0], p[1] - a[1]);
    }
    const double L2 = dx * dx + dy * dy;
    // A vertical line has one plan position.
    const double t = L2 > 0 ? ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / L2 : 0;
    // t is not limited to 0 to 1, so the foot may lie beyond either end, on the line's
    // prolongation. For a line from (0, 0) to (10, 0) and a rod at (-3, 4), t is -0.3, the foot
    // (-3, 0), pk -3 and the distance 4.
    Set(nearest, a[0] + t * dx, a[1] + t * dy, a[2] + t * dz);
    // Signed, so that a rod before the start gives a PK off the line.
    pk = t * std::sqrt(L2);
    return std::hypot(p[0] - nearest[0], p[1] - nearest[1]);
}
