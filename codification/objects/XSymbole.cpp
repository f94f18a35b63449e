/*
 * Answers questions about a symbol through its nodes and removes them. The first node speaks for
 * the whole symbol in the pivot and label displacement queries, while the link of the last one
 * decides whether the symbol is open. These queries accept a symbol without nodes.
 */
#include "codification/objects/XSymbole.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"

#include <algorithm>

XSymbole::XSymbole() = default;

XSymbole::XSymbole(const CCode& code) : XCode(code.m_strCode) {
    if (const CDeport* first = code.GetDeport(0))
        m_nDrawOrder = static_cast<std::int16_t>(first->m_nPriorite);
}

bool XSymbole::IsOpen() const {
    const CCode* code = GetCCode();
    if (!code || (code->m_nType == CCode::kSymbol && !code->TestOption(0))) return false;
    if (m_vertices.empty()) return false;
    const std::int32_t link = m_vertices.back()->m_nLiaison;
    return link == 0 || link == 2;
}

bool XSymbole::DeleteSymbolVertex(CCodeVertex* node, bool ask) {
    const bool gone = DeleteVertex(node, ask, false);
    if (!gone) {
        // DeleteVertex also answers false when it refuses, so the list tells whether the node
        // really went. The pointer is only compared, never followed, since the node may be
        // destroyed by now. When the answer was true, no member is touched any more.
        const bool still =
            std::any_of(m_vertices.begin(), m_vertices.end(),
                        [node](const std::unique_ptr<CCodeVertex>& v) { return v.get() == node; });
        if (still) return false;
        m_pPlacingOpenCode = nullptr;
    }
    return gone;
}

XCode* XSymbole::GetPivotObject() const {
    if (!m_pCreatingAssociated || m_vertices.empty()) return nullptr;
    const CCodeVertex* pivot = m_vertices.front()->GetPivot();
    return pivot ? pivot->m_pObject : nullptr;
}

bool XSymbole::GetLabelDisplacement(double& dx, double& dy) const {
    if (m_vertices.empty()) return false;
    m_vertices.front()->GetDisplacementXY(dx, dy);
    return true;
}

void XSymbole::SetLabelDisplacement(double dx, double dy) {
    if (!m_vertices.empty()) m_vertices.front()->SetDisplacementXY(dx, dy);
}
