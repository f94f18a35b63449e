// The parallel whose distance and height change are formulas evaluated at
// every vertex, with that vertex's formula parameters and code vertex in
// scope, its ends cut at given angles to the alignment.
#include "surfaces/entities/XPolyline.h"

#include "surfaces/entities/XParallelTrack.h"

#include "entities/XEntityDocument.h"
#include "entities/XLine.h"
#include "settings/XFormuleContext.h"

#include <cmath>
#include <utility>

namespace {

// One binder serves all polylines. It lives inside the function, so it is built at the first call
// and does not depend on the order in which statics are initialised. Until one is set it is empty,
// hence the test before each call in OffsetByFormula.
XPolyline::VertexFormulaBinder& Binder() {
    static XPolyline::VertexFormulaBinder binder;
    return binder;
}

bool SamePlan(const XVertex& a, const XVertex& b) {
    return std::fabs(a.m_x - b.m_x) <= 1e-5 && std::fabs(a.m_y - b.m_y) <= 1e-5;
}

// Takes the first value of the list. When the list is empty, value is left untouched, so a caller
// can preset what a failed formula should mean.
bool Evaluate(XFormuleContext& context, const std::string& formula, double& value) {
    std::int16_t count = 0;
    const std::vector<double> values = context.EvaluateList(formula, count);
    if (values.empty()) return false;
    value = values.front();
    return true;
}

// Moves the result's end onto the line of 200 centred on the alignment's
// end vertex at the angle; an end the line does not meet stays.
void CutEnd(XPolyline& result, const XVertex& at, double angle, XVertex& end) {
    // Half the length each way: at angle 0 the line runs from 100 left of the vertex to 100 right
    // of it.
    const double dx = 100 * std::cos(angle), dy = 100 * std::sin(angle);
    XLine line(XEntityExtents{at.m_x - dx, at.m_y - dy, at.m_x + dx, at.m_y + dy, end.m_z, at.m_z}, 0);
    line.m_dBearing = angle;
    line.UpdateExtents();
    // A copy of the end's position, since end belongs to the polyline that the call below is given
    // to extend.
    const double pick[2] = {end.m_x, end.m_y};
    double out[3];
    result.ExtendToEntity(pick, out, {&line}, 0);
}

// The direction of an edge at its start vertex v towards next.
double EdgeBearing(const XVertex& v, const XVertex& next) {
    // The radius turned a quarter counter-clockwise. On a clockwise arc this points against the
    // travel, but CutEnd draws its line both ways from the vertex, so a half turn gives the same
    // plan line.
    if (v.IsArc()) return std::atan2(v.m_y - v.m_arcCentre[1], v.m_x - v.m_arcCentre[0]) + M_PI / 2;
    return std::atan2(next.m_y - v.m_y, next.m_x - v.m_x);
}

} // namespace

// Positive offsets go to the left of travel. For P (0,0), Q (10,0), d0 = 1 and d1 = 2 the record
// runs from (0,1) to (10,2). False means no record for this edge; the caller then goes on from Q.
bool FormulaOffsetRecord(const XVertex& P, const XVertex& Q, double d0, double d1, double dz0, double dz1,
                         CSegment& s) {
    const double R = P.m_radius;
    // A positive bulge has its centre on the left, where positive offsets go, so equal signs mean
    // a move towards the centre.
    const bool towards = (P.m_bulge > 0 && d0 > 0) || (P.m_bulge < 0 && d0 < 0);
    if (SamePlan(P, Q) || (P.IsArc() && towards && (R < std::fabs(d0) || R < std::fabs(d1)))) return false;
    s = CSegment();
    if (!P.IsArc()) {
        const double a = std::atan2(Q.m_y - P.m_y, Q.m_x - P.m_x) + M_PI / 2;
        const double c = std::cos(a), n = std::sin(a);
        s.m_start[0] = P.m_x + d0 * c, s.m_start[1] = P.m_y + d0 * n;
        s.m_end[0] = Q.m_x + d1 * c, s.m_end[1] = Q.m_y + d1 * n;
    } else {
        // With k = -1 a positive offset shrinks a counter-clockwise arc: R = 10 and d = 2 give 8.
        // Each end is then scaled along its own radius, which keeps its angle about the centre.
        const double k = P.m_bulge > 0 ? -1 : 1, cx = P.m_arcCentre[0], cy = P.m_arcCentre[1];
        s.m_centre[0] = cx, s.m_centre[1] = cy;
        s.m_radius = R + k * (d0 + d1) / 2;
        s.m_start[0] = cx + (P.m_x - cx) * (R + k * d0) / R;
        s.m_start[1] = cy + (P.m_y - cy) * (R + k * d0) / R;
        s.m_end[0] = cx + (Q.m_x - cx) * (R + k * d1) / R;
        s.m_end[1] = cy + (Q.m_y - cy) * (R + k * d1) / R;
        s.m_sense = P.m_bulge > 0 ? 1 : -1;
        // An exact comparison is enough: a constant formula yields the same number at both ends,
        // and the arc then keeps P's centre.
        if (d1 != d0) {
            // No longer concentric: the arc of P's bulge through both new ends.
            XVertex from(s.m_start[0], s.m_start[1], 0), to(s.m_end[0], s.m_end[1], 0);
            from.m_radius = s.m_radius;
            from.m_bulge = P.m_bulge;
            from.UpdateSegmentExtents(&to);
            s.m_centre[0] = from.m_arcCentre[0], s.m_centre[1] = from.m_arcCentre[1];
        }
    }
    s.m_start[2] = P.m_z + dz0, s.m_end[2] = Q.m_z + dz1;
    s.m_startOffset = d0, s.m_endOffset = d1;
    std::copy(P.m_params, P.m_params + 6, s.m_startParams);
    s.m_startParamCount = P.m_paramCount;
    std::copy(Q.m_params, Q.m_params + 6, s.m_endParams);
    s.m_endParamCount = Q.m_paramCount;
    return true;
}

void CutParallelEnds(const XPolyline& line, XPolyline& result, double startCut, double endCut) {
    // About the alignment's end vertices.
    const auto& vertices = line.GetVertexList();
    const XVertex& V = *vertices.front();
    const XVertex* toward = vertices.back().get();
    // An edge of no length has no usable bearing, so vertices lying on V are passed over.
    for (auto it = std::next(vertices.begin()); it != vertices.end(); ++it)
        if (!SamePlan(**it, V)) {
            toward = it->get();
            break;
        }
    CutEnd(result, V, EdgeBearing(V, *toward) + startCut, *result.FirstVertex());
    const XVertex& U = *vertices.back();
    const XVertex* W = nullptr;
    for (auto it = std::next(vertices.rbegin()); it != vertices.rend(); ++it)
        if (!SamePlan(**it, U)) {
            W = it->get();
            break;
        }
    if (W) {
        // The edge arriving at U keeps its arc in its start vertex W, so the tangent at U is taken
        // about W's centre.
        const double a = W->IsArc()
                             ? std::atan2(U.m_y - W->m_arcCentre[1], U.m_x - W->m_arcCentre[0]) + M_PI / 2
                             : std::atan2(U.m_y - W->m_y, U.m_x - W->m_x);
        CutEnd(result, U, a + endCut, *result.LastVertex());
    }
}

// Hands back the former binder, so that a caller can put it back afterwards.
XPolyline::VertexFormulaBinder XPolyline::SetVertexFormulaBinder(VertexFormulaBinder binder) {
    return std::exchange(Binder(), std::move(binder));
}

// Walks the vertices once, carrying the last offset and height forward. firstOffset is written
// once the first vertex has been evaluated, even if no parallel comes out in the end.
std::unique_ptr<XPolyline> XPolyline::OffsetByFormula(const std::string& offsetFormula,
                                                      const std::string& heightFormula, double& firstOffset,
                                                      double startCut, double endCut, int side) {
    if (m_vertices.size() < 2 || !m_faces.empty()) return nullptr;
    const XVertex* P = m_vertices.front().get();
    // A negative count would become a huge unsigned one: -1 would turn into 4294967295.
    XFormuleContext context(P->m_params, std::uint32_t(std::max(0, P->m_paramCount)),
                            m_pDoc ? m_pDoc->GetScaleDenominator() : 1.0);
    if (Binder()) Binder()(context, *this, *P, true);
    double d0 = 0, dz0 = 0;
    if (Evaluate(context, offsetFormula, d0)) d0 *= side;
    if (!Evaluate(context, heightFormula, dz0)) dz0 = 0;
    firstOffset = d0;

    std::vector<CSegment> records;
    std::vector<const XVertex*> order;
    for (const auto& v : m_vertices)
        order.push_back(v.get());
    // The closing edge needs its own record, so the first vertex is evaluated a second time as
    // that edge's end.
    if (IsClosed()) order.push_back(m_vertices.front().get());
    for (std::size_t i = 1; i < order.size(); ++i) {
        const XVertex* Q = order[i];
        if (Q->m_paramCount >= 1) context.SetParametres(Q->m_params, std::uint32_t(Q->m_paramCount));
        if (Binder()) Binder()(context, *this, *Q, false);
        // A formula that yields nothing at this vertex keeps the value of the vertex before.
        double d1 = d0, dz1 = dz0, value;
        if (Evaluate(context, offsetFormula, value)) d1 = side * value;
        if (Evaluate(context, heightFormula, value)) dz1 = value;
        CSegment s;
        if (FormulaOffsetRecord(*P, *Q, d0, d1, dz0, dz1, s)) records.push_back(s);
        P = Q, d0 = d1, dz0 = dz1;
    }
    // The pointers in order and P must not be used after this call: it removes coincident vertices
    // from this polyline.
    std::unique_ptr<XPolyline> result = BuildFromSegments(records);
    if (!result || result->GetVertexList().size() < 2) return nullptr;

    CutParallelEnds(*this, *result, startCut, endCut);
    return result;
}
