// Rewriting a polyline's vertex list without changing what it depicts:
// reversing it, dropping repeated and aligned vertices, and the copy whose
// arcs are chords.
#include "surfaces/entities/XPolyline.h"

#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cmath>

// The arc of an edge lives on its start vertex, so turning the order round must also shift each
// arc by one vertex. For A, B, C with an arc on A to B, the data move to B, which starts that edge
// in the order C, B, A.
void XPolyline::Reverse() {
    if (m_vertices.empty()) return;
    // The closing edge's arc is kept aside because the loop below overwrites the last vertex
    // first. Going from back to front, each source is read before it is itself replaced.
    XVertex saved;
    saved.CopyArcDataFrom(*m_vertices.back(), false);
    // Each vertex takes the arc of the edge that now ends at it, run backwards.
    for (auto it = std::prev(m_vertices.end()); it != m_vertices.begin(); --it)
        (*it)->CopyArcDataFrom(**std::prev(it), true);
    XVertex& first = *m_vertices.front();
    if (IsClosed())
        first.CopyArcDataFrom(saved, true);
    else
        first.m_bulge = 0;
    // The vertices change owner but are not copied, so the plain pointers held by faces stay
    // valid.
    VertexList reversed;
    while (!m_vertices.empty()) {
        reversed.push_back(std::move(m_vertices.back()));
        m_vertices.pop_back();
    }
    for (auto& v : reversed)
        AddVertex(std::move(v));
}

// The returned owner is dropped, which deletes the vertex and any face using it. The preceding
// vertex's arc data are not recomputed, so this suits a straight edge before it; the arc case in
// RemoveDuplicateVertices does its own rebuild.
void XPolyline::DeleteMiddleVertex(const XVertex* vertex) {
    RemoveVertex(vertex);
}

// Slides a window of previous, current and next vertex along the list. The first and last vertices
// are never tested as the middle one, and the closing edge is not examined.
void XPolyline::RemoveDuplicateVertices() {
    if (m_vertices.size() < 3) return;
    auto p = m_vertices.begin();
    auto c = std::next(p);
    while (c != m_vertices.end() && std::next(c) != m_vertices.end()) {
        XVertex& P = **p;
        XVertex& C = **c;
        XVertex& N = **std::next(c);
        if (std::fabs(C.m_x - P.m_x) < 0.0001 && std::fabs(C.m_y - P.m_y) < 0.0001 &&
            std::fabs(C.m_z - P.m_z) < 0.0001) {
            // The earlier of the two goes, since the later one carries the arc of the edge that
            // leads on.
            RemoveVertex(&P);
            p = c++;
            continue;
        }
        if (P.IsArc() != C.IsArc()) {
            p = c++;
            continue;
        }
        const double lp = GetLengthToVertex(&P, false), lc = GetLengthToVertex(&C, false),
                     ln = GetLengthToVertex(&N, false);
        // Slopes over the plan length, from P to C and from P to N. With heights 10, 10.5 and 11
        // at 0, 10 and 20, both are 0.05 and C may go; at 10.6 the first is 0.06 and C stays as a
        // break of slope.
        const double g1 = (C.m_z - P.m_z) / (lc - lp), g2 = (N.m_z - P.m_z) / (ln - lp);
        // Written as a negation so that a NaN, from two vertices at the same plan position, keeps
        // the vertex.
        if (!(std::fabs(g2 - g1) <= 0.001)) {
            p = c++;
            continue;
        }
        if (!P.IsArc()) {
            if (std::fabs(std::atan2(N.m_y - P.m_y, N.m_x - P.m_x) -
                          std::atan2(C.m_y - P.m_y, C.m_x - P.m_x)) < 1e-5) {
                // The successor is taken before C is deleted. P stays in place, so a whole run of
                // aligned vertices is measured from the same start and collapses onto it.
                auto next = std::next(c);
                DeleteMiddleVertex(&C);
                c = next;
            } else {
                p = c++;
            }
            continue;
        }
        if (std::fabs(C.m_arcCentre[0] - P.m_arcCentre[0]) < 0.0001 &&
            std::fabs(C.m_arcCentre[1] - P.m_arcCentre[1]) < 0.0001) {
            auto next = std::next(c);
            // Two arcs about one centre merge into one, whose bulge must be recomputed for the
            // larger sweep: two quarter circles of bulge 0.414 become a half circle of bulge 1.
            const double a[3] = {P.m_x, P.m_y, P.m_z}, b[3] = {N.m_x, N.m_y, N.m_z};
            XVertex::SetArcFromCentre(P, P.m_arcCentre[0], P.m_arcCentre[1], P.m_radius, a, b, 0);
            RemoveVertex(&C);
            c = next;
        } else {
            p = c++;
        }
    }
}

void XPolyline::RemoveCoincidentVertices() {
    // Removing a vertex would delete the faces that use it, so a surface is left untouched.
    if (!m_faces.empty() || m_vertices.empty()) return;
    for (auto it = m_vertices.begin(); it != m_vertices.end();) {
        auto next = std::next(it);
        // The closing segment is never a reason to remove: a closed polyline
        // whose last vertex repeats the first keeps both.
        if (next == m_vertices.end()) break;
        const XVertex& a = **it;
        const XVertex& b = **next;
        if (std::fabs(a.m_x - b.m_x) < 1e-5 && std::fabs(a.m_y - b.m_y) < 1e-5 &&
            std::fabs(a.m_z - b.m_z) < 1e-5)
            RemoveVertex(&a);
        it = next;
    }
}

std::unique_ptr<XPolyline> XPolyline::CloneWithArcsAsSegments(double sagitta, bool* truncated) const {
    if (truncated) *truncated = false;
    auto copy = std::make_unique<XPolyline>(m_extents);
    CopyProperties(*copy);
    // Cleared before any vertex is added, because AddVertex hands the polyline's layer on to each
    // one.
    copy->m_pLayer = nullptr;
    auto add = [&](const XVertex& like, double x, double y, double z, const std::string* name) {
        std::unique_ptr<XVertex> v(static_cast<XVertex*>(like.Clone()));
        v->m_x = x, v->m_y = y, v->m_z = z;
        v->m_bulge = 0;
        if (name) v->m_name = *name;
        copy->AddVertex(std::move(v));
    };
    const XVertex* first = m_vertices.empty() ? nullptr : m_vertices.front().get();
    for (auto it = m_vertices.begin(); it != m_vertices.end(); ++it) {
        XVertex& V = **it;
        const XVertex* N = std::next(it) != m_vertices.end() ? std::next(it)->get() : nullptr;
        add(V, V.m_x, V.m_y, V.m_z, nullptr);
        if (std::fabs(V.m_bulge) < 1e-7) {
            V.m_bulge = 0; // a bulge too small to matter is straightened in the source too
            continue;
        }
        const double r = V.m_radius;
        // The vertex has already been added without a bulge, so such an edge simply becomes one
        // chord.
        if (std::isnan(V.m_bulge) || r == 0) continue;
        // The bulge is the tangent of a quarter of the swept angle: 1 gives a half circle.
        const double theta = 4 * std::atan(std::fabs(V.m_bulge));
        const double x = 1 - sagitta / r;
        // A chord spanning the angle s has a sagitta of r(1 - cos(s/2)), solved here for s. With
        // radius 10 and sagitta 0.1, s is about 0.283, so a quarter circle gets 5 intermediate
        // points and 6 chords, the last one shorter. A sagitta above the diameter leaves a single
        // chord.
        double step = x >= -1 && x <= 1 ? 2 * std::acos(x) : theta;
        if (V.m_bulge < 0) step = -step;
        // The negated test also catches the infinite count that a zero sagitta produces.
        if (!(theta / std::fabs(step) <= kMaxChordsPerArc)) {
            const std::string layer = V.m_pLayer ? V.m_pLayer->GetLayerName() : std::string();
            XShowMessage(kMbIconError,
                         platform::text::Format(GetString(54327).c_str(), theta / std::fabs(step),
                                                layer.c_str(), V.m_x, V.m_y));
            if (truncated) *truncated = true;
            break;
        }
        const double a = std::atan2(V.m_y - V.m_arcCentre[1], V.m_x - V.m_arcCentre[0]);
        const double endZ = N ? N->m_z : IsClosed() && first ? first->m_z : V.m_z;
        int counter = 0;
        // Starts one step in and stops short of the sweep, as both ends are vertices of their own.
        // Heights are interpolated along the arc: halfway from 10 to 12 gives 11.
        for (double acc = step; std::fabs(acc) < theta; acc += step) {
            const std::string name = platform::text::Format("%s-%d", V.m_name.c_str(), ++counter);
            add(V, V.m_arcCentre[0] + r * std::cos(a + acc), V.m_arcCentre[1] + r * std::sin(a + acc),
                V.m_z + std::fabs(acc / theta) * (endZ - V.m_z), &name);
        }
    }
    copy->SetClosed(IsClosed());
    copy->UpdateExtents();
    return copy;
}

std::unique_ptr<XPolyline> XPolyline::CloneWithArcsAsSegments(const XPolyline& polyline,
                                                              double chordDistance) {
    // Refuses NaN as well as zero and negative distances.
    if (!(chordDistance > 0)) return nullptr;
    bool truncated = false;
    auto copy = polyline.CloneWithArcsAsSegments(chordDistance, &truncated);
    return truncated ? nullptr : std::move(copy);
}

// Each vertex is judged against the outline left by earlier removals, so the result can depend on
// the order. In a square of side 10 from the origin, a dent at (5, 2) on the bottom edge goes,
// while a bump at (5, -2) stays.
void XPolyline::RemoveInnerVertices() {
    if (!IsClosed()) return;
    for (auto it = m_vertices.begin(); it != m_vertices.end();) {
        auto next = std::next(it);
        // Out of the list for the test, its place kept: the outline of the others.
        VertexList held;
        // Splicing moves the node without copying it, so the iterators and the face pointers
        // remain valid.
        held.splice(held.begin(), m_vertices, it);
        const XVertex& v = *held.front();
        const double p[3] = {v.m_x, v.m_y, 0};
        if (IsPointInside(p) == 1) {
            // Strictly inside the others: it goes with held.
            VertexLeaving(*held.front());
            // RemoveVertex is bypassed here, so the faces must go before held destroys the vertex
            // they point to.
            DeleteFacesUsing(held.front().get());
        } else {
            m_vertices.splice(next, held);
        }
        it = next;
    }
    RemoveCoincidentVertices();
}

void XPolyline::AppendPolyline(XPolyline& other, bool closeWhenLooped) {
    if (IsClosed() || other.IsClosed()) return;
    // Both chains are cleaned before the join and not after it, so an end point shared by the two
    // stays as two vertices. The other polyline is modified too.
    RemoveCoincidentVertices();
    other.RemoveCoincidentVertices();
    for (const auto& v : other.m_vertices) {
        std::unique_ptr<XVertex> copy(static_cast<XVertex*>(v->Clone()));
        if (m_pDoc) copy->m_pDoc = m_pDoc;
        AddVertex(std::move(copy));
    }
    if (closeWhenLooped && m_vertices.size() >= 5) {
        const XVertex& first = *m_vertices.front();
        const XVertex& last = *m_vertices.back();
        if (std::fabs(first.m_x - last.m_x) < 1e-5 && std::fabs(first.m_y - last.m_y) < 1e-5) {
            // The edge that ended on the last vertex now closes onto the first, keeping its arc,
            // which its start vertex holds. Heights are not compared.
            RemoveVertex(&last);
            SetClosed(true);
        }
    }
}

XVertex* XPolyline::InsertVertexAt(const double point[3], double tolerance) {
    if (!m_faces.empty() || m_vertices.empty()) return nullptr;
    XVertex* a = nullptr;
    XVertex* b = nullptr;
    double foot[3] = {0, 0, 0};
    // Takes the first segment in list order that lies within the tolerance, which need not be the
    // nearest.
    ForEachSegment(m_vertices, IsClosed(), [&](XVertex& s, XVertex& e) {
        if (!IsPointOnSegment(&s, &e, point, foot, tolerance, 0, nullptr)) return true;
        a = &s, b = &e;
        return false;
    });
    if (!a) return nullptr;
    for (const XVertex* end : {a, b})
        if (std::fabs(foot[0] - end->m_x) < 1e-5 && std::fabs(foot[1] - end->m_y) < 1e-5) return nullptr;
    double at[3] = {foot[0], foot[1], foot[2]};
    if (!PlaceInsertedVertex(foot, at)) return nullptr;
    std::unique_ptr<XVertex> made(static_cast<XVertex*>(a->Clone()));
    if (m_pDoc) made->m_pDoc = m_pDoc;
    made->m_x = at[0], made->m_y = at[1], made->m_z = at[2];
    if (a->IsArc()) {
        // Copied out before the calls below rewrite the arc of a. Both halves keep the centre and
        // radius and share the sweep: a quarter circle of bulge 0.414 cut in its middle gives two
        // of 0.199.
        const double cx = a->m_arcCentre[0], cy = a->m_arcCentre[1], r = a->m_radius;
        const double from[3] = {a->m_x, a->m_y, a->m_z}, to[3] = {b->m_x, b->m_y, b->m_z};
        XVertex::SetArcFromCentre(*a, cx, cy, r, from, at, 0);
        XVertex::SetArcFromCentre(*made, cx, cy, r, at, to, 0);
    }
    // The segment tests rely on these boxes, so both new edges need theirs refreshed.
    made->UpdateSegmentExtents(b);
    a->UpdateSegmentExtents(made.get());
    XVertex& inserted = *made;
    // Before B: between A and B, or at the head for the closing segment.
    InsertVertexBefore(Find(b), std::move(made));
    VertexInserted(*a, inserted);
    return a;
}

bool XPolyline::PlaceInsertedVertex(const double foot[3], double at[3]) {
    std::copy(foot, foot + 3, at);
    return true;
}

bool XPolyline::GetPointsDescription(std::string& text) {
    // Asking for the description therefore edits the polyline, which keeps a repeated vertex from
    // being named twice.
    RemoveCoincidentVertices();
    text.clear();
    if (!m_pDoc) return false;
    for (const auto& v : m_vertices) {
        std::string name;
        if (!m_pDoc->FindKnownPointName(v->m_x, v->m_y, 0.0005, name)) {
            m_pDoc->WarningBeep();
            return false;
        }
        // The radius takes the sign of the bulge, positive for a counter-clockwise arc. A straight
        // edge from A, then a clockwise arc of radius 25 from B, reads " A R(B, -25.000)".
        if (v->m_bulge == 0)
            text += " " + name;
        else
            text += platform::text::Format(" R(%s, %.3lf)", name.c_str(),
                                           v->m_bulge > 0 ? std::fabs(v->m_radius) : -std::fabs(v->m_radius));
    }
    if (IsClosed() && !m_vertices.empty()) {
        std::string name;
        if (!m_pDoc->FindKnownPointName(m_vertices.front()->m_x, m_vertices.front()->m_y, 0.005, name)) {
            m_pDoc->WarningBeep();
            return false;
        }
        text += " " + name;
    }
    return true;
}
