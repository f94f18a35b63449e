/*
 * Turns the current node of a coded object into eight arrow cells and a centre disc, and turns a
 * tap on them into an edit of the matching operator. SetVertex decides which of the two cell
 * groups apply and fixes their centre and directions, Layout builds the outlines from that state
 * for a world radius, and HitTest and OnClick read those outlines. The order is therefore
 * SetVertex, Layout, then the tap; a null node makes the last three do nothing.
 */
#include "view/COperatorSelector.h"

#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XCodePoint.h"
#include "codification/objects/XSymbole.h"
#include "compute/CStationVavo.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

using platform::drawing::Point3d;

namespace {
constexpr double kPi = std::numbers::pi;

// A symbol whose code places it as one point.
bool IsPointSymbol(const XCode* owner) {
    const CCode* code = owner ? owner->GetCCode() : nullptr;
    return dynamic_cast<const XSymbole*>(owner) && code && code->TestOption(CCode::kPonctuel);
}
} // namespace

void COperatorSelector::SetVertex(CCodeVertex* node, const CKestDoc* doc) {
    if (!node) {
        m_pVertex = nullptr;
        return;
    }
    // A node refused here leaves the palette on the node it had before, whereas a null node or one
    // without observation switches it off.
    XCode* owner = node->m_pObject;
    if (!owner || !owner->GetCCode() || dynamic_cast<XCodePoint*>(owner)) return;
    const CVisee* visee = node->GetVisee();
    if (!visee) {
        m_pVertex = nullptr;
        return;
    }
    m_pVertex = node;
    m_pDoc = doc;
    m_bSightingCells = m_bObjectCells = true;
    // The sighting cells need a station to sight from, and are also dropped for a node that its
    // pivot lists among its sub-vertices. Without doc no station is looked up, so they go too.
    const CStationVavo* station = doc ? FieldBookOf(doc)->FindStationByName(visee->m_strStation) : nullptr;
    const CCodeVertex* pivot = node->GetPivot();
    if (!station || (pivot && std::find(pivot->GetSubVertices().begin(), pivot->GetSubVertices().end(),
                                        node) != pivot->GetSubVertices().end()))
        m_bSightingCells = false;
    // The sign of the link is ignored: -7 and 7 take the same branches below.
    const int link = std::abs(node->m_nLiaison);
    if (IsPointSymbol(owner) && link != 5 && link != 7) m_bObjectCells = false;
    m_bReversedP = m_bMirroredX = false;
    // A node with a pivot is drawn at the pivot's coordinates, not at those of its own
    // observation.
    m_position = pivot ? Point3d(pivot->m_dX, pivot->m_dY, pivot->m_dZ)
                       : Point3d(visee->m_dXpt, visee->m_dYpt, visee->m_dZpt);
    if (owner->GetNodeCount() > 0 && !IsPointSymbol(owner))
        m_bReversedP = owner->GetVertexAt(1) == node && link != 5 && link != 7 && link != 9;
    m_bMirroredX = dynamic_cast<XSymbole*>(owner) && link == 7;
    // Without a station the reference lies 10 below the position in y, so the direction is
    // atan2(10, 0), a quarter turn, and stays defined.
    m_reference = station ? Point3d(station->m_dXst, station->m_dYst, station->m_dZst)
                          : Point3d(m_position.x(), m_position.y() - 10, m_position.z());
    m_dSightingDirection = std::atan2(m_position.y() - m_reference.y(), m_position.x() - m_reference.x());
    m_dObjectDirection = node->GetArcTangent();
    const CCodeVertex::Distances& d = node->m_distances;
    m_dDG = d.excVisee, m_dA = d.ajoutDist, m_dZ = d.deltaZ, m_dP = d.prolongement, m_dX = d.excLigne;
    m_dS = d.symetrie, m_dPerpendiculaire = d.perpendiculaire;
}

void COperatorSelector::BuildCell(std::vector<Point3d>& outline, double direction, double r,
                                  bool objectCell) const {
    // With r = 3 a sighting cell has its base at 3, its shoulders at 5.1 and its tip at 6; an
    // object cell runs 6, 8.1, 9. Both are 2 wide, and the object cells start where the sighting
    // cells end, so the two groups don't cover each other.
    const double s0 = objectCell ? 2 * r : r, half = r / 3;
    const Point3d u(std::cos(direction), std::sin(direction), 0), n(-u.y(), u.x(), 0);
    const Point3d& c = m_position;
    outline = {c + s0 * u - half * n, c + (s0 + 0.7 * r) * u - half * n, c + (s0 + r) * u,
               c + (s0 + 0.7 * r) * u + half * n, c + s0 * u + half * n};
}

void COperatorSelector::Layout(double r) {
    if (!m_pVertex) return;
    m_dRadius = r;
    if (m_bObjectCells) {
        // With a = 0, X plus points to +90 degrees, or to -90 when mirrored; reversing P swaps its
        // two cells in the same way.
        const double s = m_bMirroredX ? -1 : 1, a = m_dObjectDirection;
        BuildCell(m_cells[kXPlus], a + s * kPi / 2, r, true);
        BuildCell(m_cells[kXMinus], a - s * kPi / 2, r, true);
        BuildCell(m_cells[kPPlus], m_bReversedP ? a - kPi : a, r, true);
        BuildCell(m_cells[kPMinus], m_bReversedP ? a : a - kPi, r, true);
    } else {
        // An emptied outline is what HitTest skips, so a cell of an earlier node can't be hit.
        for (int i : {kXPlus, kXMinus, kPPlus, kPMinus})
            m_cells[i].clear();
    }
    if (m_bSightingCells) {
        const double b = m_dSightingDirection;
        BuildCell(m_cells[kAPlus], b, r, false);
        BuildCell(m_cells[kAMinus], b - kPi, r, false);
        BuildCell(m_cells[kG], b + kPi / 2, r, false);
        BuildCell(m_cells[kD], b - kPi / 2, r, false);
    } else {
        for (int i : {kAPlus, kAMinus, kG, kD})
            m_cells[i].clear();
    }
}

int COperatorSelector::HitTest(const Point3d& world) const {
    if (!m_pVertex) return -1;
    for (int i = 0; i < kCellCount; ++i) {
        const auto& o = m_cells[i];
        if (o.size() != 5) continue;
        // Crossings of a ray to the right with the outline's edges.
        bool inside = false;
        // An edge counts when its ends lie on different sides of the point's y, which also keeps
        // the divisor from being zero. An odd number of crossings means inside.
        for (std::size_t k = 0, j = o.size() - 1; k < o.size(); j = k++)
            if ((o[k].y() > world.y()) != (o[j].y() > world.y()) &&
                world.x() < (o[j].x() - o[k].x()) * (world.y() - o[k].y()) / (o[j].y() - o[k].y()) + o[k].x())
                inside = !inside;
        if (inside) return i;
    }
    // Tested after the cells, so a cell wins where both match; the whole disc counts, its edge
    // included.
    if (std::hypot(world.x() - m_position.x(), world.y() - m_position.y()) <= m_dRadius) return kCellCount;
    return -1;
}

bool COperatorSelector::OnClick(const Point3d& world) {
    const int hit = HitTest(world);
    if (hit < 0 || !m_pVertex) return false;
    // The keypad regenerates the node's object, which may make its nodes
    // anew: the palette lets go of the node and the next draw takes the
    // selected object's current node again.
    if (m_editOperator && m_editOperator(*m_pVertex, hit)) m_pVertex = nullptr;
    return true;
}
