/*
 * Commands on one drawn point held in m_pEntity are carried out here, while clicks and typed text
 * go on to the base class. Stake-out and deletion both let go of the point before they clear the
 * selection, so the tool keeps no pointer to it across the tool switch that follows. The menu and
 * the ribbon offer stake-out only while the document's instrument link runs.
 */
#include "tools/CPointTool.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "document/XUndoRecording.h"
#include "entities/XPoint.h"
#include "settings/Texts.h"
#include "ui/XPopupMenu.h"
#include "view/CCadView.h"
#include "view/XCadView.h"

std::function<void(const XRibbonContext&)> CPointTool::s_showRibbonContext;
std::function<void()> CPointTool::s_showStakeOutCategory;

namespace {
constexpr int kCmdSnapSettings = 6266;
constexpr int kModeStakeOut = 5;
constexpr std::int32_t kCategory = 33351, kCaption = 33165;
constexpr std::uint32_t kContext = 34732;
} // namespace

CPointTool::CPointTool() : CContextTool(kShape) {
    m_nTrackingShape = 1;
}

void CPointTool::RegisterInstance() {
    if (!dynamic_cast<CPointTool*>(FindTool(kShape))) Register(std::make_unique<CPointTool>());
}

void CPointTool::OnActivate() {
    ActivateWithPrompt(57396);
}

void CPointTool::OnCancel() {
    // A point of the tool's own never reached the drawing.
    ReleaseHeldEntity(m_nStep == 5);
}

// The base is told of a click even when the caller says otherwise.
void CPointTool::OnPoint(const double p[3], XDevicePoint q, bool) {
    CDrawTool::OnPoint(p, q, true);
}

void CPointTool::OnTypedInput(const std::string& text, XCadView* view) {
    OnTypedPoint(text, view);
}

// Works from coordinates alone, so the caller need not keep an entity alive. A view that is not a
// CCadView is still centred but gets no mode and no aim.
void CPointTool::StakeOutAt(const double p[3]) {
    XCadView* view = GetCurrentView();
    if (view) view->Deselect(nullptr, true);
    SelectTool(kSelection);
    if (auto* cad = dynamic_cast<CCadView*>(view)) {
        if (cad->GetMode() != kModeStakeOut) cad->SetMode(kModeStakeOut);
        cad->FindPointAt(p);
    }
    // Centred on the world point itself: a round trip through the screen
    // would lose it when it lies far outside the view.
    if (view) view->ZoomAtWorldPoint(p, 1.0);
    if (s_showStakeOutCategory) s_showStakeOutCategory();
}

void CPointTool::OnCommand(int index, int) {
    CKestDoc* site = GetCurrentDocument();
    XDocDrawing* doc = DrawingOf(site);
    auto* point = dynamic_cast<XPoint*>(m_pEntity);
    if (index == 13) {
        if (XCadView* view = GetCurrentView()) view->OnCommand(kCmdSnapSettings);
    } else if (index == kCmdImplanter) {
        if (!point) return;
        // The coordinates are copied and the point let go before the call, which clears the
        // selection and changes the tool.
        const double p[3] = {point->m_x, point->m_y, point->m_z};
        m_pEntity = nullptr;
        StakeOutAt(p);
    } else if (index == kCmdSupprimer) {
        if (!point || !doc) return;
        // Opened before the point is touched and alive to the end of this branch, so the whole
        // deletion falls within the step.
        XEntityEditStep step(*site, {point});
        if (XCadView* view = GetCurrentView()) view->InvalidateEntity(point);
        m_pEntity = nullptr;
        doc->ClearSelection();
        // Must come before RemoveEntity, whose result is reset at once: the point may be freed
        // there, and nothing below uses it.
        point->RemoveFromDatabase();
        // The document's list owns the point; one outside it is not ours to free.
        doc->RemoveEntity(point).reset();
        doc->SetModifiedFlag(true);
        CDrawTool::InvalidateSnapIndex();
        SelectTool(kSelection);
    } else if (index == kCmdSortir) {
        OnCancel();
    }
}

void CPointTool::BuildContextMenu(XPopupMenu& menu) const {
    const XDocLinks* doc = LinksOf(GetCurrentDocument());
    if (doc && doc->m_linkInstrument.m_bRunning.load()) menu.AppendItem(kCmdImplanter, ::GetString(57440));
    menu.AppendItem(kCmdSupprimer, ::GetString(33540));
}

bool CPointTool::BuildRibbonContext(XRibbonContext& out) const {
    out = XRibbonContext();
    const XDocLinks* doc = LinksOf(GetCurrentDocument());
    if (!doc) return false;
    out.profileId = kCategory, out.categoryId = kCategory, out.captionId = kCaption, out.contextId = kContext;
    out.activate = true;
    // The flag is read when the ribbon is built, so a link that starts later shows at the next
    // build.
    if (doc->m_linkInstrument.m_bRunning.load()) out.panels.push_back({33562, {{32957}}, {}});
    out.panels.push_back({kCategory, {{32962}}, {}});
    return true;
}
