// Polylines moved, turned, scaled, raised, copied, exploded and measured.
// Transforms carry the vertices and their arc centres; the bulges never
// change, so every arc keeps its sweep and sense, and faces follow the
// vertices they hold.
#include "surfaces/entities/XPolyline.h"

#include "entities/XArc.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityMesures.h"
#include "entities/XLine.h"
#include "geodesy/CHelmert.h"
#include "geodesy/XMath.h"
#include "surfaces/entities/XContourPolyline.h"

#include <cmath>

// Scales the vertex and its arc together: centre and radius take the same factor as the point, so
// the bulge needs no change.
void XVertex::ScaleAbout(double cx, double cy, double cz, double factor) {
    XEntity::ScaleAbout(cx, cy, cz, factor);
    ScalePoint(cx, cy, cz, factor, m_x, m_y, m_z);
    // Scaling works on a copy of the centre's height, so the stored height stays as it was while
    // the plan position moves.
    double z = m_arcCentre[2];
    ScalePoint(cx, cy, cz, factor, m_arcCentre[0], m_arcCentre[1], z);
    m_radius *= factor;
}

// Applies the 2x2 matrix (a, b; cc, d) about c. A straight vertex returns early with its centre
// untouched. A mirror such as (1, 0; 0, -1) has determinant -1, so a bulge of 0.5 becomes -0.5.
void XVertex::Rotate(const double c[2], double a, double b, double cc, double d) {
    RotatePointCosSin(c[0], c[1], a, b, cc, d, m_x, m_y);
    if (!IsArc()) return;
    RotatePointCosSin(c[0], c[1], a, b, cc, d, m_arcCentre[0], m_arcCentre[1]);
    // A reflection turns the arc the other way about its moved centre.
    if (a * d - b * cc < 0) m_bulge = -m_bulge;
}

void XPolyline::ScaleAbout(double cx, double cy, double cz, double factor) {
    XEntity::ScaleAbout(cx, cy, cz, factor);
    ScalePoint(cx, cy, cz, factor, m_reference[0], m_reference[1], m_reference[2]);
    for (auto& v : m_vertices)
        v->ScaleAbout(cx, cy, cz, factor);
    UpdateExtents();
}

void XPolyline::Move(const double from[3], const double to[3]) {
    const double d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    for (auto& v : m_vertices) {
        v->m_x += d[0], v->m_y += d[1], v->m_z += d[2];
        for (int i = 0; i < 3; ++i)
            v->m_arcCentre[i] += d[i];
    }
    UpdateExtents();
}

// The copy joins the document on this polyline's layer first and is moved afterwards, while the
// original stays put. Null comes back when there is no document, fewer than two vertices or a
// failed clone.
XEntity* XPolyline::Copy(const double from[3], const double to[3]) {
    if (!m_pDoc || m_vertices.size() < 2) return nullptr;
    auto* copy = static_cast<XPolyline*>(Clone());
    if (!copy) return nullptr;
    copy->m_pDoc = m_pDoc;
    m_pDoc->AddEntityToLayer(m_pLayer, copy, false, true);
    copy->Move(from, to);
    copy->UpdateExtents();
    return copy;
}

void XPolyline::Rotate(const double centre[2], double a, double b, double c, double d) {
    for (auto& v : m_vertices)
        v->Rotate(centre, a, b, c, d);
    UpdateExtents();
}

// The matrix built here has determinant c² + s² = 1, so it can't mirror, and the bulges need none
// of the sign handling found in XVertex::Rotate.
void XPolyline::Rotate2(const double centre[2], double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    for (auto& v : m_vertices) {
        RotatePointCosSin(centre[0], centre[1], c, -s, s, c, v->m_x, v->m_y);
        RotatePointCosSin(centre[0], centre[1], c, -s, s, c, v->m_arcCentre[0], v->m_arcCentre[1]);
    }
    UpdateExtents();
}

void XPolyline::AddZ(double dz) {
    for (auto& v : m_vertices)
        v->m_z += dz;
    if (m_faces.empty()) Set3D();
}

void XPolyline::Scale(const double c[3], double factor) {
    for (auto& v : m_vertices) {
        ScalePoint(c[0], c[1], c[2], factor, v->m_x, v->m_y, v->m_z);
        ScalePoint(c[0], c[1], c[2], factor, v->m_arcCentre[0], v->m_arcCentre[1], v->m_arcCentre[2]);
    }
    UpdateExtents();
}

namespace {

// The counter-clockwise arc of an edge, at height 0.
XArc* ArcOfEdge(const XPolyline& p, const XVertex& v) {
    auto* arc = new XArc(p.GetExtents());
    arc->m_center[0] = v.m_arcCentre[0], arc->m_center[1] = v.m_arcCentre[1], arc->m_center[2] = 0;
    arc->m_radius = v.m_radius;
    // Direction from the centre to the edge's first vertex, which is one end of the arc.
    const double a = std::atan2(v.m_y - v.m_arcCentre[1], v.m_x - v.m_arcCentre[0]);
    // A bulge is the tangent of a quarter of the sweep, so a bulge of 1 gives 4 * atan(1) = pi, a
    // half circle.
    const double sweep = 4 * std::atan(std::fabs(v.m_bulge));
    // A negative bulge runs clockwise from the vertex, which makes the vertex the end of the
    // counter-clockwise arc. With a = 0 and bulge -1 the arc goes from -pi to 0. The angles are
    // not brought back into one turn.
    arc->m_startAngle = v.m_bulge > 0 ? a : a - sweep;
    arc->m_endAngle = v.m_bulge > 0 ? a + sweep : a;
    return arc;
}

} // namespace

// Dresses a newly made entity in this polyline's look and hands it to the document, on the same
// layer. Callers check m_pDoc beforehand, since without it the entity is placed nowhere.
void XPolyline::PlaceExploded(XEntity* entity, const XVertex& from) {
    entity->SetWords(GetWords());
    entity->m_nColor = m_nColor;
    entity->m_pLineType = m_pLineType;
    entity->m_pDoc = m_pDoc;
    entity->UpdateExtents();
    if (m_pDoc) m_pDoc->AddEntityToLayer(m_pLayer, entity, false, true);
    const double width = from.m_startWidth;
    // Converting a double beyond the int32 range is undefined, so widths of 2e9 or more, and NaN,
    // become 0. The fraction is dropped: 3.7 gives 3.
    entity->SetDgnLineStyleLinkage(std::fabs(width) < 2e9 ? std::int32_t(width) : 0, GetLineTypeScale());
}

// Adds one line or arc to the document per segment, including the closing one when closed. The
// polyline itself stays, and one with faces is left alone.
void XPolyline::ReleaseDependents() {
    if (!m_pDoc || !m_faces.empty()) return;
    ForEachSegment(m_vertices, IsClosed(), [&](const XVertex& a, const XVertex& b) {
        XEntity* made;
        if (a.IsArc())
            made = ArcOfEdge(*this, a);
        else
            made = new XLine(XEntityExtents{a.m_x, a.m_y, b.m_x, b.m_y, 0, 0}, 0);
        PlaceExploded(made, a);
        return true;
    });
}

void XPolyline::AccumulateMeasures(XEntityMesures& m) const {
    XEntity::AccumulateMeasures(m);
    m.m_sums[XEntityMesures::kNombre] += 1;
    if (m_faces.empty()) {
        double straight = 0, curved = 0, slope = 0;
        ForEachSegment(m_vertices, IsClosed(), [&](const XVertex& a, const XVertex& b) {
            const double dz = b.m_z - a.m_z;
            // Arc length is sweep times radius: bulge 1 with radius 5 gives about 15.708.
            const double L = a.IsArc() ? 4 * std::atan(std::fabs(a.m_bulge)) * a.m_radius
                                       : std::hypot(b.m_x - a.m_x, b.m_y - a.m_y);
            (a.IsArc() ? curved : straight) += L;
            // Length along the slope, treating the climb as even: plan length 3 with a rise of 4
            // adds 5.
            slope += std::sqrt(L * L + dz * dz);
            return true;
        });
        const double plan = straight + curved;
        m.m_sums[XEntityMesures::kLongueur] += plan;
        m.m_sums[XEntityMesures::kLongueurSp] += slope;
        m.m_sums[XEntityMesures::kLongDroite] += straight;
        m.m_sums[XEntityMesures::kLongCourbe] += curved;
        if (IsClosed()) {
            m.m_sums[XEntityMesures::kSurface] += ComputeSurface();
            // The slope is assigned, not summed, so the latest polyline measured replaces the
            // earlier value.
            m.m_sums[XEntityMesures::kPente] = 0;
        } else if (m.m_sums[XEntityMesures::kLongueur] > 1e-5 && !m_vertices.empty()) {
            // End-to-end rise over plan length: 2 up over 100 gives 0.02. A near-zero length
            // yields 0 instead of a division.
            double p = plan > 1e-5 ? (m_vertices.back()->m_z - m_vertices.front()->m_z) / plan : 0;
            if (m_bSlopeSign) p = -p;
            m.m_sums[XEntityMesures::kPente] = p;
        }
    }
    m.m_sums[XEntityMesures::kVertexCount] += double(m_vertices.size());
}

XPolyline* XPolyline::CopyInto(XPolyline& target) const {
    if (m_vertices.size() < 2) return nullptr;
    FillCopy(target);
    target.UpdateExtents();
    return &target;
}

std::unique_ptr<XContourPolyline> XPolyline::CloneAsContourLine() const {
    if (m_vertices.size() < 2) return nullptr;
    auto contour = std::make_unique<XContourPolyline>(m_extents);
    CopyInto(*contour);
    return contour;
}

void XPolyline::TransformByHelmert(const CHelmert& fit, bool inverse) {
    auto convert = [&](double& x, double& y) {
        double X = x, Y = y;
        // The results go to X and Y first, so a point whose conversion fails keeps its old
        // coordinates.
        if (inverse ? fit.ReverseConvert(x, y, &X, &Y) : fit.Convert(x, y, &X, &Y)) x = X, y = Y;
    };
    // Every position first: an arc is rebuilt towards its next vertex's new place.
    for (auto& v : m_vertices)
        convert(v->m_x, v->m_y);
    // Passing true pairs the last vertex with the first even on an open polyline, so an arc stored
    // there is converted too.
    ForEachSegment(m_vertices, true, [&](XVertex& v, XVertex& next) {
        if (!v.IsArc()) return true;
        // The sense is read before SetArcFromCentre rebuilds the arc.
        const int sense = v.m_bulge > 0 ? 1 : -1;
        convert(v.m_arcCentre[0], v.m_arcCentre[1]);
        // The radius is measured again between converted points, so it picks up any scale in the
        // fit.
        const double r = std::hypot(v.m_x - v.m_arcCentre[0], v.m_y - v.m_arcCentre[1]);
        const double from[3] = {v.m_x, v.m_y, v.m_z}, to[3] = {next.m_x, next.m_y, next.m_z};
        XVertex::SetArcFromCentre(v, v.m_arcCentre[0], v.m_arcCentre[1], r, from, to, sense);
        return true;
    });
    UpdateExtents();
}

// Each run of straight edges becomes a polyline and each arc an XArc. For open A, B, C, D with an
// arc on B, the results are polyline A-B, arc B-C and polyline C-D.
void XPolyline::ExplodeArcs() {
    if (m_vertices.size() < 2 || !m_pDoc || !m_faces.empty()) return;
    std::unique_ptr<XPolyline> piece;
    bool hadArc = false;
    auto startPiece = [&] {
        // Cloning carries over this polyline's settings; only the vertices are then emptied out.
        piece.reset(static_cast<XPolyline*>(Clone()));
        piece->DeleteVertices();
    };
    auto copyOf = [](const XVertex& v) { return std::unique_ptr<XVertex>(static_cast<XVertex*>(v.Clone())); };
    auto placePiece = [&](const XVertex& from) {
        // A lone vertex makes no edge. This happens when an open polyline ends right after an arc.
        if (piece->GetVertexList().size() < 2) {
            piece.reset();
            return;
        }
        // Once an arc has been taken out, no piece is a full loop any more. Without arcs the
        // clone's closed flag stands.
        if (hadArc) piece->SetClosed(false);
        PlaceExploded(piece.release(), from);
    };
    for (auto it = m_vertices.begin(); it != m_vertices.end(); ++it) {
        const XVertex& v = **it;
        if (!v.IsArc()) {
            if (!piece) startPiece();
            AddVertex(*piece, copyOf(v));
            continue;
        }
        // Set before the piece is placed, so that even the run ahead of the first arc is opened.
        hadArc = true;
        if (piece) {
            auto last = copyOf(v);
            last->m_bulge = 0;
            AddVertex(*piece, std::move(last));
            placePiece(v);
        }
        PlaceExploded(ArcOfEdge(*this, v), v);
    }
    if (!piece) return;
    // The pieces are open by now, so the closing edge needs the first vertex repeated at the end.
    // Without arcs the closed flag already supplies that edge.
    if (IsClosed() && hadArc) AddVertex(*piece, copyOf(*m_vertices.front()));
    placePiece(*m_vertices.front());
}
