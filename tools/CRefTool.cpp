/*
 * Pairs points of an external reference with field points and re-places the reference from those
 * pairs. The shared State().option carries the pairing: at 1 OnPoint keeps the plan point in
 * s_planPoint and moves to 2, at 2 it hands the field point to Pair and returns to the selection
 * tool. Both phases need exactly one entity selected. The dialogs and the view regeneration are
 * reached through static hooks, which are tested before being called because they may be empty.
 */
#include "tools/CRefTool.h"

#include "compute/CStationVavo.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "entities/XRef.h"
#include "fieldbook/CVisee.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "tools/XToolMenus.h"
#include "ui/XPopupMenu.h"
#include "view/XCadView.h"

#include <cmath>

double CRefTool::s_planPoint[3] = {0, 0, 0};
std::function<bool(CKestDoc&, CVisee&)> CRefTool::s_editFieldPoint;
std::function<bool(CKestDoc&, XRef&)> CRefTool::s_runGeolocation;
std::function<void()> CRefTool::s_regenerateViews;
std::function<void(const XRibbonContext&)> CRefTool::s_showRibbonContext;

namespace {
constexpr std::uint32_t kAskReset = 26259, kAskRefit = 26199;
constexpr std::int32_t kCategory = 57709, kCaption = 33153;

void Regenerate() {
    if (CRefTool::s_regenerateViews) CRefTool::s_regenerateViews();
}
} // namespace

CRefTool::CRefTool() : CContextTool(kShape) {
    m_nTrackingShape = 10;
}

void CRefTool::RegisterInstance() {
    if (!dynamic_cast<CRefTool*>(FindTool(kShape))) Register(std::make_unique<CRefTool>());
}

// Null unless exactly one entity is selected and it is an XRef, so callers need no separate test
// of the selection.
XRef* CRefTool::SelectedReference() const {
    CKestDoc* doc = GetCurrentDocument();
    if (!doc || DrawingOf(doc)->GetSelection().GetCount() != 1) return nullptr;
    return dynamic_cast<XRef*>(DrawingOf(doc)->GetSelection().GetAt(0));
}

// A running instrument link is not enough: it must also be of the companion's family, since a link
// of another family would otherwise be sent the JSON. A null document counts as not connected.
bool CRefTool::CompanionConnected(CKestDoc* doc) {
    return doc && LinksOf(doc)->m_linkInstrument.m_bRunning.load() &&
           LinksOf(doc)->m_linkInstrument.FormatFichier == kCompanionFamily;
}

// The geometry is written first because GetJson is read from the entity afterwards; if writing
// fails, nothing is sent.
void CRefTool::SendToCompanion(CKestDoc& doc, XEntity& entity) {
    if (!entity.WriteJsonGeometry()) return;
    LinksOf(&doc)->m_linkInstrument.SendCommandText(entity.GetJson());
}

void CRefTool::OnActivate() {
    ActivateWithPrompt(57393);
}

void CRefTool::OnCancel() {
    ReleaseHeldEntity(m_nStep == 5);
}

// The rotation is in radians and is undone before the scales, which apply along the reference's
// own axes. Example: insertion (100, 200), rotation a quarter turn, both scales 2, m_dgnScale 1.
// Plan point (100, 210) is (0, 10) from the insertion, (10, 0) once turned back, and (5, 0) raw.
// The height is only shifted by the insertion.
void CRefTool::RawPoint(const XRef& reference, const double plan[3], double raw[3]) {
    const double dx = plan[0] - reference.m_insertion[0], dy = plan[1] - reference.m_insertion[1];
    const double dz = plan[2] - reference.m_insertion[2];
    const double r = -reference.m_rotation;
    const double rx = dx * std::cos(r) - dy * std::sin(r), ry = dy * std::cos(r) + dx * std::sin(r);
    const double unit = reference.m_dgnScale;
    // A scale of 0 is taken as 1, which avoids a division by zero.
    const double sx = reference.m_scaleX != 0 ? reference.m_scaleX : 1.0;
    const double sy = reference.m_scaleY != 0 ? reference.m_scaleY : 1.0;
    raw[0] = rx / sx * unit;
    raw[1] = ry / sy * unit;
    raw[2] = dz;
}

// Needs an open document, which OnPoint has checked, and a plan point stored by the first click.
void CRefTool::Pair(XRef& reference, const double field[3]) {
    CKestDoc* doc = GetCurrentDocument();
    double raw[3];
    // Converted with the placement the plan had when it was clicked, so this has to precede
    // ApplyHelmert. Kept in the reference's own coordinates, the pair stays valid after the plan
    // is re-placed.
    RawPoint(reference, s_planPoint, raw);
    // The field point: where the second click fell, for the user to correct.
    CVisee point;
    point.m_strPoint = "pt";
    point.m_dXpt = field[0], point.m_dYpt = field[1], point.m_dZpt = field[2];
    if (!s_editFieldPoint || !s_editFieldPoint(*doc, point)) return; // Cancel ends the pairing
    // Read back after the dialog, so the user's corrections are what gets paired and not the place
    // of the click.
    const double surveyed[3] = {point.m_dXpt, point.m_dYpt, point.m_dZpt};
    reference.AddHomologousPoint(std::make_unique<CPointHomologue>(raw, surveyed, false));
    DrawingOf(doc)->SetModifiedFlag(true);
    // Answering no skips the refit only: the pair has been added and the drawing marked as
    // modified, so it can serve a later fit.
    if (DrawingOf(doc)->ShowMessage(::GetString(kAskRefit), kMbYesNo | kMbIconQuestion) != kIdYes) return;
    reference.ComputeHelmert();
    reference.ApplyHelmert(true);
    // Sent after the fit is applied, so that the geometry written for the companion is the new
    // placement.
    if (CompanionConnected(doc)) SendToCompanion(*doc, reference);
    if (XCadView* view = GetCurrentView()) view->Invalidate(false);
    Regenerate();
}

void CRefTool::OnPoint(const double p[3], XDevicePoint q, bool fromClick) {
    CKestDoc* doc = GetCurrentDocument();
    ToolState& s = State();
    if (!doc) return;
    const std::size_t selected = DrawingOf(doc)->GetSelection().GetCount();
    if (s.option == 1) {
        // With no selection or several entities the phase stays at 1 and the plan point is not
        // stored; the point just goes to the base class.
        if (selected == 1) {
            s.option = 2;
            std::copy(p, p + 3, s_planPoint);
            CDrawTool::OnPoint(p, q, fromClick);
            if (CompanionConnected(doc))
                LinksOf(doc)->m_linkInstrument.SendJsonSync(CRecepThreadInfo::kJsonMesure, nullptr);
            return;
        }
        CDrawTool::OnPoint(p, q, fromClick);
        return;
    }
    if (s.option == 2 && selected == 1) {
        // The tool ends after this second point even if the dialog was cancelled or the selected
        // entity is not a reference. Another pair needs the command again.
        if (XRef* reference = SelectedReference()) Pair(*reference, p);
        CDrawTool::OnPoint(p, q, fromClick);
        SelectTool(kSelection);
        return;
    }
    CDrawTool::OnPoint(p, q, fromClick);
}

void CRefTool::OnTypedInput(const std::string& text, XCadView* view) {
    OnTypedPoint(text, view);
}

// The held entity follows the cursor only at step 0 with tracking shape 10. At other steps the
// tracking point alone is updated and the entity stays where it is.
void CRefTool::OnMouseMove(XCadView* view, unsigned flags, XDevicePoint p) {
    CDrawTool::OnMouseMove(view, flags, p);
    auto* reference = dynamic_cast<XInsert*>(m_pEntity);
    if (!view || !reference) return;
    double w[3] = {0, 0, 0};
    if (m_nStep != 0) {
        view->Transform().ScreenToWorld(w, p);
        std::copy(w, w + 3, State().tracking);
        return;
    }
    if (m_nTrackingShape != 10) return;
    // Invalidated here for the place it leaves and again after the extents are updated for the
    // place it reaches; omitting either leaves a trace or a missing part.
    view->InvalidateEntity(reference);
    // A copy is passed so that the fallback still converts the untouched cursor position when
    // GetClickedPoint yields nothing.
    XDevicePoint at = p;
    if (!GetClickedPoint(w, at, false, false)) view->Transform().ScreenToWorld(w, p);
    std::copy(w, w + 3, State().tracking);
    reference->SetInsertionX(w[0]);
    reference->SetInsertionY(w[1]);
    reference->UpdateExtents();
    view->InvalidateEntity(reference);
}

void CRefTool::OnCommand(int index, int) {
    CKestDoc* doc = GetCurrentDocument();
    if (index == kCmdQuitter) {
        SelectTool(kSelection);
        return;
    }
    // Handled before the reference is looked up because any single selected entity can be sent,
    // not just an XRef.
    if (index == kCmdPendrake) {
        if (!doc || DrawingOf(doc)->GetSelection().GetCount() != 1 || !CompanionConnected(doc)) return;
        if (XEntity* entity = DrawingOf(doc)->GetSelection().GetAt(0)) SendToCompanion(*doc, *entity);
        return;
    }
    XRef* reference = SelectedReference();
    if (!reference || !doc) return;
    switch (index) {
    case kCmdHomologue:
        SelectTool(kShape, 1, true, true);
        return;
    case kCmdGeoreferencement:
        // The views regenerate only if the dialog reports OK.
        if (s_runGeolocation && s_runGeolocation(*doc, *reference)) Regenerate();
        return;
    case kCmdDesactiver:
        reference->ToggleLoaded();
        Regenerate();
        return;
    case kCmdAnnuler:
        // Asked before anything is touched, since the pairs are discarded. The placement is then
        // reset before the mirrors are updated, so that they follow the restored position.
        if (DrawingOf(doc)->ShowMessage(::GetString(kAskReset), kMbYesNo | kMbIconQuestion) != kIdYes) return;
        reference->m_helmert.Reset();
        reference->m_homologousPoints.clear();
        reference->ResetPlacement();
        reference->UpdateMirrorPlacement(true);
        DrawingOf(doc)->SetModifiedFlag(true);
        Regenerate();
        return;
    default:
        return;
    }
}

void CRefTool::BuildContextMenu(XPopupMenu& menu) const {
    menu.AppendItem(kCmdQuitter, ::GetString(55003));
    menu.AppendItem(kCmdHomologue, ::GetString(57710));
    menu.AppendItem(kCmdGeoreferencement, ::GetString(25248));
    menu.AppendItem(kCmdDesactiver, ::GetString(25247));
    menu.AppendSeparator();
    AppendSnapMenu(menu);
}

void CRefTool::OnMenuChoice(int id) {
    if (id <= 0) return;
    if (id <= 12) {
        ApplySnapMenuChoice(id);
        return;
    }
    OnCommand(id, 0);
}

// Gives one of two contexts: the pairing one while this tool is current in phase 1 or 2, or the
// reference's commands while another tool is current and one entity is selected. Identifiers may
// already be filled in when it returns false, so the result decides, not the contents.
bool CRefTool::BuildRibbonContext(XRibbonContext& out) const {
    out = XRibbonContext();
    CKestDoc* doc = GetCurrentDocument();
    if (!doc || m_nStep != 0) return false;
    out.profileId = kCategory, out.categoryId = kCategory, out.captionId = kCaption, out.activate = true;
    const int phase = State().option;
    if (GetCurrentId() == kShape && (phase == 1 || phase == 2)) {
        // Phase 1 shows context 34290 with text 24517, phase 2 shows 34291 with text 24518.
        out.contextId = phase == 1 ? 34290 : 34291;
        out.panels = {{33501, {{32957}}, {}},
                      {33154, {{6266}, {11206}}, {}},
                      {33158, {}, ::GetString(phase == 1 ? 24517 : 24518)}};
        return true;
    }
    if (DrawingOf(doc)->GetSelection().GetCount() != 1 || GetCurrentId() == kShape) return false;
    out.contextId = 34289;
    out.panels.push_back({33501, {{6790}, {6791}, {6797}, {32961}, {32960}}, {}});
    out.panels.push_back({25248, {{32958}, {32959}}, {}});
    if (CompanionConnected(doc)) out.panels.push_back({24480, {{32962}}, {}});
    out.panels.push_back({33154, {{6266}, {11206}}, {}});
    // The selected entity is not necessarily an XRef; for another kind the file name panel is
    // given an empty text.
    const auto* reference = dynamic_cast<const XRef*>(DrawingOf(doc)->GetSelection().GetAt(0));
    out.panels.push_back({57834, {}, reference ? reference->m_fileName : std::string()});
    return true;
}
