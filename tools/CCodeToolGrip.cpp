// The grip drag on a selected symbol: which point of its block lies on the
// node that the press took.
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XSymbole.h"
#include "document/CKestDoc.h"
#include "document/XAppServices.h"
#include "document/XCodedEditStep.h"
#include "tools/CCodeTool.h"
#include "view/XCadView.h"
#include "view/XFieldOverlay.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// The node the drag started on (1-based) and the candidates in the block's
// units, in the order of the drawing points the overlay offers.
struct SymbolGrip {
    int node = -1;
    std::vector<std::array<double, 3>> block;
};

SymbolGrip& Grip() {
    static SymbolGrip grip;
    return grip;
}

bool SamePoint(const double a[3], const std::array<double, 3>& b) {
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a[i] - b[i]) >= 0.00001) return false;
    return true;
}

void Assign(double to[3], const std::array<double, 3>& p) {
    for (int i = 0; i < 3; ++i)
        to[i] = p[i];
}

// The point put on node 2 of link kind: whether anything changed.
bool PlaceOnSecondNode(XSymbole& symbol, int link, const std::array<double, 3>& p) {
    const bool second =
        link == 2 || link == 4 || link == 5 || link == 6 || link == 7 || link == -5 || link == -7;
    if (!second && link != 8) return false;
    // The first point given to the second node swaps the two.
    if (SamePoint(symbol.m_ref[0], p))
        for (int i = 0; i < 3; ++i)
            symbol.m_ref[0][i] = symbol.m_ref[1][i];
    Assign(symbol.m_ref[second ? 1 : 3], p);
    return true;
}

} // namespace

bool CCodeTool::BeginSymbolGrip(XCadView* view, XSymbole* symbol, const double point[3]) {
    // A drag the viewer never ended (its window went) gives way.
    XCodeVertexPick& pick = XCodeVertexPick::Shared();
    pick.active = false;
    pick.vertices.clear();
    pick.hovered = -1;
    if (!symbol) return false;
    SymbolGrip& grip = Grip();
    const double tolerance = view ? view->Transform().GetPickTolerance() : 0;
    grip.node = symbol->FindVertexAt(point, tolerance);
    if (grip.node < 0) return false;
    std::vector<std::array<double, 3>> drawing;
    if (symbol->GetGripCandidates(grip.node, grip.block, drawing) == 0) return false;
    for (const auto& p : drawing) {
        XSnapPoint v;
        v.x = p[0], v.y = p[1], v.z = p[2];
        pick.vertices.push_back(v);
    }
    for (int i = 0; i < 3; ++i)
        pick.cursor[i] = point[i];
    pick.active = true;
    return true;
}

bool CCodeTool::EndSymbolGrip(XCadView* view, XSymbole* symbol) {
    XCodeVertexPick& pick = XCodeVertexPick::Shared();
    if (!pick.active) return false;
    SymbolGrip& grip = Grip();
    const int chosen = pick.hovered;
    pick.active = false;
    pick.vertices.clear();
    pick.hovered = -1;
    if (symbol && chosen >= 0 && static_cast<std::size_t>(chosen) < grip.block.size()) {
        // The symbol placed again on its nodes is one step of the history.
        std::optional<XCodedEditStep> step;
        if (auto* site = dynamic_cast<CKestDoc*>(symbol->m_pDoc)) step.emplace(*site);
        const std::array<double, 3> p = grip.block[static_cast<std::size_t>(chosen)];
        bool changed = false;
        if (grip.node == 1) {
            Assign(symbol->m_ref[0], p);
            changed = true;
        } else if (grip.node == 2) {
            const CCodeVertex* second = symbol->GetVertexAt(2);
            if (!second || second->m_nLiaison == 1) return true;
            changed = PlaceOnSecondNode(*symbol, second->m_nLiaison, p);
        } else if (grip.node == 3) {
            if (symbol->m_ref[0][1] == p[1]) {
                // The third point must stand off the first one's line.
                if (XAppServices* app = GetAppServices()) app->Beep();
            } else {
                Assign(symbol->m_ref[2], p);
                changed = true;
            }
        }
        if (changed) {
            if (auto* doc = dynamic_cast<CKestDoc*>(symbol->m_pDoc)) doc->SetModifiedFlag(true);
            symbol->Regenerate(1);
        } else if (step) {
            step->Cancel();
        }
    }
    grip.block.clear();
    if (view) view->Invalidate(false);
    return true;
}

bool CCodeTool::BeginGripDrag(XCadView* view, XEntity* entity, const double point[3]) {
    return BeginSymbolGrip(view, dynamic_cast<XSymbole*>(entity), point);
}

bool CCodeTool::EndGripDrag(XCadView* view, XEntity* entity) {
    return EndSymbolGrip(view, dynamic_cast<XSymbole*>(entity));
}

void CCodeTool::OnMouseMove(XCadView* view, unsigned flags, XDevicePoint p) {
    XCodeVertexPick& pick = XCodeVertexPick::Shared();
    if (!pick.active || !view) return CDrawTool::OnMouseMove(view, flags, p);
    view->Transform().ScreenToWorld(pick.cursor, p);
    view->Invalidate(false);
}
