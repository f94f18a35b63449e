/*
 * Edits the station held in m_pEntity through the commands of its menu and ribbon, and leaves
 * activation and point entry to the base classes. For height, knowledge and code, OnCommand asks
 * through a static hook, writes to the station only when the hook returns true, and marks the
 * document as modified. A hook that is not set makes its command do nothing. Deletion refuses a
 * station that sights still name, and when it succeeds it ends in the selection tool.
 */
#include "tools/CStationTool.h"

#include "compute/CStationVavo.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "tools/CPointTool.h"
#include "ui/XPopupMenu.h"
#include "view/XCadView.h"

std::function<bool(double&)> CStationTool::s_askInstrumentHeight;
std::function<bool(CKestDoc&, CStationVavo&, CStationVavo&)> CStationTool::s_editKnowledge;
std::function<bool(CKestDoc&, std::string&)> CStationTool::s_chooseCode;
std::function<void(const XRibbonContext&)> CStationTool::s_showRibbonContext;

namespace {
constexpr int kCmdSnapSettings = 6266;
constexpr std::uint32_t kReferenced = 25278, kAskDelete = 25279;
constexpr unsigned kStyleInformation = 64;
constexpr std::int32_t kCategory = 25277, kCaption = 33165;
constexpr std::uint32_t kContext = 34755;
} // namespace

CStationTool::CStationTool() : CContextTool(kShape) {
    m_nTrackingShape = 1;
}

void CStationTool::RegisterInstance() {
    if (!dynamic_cast<CStationTool*>(FindTool(kShape))) Register(std::make_unique<CStationTool>());
}

CStationVavo* CStationTool::Edited() const {
    return dynamic_cast<CStationVavo*>(m_pEntity);
}

void CStationTool::OnActivate() {
    ActivateWithPrompt(57396);
}

void CStationTool::OnCancel() {
    ReleaseHeldEntity(false);
}

void CStationTool::OnPoint(const double p[3], XDevicePoint q, bool) {
    CDrawTool::OnPoint(p, q, true);
}

void CStationTool::OnTypedInput(const std::string& text, XCadView* view) {
    OnTypedPoint(text, view);
}

void CStationTool::OnCommand(int index, int) {
    CKestDoc* doc = GetCurrentDocument();
    CStationVavo* station = Edited();
    if (index == 13) {
        if (XCadView* view = GetCurrentView()) view->OnCommand(kCmdSnapSettings);
        return;
    }
    if (index == kCmdSortir) {
        OnCancel();
        return;
    }
    if (!station || !doc) return;
    switch (index) {
    case kCmdImplanter: {
        const double p[3] = {station->m_dXst, station->m_dYst, station->m_dZst};
        // The position is already copied, so the tool can let go of the station before the point
        // tool starts.
        m_pEntity = nullptr;
        CPointTool::StakeOutAt(p);
        return;
    }
    case kCmdHauteur: {
        double height = station->m_dHt;
        if (!s_askInstrumentHeight || !s_askInstrumentHeight(height)) return;
        station->SetHT(height);
        station->UpdateFromVisees();
        DrawingOf(doc)->SetModifiedFlag(true);
        return;
    }
    case kCmdConnaissances: {
        if (!s_editKnowledge) return;
        // The hook edits this copy and receives the station beside it. Afterwards only the flags
        // and X0, Y0, Z0 are taken over; changes to the copy's other fields are lost.
        CStationVavo working(FieldBookOf(doc));
        working.m_strNumSt = station->m_strNumSt;
        working.m_nFlags = station->m_nFlags;
        working.m_dXst = station->m_dXst, working.m_dYst = station->m_dYst, working.m_dZst = station->m_dZst;
        working.m_dX0st = station->m_dX0st, working.m_dY0st = station->m_dY0st,
        working.m_dZ0st = station->m_dZ0st;
        working.m_dV0 = station->m_dV0;
        if (!s_editKnowledge(*doc, working, *station)) return;
        station->m_nFlags = working.m_nFlags;
        station->m_dX0st = working.m_dX0st, station->m_dY0st = working.m_dY0st,
        station->m_dZ0st = working.m_dZ0st;
        // Flag 0x1 takes over the plan position and 0x2 the height, each by itself. With flags 0x1
        // and X0 = 100, Y0 = 200, Z0 = 50, the station moves to (100, 200) and keeps its m_dZst.
        if (station->m_nFlags & 0x1) station->m_dXst = station->m_dX0st, station->m_dYst = station->m_dY0st;
        if (station->m_nFlags & 0x2) station->m_dZst = station->m_dZ0st;
        DrawingOf(doc)->SetModifiedFlag(true);
        return;
    }
    case kCmdSupprimer: {
        int count = 0;
        // Sights refer to their station by its number as text, not by pointer. If three of them
        // carry it, the message reports 3 and the station stays.
        for (std::size_t i = 0, n = FieldBookOf(doc)->GetViseeCount(); i < n; ++i)
            if (const CVisee* v = FieldBookOf(doc)->GetViseeAt(i);
                v && v->m_strStation == station->m_strNumSt)
                ++count;
        if (count > 0) {
            DrawingOf(doc)->ShowMessage(
                platform::text::Format(::GetString(kReferenced).c_str(), station->m_strNumSt.c_str(), count),
                kStyleInformation);
            return;
        }
        if (!station->CanDelete()) return;
        const std::string question =
            platform::text::Format(::GetString(kAskDelete).c_str(), station->m_strNumSt.c_str());
        if (DrawingOf(doc)->ShowMessage(question, kMbYesNo | kMbIconQuestion) != kIdYes) return;
        // From here the order matters: the repaint still needs the station, then m_pEntity and the
        // selection drop their pointers, and only then does the field book delete it. No later
        // line uses station.
        if (XCadView* view = GetCurrentView()) view->InvalidateEntity(station);
        m_pEntity = nullptr;
        DrawingOf(doc)->ClearSelection();
        FieldBookOf(doc)->DeleteStation(station, true);
        DrawingOf(doc)->SetModifiedFlag(true);
        CDrawTool::InvalidateSnapIndex();
        SelectTool(kSelection);
        return;
    }
    case kCmdCode: {
        std::string code = station->m_strCode;
        if (!s_chooseCode || !s_chooseCode(*doc, code)) return;
        station->m_strCode = code;
        // The codes are interpreted again after the new one is stored, so that the pass works with
        // it.
        CodedEditsOf(doc)->InterpretGeocodification(true);
        DrawingOf(doc)->SetModifiedFlag(true);
        return;
    }
    default:
        return;
    }
}

void CStationTool::BuildContextMenu(XPopupMenu& menu) const {
    CKestDoc* doc = GetCurrentDocument();
    // Offered only while the instrument link runs; the state is read once, when the menu is built.
    if (doc && LinksOf(doc)->m_linkInstrument.m_bRunning.load())
        menu.AppendItem(kCmdImplanter, ::GetString(57440));
    menu.AppendItem(kCmdHauteur, ::GetString(33678));
    menu.AppendItem(kCmdConnaissances, ::GetString(33339));
    menu.AppendItem(kCmdCode, ::GetString(33514));
    menu.AppendItem(kCmdSupprimer, ::GetString(33540));
}

bool CStationTool::BuildRibbonContext(XRibbonContext& out) const {
    // Emptied first, so nothing of the caller's earlier context remains, even when a missing
    // document makes the result false.
    out = XRibbonContext();
    CKestDoc* doc = GetCurrentDocument();
    if (!doc) return false;
    out.profileId = kCategory, out.categoryId = kCategory, out.captionId = kCaption, out.contextId = kContext;
    out.activate = true;
    if (LinksOf(doc)->m_linkInstrument.m_bRunning.load()) out.panels.push_back({33562, {{32957}}, {}});
    out.panels.push_back({kCategory, {{32958}, {32959}, {32962}, {32960}}, {}});
    return true;
}
