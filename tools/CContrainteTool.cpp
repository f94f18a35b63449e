/*
 * Passes clicks, typed points and distance-meter readings to a sketch clicker, which holds the
 * pending constraint, and copies its last point and pending state back into the tool for the
 * tracking display. The step picks the path: 0 becomes 5 at the first point, 5 places constraints,
 * and 6 drags a grip of the constraint held in m_pEntity. Around each change the tracking box is
 * repainted, first where it was and then where it is. Finish closes both clicks and readings,
 * going back to the selection tool or refreshing the ribbon.
 */
#include "tools/CContrainteTool.h"

#include "building/CReseau.h"
#include "building/sketch/CReseauDocument.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSketchPlacement.h"
#include "building/sketch/XSymboleAssocie.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "platform/text/Text.h"
#include "tools/XNoMouseConfirm.h"
#include "view/CCadViewCommandUpdate.h"
#include "view/SketchCommands.h"
#include "view/XCadView.h"

#include <algorithm>
#include <cmath>

std::function<bool(XContrainte&, int&)> CContrainteTool::s_askValue;
std::function<bool(XSymboleAssocie&)> CContrainteTool::s_editSymbol;

namespace {
constexpr int kHintSnapModes = 39;
}

CContrainteTool::CContrainteTool() : CDrawTool(kShape) {}

bool CContrainteTool::AskValue(XContrainte& constraint) {
    if (!s_askValue || !m_clicker) return true;
    // The dialog works on a copy of the code, so a cancelled one leaves the clicker's exit code as
    // it was.
    int code = m_clicker->m_exitCode;
    if (!s_askValue(constraint, code)) return false;
    m_clicker->m_exitCode = code;
    return true;
}
CContrainteTool::~CContrainteTool() = default;

// The tool is registered once, however often this runs, while the hooks are simply set again.
// Through their casts, tools of another class get false or are left alone.
void CContrainteTool::RegisterInstance() {
    if (!FindTool(kShape)) Register(std::make_unique<CContrainteTool>());
    // The view ticks "liaison" or "rattachement" by the tool's mode.
    XCadCommandHooks::s_constraintAttachment = [](const CDrawTool& tool) {
        const auto* constraint = dynamic_cast<const CContrainteTool*>(&tool);
        return constraint && constraint->IsAttachment();
    };
    // This hook receives no tool, so it finds the constraint tool by its shape id.
    XSketchCommandHooks::s_applyToolDimensionStyle = [](const std::string& style) {
        auto* tool = dynamic_cast<CContrainteTool*>(FindTool(kShape));
        return tool && tool->ApplyDimensionStyle(style);
    };
    XSketchCommandHooks::s_switchAttachmentOn = [](CDrawTool& tool) {
        if (auto* constraint = dynamic_cast<CContrainteTool*>(&tool)) constraint->SetAttachment(true);
    };
}

// The clicker is bound to one network by reference, so another network needs a new clicker. The
// returned pointer belongs to the tool and lasts until the next replacement.
sketch::XSketchClicker* CContrainteTool::ClickerFor(CReseau* network) {
    if (!network) return nullptr;
    if (!m_clicker || m_pNetwork != network) {
        m_clicker = std::make_unique<sketch::XSketchClicker>(*network, *this);
        m_pNetwork = network;
        // A new clicker knows nothing of the choices already made in the tool, so kind and
        // attachment are handed over again.
        m_clicker->SetKind(static_cast<std::uint32_t>(m_kind));
        m_clicker->m_attachment = m_attachment;
    }
    if (XCadView* view = GetCurrentView()) {
        const double tolerance = view->Transform().GetPickTolerance();
        // Read again at each call because the tolerance comes from the view's current transform; a
        // value of 0 or less keeps the previous one.
        if (tolerance > 0) m_clicker->m_tolerance = tolerance;
    }
    return m_clicker.get();
}

void CContrainteTool::SetOption(int option) {
    CDrawTool::SetOption(option);
    // Set before ClickerFor runs, since a clicker made there takes its kind from this field.
    m_kind = option;
    if (m_clicker) m_clicker->SetKind(static_cast<std::uint32_t>(option));
    if (XCadView* view = GetCurrentView()) view->CommandLine().Clear();
    if (CKestDoc* doc = GetCurrentDocument()) ClickerFor(NetworksOf(doc)->GetCurReseau());
}

void CContrainteTool::SetAttachment(bool on) {
    m_attachment = on;
    if (m_clicker) m_clicker->m_attachment = on;
}

void CContrainteTool::SetPrompt(const std::string& text) {
    if (XCadView* view = GetCurrentView()) view->CommandLine().SetPrompt(text);
}

void CContrainteTool::Added(XContrainte& constraint) {
    if (XCadView* view = GetCurrentView()) view->InvalidateEntity(&constraint);
}

double CContrainteTool::PeekReading() const {
    CKestDoc* doc = GetCurrentDocument();
    // Without a document the distance is 0, the same value that ClearReading leaves behind.
    return doc ? LinksOf(doc)->m_distoReading.Distance : 0;
}

void CContrainteTool::ClearReading() {
    if (CKestDoc* doc = GetCurrentDocument()) {
        LinksOf(doc)->m_distoReading.Distance = 0;
        LinksOf(doc)->m_distoReading.KeyCode = 0;
    }
}

void CContrainteTool::OfferSymbol(XContrainte& constraint) {
    CKestDoc* doc = GetCurrentDocument();
    if (!doc || !s_editSymbol) return;
    // State 0 asks for a load, and the state is tested again after it: if it is still 0, no symbol
    // is offered.
    if (CodificationOf(doc)->m_nCodificationState == 0) CodificationOf(doc)->LoadCodification(nullptr);
    // Cancelled, the offered symbol goes; the intermediate point stays.
    if (CodificationOf(doc)->m_nCodificationState != 0 && DrawingOf(doc)->GetCurrentLayer())
        AttachNewSymbol(constraint);
}

void CContrainteTool::OnTypedInput(const std::string& text, XCadView* view) {
    double p[3] = {State().tracking[0], State().tracking[1], State().tracking[2]};
    // The clicker's last point is put into the shared state before the text is parsed.
    if (m_clicker) State().last[0] = m_clicker->m_last[0], State().last[1] = m_clicker->m_last[1];
    if (!ParseTypedPoint(text, p)) return;
    // Stays (0, 0) without a view, which does not matter as OnPoint ignores its screen point.
    XDevicePoint q{0, 0};
    if (view) view->Transform().WorldToScreen(p, q);
    OnPoint(p, q, false);
}

XContrainteTracking CContrainteTool::Tracking() const {
    XCadView* view = GetCurrentView();
    const XContrainte* pending = m_clicker ? m_clicker->Pending() : nullptr;
    // A dragged grip shows the constraint the selection tool handed over.
    if (!pending && m_nStep == 6) pending = dynamic_cast<const XContrainte*>(m_pEntity);
    // Painting and repainting both go through this test, so clearing m_bActive is enough to hide
    // the tracking.
    if (!view || !pending || !m_bActive || (m_nStep != 5 && m_nStep != 6)) return {};
    return ContrainteTracking(pending, State().last, State().tracking, view->Transform());
}

void CContrainteTool::InvalidateTracking() const {
    XCadView* view = GetCurrentView();
    // The box comes from the present state, so callers run this before a change to erase the old
    // drawing and again after it to show the new one.
    const XContrainteTracking shown = Tracking();
    if (!view || !view->GetWindow() || shown.Empty()) return;
    const XDeviceRect box = shown.Bounds();
    view->GetWindow()->InvalidateRect(&box, false);
}

void CContrainteTool::DrawTracking() {
    InvalidateTracking();
}

void CContrainteTool::PaintTracking(QPainter& painter, XCadView& view) {
    // The tracking is computed with the current view's transform and would be misplaced in another
    // view.
    if (&view == GetCurrentView()) Tracking().Paint(painter);
}

void CContrainteTool::SetTrackingPoint(const double world[3], bool) {
    // Here -1 in both x and y stands for no point, and the tracking stays where it was.
    if (world[0] == -1 && world[1] == -1) return;
    InvalidateTracking();
    std::copy(world, world + 3, State().tracking);
    InvalidateTracking();
}

void CContrainteTool::OnMouseMove(XCadView* view, unsigned, XDevicePoint p) {
    if (!view) return;
    CKestDoc* doc = GetCurrentDocument();
    // Angles, parallels and intermediate points are pointed on links, not
    // snapped to objects.
    if (doc &&
        (m_kind == XContrainte::kAngle || m_kind == XContrainte::kParallele ||
         m_kind == XContrainte::kPointIntermediaire) &&
        DrawingOf(doc)->m_nSnapMode != XDocDrawing::kSnapNone) {
        // Done only while a snap mode is still on, so the views are told once and not at each
        // move.
        DrawingOf(doc)->m_nSnapMode = XDocDrawing::kSnapNone;
        DrawingOf(doc)->UpdateAllViews(nullptr, kHintSnapModes);
    }
    if (m_nStep == 6) {
        TrackGrip(p);
        return;
    }
    if (m_nStep != 5 || !m_clicker || !m_clicker->Pending()) return;
    // A question on every move would stop the hand: only clicks confirm.
    NoMouseConfirm quiet;
    double w[3] = {0, 0, 0};
    GetClickedPoint(w, p, false, false);
    // Constraints are placed in the plane; OnPoint likewise passes on just x and y.
    w[2] = 0;
    SetTrackingPoint(w, false);
    // The length runs from the last point to the cursor: from (0, 0) to (3, 4) the prompt reads
    // "5.000 Au point: ".
    if (m_kind == XContrainte::kDistance || m_kind == XContrainte::kLiaison ||
        m_kind == XContrainte::kCotation)
        view->CommandLine().SetPrompt(platform::text::Format(
            "%.3lf Au point: ", std::hypot(w[0] - State().last[0], w[1] - State().last[1])));
}

// Only previews the drag: the constraint is read here and changed in DropGrip alone.
void CContrainteTool::TrackGrip(XDevicePoint p) {
    const auto* dragged = dynamic_cast<const XContrainte*>(m_pEntity);
    if (!dragged || m_nVertex >= 3) return;
    NoMouseConfirm quiet;
    double w[3] = {0, 0, 0};
    GetClickedPoint(w, p, false, false);
    const double plane[2] = {w[0], w[1]};
    double from[2], to[2];
    if (dragged->m_nType == XContrainte::kAngle) {
        double ratios[2];
        if (!sketch::AngleGripPoints(*dragged, plane, from, to, ratios)) return;
    } else if (dragged->m_nType == XContrainte::kParallele) {
        // From the other foot to where this one would drop.
        const double* other = m_nVertex == 1 ? dragged->m_pt2 : dragged->m_pt1;
        // For vertex 1 the line starts at m_pt2, for the others at m_pt1.
        from[0] = other[0], from[1] = other[1];
        double ratio = 0;
        if (!sketch::ParallelGripFoot(*dragged, m_nVertex, plane, to, ratio)) return;
    } else {
        return;
    }
    InvalidateTracking();
    // Switched on between the two repaints, and only once there is something to show, because
    // Tracking is empty without it.
    m_bActive = true;
    State().last[0] = from[0], State().last[1] = from[1], State().last[2] = 0;
    State().tracking[0] = to[0], State().tracking[1] = to[1], State().tracking[2] = 0;
    InvalidateTracking();
}

void CContrainteTool::DropGrip(const double p[3]) {
    auto* dragged = dynamic_cast<XContrainte*>(m_pEntity);
    if (!dragged) return;
    const auto kind = dragged->m_nType;
    if (kind != XContrainte::kAngle && kind != XContrainte::kParallele) return;
    // The tool takes on the kind of the dragged constraint, in its own field and in the shared
    // option alike.
    m_kind = static_cast<int>(kind);
    State().option = m_kind;
    XCadView* view = GetCurrentView();
    // Repainted before the drop and again after it, as the constraint may cover a different area
    // once moved.
    if (view) view->InvalidateEntity(dragged);
    InvalidateTracking();
    const double plane[2] = {p[0], p[1]};
    if (kind == XContrainte::kAngle)
        sketch::DropAngleGrip(*dragged, plane);
    else
        sketch::DropParallelGrip(*dragged, m_nVertex, plane);
    if (view) view->InvalidateEntity(dragged);
    if (CKestDoc* doc = GetCurrentDocument()) DrawingOf(doc)->SetModifiedFlag(true);
    m_bActive = false;
    m_pEntity = nullptr;
    // A parallel hands control back to the selection tool. After an angle this tool stays current,
    // and with m_pEntity null further moves and drops return early.
    if (kind == XContrainte::kParallele) SelectTool(kSelection, 0, false, true);
}

void CContrainteTool::OnPoint(const double p[3], XDevicePoint, bool fromClick) {
    if (m_nStep == 6) {
        DropGrip(p);
        return;
    }
    // The first point starts the placing; at steps other than 5 and 6 a point only clears the
    // command line.
    if (m_nStep == 0) m_nStep = 5;
    if (XCadView* view = GetCurrentView()) view->CommandLine().Clear();
    if (m_nStep != 5) return;
    CKestDoc* doc = GetCurrentDocument();
    sketch::XSketchClicker* clicker = doc ? ClickerFor(NetworksOf(doc)->GetCurReseau()) : nullptr;
    if (!clicker) return;
    const double plane[2] = {p[0], p[1]};
    // Has to come before the clicker handles the point, which may change or end the pending
    // constraint whose box is being erased.
    InvalidateTracking();
    Finish(clicker->OnPoint(plane, fromClick));
}

// A reading goes to the same clicker as a click, without regard to the step, and ends through
// Finish too.
void CContrainteTool::OnDistoKey(int key, double distance) {
    CKestDoc* doc = GetCurrentDocument();
    sketch::XSketchClicker* clicker = doc ? ClickerFor(NetworksOf(doc)->GetCurReseau()) : nullptr;
    if (!clicker) return;
    InvalidateTracking();
    Finish(clicker->OnReading(key, distance));
}

void CContrainteTool::Finish(sketch::ClickResult result) {
    if (m_clicker) {
        State().last[0] = m_clicker->m_last[0], State().last[1] = m_clicker->m_last[1];
        // The tool is busy and its tracking active exactly as long as the clicker has a pending
        // constraint.
        m_bBusy = m_clicker->Pending() != nullptr;
        m_bActive = m_bBusy;
        InvalidateTracking();
    }
    if (result == sketch::ClickResult::kFinished) {
        SelectTool(kSelection, 0, false, true);
        return;
    }
    // Other results than these two change neither the tool nor the ribbon.
    if (result == sketch::ClickResult::kGoesOn) ShowRibbonContext();
}

void CContrainteTool::OnCommand(int index, int) {
    CKestDoc* doc = GetCurrentDocument();
    switch (index) {
    case kCmdEndAlignment:
        if (m_clicker && (m_nStep == 5 || m_nStep == 6)) Finish(m_clicker->FinishAlignment());
        break;
    case kCmdRectangle:
        // The tool is left only when the rectangle was completed; otherwise the pending constraint
        // and the step stay as they are.
        if (doc && NetworksOf(doc)->GetCurReseau() && m_clicker &&
            sketch::CompleteRectangle(*NetworksOf(doc)->GetCurReseau(), m_clicker->Pending(),
                                      m_clicker->m_last)) {
            if (XCadView* view = GetCurrentView()) view->Invalidate(false);
            SelectTool(kSelection, 0, false, true);
        }
        break;
    case kCmdStyleToAll:
        ApplyStyleToAllDimensions();
        break;
    case kCmdQuit:
        // Only a placing under way is cancelled first; at other steps the tool is just changed.
        if (m_nStep == 5) OnCancel();
        SelectTool(kSelection, 0, false, true);
        break;
    default:
        // For example 110 goes to the view, while 106 and 117 go to the target; 115, 116, 120 and
        // 121 were taken by the cases above.
        if (index >= 107 && index <= kCmdLastKind)
            RunViewCommand(index);
        else
            // The snap submenu's "&Noeud" (14) and ids outside the table do nothing.
            RunTargetCommand(index);
        break;
    }
}

void CContrainteTool::OnCancel() {
    // Comes first because the box can only be computed while m_bActive and the pending constraint
    // are still there.
    InvalidateTracking();
    m_bActive = false;
    if (m_clicker) m_clicker->Cancel();
    m_attachment = false;
    m_kind = 0;
    State().option = 0;
    if (XCadView* view = GetCurrentView()) view->CommandLine().Clear();
    CDrawTool::OnCancel();
}
