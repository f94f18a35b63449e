// Rooms traced from a solved sketch: the walk along the link constraints
// around a picked point, each arc standing in as two temporary links whose
// parent is the arc (the vertex lists stay lists of vertices).
#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "entities/XEntityDocument.h"
#include "geodesy/XMath.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

double Bearing(const XSommetReseau* from, const XSommetReseau* to) {
    return XMath::CadrerRadian(std::atan2(to->m_y - from->m_y, to->m_x - from->m_x));
}

bool IsTemporaryArcLink(const XContrainte* c) {
    return c->m_nType == XContrainte::kLiaison && c->m_dPoids == XContrainte::kTemporaryArcWeight;
}

void CheckLink(const XContrainte* c) {
    if (c->m_lstSommets.size() < 2) throw std::invalid_argument("link constraint with fewer than two vertices");
}

void AppendVertex(XPolyline& polyline, const XSommetReseau* v) {
    polyline.AddVertex(std::make_unique<XVertex>(v->m_x, v->m_y, 0.0));
}

// The arc of the arc constraint that a temporary link stands for, from one
// end of the link to the other, stored on the polyline's vertex at from.
void SetLinkArc(XVertex& vertex, const XContrainte* link, const XSommetReseau* from, const XSommetReseau* to) {
    const auto* arc = dynamic_cast<const XContrainte*>(link->m_pParent);
    if (!arc || arc->m_nType != XContrainte::kArc || arc->m_lstSommets.size() < 3) return;
    const XSommetReseau *a = arc->m_lstSommets[0], *b = arc->m_lstSommets[1], *c = arc->m_lstSommets[2];
    const double ax = a->m_x, ay = a->m_y, bx = b->m_x, by = b->m_y, cx = c->m_x, cy = c->m_y;
    const double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    if (std::fabs(d) < 1e-12) return; // aligned: the side stays straight
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double ox = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
    const double oy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
    const double r = std::hypot(ax - ox, ay - oy);
    // A to B to C turns the way the arc goes; walking it backwards reverses it.
    const double cross = (bx - ax) * (cy - by) - (by - ay) * (cx - bx);
    int sense = cross > 0 ? 1 : -1;
    const bool backwards = (from == b && to == a) || (from == c && to == b);
    if (backwards) sense = -sense;
    const double start[3] = {from->m_x, from->m_y, 0}, end[3] = {to->m_x, to->m_y, 0};
    XVertex::SetArcFromCentre(vertex, ox, oy, r, start, end, sense);
}

} // namespace

void CReseau::AddTemporaryArcLinks() {
    std::vector<XContrainte*> arcs;
    for (XContrainte* c : m_lstContraintes)
        if (c->m_nType == XContrainte::kArc && c->m_lstSommets.size() >= 3) arcs.push_back(c);
    for (XContrainte* arc : arcs) {
        for (int k = 0; k < 2; ++k) {
            std::vector<XSommetReseau*> ends{arc->m_lstSommets[k], arc->m_lstSommets[k + 1]};
            auto* link = new XContrainte(XContrainte::kLiaison, &ends, this);
            link->m_dPoids = XContrainte::kTemporaryArcWeight;
            link->m_pParent = arc;
            AddContrainte(link);
        }
    }
}

void CReseau::RemoveTemporaryArcLinks() {
    std::size_t first = m_lstContraintes.size();
    for (std::size_t i = 0; i < m_lstContraintes.size(); ++i)
        if (IsTemporaryArcLink(m_lstContraintes[i])) {
            first = i;
            break;
        }
    while (m_lstContraintes.size() > first) {
        XContrainte* link = m_lstContraintes.back();
        m_lstContraintes.pop_back();
        link->m_lstSommets.clear();
        link->m_pParent = nullptr;
        DestroyMember(link, true);
    }
}

int CReseau::TraceContour(const double point[2], std::vector<XSommetReseau*>& vertices, XPolyline& polyline) {
    AddTemporaryArcLinks();
    struct Cleanup {
        CReseau* network;
        ~Cleanup() { network->RemoveTemporaryArcLinks(); }
    } cleanup{this};

    // The starting link: the nearest whose foot of the point falls within its box.
    XContrainte* start = nullptr;
    double best = std::numeric_limits<double>::infinity(), foot[2] = {0, 0};
    for (XContrainte* c : m_lstContraintes) {
        if (c->m_nType != XContrainte::kLiaison) continue;
        CheckLink(c);
        const XSommetReseau *a = c->m_lstSommets[0], *b = c->m_lstSommets[1];
        const double dx = b->m_x - a->m_x, dy = b->m_y - a->m_y, len2 = dx * dx + dy * dy;
        if (len2 == 0) continue;
        const double t = ((point[0] - a->m_x) * dx + (point[1] - a->m_y) * dy) / len2;
        const double fx = a->m_x + t * dx, fy = a->m_y + t * dy;
        if (fx < std::min(a->m_x, b->m_x) || fx > std::max(a->m_x, b->m_x) || fy < std::min(a->m_y, b->m_y) ||
            fy > std::max(a->m_y, b->m_y))
            continue;
        const double dist = std::hypot(point[0] - fx, point[1] - fy);
        if (dist < best) best = dist, start = c, foot[0] = fx, foot[1] = fy;
    }
    if (!start) return 0;

    XSommetReseau *s = start->m_lstSommets[0], *e = start->m_lstSommets[1];
    const double d = XMath::CadrerRadian(Bearing(s, e) - std::atan2(point[1] - foot[1], point[0] - foot[0]));
    if (d > M_PI) std::swap(s, e);
    AppendVertex(polyline, s);
    if (IsTemporaryArcLink(start)) SetLinkArc(*polyline.LastVertex(), start, s, e);
    AppendVertex(polyline, e);
    vertices.push_back(s);
    vertices.push_back(e);
    if (e == s) return 1;

    // The point lies on the right of every side walked, so at each vertex the
    // room goes on along the first link met turning counter-clockwise from
    // the way back: the sharpest right turn.
    XContrainte* walked = start;
    XSommetReseau* previous = s;
    for (;;) {
        const double back = Bearing(e, previous);
        XContrainte* chosen = nullptr;
        XSommetReseau* next = nullptr;
        double chosenTurn = 0;
        for (XContrainte* c : m_lstContraintes) {
            if (c->m_nType != XContrainte::kLiaison || c == walked) continue;
            CheckLink(c);
            XSommetReseau* other = nullptr;
            if (c->m_lstSommets[0] == e)
                other = c->m_lstSommets[1];
            else if (c->m_lstSommets[1] == e)
                other = c->m_lstSommets[0];
            else
                continue;
            const auto& list = polyline.GetVertexList();
            const bool revisits = std::any_of(std::next(list.begin()), list.end(), [other](const auto& v) {
                return v->m_x == other->m_x && v->m_y == other->m_y;
            });
            if (revisits) continue;
            double turn = XMath::CadrerRadian(Bearing(e, other) - back);
            if (turn == 0) turn = 2 * M_PI; // straight back along a doubled link: the last resort
            if (!chosen || turn < chosenTurn) chosen = c, next = other, chosenTurn = turn;
        }
        if (!chosen) return 0;
        if (IsTemporaryArcLink(chosen)) SetLinkArc(*polyline.LastVertex(), chosen, e, next);
        AppendVertex(polyline, next);
        vertices.push_back(next);
        if (next == s) return 1;
        previous = e;
        e = next;
        walked = chosen;
    }
}
