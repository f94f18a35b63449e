// The alignment generator: the successive nodes of a line code become one
// alignment object and the polyline that draws it. A vertex stays pending
// until the nodes after it fix its segment (a curve needs its third point).
#include "codification/CCode.h"

#include "codification/CCodeGenerationState.h"
#include "codification/CGenerationRun.h"
#include "codification/CSurveyedLine.h"
#include "codification/XCodeDocument.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XInsert.h"
#include "fieldbook/CVisee.h"
#include "geodesy/XMath.h"
#include "settings/Texts.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTolerance = 1e-5;
constexpr unsigned kIconStop = 16;
constexpr unsigned kIconStopOkCancel = 17;
constexpr unsigned kIconInformation = 64;

double Bearing(const XVertex& a, const XVertex& b) {
    return std::atan2(b.m_y - a.m_y, b.m_x - a.m_x);
}

double Normalised(double a) {
    return XMath::CadrerRadian(a);
}

std::string NameOf(const CCodeVertex* node) {
    return node && node->GetVisee() ? node->GetVisee()->m_strPoint : std::string();
}

CCodeVertex* NodeOf(const XVertex* v) {
    return v ? CCodeVertex::FromLinkId(v->m_codeNode) : nullptr;
}

void Move(XVertex& v, double direction, double distance) {
    v.m_x += std::cos(direction) * distance;
    v.m_y += std::sin(direction) * distance;
}

void SetStraight(XVertex& v) {
    v.m_bulge = 0;
    v.m_radius = 0;
    v.m_arcCentre[0] = v.m_arcCentre[1] = 0;
}

// Where the line through p along a meets the line through q along b; false
// for parallel lines.
bool Meet(double px, double py, double a, double qx, double qy, double b, double& x, double& y) {
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    const double det = ca * sb - sa * cb;
    if (std::fabs(det) < 1e-12) return false;
    const double u = ((qx - px) * sb - (qy - py) * cb) / det;
    x = px + u * ca;
    y = py + u * sa;
    return true;
}

// A vertex moved to where two lines meet takes the heights of the two
// vertices, each weighted by its own distance to the meeting point.
void MoveToMeeting(XVertex& v, const XVertex& a, const XVertex& b, double x, double y) {
    const double da = std::hypot(x - a.m_x, y - a.m_y), db = std::hypot(x - b.m_x, y - b.m_y);
    if (da + db <= kTolerance) return;
    const double z = (da * a.m_z + db * b.m_z) / (da + db);
    v.m_x = x;
    v.m_y = y;
    v.m_z = z;
}

// The arc that leaves a point along t and ends on the circle through b, b
// standing r to the right of the arc (the arc passes r to b's left).
struct TangentArc {
    bool straight = true;
    double cx = 0, cy = 0, radius = 0, bulge = 0;
    double endX = 0, endY = 0, endTangent = 0;
};

TangentArc FitTangentArc(double ax, double ay, double t, double bx, double by, double r) {
    TangentArc arc;
    const double mx = -std::sin(t), my = std::cos(t);
    const double dx = bx - ax, dy = by - ay;
    const double den = 2 * (dx * mx + dy * my + r);
    if (std::fabs(den) < kTolerance) {
        const double u = dx * std::cos(t) + dy * std::sin(t);
        arc.endX = ax + u * std::cos(t);
        arc.endY = ay + u * std::sin(t);
        arc.endTangent = Normalised(t);
        return arc;
    }
    const double R = (dx * dx + dy * dy - r * r) / den;
    arc.straight = false;
    arc.cx = ax + R * mx;
    arc.cy = ay + R * my;
    arc.radius = std::fabs(R);
    const double dist = std::hypot(bx - arc.cx, by - arc.cy);
    arc.endX = dist > 0 ? arc.cx + (bx - arc.cx) * arc.radius / dist : bx;
    arc.endY = dist > 0 ? arc.cy + (by - arc.cy) * arc.radius / dist : by;
    const double s = R > 0 ? 1.0 : -1.0;
    const double start = std::atan2(ay - arc.cy, ax - arc.cx);
    const double end = std::atan2(arc.endY - arc.cy, arc.endX - arc.cx);
    const double sweep = Normalised((end - start) * s);
    arc.bulge = s * std::tan(sweep / 4);
    arc.endTangent = Normalised(end + s * kPi / 2);
    return arc;
}

void SetArc(XVertex& v, const TangentArc& arc) {
    if (arc.straight) {
        SetStraight(v);
        return;
    }
    v.m_arcCentre[0] = arc.cx;
    v.m_arcCentre[1] = arc.cy;
    v.m_radius = arc.radius;
    v.m_bulge = arc.bulge;
}

double ArcLength(const XVertex& v) {
    return v.IsArc() ? 4 * std::atan(std::fabs(v.m_bulge)) * v.m_radius : 0.0;
}

// The circle through three points; false when they are in line.
bool Circle(double ax, double ay, double bx, double by, double cx, double cy, double& ux, double& uy) {
    const double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    if (std::fabs(d) < 1e-10) return false;
    ux = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) +
          (cx * cx + cy * cy) * (ay - by)) /
         d;
    uy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) +
          (cx * cx + cy * cy) * (bx - ax)) /
         d;
    return true;
}

// The circle of radius R that passes each point i at distance R + r_i from
// its centre; of two such circles, the one whose radius is nearer near.
// False when the points are in line or no circle fits.
bool OffsetCircle(const XVertex& b, double rB, const XVertex& p, double rP, const XVertex& v, double rV,
                  double near, double& cx, double& cy, double& R) {
    // Equation pairs against v, about v: linear in the centre and R.
    const double bx = b.m_x - v.m_x, by = b.m_y - v.m_y, px = p.m_x - v.m_x, py = p.m_y - v.m_y;
    const double a1 = 2 * bx, b1 = 2 * by, f1 = 2 * (rB - rV), e1 = bx * bx + by * by - (rB * rB - rV * rV);
    const double a2 = 2 * px, b2 = 2 * py, f2 = 2 * (rP - rV), e2 = px * px + py * py - (rP * rP - rV * rV);
    const double det = a1 * b2 - a2 * b1;
    if (std::fabs(det) < 1e-12) return false;
    // centre = c0 + R c1
    const double c0x = (e1 * b2 - e2 * b1) / det, c0y = (a1 * e2 - a2 * e1) / det;
    const double c1x = (f2 * b1 - f1 * b2) / det, c1y = (a2 * f1 - a1 * f2) / det;
    // |c0 + R c1| = R + rV
    const double qa = c1x * c1x + c1y * c1y - 1;
    const double qb = 2 * (c0x * c1x + c0y * c1y - rV);
    const double qc = c0x * c0x + c0y * c0y - rV * rV;
    std::vector<double> roots;
    if (std::fabs(qa) < 1e-12) {
        if (std::fabs(qb) > 1e-12) roots.push_back(-qc / qb);
    } else {
        double disc = qb * qb - 4 * qa * qc;
        if (disc < -1e-5) return false;
        disc = std::sqrt(std::max(disc, 0.0));
        roots.push_back((-qb - disc) / (2 * qa));
        roots.push_back((-qb + disc) / (2 * qa));
    }
    bool found = false;
    for (double root : roots)
        if (root > 0 && (!found || std::fabs(root - near) < std::fabs(R - near))) {
            R = root;
            found = true;
        }
    if (!found) return false;
    cx = v.m_x + c0x + R * c1x;
    cy = v.m_y + c0y + R * c1y;
    return true;
}

// The vertices waiting symbols hang on, by the symbol's first node.
std::vector<std::pair<const XVertex*, std::uint64_t>>& WaitingSymbols() {
    static std::vector<std::pair<const XVertex*, std::uint64_t>> list;
    return list;
}

// The generator's work on one alignment: the register of the open code, the
// polyline and the options the moves depend on.
struct Builder {
    CCode& code;
    CCodeGenerationState& g;
    XPolyline& polyline;
    bool attributeOnVisee;

    double OffsetOf(const XVertex* v) const { return g.OffsetOf(v); }

    // The node a vertex stands for takes the vertex's place; its attribute
    // block follows unless it stays on the observation.
    void Follow(const XVertex& v) const {
        CCodeVertex* node = NodeOf(&v);
        if (!node) return;
        node->m_dX = v.m_x;
        node->m_dY = v.m_y;
        if (attributeOnVisee) return;
        if (auto* insert = dynamic_cast<XInsert*>(node->GetSymbolInsert())) {
            insert->SetInsertionX(v.m_x);
            insert->SetInsertionY(v.m_y);
            insert->UpdateExtents();
        }
    }

    // Both ends of a–c moved square to the line between their surveyed
    // places by their pending offsets, which are then spent. False when
    // neither had one.
    bool ApplyLineOffsets(XVertex* a, XVertex* c) {
        if (!a || !c) return false;
        const double oa = g.OffsetOf(a), oc = g.OffsetOf(c);
        if (oa == 0 && oc == 0) return false;
        const auto* sa = g.Find(a);
        const auto* sc = g.Find(c);
        const double t = sa && sc ? std::atan2(sc->y - sa->y, sc->x - sa->x) : Bearing(*a, *c);
        a->m_x -= std::sin(t) * oa;
        a->m_y += std::cos(t) * oa;
        c->m_x -= std::sin(t) * oc;
        c->m_y += std::cos(t) * oc;
        g.SetOffset(a, 0);
        g.SetOffset(c, 0);
        Follow(*a);
        Follow(*c);
        return true;
    }

    // The vertex is settled: it and the one after it become the last line
    // surveyed, and the symbols waiting on it take its node as reference.
    void Commit(XVertex* v) {
        if (!v) return;
        const XVertex* next = polyline.GetFollowingVertex(v, true);
        const XVertex& end = next && next != v ? *next : *v;
        const double a[3] = {v->m_x, v->m_y, v->m_z}, b[3] = {end.m_x, end.m_y, end.m_z};
        CSurveyedLine::Last().SetEnds(a, v->m_codeNode, b, end.m_codeNode);
        auto& waiting = WaitingSymbols();
        std::vector<CCodeVertex*> firsts;
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (it->first != v) {
                ++it;
                continue;
            }
            CCodeVertex* first = CCodeVertex::FromLinkId(it->second);
            it = waiting.erase(it);
            if (!first || !first->m_pObject) continue;
            first->SetReference(NodeOf(v));
            first->m_pObject->Regenerate(1);
            firsts.push_back(first);
        }
        for (CCodeVertex* first : firsts)
            first->RegenerateDependentObjects(0);
    }

    // The arc from a along t to b, b moved onto it by its pending offset;
    // the tangent at b.
    double ComputeTangentArc(XVertex* a, XVertex* b, double t) {
        const TangentArc arc = FitTangentArc(a->m_x, a->m_y, t, b->m_x, b->m_y, g.OffsetOf(b));
        SetArc(*a, arc);
        b->m_x = arc.endX;
        b->m_y = arc.endY;
        g.SetOffset(b, 0);
        Follow(*a);
        Follow(*b);
        return arc.endTangent;
    }

    // The arc ending at b along tb, a moved onto it by its pending offset;
    // the tangent at a.
    double FitArcToEndTangent(XVertex* a, XVertex* b, double tb) {
        if (std::fabs(a->m_x - b->m_x) < kTolerance && std::fabs(a->m_y - b->m_y) < kTolerance) {
            SetStraight(*a);
            g.SetOffset(a, 0);
            return tb;
        }
        // Drawn backwards from b, a's left is the backward arc's right.
        const TangentArc back = FitTangentArc(b->m_x, b->m_y, tb + kPi, a->m_x, a->m_y, -g.OffsetOf(a));
        a->m_x = back.endX;
        a->m_y = back.endY;
        TangentArc forward = back;
        forward.bulge = -back.bulge;
        SetArc(*a, forward);
        g.SetOffset(a, 0);
        Follow(*a);
        Follow(*b);
        return Normalised(back.endTangent + kPi);
    }

    // One circle through b, p and v; their offsets carry each point square
    // to the circle. The tangent at v; false when they are in line.
    bool FitThreePointArc(XVertex* b, XVertex* p, XVertex* v, double& tangentAtV) {
        SetStraight(*b);
        SetStraight(*p);
        SetStraight(*v);
        tangentAtV = Bearing(*b, *v);
        double ux = 0, uy = 0;
        if (!Circle(b->m_x, b->m_y, p->m_x, p->m_y, v->m_x, v->m_y, ux, uy)) return false;
        const double s =
            ((p->m_x - b->m_x) * (v->m_y - b->m_y) - (p->m_y - b->m_y) * (v->m_x - b->m_x)) > 0 ? 1.0 : -1.0;
        // With offsets, the circle that passes each point at its offset:
        // to the left of a counter-clockwise arc is towards its centre.
        const double oB = g.OffsetOf(b), oP = g.OffsetOf(p), oV = g.OffsetOf(v);
        if (oB != 0 || oP != 0 || oV != 0) {
            double cx = 0, cy = 0, R = 0;
            if (!OffsetCircle(*b, s * oB, *p, s * oP, *v, s * oV, std::hypot(b->m_x - ux, b->m_y - uy), cx,
                              cy, R))
                return false;
            ux = cx, uy = cy;
            for (XVertex* x : {b, p, v}) {
                const double d = std::hypot(x->m_x - ux, x->m_y - uy);
                if (d > 0) {
                    x->m_x = ux + (x->m_x - ux) * R / d;
                    x->m_y = uy + (x->m_y - uy) * R / d;
                }
                g.SetOffset(x, 0);
            }
        }
        const double radius = std::hypot(b->m_x - ux, b->m_y - uy);
        auto angle = [&](const XVertex* x) { return std::atan2(x->m_y - uy, x->m_x - ux); };
        auto bulge = [&](double from, double to) {
            double delta = (to - from) * s;
            while (delta < 0)
                delta += 2 * kPi;
            while (delta > 2 * kPi)
                delta -= 2 * kPi;
            return s * std::fabs(std::tan(delta / 4));
        };
        for (XVertex* x : {b, p}) {
            x->m_arcCentre[0] = ux;
            x->m_arcCentre[1] = uy;
            x->m_radius = radius;
        }
        b->m_bulge = bulge(angle(b), angle(p));
        p->m_bulge = bulge(angle(p), angle(v));
        tangentAtV = Normalised(angle(v) + s * kPi / 2);
        Follow(*b);
        Follow(*p);
        Follow(*v);
        return true;
    }

    // The curve from b along tb that meets the line leaving p along tp
    // tangentially: the longer of the two tangent lengths is shortened so
    // that both are equal, its vertex taking a height along the way.
    void FitTangentFillet(XVertex* b, double tb, XVertex* p, double tp) {
        double ix = 0, iy = 0, lb = 0, lp = 0;
        if (Meet(b->m_x, b->m_y, tb, p->m_x, p->m_y, tp, ix, iy)) {
            lb = std::hypot(ix - b->m_x, iy - b->m_y);
            lp = std::hypot(ix - p->m_x, iy - p->m_y);
        } else if (Meet(p->m_x, p->m_y, tp, b->m_x, b->m_y, tb + kPi / 2, ix, iy)) {
            const double d = std::hypot(ix - p->m_x, iy - p->m_y);
            const bool ahead = std::fabs(p->m_x + d * std::cos(tp) - ix) < kTolerance &&
                               std::fabs(p->m_y + d * std::sin(tp) - iy) < kTolerance;
            if (d >= kTolerance) (ahead ? lb : lp) = d;
        }
        if (std::fabs(lb - lp) < kTolerance) {
            if (lb > kTolerance || lp > kTolerance) ComputeTangentArc(b, p, tb);
            return;
        }
        if (lp > lb) {
            const double move = lp - lb;
            const double towards = std::atan2(iy - p->m_y, ix - p->m_x);
            Move(*p, towards, move);
            ComputeTangentArc(b, p, tb);
            p->m_z += (b->m_z - p->m_z) * move / (ArcLength(*b) + move);
        } else {
            const double move = lb - lp;
            Move(*b, tb, move);
            ComputeTangentArc(b, p, tb);
            b->m_z += (p->m_z - b->m_z) * move / (ArcLength(*b) + move);
            Commit(b);
        }
    }

    // p slides along its line until it stands square to the reference
    // vertex; its tangent turns a quarter.
    double ProjectOnPerpendicular(XVertex* p, double tp, const XVertex* reference) {
        double x = 0, y = 0;
        if (Meet(p->m_x, p->m_y, tp, reference->m_x, reference->m_y, tp + kPi / 2, x, y))
            MoveToMeeting(*p, *p, *reference, x, y);
        Follow(*p);
        Commit(p);
        return Normalised(tp + kPi / 2);
    }
};

} // namespace

void WaitOnVertex(const XVertex* vertex, std::uint64_t symbolFirstNode) {
    if (vertex && symbolFirstNode) WaitingSymbols().emplace_back(vertex, symbolFirstNode);
}

namespace {

// The measures of the nodes on the axis's last `tail` vertices (every
// vertex of a closed axis): a node's come from its vertex and the next one,
// an end node's from the segment before, so the nodes before the tail keep
// theirs.
void MeasureNodes(const XPolyline& axis, std::size_t tail) {
    const auto& list = axis.GetVertexList();
    const bool closed = axis.IsClosed();
    if (closed || tail > list.size()) tail = list.size();
    const auto start = std::prev(list.end(), static_cast<std::ptrdiff_t>(tail));
    // The node an end node takes its slope from may lie before the tail.
    CCodeVertex* before = nullptr;
    for (auto it = start; it != list.begin() && !before;)
        before = NodeOf((--it)->get());
    for (auto it = start; it != list.end(); ++it) {
        const XVertex& v = **it;
        CCodeVertex* node = NodeOf(&v);
        const auto after = std::next(it);
        const XVertex* next = after != list.end() ? after->get() : (closed ? list.front().get() : nullptr);
        if (!node) continue;
        if (!next || next == &v) {
            // The end of an open line: the measures of the segment before.
            node->m_dLongueur = node->m_dLongueurSP = 0;
            const XVertex* previous = it != list.begin() ? std::prev(it)->get() : nullptr;
            if (before) node->m_dPente = before->m_dPente;
            if (previous && previous->IsArc()) {
                const double a =
                    std::atan2(v.m_y - previous->m_arcCentre[1], v.m_x - previous->m_arcCentre[0]);
                node->m_dAngleXY = Normalised(a + (previous->m_bulge > 0 ? kPi / 2 : -kPi / 2));
            } else if (before) {
                node->m_dAngleXY = before->m_dAngleXY;
            }
            continue;
        }
        const double dz = next->m_z - v.m_z;
        double length = 0, tangent = node->m_dAngleXY;
        if (v.IsArc()) {
            length = ArcLength(v);
            node->m_dLongueurSP = std::hypot(length, dz);
            if (length > kTolerance)
                tangent = std::atan2(v.m_y - v.m_arcCentre[1], v.m_x - v.m_arcCentre[0]) +
                          (v.m_bulge > 0 ? kPi / 2 : -kPi / 2);
        } else {
            length = std::hypot(next->m_x - v.m_x, next->m_y - v.m_y);
            node->m_dLongueurSP = std::hypot(length, dz);
            if (length > kTolerance) tangent = Bearing(v, *next);
        }
        node->m_dLongueur = length;
        node->m_dAngleXY = Normalised(tangent);
        node->m_dPente = length > kTolerance ? dz / length : 0.0;
        before = node;
    }
}

// How many vertices, counted from the end, a node's construction may move:
// those of the register and the vertex before the oldest of them, whose
// segment ends on it. The whole line when one of them is not found.
std::size_t ConstructionReach(const XPolyline& polyline, const CCodeGenerationState& g) {
    std::vector<const XVertex*> wanted;
    for (const XVertex* x : g.vertices)
        if (x && std::find(wanted.begin(), wanted.end(), x) == wanted.end()) wanted.push_back(x);
    if (g.extra && std::find(wanted.begin(), wanted.end(), g.extra) == wanted.end())
        wanted.push_back(g.extra);
    const auto& list = polyline.GetVertexList();
    std::size_t count = 0;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        ++count;
        if (wanted.empty()) return count;
        std::erase(wanted, it->get());
    }
    return list.size();
}

// Lags the segments left alone by a node, so that a register reaching a
// little further back later still finds its segments outside the box.
constexpr std::size_t kSettledLag = 16;

void Merge(double box[6], bool& any, const XEntityExtents& e) {
    if (!any) {
        box[0] = e.xmin, box[1] = e.ymin, box[2] = e.xmax, box[3] = e.ymax, box[4] = e.zmin, box[5] = e.zmax;
        any = true;
        return;
    }
    box[0] = std::min(box[0], e.xmin), box[2] = std::max(box[2], e.xmax);
    box[1] = std::min(box[1], e.ymin), box[3] = std::max(box[3], e.ymax);
    box[4] = std::min(box[4], e.zmin), box[5] = std::max(box[5], e.zmax);
}

// The open axis's box as XPolyline::UpdateExtents makes it, without the
// database rewrite, from the box of its settled first segments and the
// segments made again after them. False, nothing done, when that box
// cannot serve (the caller updates the whole axis).
bool UpdateGrowingAxisExtents(XPolyline& axis, CCodeGenerationState& g, std::size_t settled) {
    const auto& list = axis.GetVertexList();
    const std::size_t size = list.size();
    const std::size_t target = settled > kSettledLag ? settled - kSettledLag : 0;
    if (axis.IsClosed() || axis.HasFaces() || size < 2 || settled > size || g.settledAxis != &axis ||
        target < g.settledCount)
        return false;
    list.back()->m_bulge = 0;
    auto it = std::prev(list.end(), static_cast<std::ptrdiff_t>(size - target));
    // The segments settled since the last node join the box.
    bool any = g.settledCount > 0;
    double box[6];
    std::copy(std::begin(g.settledBox), std::end(g.settledBox), box);
    for (auto back = it; g.settledCount < target;) {
        --back;
        Merge(box, any, (*back)->GetExtents());
        ++g.settledCount;
    }
    std::copy(std::begin(box), std::end(box), g.settledBox);
    for (; it != list.end(); ++it) {
        const auto next = std::next(it);
        if (next == list.end()) break;
        (*it)->UpdateSegmentExtents(next->get());
        Merge(box, any, (*it)->GetExtents());
    }
    XEntityExtents& e = axis.m_extents;
    e.xmin = box[0], e.ymin = box[1], e.xmax = box[2], e.ymax = box[3], e.zmin = box[4], e.zmax = box[5];
    if (e.xmin == e.xmax && e.ymin != e.ymax) e.xmax += 0.01;
    if (e.xmin != e.xmax && e.ymin == e.ymax) e.ymax += 0.01;
    if (e.zmin == e.zmax) e.zmax += 0.01;
    return true;
}

// The whole axis's box; the settled box starts again from nothing.
void UpdateWholeAxisExtents(XPolyline& axis, CCodeGenerationState& g) {
    axis.UpdateExtents();
    g.settledAxis = &axis;
    g.settledCount = 0;
}

} // namespace

void XAlignement::UpdateNodeMeasures() {
    XPolyline* axis = GetGraphics().empty() ? nullptr : dynamic_cast<XPolyline*>(GetGraphics()[0]);
    if (axis) MeasureNodes(*axis, axis->GetVertexList().size());
}

int CCode::BuildAlignement(CCodeVertex** nodeSlot, bool reverse, int) {
    CCodeVertex* node = nodeSlot ? *nodeSlot : nullptr;
    auto* drawing = dynamic_cast<XEntityDocument*>(m_pDoc);
    const CDeport* main = GetDeport(0);
    if (!node || !drawing || !main) return 0;
    int k = node->m_nLiaison;
    if (!m_pGeneration) m_pGeneration = std::make_unique<CCodeGenerationState>();
    CCodeGenerationState& g = *m_pGeneration;
    CSurveyedLine& last = CSurveyedLine::Last();
    const bool ignore = (m_pDoc->GetGenerationFlags() & XCodeDocument::kIgnoreCodification) != 0;

    // A node hung on a node of another object is placed off that object.
    if (CCodeVertex* pivot = node->GetPivot()) {
        const auto& dependants = pivot->GetDependants();
        if (std::find(dependants.begin(), dependants.end(), node) != dependants.end()) {
            node->PlaceOnPivot(*pivot);
            node->m_distances.excLigne = 0;
            node->m_distances.prolongement = 0;
        }
    }

    // The first node makes the object and its polyline.
    XEntityLayer* layer = drawing->FindLayerByName(main->m_strPlan);
    if (!m_pCode) {
        if (!layer) {
            m_pDoc->ShowMessage(FillText(GetString(53269), {main->m_strPlan}), kIconStop);
            return 0;
        }
        auto* object = new XAlignement(*this, false);
        if (!m_strCode.empty() && !m_pDoc->FindCode(m_strCode)) {
            object->m_strCodeName = m_strCode.substr(0, m_strCode.size() - 1);
            object->m_strObjectName = m_strCode.substr(m_strCode.size() - 1);
        }
        if (reverse) object->m_nReversed = 1;
        m_pCode = object;
        drawing->AddEntityToLayer(layer, object, false, true);
    }
    if (!g.polyline && !ignore) {
        XEntityExtents box{node->m_dX, node->m_dY, node->m_dX, node->m_dY, 0, 0};
        auto* polyline = new XPolyline(box);
        if (main->m_nCouleur != -1) polyline->SetColorIndex(main->m_nCouleur);
        // "DUPLAN" leaves the layer's line type.
        if (!main->m_strTypeDeLigne.empty() && main->m_strTypeDeLigne != "DUPLAN")
            if (XEntityLineType* type = drawing->FindLineType(main->m_strTypeDeLigne)) {
                polyline->SetLinetype(type);
                polyline->m_bOwnLineType = 1;
            }
        drawing->AddEntityToLayer(layer, polyline, false, false);
        m_pCode->AddGraphic(polyline);
        g.polyline = polyline;
        g.perpendicularTraverse = m_nSensPerpendiculaire == -1;
    }

    // The same place as the vertex before: the polyline would merge them.
    XVertex* lastVertex = g.polyline ? g.polyline->LastVertex() : nullptr;
    if (lastVertex && lastVertex->m_x == node->m_dX && lastVertex->m_y == node->m_dY) {
        m_pDoc->ShowMessage(FillText(GetString(53282), {NameOf(node), m_strCode}), kIconStopOkCancel);
        return 0;
    }
    // An object that no longer follows the object its last node hung on
    // leaves that object's linked objects.
    if (!m_pCode->m_bRegenerating && m_pCode->GetNodeCount() > 0) {
        const CCodeVertex* lastNode = m_pCode->GetVertexAt(m_pCode->GetNodeCount());
        XCode* followed =
            lastNode && lastNode != node && lastNode->GetPivot() ? lastNode->GetPivot()->m_pObject : nullptr;
        XCode* follows = node->GetPivot() ? node->GetPivot()->m_pObject : nullptr;
        if (followed && followed != follows)
            if (auto* carrier = dynamic_cast<XAlignement*>(followed)) carrier->RemoveLinkedObject(m_pCode);
    }
    if (!node->m_pObject) {
        std::unique_ptr<CCodeVertex> handed(node);
        if (!m_pCode->AddVertex(handed, 1)) handed.release(); // regenerating: the object holds it already
    }
    if (ignore) {
        if (k == 0 || k == 3 || k == 4 || k == 8 || k == 9 || k == -9) m_bFinished = true;
        return 1;
    }
    const bool regenerating = m_pCode->m_bRegenerating != 0;

    auto vertex = std::make_unique<XVertex>(node->m_dX, node->m_dY, node->m_dZ);
    vertex->m_codeNode = node->GetLinkId();
    for (int i = 0; i < 6; ++i)
        vertex->m_params[i] = m_nParam[static_cast<std::size_t>(i)];
    vertex->m_paramCount = m_nParamCount;
    XVertex* v = vertex.get();
    XPolyline& polyline = *g.polyline;
    // The vertices at the front that this node leaves where they are.
    const std::size_t settled = polyline.GetVertexList().size() - ConstructionReach(polyline, g);
    polyline.AddVertex(std::move(vertex));
    g.SetOffset(v, node->m_distances.excLigne);
    g.SetSurveyed(v, v->m_x, v->m_y);
    g.extra = nullptr;
    Builder build{*this, g, polyline, TestOption(kAttributVisee)};

    // A copy of a vertex, tied to no node, left where the vertex was.
    auto leaveCopy = [&](const XVertex& from, bool atStart) {
        auto copy = std::make_unique<XVertex>(from.m_x, from.m_y, from.m_z);
        XVertex* raw = copy.get();
        const XVertex* before = atStart ? nullptr : polyline.GetPreviousVertex(&from);
        if (before)
            polyline.InsertVertexAfter(std::move(copy), before);
        else
            polyline.InsertVertexAtStart(std::move(copy));
        return raw;
    };
    auto moveSurveyed = [&](XVertex* x, double direction, double distance) {
        Move(*x, direction, distance);
        if (const auto* sx = g.Find(x))
            g.SetSurveyed(x, sx->x + std::cos(direction) * distance, sx->y + std::sin(direction) * distance);
        build.Follow(*x);
    };
    auto placeSurveyed = [&](XVertex* x, double px, double py) {
        g.SetSurveyed(x, px, py);
        x->m_x = px;
        x->m_y = py;
        build.Follow(*x);
    };

    XVertex* p = g.vertices[0];
    const int kP = g.links[0];
    const CCodeVertex::Distances& d = node->m_distances;

    // Operators of the first node: it goes on from the last line surveyed.
    if (m_nNodeCount == 1) {
        if (k == 0 || k == 9 || k == -9) {
            double t = regenerating ? node->m_dAngleXY : last.bearing;
            if (t != -1.0) {
                if (d.prolongement != 0) {
                    leaveCopy(*v, true);
                    moveSurveyed(v, t, d.prolongement);
                }
                if (d.perpendiculaire != 0) {
                    t += kPi / 2;
                    leaveCopy(*v, true);
                    moveSurveyed(v, t, d.perpendiculaire);
                }
                if (d.excLigne != 0) {
                    t += kPi / 2;
                    for (const auto& x : polyline.GetVertexList()) {
                        Move(*x, t, d.excLigne);
                        build.Follow(*x);
                    }
                    g.SetOffset(v, 0);
                }
                if (!regenerating) last.bearing = Normalised(t);
            }
        } else if (d.perpendiculaire != 0 && !g.perpendicularTraverse) {
            double t = last.bearing + kPi / 2;
            if (regenerating) {
                t = node->m_dAngleXY;
                CCodeVertex* second = m_pCode->GetVertexAt(2);
                if (second &&
                    std::fabs(Normalised(std::atan2(second->m_dY - node->m_dY, second->m_dX - node->m_dX)) -
                              Normalised(t)) < kTolerance)
                    t += kPi / 2;
            } else if (last.bearing != -1.0) {
                node->m_dAngleXY = Normalised(t);
            }
            if (regenerating || last.bearing != -1.0) {
                leaveCopy(*v, true);
                moveSurveyed(v, t, d.perpendiculaire);
            }
        }
    }

    // Operators of the second node acting on the first.
    if (m_nNodeCount == 2 && p) {
        if (CCodeVertex* m = NodeOf(p)) {
            const CCodeVertex::Distances& dm = m->m_distances;
            if (dm.symetrie != 0) {
                const double t = Bearing(*p, *v);
                placeSurveyed(p, v->m_x + std::cos(t) * dm.symetrie, v->m_y + std::sin(t) * dm.symetrie);
            }
            const bool onPivot = m->GetPivot() && std::ranges::find(m->GetPivot()->GetDependants(), m) !=
                                                      m->GetPivot()->GetDependants().end();
            if (dm.prolongement != 0 && !onPivot) {
                build.ApplyLineOffsets(p, v);
                moveSurveyed(p, Bearing(*v, *p), dm.prolongement);
            }
            if (dm.perpendiculaire != 0 && g.perpendicularTraverse) {
                build.ApplyLineOffsets(p, v);
                const double t = Bearing(*v, *p) + kPi / 2;
                XVertex* copy = leaveCopy(*p, true);
                Move(*copy, t, dm.perpendiculaire);
                m->m_dX = copy->m_x;
                m->m_dY = copy->m_y;
            }
        }
    }

    // Operators of a later node.
    if (m_nNodeCount >= 2 && p) {
        const bool afterJoint = (k == 5 || k == 7) && kP == 7;
        CCodeVertex* nodeP = NodeOf(p);
        const bool sameVisee = nodeP && nodeP->GetVisee() && nodeP->GetVisee() == node->GetVisee();
        if (d.symetrie != 0) {
            build.ApplyLineOffsets(p, v);
            const double t = Bearing(*v, *p);
            placeSurveyed(v, p->m_x + std::cos(t) * d.symetrie, p->m_y + std::sin(t) * d.symetrie);
        }
        if (d.prolongement != 0 && !afterJoint) {
            build.ApplyLineOffsets(p, v);
            XVertex* t1 = polyline.GetPreviousVertex(v);
            XVertex* t2 = t1 ? polyline.GetPreviousVertex(t1) : nullptr;
            if (sameVisee && t1) {
                if (std::fabs(v->m_x - t1->m_x) < kTolerance && std::fabs(v->m_y - t1->m_y) < kTolerance &&
                    t2)
                    moveSurveyed(v, Bearing(*t2, *v), d.prolongement);
                else {
                    const double t = Bearing(*v, *t1);
                    placeSurveyed(v, t1->m_x + std::cos(t) * d.prolongement,
                                  t1->m_y + std::sin(t) * d.prolongement);
                }
            } else {
                moveSurveyed(v, Bearing(*p, *v), d.prolongement);
            }
        }
        if (std::fabs(d.perpendiculaire) > 0) {
            const bool straight =
                k == 0 || k == 1 || k == 3 || k == 8 || k == 9 || k == -9 || ((k == 5 || k == 7) && kP != 7);
            if (!straight && !afterJoint) {
                m_pDoc->ShowMessage(FillText(GetString(53281), {NameOf(node)}), kIconStop);
            } else if (straight) {
                build.ApplyLineOffsets(p, v);
                XVertex* t1 = polyline.GetPreviousVertex(v);
                if (!sameVisee) {
                    const double t = Bearing(*(t1 ? t1 : p), *v) + kPi / 2;
                    g.extra = leaveCopy(*v, false);
                    moveSurveyed(v, t, d.perpendiculaire);
                } else if (XVertex* t2 = t1 ? polyline.GetPreviousVertex(t1) : nullptr) {
                    g.bearing = Normalised(Bearing(*t2, *t1));
                    const double t = g.bearing + kPi / 2;
                    placeSurveyed(v, t1->m_x + std::cos(t) * d.perpendiculaire,
                                  t1->m_y + std::sin(t) * d.perpendiculaire);
                }
            }
        }
    }

    // Link normalisation.
    bool noTangent = false;
    double side = 1.0;
    if (k == 5 || k == 6) {
        k -= 4;
        noTangent = true;
    } else if (k == -9) {
        k = 9;
        side = -1.0;
    }

    // Moved onto the pending vertex, the node is a duplicate: it goes, and
    // the node before it carries the call's result.
    if (XVertex* pending = g.vertices[0]; pending && !regenerating && pending->m_x == v->m_x &&
                                          pending->m_y == v->m_y && m_pCode->GetNodeCount() >= 2 &&
                                          m_pCode->GetVertexAt(m_pCode->GetNodeCount()) == node) {
        m_pDoc->ShowStatusMessage(FillText(GetString(53282), {NameOf(node), m_strCode}));
        g.Forget(v);
        polyline.RemoveVertex(v);
        CCodeVertex* before = m_pCode->GetVertexAt(m_pCode->GetNodeCount() - 1);
        std::erase_if(m_pCode->m_vertices, [node](const auto& n) { return n.get() == node; });
        --m_nNodeCount;
        polyline.UpdateExtents();
        g.settledAxis = nullptr;
        if (auto* alignment = dynamic_cast<XAlignement*>(m_pCode)) alignment->UpdateNodeMeasures();
        m_pCode->UpdateExtents();
        *nodeSlot = before;
        return 1;
    }

    // The segments that the new vertex settles; false to stop before the
    // end of a line is looked at.
    auto construct = [&](XVertex* v, int k) -> bool {
        XVertex* p = g.vertices[0];
        XVertex* b = g.vertices[1];
        XVertex* c = g.vertices[2];
        double& tP = g.tangents[0];
        double& tB = g.tangents[1];
        const int kP = g.links[0];
        const int kB = g.links[1];
        auto clearPending = [&] {
            for (int i = 0; i < 4; ++i) {
                g.vertices[i] = nullptr;
                g.tangents[i] = -1.0;
                g.links[i] = -1;
            }
        };
        if (!p) return true;
        if (b && !c) {
            if (tB == -1.0) {
                if (kP == 1) {
                    build.ApplyLineOffsets(p, v);
                    tP = g.bearing = Normalised(Bearing(*p, *v));
                    build.FitArcToEndTangent(b, p, tP);
                    build.Commit(b);
                    build.Commit(p);
                    clearPending();
                } else if ((kP == 4 && kB == 2) || (!noTangent && (k == 0 || k == 2 || k == 4)) ||
                           (noTangent && (k == 1 || k == 2))) {
                    double tangent = -1.0;
                    if (build.FitThreePointArc(b, p, v, tangent)) g.bearing = tangent;
                    build.Commit(b);
                    build.Commit(p);
                    clearPending();
                }
                return true;
            }
            build.ApplyLineOffsets(p, v);
            tP = g.bearing = Normalised(Bearing(*p, *v));
            if (kB == 7) {
                CCodeVertex* n = NodeOf(v);
                if (n && std::fabs(n->m_distances.perpendiculaire) > kTolerance) {
                    if (XVertex* before = polyline.GetPreviousVertex(v))
                        tP = g.bearing = Normalised(Bearing(*p, *before));
                }
                double x = 0, y = 0;
                if (Meet(b->m_x, b->m_y, tB, p->m_x, p->m_y, tP, x, y)) {
                    MoveToMeeting(*b, *b, *p, x, y);
                    build.Follow(*b);
                }
            } else {
                build.FitTangentFillet(b, tB, p, tP);
            }
            build.Commit(b);
            build.Commit(p);
            if (g.extra) g.bearing = Normalised(Bearing(*g.extra, *v));
            clearPending();
            return true;
        }
        if (c) {
            tP = Normalised(Bearing(*p, *v));
            const double atB = build.FitArcToEndTangent(b, p, tP);
            build.FitArcToEndTangent(c, b, atB);
            build.Commit(c);
            build.Commit(b);
            build.Commit(p);
            build.ApplyLineOffsets(p, v);
            if (!noTangent) g.bearing = tP;
            clearPending();
            return true;
        }
        // Only the pending vertex.
        if (kP == 1 || kP == 3 || kP == 8 || kP == 9) {
            build.ApplyLineOffsets(p, v);
            g.bearing = Normalised(Bearing(*(g.extra ? g.extra : p), *v));
            if (kP == 8 && tP != -1.0) {
                XVertex* second = polyline.VertexAt(1);
                if (k == 1 && NodeOf(v) && NodeOf(p) && second && second != v) {
                    double x = 0, y = 0;
                    if (Meet(p->m_x, p->m_y, tP, v->m_x, v->m_y, Bearing(*v, *second), x, y)) {
                        MoveToMeeting(*p, *p, *v, x, y);
                        build.Follow(*p);
                    }
                } else {
                    build.ApplyLineOffsets(p, v);
                    build.ProjectOnPerpendicular(p, tP, g.extra ? g.extra : v);
                }
            }
            build.Commit(p);
            clearPending();
            if (noTangent) g.bearing = -1.0;
            return true;
        }
        if (tP == -1.0) return true;
        if (kP == 7) {
            if (k == 1 && !noTangent) return false;
            build.ProjectOnPerpendicular(p, tP, g.extra ? g.extra : v);
            CCodeVertex* n = NodeOf(v);
            if (!g.extra) {
                g.SetOffset(p, g.OffsetOf(v));
                build.ApplyLineOffsets(p, v);
                if (n && n->m_distances.prolongement != 0)
                    moveSurveyed(v, Bearing(*p, *v), n->m_distances.prolongement);
            } else {
                XVertex* e = g.extra;
                g.SetOffset(e, g.OffsetOf(v));
                g.SetOffset(p, g.OffsetOf(v));
                build.ApplyLineOffsets(p, e);
                const double t = Bearing(*p, *e);
                if (n && n->m_distances.prolongement != 0) Move(*e, t, n->m_distances.prolongement);
                const double perpendicular = n ? n->m_distances.perpendiculaire : 0.0;
                placeSurveyed(v, e->m_x + std::cos(t + kPi / 2) * perpendicular,
                              e->m_y + std::sin(t + kPi / 2) * perpendicular);
            }
            build.Follow(*v);
            build.Commit(p);
            clearPending();
            return true;
        }
        if (kP == 4 && k == 1 && !noTangent) {
            build.ApplyLineOffsets(p, v);
            XVertex* first = polyline.FirstVertex();
            XVertex* second = polyline.VertexAt(1);
            if (first && second && first != p) {
                build.FitArcToEndTangent(p, first, Normalised(Bearing(*first, *second)));
                build.Commit(p);
                build.Commit(first);
            }
            clearPending();
            return false;
        }
        if ((k == 1 && !noTangent) || k == 3 || k == 8 || (noTangent && k != 1 && k != 2)) return true;
        g.bearing = build.ComputeTangentArc(p, v, tP);
        build.Commit(p);
        clearPending();
        return true;
    };

    auto settle = [&](XVertex* v, int k) {
        if (construct(v, k) && k == 0) {
            SetStraight(*v);
            m_bFinished = true;
        }
        // The line surveyed last, for the codes that go on from it.
        if (g.bearing != -1.0) last.bearing = g.bearing;
        const auto& list = polyline.GetVertexList();
        if (list.size() >= 2) {
            const XVertex& b = *list.back();
            const XVertex& a = *polyline.GetPreviousVertex(&b);
            const double pa[3] = {a.m_x, a.m_y, a.m_z}, pb[3] = {b.m_x, b.m_y, b.m_z};
            last.SetEnds(pa, a.m_codeNode, pb, b.m_codeNode);
        }
        // Without a valid target height a node has no height on the line.
        if (m_pDoc->GetGenerationSettings().invalideHP0)
            for (const auto& x : list)
                if (CCodeVertex* n = NodeOf(x.get()); n && n->GetVisee() && n->GetVisee()->m_dHp == 0.0)
                    x->m_z = 0;
        node->PlaceSegmentLabels();
    };
    settle(v, k);

    if (k == 9) {
        const auto& list = polyline.GetVertexList();
        XVertex* first = polyline.FirstVertex();
        if (list.size() == 2) {
            const double dx = v->m_x - first->m_x, dy = v->m_y - first->m_y;
            auto c = std::make_unique<XVertex>(v->m_x - side * dy, v->m_y + side * dx, v->m_z);
            auto e = std::make_unique<XVertex>(c->m_x - dx, c->m_y - dy, first->m_z);
            polyline.AddVertex(std::move(c));
            polyline.AddVertex(std::move(e));
        } else if (list.size() > 2) {
            // The corner: the line through the first vertex along the last
            // segment meets the line through the last along the first.
            XVertex* second = polyline.VertexAt(1);
            XVertex* before = polyline.GetPreviousVertex(v);
            double x = 0, y = 0;
            if (Meet(first->m_x, first->m_y, Bearing(*before, *v), v->m_x, v->m_y, Bearing(*first, *second),
                     x, y)) {
                const double dA = std::hypot(x - first->m_x, y - first->m_y);
                const double dB = std::hypot(x - v->m_x, y - v->m_y);
                const double z =
                    dA > 1e-4 && dB > 1e-4 ? (dA * first->m_z + dB * v->m_z) / (dA + dB) : first->m_z;
                polyline.AddVertex(std::make_unique<XVertex>(x, y, z));
            }
        }
        polyline.SetClosed(true);
        m_bFinished = true;
    }

    auto finish = [&] {
        // While the line grows, the box of its first segments is kept and
        // only its last segments are boxed again.
        const std::size_t size = polyline.GetVertexList().size();
        const bool whole = m_bFinished || m_nNodeCount <= 3 || settled == 0 || size <= settled;
        if (whole || !UpdateGrowingAxisExtents(polyline, g, settled)) UpdateWholeAxisExtents(polyline, g);
        // The polyline was given to the object before it could be drawn.
        if (!polyline.m_idDwg.IsNull()) {
            if (m_bFinished || !CGenerationRun::Defer(this, CGenerationRun::kDatabase))
                polyline.UpdateDwgEntity();
        } else if (polyline.GetVertexList().size() >= 2 && !regenerating &&
                   (drawing->GetDrawingFlags() & XCode::kOptionGraphicsToDatabase))
            polyline.AddToDatabase();
        if (auto* alignment = dynamic_cast<XAlignement*>(m_pCode)) {
            // Only the nodes whose segments this node may have moved are
            // measured again while the line grows, so that a line of n
            // nodes is measured in a time linear in n.
            if (whole || alignment->GetGraphics().empty() || alignment->GetGraphics().front() != &polyline)
                alignment->UpdateNodeMeasures();
            else
                MeasureNodes(polyline, size - settled);
        }
        m_pCode->UpdateExtents();
        *nodeSlot = node;
    };
    if (m_bFinished) {
        finish();
        return 1;
    }

    // Shift the register.
    for (int i = 3; i > 0; --i) {
        g.vertices[i] = noTangent ? nullptr : g.vertices[i - 1];
        g.tangents[i] = noTangent ? -1.0 : g.tangents[i - 1];
        g.links[i] = noTangent ? -1 : g.links[i - 1];
    }
    g.vertices[0] = v;
    g.tangents[0] = g.bearing;
    g.links[0] = k;

    // A closing link goes on with the first vertex as the next one.
    if (k == 3 || k == 4 || k == 8) {
        if (m_nNodeCount < 2) {
            m_pDoc->ShowMessage(GetString(53283), kIconInformation);
            m_bFinished = true;
            return 0;
        }
        polyline.SetClosed(true);
        m_bFinished = true;
        XVertex* first = polyline.FirstVertex();
        CCodeVertex* firstNode = NodeOf(first);
        int firstLink = firstNode ? firstNode->m_nLiaison : 1;
        if (firstLink == 5 || firstLink == 6) firstLink -= 4;
        if (firstLink == -9) firstLink = 9;
        g.bearing = firstNode ? firstNode->m_dAngleXY : -1.0;
        if (first != v) settle(first, firstLink);
    }
    finish();
    // The objects that follow this one follow it again.
    if (!regenerating && !m_bFinished)
        if (auto* alignment = dynamic_cast<XAlignement*>(m_pCode)) {
            const std::vector<XCode*> linked = alignment->GetLinkedObjects();
            for (XCode* object : linked)
                if (object && object != m_pCode) object->Regenerate(1);
        }
    return 1;
}
