/*
 * Creates, turns, moves and edits single-line texts, with m_nStep as the state: 0 is idle, 5 a new
 * text waiting for its orientation, 6 a text of the drawing held by a grip. Typed input is turned
 * into a point and joins clicks in OnPoint, which sends it to PlaceText, to FinishOrientation or
 * to the grip branch. In steps 5 and 6 m_pEntity holds the text, while State().last and
 * State().tracking hold the two ends of the rubber line. Paths that finish clear m_pEntity and the
 * step before they switch to the selection tool, because OnCancel deletes the text it finds in
 * step 5.
 */
#include "tools/CTextTool.h"

#include "document/XAppServices.h"
#include "document/XDocCadastre.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "entities/XText.h"
#include "gis/cadastre/XDMPC.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "tools/XRubberLine.h"
#include "tools/XToolMenus.h"
#include "tools/XToolPoints.h"
#include "ui/XPopupMenu.h"
#include "view/XCadView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

std::string CTextTool::s_strStyle;
// Paper size fed to PaperHeight; zero or less leaves the text at the height its style gives.
double CTextTool::s_dSize = 2.0;
// While this hook is empty, PlaceText and EditText return without touching the drawing.
std::function<bool(CKestDoc&, std::string&, std::int32_t&)> CTextTool::s_enterText;
// While this hook is empty, AnswersIndex refuses kCmdDmpc and AddToDmpc does nothing.
std::function<int(CKestDoc&)> CTextTool::s_chooseDmpc;
std::function<void(const XRibbonContext&)> CTextTool::s_showRibbonContext;

namespace {
constexpr unsigned kMessageWarning = 48;
constexpr std::uint32_t kPromptBase = 57397, kPromptOrientation = 54101, kNoCurrentLayer = 61850;
constexpr std::uint32_t kTextRotation = 54828, kTextDmpc = 33182, kTextQuit = 55003;
// The "Texte" category and its context.
constexpr std::int32_t kCategory = 33196, kCaption = 33153;
constexpr std::uint32_t kContext = 33104;
constexpr std::uint32_t kBtnQuit = 32957, kBtnRotate = 32958, kBtnDmpc = 32959, kBtnEdit = 32960;
// How far the point of a typed angle lies from the base point.
constexpr double kAngleReach = 100.0;

bool HasDmpc(CKestDoc* doc) {
    return doc && !CadastreOf(doc)->GetDMPCs().empty();
}
} // namespace

CTextTool::CTextTool() : CContextTool(kShape) {
    m_nTrackingShape = 1;
}

// Calling it again is harmless: a CTextTool already found under kShape is kept, with whatever text
// it is working on.
void CTextTool::RegisterInstance() {
    if (!dynamic_cast<CTextTool*>(FindTool(kShape))) Register(std::make_unique<CTextTool>());
}

XText* CTextTool::Text() const {
    return dynamic_cast<XText*>(m_pEntity);
}

// Null unless exactly one entity is selected and it is an XText. It looks at the selection,
// whereas Text() looks at m_pEntity, and the two can differ.
XText* CTextTool::SelectedText() const {
    CKestDoc* doc = GetCurrentDocument();
    if (!doc || DrawingOf(doc)->GetSelection().GetCount() != 1) return nullptr;
    return dynamic_cast<XText*>(DrawingOf(doc)->GetSelection().GetAt(0));
}

void CTextTool::OnActivate() {
    CDrawTool::OnActivate();
    if (XCadView* view = GetCurrentView()) {
        view->CommandLine().Clear();
        view->CommandLine().SetPromptFormat("%s", ::GetString(kPromptBase).c_str());
    }
}

void CTextTool::OnCancel() {
    Suspend(false);
    // Has to run while m_pEntity is still set: RubberEnds gives no line without a text, so the
    // line would stay on the screen.
    InvalidateRubber();
    if (XText* text = Text()) {
        if (XCadView* view = GetCurrentView()) view->InvalidateEntity(text);
        // A step 6 text was in the drawing before the tool took it, so it is just released. A step
        // 5 text is already on its layer and must leave the database before it is deleted.
        if (m_nStep == 5) {
            // The new text still waiting for its orientation goes again.
            text->RemoveFromDatabase();
            delete text;
            CDrawTool::InvalidateSnapIndex();
        }
    }
    m_pEntity = nullptr;
    if (XCadView* view = GetCurrentView()) view->CommandLine().Clear();
    CDrawTool::OnCancel();
}

void CTextTool::Redraw(const XText* text) const {
    if (XCadView* view = GetCurrentView()) {
        if (text) view->InvalidateEntity(text);
        view->UpdateWindow();
    }
}

// Step 6 comes first and returns on its own, so a grip point can never start a new text. The old
// place of the text is invalidated before the change and the new one by Redraw after
// UpdateExtents; leaving out either would leave a stale image.
void CTextTool::OnPoint(const double p[3], XDevicePoint q, bool fromClick) {
    CKestDoc* doc = GetCurrentDocument();
    if (m_nStep == 6) {
        if (XText* text = Text()) {
            if (XCadView* view = GetCurrentView()) view->InvalidateEntity(text);
            InvalidateRubber();
            // The angle runs from the text's position to the point. With the text at (10, 20) and
            // a point at (10, 25), atan2(5, 0) gives pi/2 and the text stands upright.
            if (m_nVertex == kRotationGrip)
                text->SetRotation(std::atan2(p[1] - text->m_position[1], p[0] - text->m_position[0]));
            else
                text->SetPosition(p[0], p[1], p[2]);
            if (XCadView* view = GetCurrentView()) view->CommandLine().Clear();
            text->UpdateExtents();
            m_pEntity = nullptr;
            m_bActive = false;
            m_nStep = 0;
            Redraw(text);
            CDrawTool::InvalidateSnapIndex();
            if (doc) DrawingOf(doc)->SetModifiedFlag(true);
            SelectTool(kSelection);
        }
        CDrawTool::OnPoint(p, q, fromClick);
        return;
    }
    // Only a text of step 5 is the tool's own: another edited entity is a
    // text of the drawing whose context shows.
    if (m_nStep == 5 && Text()) {
        FinishOrientation(p, q, fromClick);
        return;
    }
    // The entity still held here is a text of the drawing, so it is let go, not deleted, before a
    // new one is placed.
    m_pEntity = nullptr;
    if (doc) PlaceText(*doc, p, q, fromClick);
}

// Nothing is created until the layer, the dialog's answer and the style are all there, so each
// early return leaves the drawing unchanged. Afterwards the text is either finished at once with
// the general angle or kept in m_pEntity for step 5.
void CTextTool::PlaceText(CKestDoc& doc, const double p[3], XDevicePoint q, bool fromClick) {
    XLayer* layer = DrawingOf(&doc)->m_pCurLayer;
    if (!layer) {
        // A text typed for nowhere would be lost: say so before the dialog.
        DrawingOf(&doc)->ShowMessage(::GetString(kNoCurrentLayer), kMessageWarning);
        return;
    }
    std::string value;
    // The dialog may change this flag; just its lowest bit is read below. Set, it means the
    // drawing's general angle; clear, it means an orientation is still to come.
    std::int32_t angleFlag = 1;
    if (!s_enterText || !s_enterText(doc, value, angleFlag) || value.empty()) return;
    XStyle* style = DrawingOf(&doc)->FindStyle(s_strStyle);
    if (!style) return;
    // The box has no extent: both corners are the clicked point.
    const XEntityExtents box{p[0], p[1], p[0], p[1], p[2], p[2]};
    auto* text = new XText(box);
    text->m_position[2] = p[2];
    text->SetTextWithStyle(value, style, 0, 0, 0);
    // The paper size, when given, wins over the style's own height.
    if (s_dSize > 0) text->SetTextAndHeight(PaperHeight(DrawingOf(&doc)->m_nEchelle, s_dSize), value);
    layer->AddEntity(text, false, true);
    DrawingOf(&doc)->m_fondsDePlan.SetModified(0);
    DrawingOf(&doc)->SetModifiedFlag(true);
    CDrawTool::InvalidateSnapIndex();
    XCadView* view = GetCurrentView();
    // The general angle leaves nothing to wait for: the state is cleared and the selection tool
    // takes over. m_pEntity is null by then, so a later OnCancel cannot take the text out again.
    if (angleFlag & 1) {
        text->SetRotation(FieldBookOf(&doc)->m_header.m_dAngleDessin);
        Redraw(text);
        if (view) view->CommandLine().Clear();
        m_pEntity = nullptr;
        m_bActive = false;
        m_nStep = 0;
        SelectTool(kSelection);
        CDrawTool::OnPoint(p, q, fromClick);
        return;
    }
    Redraw(text);
    m_pEntity = text;
    if (view) {
        view->CommandLine().Clear();
        view->CommandLine().SetPromptFormat("%s", ::GetString(kPromptOrientation).c_str());
    }
    m_nStep = 5;
    ToolState& s = State();
    // Both ends start on the base point, so the rubber line has no length until the cursor moves.
    std::copy(p, p + 3, s.last);
    std::copy(p, p + 3, s.tracking);
    m_bActive = true;
    SetBusy(true);
    CDrawTool::OnPoint(p, q, fromClick);
}

// The caller has checked that Text() is not null. Rubber line and text are invalidated before the
// rotation changes, since both still show the old state.
void CTextTool::FinishOrientation(const double p[3], XDevicePoint q, bool fromClick) {
    XText* text = Text();
    if (XCadView* view = GetCurrentView()) view->InvalidateEntity(text);
    InvalidateRubber();
    text->SetRotation(std::atan2(p[1] - text->m_position[1], p[0] - text->m_position[0]));
    text->UpdateExtents();
    Redraw(text);
    if (XCadView* view = GetCurrentView()) view->CommandLine().Clear();
    // This gives the text up to the drawing for good. If step 5 and the pointer were still set
    // when OnCancel ran, it would delete a text the user has just finished.
    m_pEntity = nullptr;
    m_bActive = false;
    m_nStep = 0;
    if (CKestDoc* doc = GetCurrentDocument()) DrawingOf(doc)->SetModifiedFlag(true);
    SelectTool(kSelection);
    CDrawTool::OnPoint(p, q, fromClick);
}

// Turns the typed text into a world point and passes it to OnPoint as a click would, with
// fromClick false. An angle becomes a point kAngleReach away from the base point, from which
// FinishOrientation gets the angle back through atan2.
void CTextTool::OnTypedInput(const std::string& typed, XCadView* view) {
    ToolState& s = State();
    double p[3] = {s.tracking[0], s.tracking[1], s.last[2]};
    const bool waiting = m_nStep == 5 && Text();
    if (ParseTypedPoint(typed, p)) {
        // A lone number while the new text waits is its angle, not a distance.
        if (waiting && typed.find(',') == std::string::npos) {
            // From a base point (10, 20), an angle equal to pi/2 gives the point (10, 120), and
            // atan2(100, 0) is pi/2 again. Without the application services the number is taken as
            // radians.
            XAppServices* app = GetAppServices();
            const double value = platform::text::ToDouble(typed);
            const double a = app ? app->AngleUnitToRadian(value) : value;
            p[0] = s.last[0] + kAngleReach * std::cos(a);
            p[1] = s.last[1] + kAngleReach * std::sin(a);
            p[2] = s.last[2];
        }
    } else if (waiting && typed.empty()) {
        // Empty input puts the point straight to the right of the base: atan2(0, 100) is 0, so the
        // text lies horizontal.
        p[0] = s.last[0] + kAngleReach, p[1] = s.last[1], p[2] = s.last[2];
    } else {
        return; // neither a point nor an angle: left alone
    }
    if (view) view->CommandLine().Clear();
    // Without a view the device point stays at (0, 0); the world point is what places or turns the
    // text.
    XDevicePoint q{0, 0};
    if (view) view->Transform().WorldToScreen(p, q);
    OnPoint(p, q, false);
}

void CTextTool::BuildContextMenu(XPopupMenu& menu) const {
    // A new text in step 5 gets neither command, as its orientation is still being asked for.
    if (m_pEntity && m_nStep != 5) {
        menu.AppendItem(kCmdRotate, ::GetString(kTextRotation));
        if (HasDmpc(GetCurrentDocument())) menu.AppendItem(kCmdDmpc, ::GetString(kTextDmpc));
    }
    menu.AppendItem(kCmdQuit, ::GetString(kTextQuit));
    menu.AppendSeparator();
    AppendSnapMenu(menu);
}

// Quitting is accepted whatever the state. The other commands need a single selected text, and
// kCmdDmpc also needs its dialog and at least one document to choose from.
bool CTextTool::AnswersIndex(int index) const {
    if (index == kCmdQuit) return true;
    if (index == kCmdRotate || index == kCmdEdit) return SelectedText() != nullptr;
    if (index == kCmdDmpc) return s_chooseDmpc && SelectedText() && HasDmpc(GetCurrentDocument());
    return false;
}

void CTextTool::OnCommand(int index, int) {
    // These indices are the entries of the snap menu that BuildContextMenu appends.
    if (index >= 1 && index <= 12) {
        ApplySnapMenuChoice(index);
        return;
    }
    // "Quitter" ends the tool whatever is selected: it is the only button
    // the tool's own context shows, mostly with nothing selected.
    if (index == kCmdQuit) {
        OnCancel();
        return;
    }
    // "&Général..." (13) and "&Noeud" (14) mean nothing here.
    CKestDoc* doc = GetCurrentDocument();
    if (!doc || DrawingOf(doc)->GetSelection().GetCount() != 1) return;
    switch (index) {
    case kCmdRotate:
        StartRotation();
        break;
    case kCmdDmpc:
        AddToDmpc();
        break;
    case kCmdEdit:
        EditText();
        break;
    default:
        break;
    }
}

// Puts a selected text into the same step 6 as the rotation grip, so the next point goes through
// the grip branch of OnPoint.
void CTextTool::StartRotation() {
    XText* text = SelectedText();
    if (!text) return;
    // The switch comes before the state is filled in, so nothing it resets can undo the lines
    // below.
    SelectTool(kShape, 0);
    m_pEntity = text;
    m_nVertex = kRotationGrip;
    m_nStep = 6;
    ToolState& s = State();
    // Both ends of the rubber line start at the text's position, the centre of the rotation.
    s.last[0] = s.tracking[0] = text->m_position[0];
    s.last[1] = s.tracking[1] = text->m_position[1];
    s.tracking[2] = s.last[2];
    m_bActive = true;
    InvalidateRubber();
    if (XCadView* view = GetCurrentView())
        view->CommandLine().SetPromptFormat("%s", ::GetString(kPromptOrientation).c_str());
}

void CTextTool::AddToDmpc() {
    CKestDoc* doc = GetCurrentDocument();
    XText* text = SelectedText();
    if (!doc || !text || !s_chooseDmpc) return;
    const int index = s_chooseDmpc(*doc);
    // The list is read after the dialog has closed, so the index is checked against its present
    // size; -1 for no choice fails the same test.
    const auto& documents = CadastreOf(doc)->GetDMPCs();
    if (index < 0 || index >= static_cast<int>(documents.size())) return;
    // The document takes the text on its layer "0" first: without that
    // layer the text is refused and stays as it is in the drawing.
    XEntityLayer* zero = DrawingOf(doc)->FindLayerByName("0");
    if (!zero) return;
    if (XCadView* view = GetCurrentView()) view->InvalidateEntity(text);
    text->SetLayer(zero);
    if (!documents[static_cast<std::size_t>(index)]->AddMember(text)) return;
    DrawingOf(doc)->SetModifiedFlag(true);
    Redraw(text);
}

// The text's present rotation is passed along, so an edit changes wording, style and height but
// not the angle. The size is applied last, so it overrides the height from the style.
void CTextTool::ApplyRememberedStyle(XText& text, const std::string& value) const {
    CKestDoc* doc = GetCurrentDocument();
    XStyle* style = doc ? DrawingOf(doc)->FindStyle(s_strStyle) : nullptr;
    text.SetTextWithStyle(value, style, 0, 0, text.m_rotation);
    if (s_dSize > 0 && doc) text.SetTextAndHeight(PaperHeight(DrawingOf(doc)->m_nEchelle, s_dSize), value);
}

// Works on m_pEntity rather than on the selection. A cancelled dialog or an emptied text changes
// nothing, so a text cannot be blanked out here.
void CTextTool::EditText() {
    CKestDoc* doc = GetCurrentDocument();
    XText* text = Text();
    if (!doc || !text || !s_enterText) return;
    std::string value = text->m_text;
    std::int32_t angleFlag = -1;
    if (!s_enterText(*doc, value, angleFlag) || value.empty()) return;
    // Marks the area of the old wording; the call after the change covers the new one, which may
    // be longer or shorter.
    if (XCadView* view = GetCurrentView()) view->InvalidateEntity(text);
    ApplyRememberedStyle(*text, value);
    text->UpdateDwgEntity();
    DrawingOf(doc)->SetModifiedFlag(true);
    CDrawTool::InvalidateSnapIndex();
    if (XCadView* view = GetCurrentView()) {
        view->InvalidateEntity(text);
        view->UpdateWindow();
    }
}

bool CTextTool::BuildRibbonContext(XRibbonContext& out) const {
    out = XRibbonContext();
    CKestDoc* doc = GetCurrentDocument();
    if (!doc) return false;
    out.profileId = kCategory, out.categoryId = kCategory, out.captionId = kCaption, out.contextId = kContext;
    out.activate = true;
    XRibbonContext::Panel panel{kCategory, {}, {}};
    // Idle while another tool is current means the context is shown for a selected text. In the
    // other case the tool itself is running and offers just its quit button.
    if (m_nStep == 0 && Current() != this) {
        // A text selected with the selection tool: its commands, and the
        // editing commands beside.
        if (HasDmpc(doc)) panel.buttons.push_back({kBtnDmpc});
        panel.buttons.push_back({kBtnEdit});
        panel.buttons.push_back({kBtnRotate});
        out.commandsCaptionId = kCaption;
    } else {
        panel.buttons.push_back({kBtnQuit});
    }
    out.panels.push_back(panel);
    return true;
}

void CTextTool::OnMouseMove(XCadView* view, unsigned, XDevicePoint p) {
    // The rubber line shows the orientation of a text that waits for it.
    if (!view || !Text() || (m_nStep != 5 && !(m_nStep == 6 && m_nVertex == kRotationGrip))) return;
    TrackCursor(*this, *view, p);
}

// The point (-1, -1) is ignored. The line is invalidated twice, first where it was and then where
// it goes, because RubberEnds reads the tracking point that changes in between.
void CTextTool::SetTrackingPoint(const double world[3], bool) {
    if (!Text() || (world[0] == -1 && world[1] == -1)) return;
    InvalidateRubber();
    std::copy(world, world + 3, State().tracking);
    InvalidateRubber();
}

// The one test of whether a rubber line exists, shared by painting and invalidation so that both
// agree. Moving a text by another grip shows no line.
bool CTextTool::RubberEnds(double a[3], double b[3]) const {
    if (!Text() || !m_bActive || (m_nStep != 5 && !(m_nStep == 6 && m_nVertex == kRotationGrip)))
        return false;
    std::copy(State().last, State().last + 3, a);
    std::copy(State().tracking, State().tracking + 3, b);
    return true;
}

void CTextTool::InvalidateRubber() const {
    XCadView* view = GetCurrentView();
    double a[3], b[3];
    if (view && RubberEnds(a, b)) InvalidateRubberLine(*view, a, b);
}

void CTextTool::PaintTracking(QPainter& painter, XCadView& view) {
    double a[3], b[3];
    // Painted in the current view alone, the same view InvalidateRubber refreshes.
    if (&view == GetCurrentView() && RubberEnds(a, b)) PaintRubberLine(painter, view, a, b, RubberInk::Black);
}
