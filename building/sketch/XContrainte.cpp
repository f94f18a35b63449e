/*
 * Measures, stores, picks and copies the constraints of a sketch network. UpdateExtents is the
 * hub: it reads the vertices, derives the measured value, the annotation points and the box, then
 * refreshes the mirror. For kinds drawn from annotation points, GetArc and ForEachSegment use them
 * as they were left, so the update has to run after a vertex moves. HitTest and IntersectsRect
 * share ForEachSegment, which turns a kind into segments or one arc. Vertices are borrowed from
 * the network and filed as positions in its list, so the list must be filled before a constraint
 * is read.
 */
#include "building/sketch/XContrainte.h"

#include "building/CReseau.h"
#include "building/sketch/XSommetReseau.h"
#include "building/sketch/XSymboleAssocie.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityView.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "settings/Texts.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

KST_IMPLEMENT_SERIAL(XContrainte, "XContrainte", 0)

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The counter-clockwise angle from one direction to the other, between 0 and 2 pi. From 3 to -3
// the difference is -6, and one added turn makes it about 0.283.
double Sweep(double from, double to) {
    double s = to - from;
    while (s < 0)
        s += kTwoPi;
    while (s > kTwoPi)
        s -= kTwoPi;
    return s;
}

// The foot of p on the line through a with the bearing a->b.
void FootOnLine(const double a[2], const double b[2], const double p[2], double foot[2]) {
    const double dx = b[0] - a[0], dy = b[1] - a[1], l2 = dx * dx + dy * dy;
    // The parameter is not clamped, so the foot may lie beyond a or b: with a (0,0), b (4,0) and p
    // (6,3), t is 24/16 = 1.5 and the foot (6,0). When a and b coincide, t is 0 and the foot is a.
    const double t = l2 > 0 ? ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / l2 : 0;
    foot[0] = a[0] + t * dx;
    foot[1] = a[1] + t * dy;
}

struct Box {
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    // Tells an empty box from one at the origin; the first point replaces the zeros instead of
    // being joined to them.
    bool any = false;
    void Add(double x, double y) {
        if (!any) {
            xmin = xmax = x, ymin = ymax = y, any = true;
            return;
        }
        xmin = std::min(xmin, x), xmax = std::max(xmax, x);
        ymin = std::min(ymin, y), ymax = std::max(ymax, y);
    }
    void AddArc(double cx, double cy, double r, double start, double sweep) {
        Add(cx + r * std::cos(start), cy + r * std::sin(start));
        Add(cx + r * std::cos(start + sweep), cy + r * std::sin(start + sweep));
        for (int q = 0; q < 8; ++q) {
            const double a = q * std::numbers::pi / 2;
            // The ends alone miss where the arc bulges past them, so the axis directions inside it
            // are added. With start 0.5 and sweep 2, pi/2 counts (1.07 on from the start) and pi
            // does not (2.64).
            if (Sweep(start, a) <= sweep) Add(cx + r * std::cos(a), cy + r * std::sin(a));
        }
    }
};

// The circle through three points; false when they are aligned.
bool Circle3(const XSommetReseau& a, const XSommetReseau& b, const XSommetReseau& c, double& cx, double& cy,
             double& r) {
    const double d = 2 * (a.m_x * (b.m_y - c.m_y) + b.m_x * (c.m_y - a.m_y) + c.m_x * (a.m_y - b.m_y));
    // d is four times the signed area of the triangle, so near zero there is no circle and the
    // outputs stay unset. For (0,0), (2,0), (0,2) it is 8, which gives the centre (1,1).
    if (std::fabs(d) < 1e-12) return false;
    const double a2 = a.m_x * a.m_x + a.m_y * a.m_y, b2 = b.m_x * b.m_x + b.m_y * b.m_y,
                 c2 = c.m_x * c.m_x + c.m_y * c.m_y;
    cx = (a2 * (b.m_y - c.m_y) + b2 * (c.m_y - a.m_y) + c2 * (a.m_y - b.m_y)) / d;
    cy = (a2 * (c.m_x - b.m_x) + b2 * (a.m_x - c.m_x) + c2 * (b.m_x - a.m_x)) / d;
    r = std::hypot(a.m_x - cx, a.m_y - cy);
    return true;
}

} // namespace

XContrainte::XContrainte() : m_strDimStyle(GetString(33270)) {
    m_nKind = kKind;
}

XContrainte::XContrainte(std::uint32_t kind, const std::vector<XSommetReseau*>* vertices, CReseau* network)
    : XContrainte() {
    m_nType = kind;
    if (vertices) m_lstSommets = *vertices;
    m_pReseau = network;
    UpdateExtents();
}

// Defined here, where XSymboleAssocie is complete, because the list of unique_ptr has to delete
// its symbols.
XContrainte::~XContrainte() = default;

std::size_t XContrainte::MinimumVertices(std::uint32_t kind) {
    switch (kind) {
    case kAngle:
    case kDistancePerpendiculaire:
    case kArc:
    case kPointIntermediaire:
        return 3;
    case kParallele:
        return 4;
    default:
        return 2;
    }
}

std::string XContrainte::GetTypeName(int kind) const {
    const std::uint32_t k = kind < 0 ? m_nType : std::uint32_t(kind);
    // Indexed by kind, so the order must follow the enum: kind 6 takes 7238 and kind 7 takes 7237.
    static const std::uint32_t ids[] = {7231, 7232, 7233, 7234, 7235, 7236, 7238, 7237, 34311};
    return k < std::size(ids) ? GetString(ids[k]) : std::string();
}

bool XContrainte::GetSommets(XSommetReseau*& a, XSommetReseau*& b) const {
    if (m_lstSommets.size() < 2) return false;
    a = m_lstSommets[0], b = m_lstSommets[1];
    return true;
}

bool XContrainte::GetSommets(XSommetReseau*& a, XSommetReseau*& b, XSommetReseau*& c) const {
    if (!GetSommets(a, b)) return false;
    // True promises only the first two: with two vertices c comes back null, and callers must test
    // it. The same goes for d below.
    c = m_lstSommets.size() > 2 ? m_lstSommets[2] : nullptr;
    return true;
}

bool XContrainte::GetSommets(XSommetReseau*& a, XSommetReseau*& b, XSommetReseau*& c,
                             XSommetReseau*& d) const {
    if (!GetSommets(a, b, c)) return false;
    d = m_lstSommets.size() > 3 ? m_lstSommets[3] : nullptr;
    return true;
}

bool XContrainte::Uses(const XSommetReseau* vertex) const {
    return std::find(m_lstSommets.begin(), m_lstSommets.end(), vertex) != m_lstSommets.end();
}

XContrainte* XContrainte::GetDividedConstraint() const {
    return m_nType == kPointIntermediaire ? dynamic_cast<XContrainte*>(m_pParent) : nullptr;
}

void XContrainte::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
    const int version = ar.IsStoring() ? 57 : m_pDoc ? m_pDoc->GetHeaderVersion() : ar.FileVersion();
    const int format = ar.IsStoring() ? 11 : m_pDoc ? m_pDoc->GetEntityFormatVersion() : 11;
    if (ar.IsStoring()) {
        const CReseau* network = m_pReseau;
        ar.WriteU32(m_nType);
        for (double v : {m_dValeur, m_pt1[0], m_pt1[1], m_pt2[0], m_pt2[1], m_dRatio1, m_dRatio2, m_dPoids})
            ar.WriteF64(v);
        ar.WriteI32(std::int32_t(m_lstSommets.size()));
        for (const XSommetReseau* v : m_lstSommets) {
            // Vertices are filed as their index in the network's list; -1 stands for one that is
            // not found there.
            std::int32_t position = -1;
            if (network) {
                auto it = std::find(network->m_lstSommets.begin(), network->m_lstSommets.end(), v);
                if (it != network->m_lstSommets.end())
                    position = std::int32_t(it - network->m_lstSommets.begin());
            }
            ar.WriteI32(position);
        }
        ar.WriteObjectArray(m_lstSymboles);
        ar.WriteString(m_strDimStyle);
        for (double r : m_dReserve)
            ar.WriteF64(r);
        return;
    }
    m_pReseau = CReseau::ReadingReseau();
    m_nType = ar.ReadU32();
    m_dValeur = ar.ReadF64();
    m_pt1[0] = CReseau::ReplaceMissing(ar.ReadF64());
    m_pt1[1] = CReseau::ReplaceMissing(ar.ReadF64());
    m_pt2[0] = CReseau::ReplaceMissing(ar.ReadF64());
    m_pt2[1] = CReseau::ReplaceMissing(ar.ReadF64());
    m_dRatio1 = ar.ReadF64();
    m_dRatio2 = ar.ReadF64();
    m_dPoids = ar.ReadF64();
    const std::int32_t count = ar.ReadI32();
    if (count < 0) throw platform::ArchiveError(platform::ArchiveCause::Generic, GetString(53992));
    m_lstSommets.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t position = ar.ReadI32();
        // An index outside the list already read would give a stray pointer, so the load stops
        // with an ArchiveError, as it does for a negative count.
        if (!m_pReseau || position < 0 || std::size_t(position) >= m_pReseau->m_lstSommets.size())
            throw platform::ArchiveError(platform::ArchiveCause::Generic, GetString(53992));
        m_lstSommets.push_back(m_pReseau->m_lstSommets[std::size_t(position)]);
    }
    m_lstSymboles.clear();
    if (format >= 11) ar.ReadObjectArray(m_lstSymboles);
    for (auto& s : m_lstSymboles)
        if (s) s->m_pOwner = this;
    // UpdateExtents uses the symbols without testing them, so null entries must not stay in the
    // list.
    std::erase_if(m_lstSymboles, [](const auto& s) { return !s; });
    if (version >= 45) {
        m_strDimStyle = ar.ReadString();
        for (double& r : m_dReserve)
            r = ar.ReadF64();
    } else {
        m_strDimStyle = GetString(33270);
        std::fill(std::begin(m_dReserve), std::end(m_dReserve), 0.0);
    }
}

void XContrainte::UpdateExtents() {
    Box box;
    const auto& v = m_lstSommets;
    const bool enough = HasEnoughVertices();
    auto len = [](const XSommetReseau* a, const XSommetReseau* b) {
        return std::hypot(b->m_x - a->m_x, b->m_y - a->m_y);
    };
    // The cases index vertices up to the kind's minimum without checks. With fewer, the old
    // measure and points stay, but the box is still normalised and the mirror refreshed.
    if (enough) switch (m_nType) {
        case kDistance:
        case kLiaison:
        case kCotation:
            m_dMesure = len(v[0], v[1]);
            // Neither end can move, so the imposed value follows the measured length.
            if (v[0]->m_bFixed && v[1]->m_bFixed) m_dValeur = m_dMesure;
            box.Add(v[0]->m_x, v[0]->m_y), box.Add(v[1]->m_x, v[1]->m_y);
            break;
        case kAngle: {
            const XSommetReseau &a = *v[0], &b = *v[1], &c = *v[2];
            m_pt1[0] = a.m_x + m_dRatio1 * (b.m_x - a.m_x);
            m_pt1[1] = a.m_y + m_dRatio1 * (b.m_y - a.m_y);
            const double ac = len(&a, &c);
            // Puts point 2 as far from A as point 1, so both lie on one arc: with ratio 1 at 0.5,
            // AB 4 and AC 8, ratio 2 is 0.25 and both are 2 away. A side AC of almost no length
            // would break the division and takes 0.5.
            m_dRatio2 = ac <= 1e-5 ? 0.5 : m_dRatio1 * len(&a, &b) / ac;
            m_pt2[0] = a.m_x + m_dRatio2 * (c.m_x - a.m_x);
            m_pt2[1] = a.m_y + m_dRatio2 * (c.m_y - a.m_y);
            const double start = std::atan2(m_pt1[1] - a.m_y, m_pt1[0] - a.m_x);
            // Runs counter-clockwise from AB to AC in radians, so swapping B and C turns a quarter
            // turn into three quarters.
            m_dMesure = Sweep(start, std::atan2(m_pt2[1] - a.m_y, m_pt2[0] - a.m_x));
            box.AddArc(a.m_x, a.m_y, std::hypot(m_pt1[0] - a.m_x, m_pt1[1] - a.m_y), start, m_dMesure);
            break;
        }
        case kDistancePerpendiculaire: {
            const double a[2] = {v[0]->m_x, v[0]->m_y}, b[2] = {v[1]->m_x, v[1]->m_y},
                         c[2] = {v[2]->m_x, v[2]->m_y};
            FootOnLine(b, c, a, m_pt1);
            m_dMesure = std::hypot(a[0] - m_pt1[0], a[1] - m_pt1[1]);
            box.Add(a[0], a[1]), box.Add(m_pt1[0], m_pt1[1]);
            break;
        }
        case kAlignement:
            for (const XSommetReseau* s : v)
                box.Add(s->m_x, s->m_y);
            break;
        case kParallele: {
            const double a[2] = {v[0]->m_x, v[0]->m_y}, b[2] = {v[1]->m_x, v[1]->m_y};
            const double c[2] = {v[2]->m_x, v[2]->m_y}, d[2] = {v[3]->m_x, v[3]->m_y};
            m_pt1[0] = a[0] + m_dRatio1 * (b[0] - a[0]), m_pt1[1] = a[1] + m_dRatio1 * (b[1] - a[1]);
            m_pt2[0] = c[0] + m_dRatio2 * (d[0] - c[0]), m_pt2[1] = c[1] + m_dRatio2 * (d[1] - c[1]);
            double f1[2], f2[2];
            FootOnLine(c, d, m_pt1, f1);
            FootOnLine(a, b, m_pt2, f2);
            // Each point is measured to the other line, and the larger distance counts when the
            // lines are not quite parallel. With AB (0,0)-(4,0), CD (0,2)-(4,4) and both ratios
            // 0.5, the distances are 2.68 and 3, so the measure is 3.
            m_dMesure = std::max(std::hypot(m_pt1[0] - f1[0], m_pt1[1] - f1[1]),
                                 std::hypot(m_pt2[0] - f2[0], m_pt2[1] - f2[1]));
            box.Add(m_pt1[0], m_pt1[1]), box.Add(m_pt2[0], m_pt2[1]);
            break;
        }
        case kArc: {
            double cx, cy, r;
            if (Circle3(*v[0], *v[1], *v[2], cx, cy, r)) {
                const double sa = std::atan2(v[0]->m_y - cy, v[0]->m_x - cx);
                const double sb = std::atan2(v[1]->m_y - cy, v[1]->m_x - cx);
                const double sc = std::atan2(v[2]->m_y - cy, v[2]->m_x - cx);
                // The arc runs from A to C through B.
                double start = sa, sweep = Sweep(sa, sc);
                // When B is not met on the way from A to C, the arc is the one from C to A. With A
                // at 0, B at 270 and C at 180 degrees, B is 270 on, past 180, so the arc starts at
                // 180 and sweeps 180.
                if (Sweep(sa, sb) > sweep) start = sc, sweep = Sweep(sc, sa);
                m_dMesure = sweep;
                box.AddArc(cx, cy, r, start, sweep);
            } else {
                for (int i = 0; i < 3; ++i)
                    box.Add(v[std::size_t(i)]->m_x, v[std::size_t(i)]->m_y);
            }
            break;
        }
        case kPointIntermediaire:
            m_dMesure = len(v[0], v[2]);
            if (v[0]->m_bFixed && v[1]->m_bFixed) m_dValeur = m_dMesure;
            box.Add(v[0]->m_x, v[0]->m_y), box.Add(v[2]->m_x, v[2]->m_y);
            for (auto& s : m_lstSymboles) {
                s->m_pOwner = this;
                s->UpdateExtents();
                const XEntityExtents& e = s->GetExtents();
                box.Add(e.xmin, e.ymin), box.Add(e.xmax, e.ymax);
            }
            break;
        default:
            break;
        }
    if (box.any) m_extents = XEntityExtents{box.xmin, box.ymin, box.xmax, box.ymax, 0, 0};
    // Gives a flat box some size: a horizontal side at y = 5 gets a ymax of 5.001.
    if (m_extents.xmax == m_extents.xmin) m_extents.xmax += 0.0001;
    if (m_extents.ymax == m_extents.ymin) m_extents.ymax += 0.001;
    NormalizeExtents(m_extents);
    UpdateDwgEntity();
}

bool XContrainte::HitTestSegment(double x, double y, double tolerance, double out[2]) const {
    if (m_lstSommets.size() < 2) return false;
    const XSommetReseau &a = *m_lstSommets[0], &b = *m_lstSommets[1];
    const double dx = b.m_x - a.m_x, dy = b.m_y - a.m_y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((x - a.m_x) * dx + (y - a.m_y) * dy) / l2 : 0;
    // Past an end, the nearest point is that end: for (0,0)-(10,0) and a pick at (12, 0.5), t
    // drops from 1.2 to 1 and the distance is 2.06.
    t = std::clamp(t, 0.0, 1.0);
    const double fx = a.m_x + t * dx, fy = a.m_y + t * dy;
    if (!(std::hypot(x - fx, y - fy) < tolerance)) return false;
    if (out) out[0] = fx, out[1] = fy;
    return true;
}

bool XContrainte::GetArc(double& cx, double& cy, double& radius, double& start, double& sweep) const {
    if (m_lstSommets.size() < 3) return false;
    const XSommetReseau &a = *m_lstSommets[0], &b = *m_lstSommets[1], &c = *m_lstSommets[2];
    if (m_nType == kAngle) {
        cx = a.m_x, cy = a.m_y;
        // Uses the points of the last UpdateExtents, whereas the arc kind below works from the
        // vertices as they stand.
        radius = std::hypot(m_pt1[0] - a.m_x, m_pt1[1] - a.m_y);
        start = std::atan2(m_pt1[1] - a.m_y, m_pt1[0] - a.m_x);
        sweep = Sweep(start, std::atan2(m_pt2[1] - a.m_y, m_pt2[0] - a.m_x));
        return radius > 0;
    }
    if (m_nType != kArc) return false;
    if (!Circle3(a, b, c, cx, cy, radius)) return false;
    const double sa = std::atan2(a.m_y - cy, a.m_x - cx), sb = std::atan2(b.m_y - cy, b.m_x - cx),
                 sc = std::atan2(c.m_y - cy, c.m_x - cx);
    // From A to C through B.
    start = sa, sweep = Sweep(sa, sc);
    // Must choose the same side as UpdateExtents, or the box would not hold the arc drawn.
    if (Sweep(sa, sb) > sweep) start = sc, sweep = Sweep(sc, sa);
    return true;
}

void XContrainte::ForEachSegment(
    const std::function<bool(const double*, const double*)>& segment,
    const std::function<bool(const double*, double, double, double)>& arc) const {
    // Reads without a bounds check, so the cases test the vertex count before they call it.
    auto at = [&](std::size_t i, double p[3]) {
        p[0] = m_lstSommets[i]->m_x, p[1] = m_lstSommets[i]->m_y, p[2] = 0;
    };
    double a[3], b[3];
    switch (m_nType) {
    case kDistance:
    case kLiaison:
    case kCotation:
        if (m_lstSommets.size() < 2) return;
        at(0, a), at(1, b);
        segment(a, b);
        return;
    case kDistancePerpendiculaire: {
        if (m_lstSommets.empty()) return;
        at(0, a);
        const double p1[3] = {m_pt1[0], m_pt1[1], 0};
        segment(a, p1);
        return;
    }
    case kParallele: {
        const double p1[3] = {m_pt1[0], m_pt1[1], 0}, p2[3] = {m_pt2[0], m_pt2[1], 0};
        segment(p1, p2);
        return;
    }
    case kAlignement:
        if (m_lstSommets.size() < 3) return;
        for (std::size_t i = 0; i + 1 < m_lstSommets.size(); ++i) {
            at(i, a), at(i + 1, b);
            if (segment(a, b)) return;
        }
        return;
    case kAngle:
    case kArc: {
        double c[3] = {0, 0, 0}, radius = 0, start = 0, sweep = 0;
        // Passes the end angle, not the sweep; it may exceed pi, so callbacks must not expect an
        // atan2 range.
        if (GetArc(c[0], c[1], radius, start, sweep)) arc(c, radius, start, start + sweep);
        return;
    }
    // Kind 7 has no segment of its own: HitTest asks its symbols, and IntersectsRect turns it away
    // first.
    default:
        return;
    }
}

int XContrainte::HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                         const XEntityView* view) {
    const int base = BaseHitTest(pick, result, tolerance, vertexTest, view);
    if (base != -2) return base;
    double nearest[3] = {0, 0, 0};
    bool hit = false;
    if (m_nType == kPointIntermediaire) {
        for (const auto& symbol : m_lstSymboles)
            if (symbol && symbol->HitTest(pick, nearest, tolerance, 0, view) != 0) {
                hit = true;
                break;
            }
    } else {
        ForEachSegment(
            [&](const double* a, const double* b) {
                // The assignment keeps the outcome for after the walk, and its value stops the
                // walk at the first hit.
                return hit = PickSegmentRecord(pick, a, b, view, nearest, tolerance);
            },
            [&](const double* c, double radius, double start, double end) {
                return hit = PickArcRecord(pick, c, radius, start, end, view, nearest, tolerance);
            });
    }
    if (!hit) return 0;
    std::copy(nearest, nearest + 3, result);
    // Kept in the entity too, because DrawHoverMeasure reads it from there after its own call.
    std::copy(nearest, nearest + 3, HitPoint());
    return -2;
}

void XContrainte::DrawHoverMeasure(XDeviceContext& dc, const XEntityView& view, const double point[3]) {
    if (!IsDistance() || m_lstSommets.size() < 2) return;
    double hit[3] = {point[0], point[1], point[2]};
    // Must run before the drawing, since it sets the point that GetHitPoint returns.
    if (HitTest(point, hit, view.GetPickTolerance(), 0, &view) != -2) return;
    const XSommetReseau &a = *m_lstSommets[0], &b = *m_lstSommets[1];
    const double direction[3] = {b.m_x - a.m_x, b.m_y - a.m_y, 0};
    DrawDirectionAxes(dc, GetHitPoint(), direction, view, "");
}

bool XContrainte::IntersectsRect(const double rect[4]) const {
    if (m_nType == kPointIntermediaire || !BaseIntersectsRect(rect)) return false;
    bool crosses = false;
    auto segment = [&](const double* a, const double* b) {
        double x1 = a[0], y1 = a[1], x2 = b[0], y2 = b[1];
        return crosses = ClipSegmentToRect(rect, x1, y1, x2, y2);
    };
    ForEachSegment(segment, [&](const double* c, double radius, double start, double end) {
        // The arc as 64 chords.
        constexpr int kChords = 64;
        double from[3] = {c[0] + radius * std::cos(start), c[1] + radius * std::sin(start), 0};
        for (int i = 1; i <= kChords && !crosses; ++i) {
            // On a half circle of radius 5 a chord strays at most 0.0015 from the arc, so a
            // rectangle touching just that sliver is not found.
            const double t = start + (end - start) * i / kChords;
            const double to[3] = {c[0] + radius * std::cos(t), c[1] + radius * std::sin(t), 0};
            segment(from, to);
            std::copy(to, to + 3, from);
        }
        return crosses;
    });
    return crosses;
}

void XContrainte::Move(const double from[3], const double to[3]) {
    for (double* p : {m_pt1, m_pt2})
        p[0] += to[0] - from[0], p[1] += to[1] - from[1];
    // The shared vertices are not moved here. From them the update derives the points of kinds 2,
    // 3 and 5 again, replacing the shift made above.
    UpdateExtents();
}

void XContrainte::Rotate2(const double c[2], double angle) {
    for (double* p : {m_pt1, m_pt2})
        RotatePointCosSin(c[0], c[1], std::cos(angle), -std::sin(angle), std::sin(angle), std::cos(angle),
                          p[0], p[1]);
    UpdateExtents();
}

XEntity* XContrainte::Clone() const {
    auto* copy = new XContrainte();
    CloneCommonTo(*copy);
    copy->m_nType = m_nType;
    // Copies the pointers, so the clone binds the same vertices as the source.
    copy->m_lstSommets = m_lstSommets;
    copy->m_pReseau = m_pReseau;
    copy->m_dValeur = m_dValeur, copy->m_dMesure = m_dMesure;
    copy->m_dRatio1 = m_dRatio1, copy->m_dRatio2 = m_dRatio2;
    std::copy(std::begin(m_pt1), std::end(m_pt1), copy->m_pt1);
    std::copy(std::begin(m_pt2), std::end(m_pt2), copy->m_pt2);
    copy->m_dPoids = m_dPoids;
    copy->m_strDimStyle = m_strDimStyle;
    std::copy(std::begin(m_dReserve), std::end(m_dReserve), copy->m_dReserve);
    // Taken over as it is; UpdateExtents would also refresh the mirror.
    copy->m_extents = m_extents;
    return copy;
}
