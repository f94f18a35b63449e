// The drawing view as the context of an observation's code entry: what the
// entry reads of the view and of its field work, and what it hands back.
#include "view/CCadView.h"

#include "document/XDocCodedEdits.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "document/XSaisieCode.h"
#include "fieldbook/CVisee.h"
#include "view/CDrawTool.h"

// The text is read first because Clear empties the line.
std::string CCadView::TakeCommandLineText() {
    std::string text = m_commandWnd.GetInput();
    // An empty text hides the line.
    m_commandWnd.Clear();
    return text;
}

bool CCadView::IsConstraintToolCurrent() const {
    return CDrawTool::GetCurrentId() == kConstraintTool;
}

// The visee's kind doubles as the id of the tool looked up. The tool receives a bare address, so
// the visee must outlive the tool's use of it.
void CCadView::OnViseeCoded(CVisee& visee) {
    InvalidateEntityRect(&visee);
    if (CDrawTool* tool = CDrawTool::FindTool(visee.m_nKind)) {
        tool->m_pEntity = &visee;
        tool->ShowRibbonContext();
    }
}

// One part with a station is enough; a view without parts has none.
bool CCadView::HasCurrentStation() const {
    for (const auto& part : m_parts)
        if (part->HasCurrentStation()) return true;
    return false;
}

bool CCadView::IsCodeKeyboardOn() const {
    for (const auto& part : m_parts)
        if (part->IsCodeKeyboardOn()) return true;
    return false;
}

// The view keeps the height for itself as well as passing it to each part.
void CCadView::SetPrismHeight(double height) {
    m_dHt = height;
    for (const auto& part : m_parts)
        part->SetPrismHeight(height);
}

// A null view, or one of another class, reaches the code entry as null.
bool CCadView::EnterViseeCode(CKestDoc& doc, CVisee& visee, XCadView* view) {
    return CodedEditsOf(&doc)->EnterViseeCode(&visee, dynamic_cast<CCadView*>(view), XSaisieCode::kCode,
                                              false, false) != 0;
}

void CCadView::OnCodeMeasureButton() {
    if (!m_pDocument) return;
    // Serves only to carry the code out of the entry and is gone on return.
    CVisee visee;
    if (!EnterViseeCode(*m_pDocument, visee, this) || visee.m_strCode.empty()) return;
    CDrawTool::SelectTool(CDrawTool::kCode);
    // The code "AB" goes to the command line as "AB*". A cancelled entry or an empty code has
    // already returned, leaving tool and line alone.
    m_commandWnd.SetInput(visee.m_strCode + "*");
    OnCommand(LinksOf(m_pDocument)->m_linkInstrument.ContinuActive.load() != 0 ? kCmdRecord : kCmdMeasure);
}
