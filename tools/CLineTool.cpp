/*
 * Draws chains of lines, moves the ends of existing ones and offers a selected line's commands. At
 * step 5 the entity is a new line owned by the tool: each point files it in the current layer
 * through FileLine and starts the next one from there. At step 6 it is the document's line, and
 * OnPoint writes the new end into it. Ownership hangs on that step number, so code that changes
 * m_nStep or m_pEntity must keep the two in agreement. The rubber line is computed by RubberEnds
 * from the same fields, which is why it is invalidated before they are changed.
 */
#include "tools/CLineTool.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "entities/XLine.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "tools/XRubberLine.h"
#include "tools/XToolMenus.h"
#include "tools/XToolPoints.h"
#include "ui/XPopupMenu.h"
#include "view/CCadView.h"
#include "view/XCadView.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr unsigned kMessageWarning = 48;
constexpr int kCmdSnapSettings = 6266;
constexpr std::uint32_t kPromptPoint = 57396, kNoCurrentLayer = 61850;
constexpr std::uint32_t kTextQuit = 55003, kTextClose = 55036;
// The "Ligne" category: its profile, caption, context and panels.
constexpr std::int32_t kCategory = 57416, kCaption = 33165, kCommandsCaption = 33153,
                       kCodificationPanel = 33544;
constexpr std::uint32_t kContext = 33081;
constexpr std::uint32_t kBtnStakeOut = 32959, kBtnBatterBoard = 6963, kBtnExtract = 32958, kBtnCode = 34730;
// The view's drawing state while an instrument is connected.
constexpr int kDrawingConnected = 3;
constexpr std::uint32_t kAskExtract = 33174;
} // namespace

std::function<void(const XRibbonContext&)> CLineTool::s_showRibbonContext;
std::function<void()> CLineTool::s_showStakeOutCategory;

CLineTool::CLineTool() : CContextTool(kShape) {
    m_nTrackingShape = 1;
}

CLineTool::~CLineTool() {
    // A line still in progress was never filed: it is the tool's.
    if (m_nStep == 5) delete Line();
}

void CLineTool::RegisterInstance() {
    // A second call finds the CLineTool already under this shape and registers nothing.
    if (!dynamic_cast<CLineTool*>(FindTool(kShape))) Register(std::make_unique<CLineTool>());
}

XLine* CLineTool::Line() const {
    return dynamic_cast<XLine*>(m_pEntity);
}

void CLineTool::OnActivate() {
    CDrawTool::OnActivate();
    if (XCadView* view = GetCurrentView()) {
        view->CommandLine().Clear();
        // The text goes through "%s" so that a percent sign in it is not read as a format.
        view->CommandLine().SetPromptFormat("%s", ::GetString(kPromptPoint).c_str());
    }
}

// Closing needs a line in progress and a last point away from the start, compared in x and y only.
// A start at (0, 0) and a last point at (5, 0) can be closed; two points that differ in height
// alone cannot.
bool CLineTool::CanClose() const {
    const ToolState& s = State();
    return m_nStep == 5 && (s.start[0] != s.last[0] || s.start[1] != s.last[1]);
}

void CLineTool::BuildContextMenu(XPopupMenu& menu) const {
    menu.AppendItem(kMenuQuit, ::GetString(kTextQuit));
    if (CanClose()) menu.AppendItem(kMenuClose, ::GetString(kTextClose));
    menu.AppendSeparator();
    AppendSnapMenu(menu);
}

void CLineTool::OnMenuChoice(int id) {
    // "&Noeud" (14) means nothing here: nothing is done for it.
    if (id == 14) return;
    if (ApplySnapMenuChoice(id)) return;
    if (id == kMenuQuit)
        OnCancel();
    else if (id == kMenuClose && CanClose())
        Close();
}

void CLineTool::OnTypedInput(const std::string& text, XCadView* view) {
    double p[3];
    XDevicePoint q;
    if (!ReadTypedPoint(*this, text, view, p, q)) {
        RefuseTypedPoint(text, view);
        return;
    }
    // A typed point takes the same path as a click and is marked as not coming from one. Text that
    // cannot be read as a point never gets here, so the chain stays where it was.
    OnPoint(p, q, false);
    if (view) view->CommandLine().SetPromptFormat("%s", ::GetString(kPromptPoint).c_str());
}

// Ends the line in progress at p and gives it up: it goes to the current layer or, if there is
// none, is deleted. In both cases m_pEntity is already null, so the destructor and OnCancel cannot
// free it a second time. False means that no line was filed.
bool CLineTool::FileLine(const double p[3]) {
    XLine* line = Line();
    if (!line || m_nStep != 5) return false;
    // The rubber line is invalidated while the line is still held, since RubberEnds finds nothing
    // once m_pEntity is cleared.
    InvalidateRubber();
    line->m_x2 = p[0], line->m_y2 = p[1], line->m_z2 = p[2];
    CKestDoc* doc = GetCurrentDocument();
    XLayer* layer = doc ? DrawingOf(doc)->m_pCurLayer : nullptr;
    m_pEntity = nullptr;
    m_bActive = false;
    if (!layer) {
        delete line;
        return false;
    }
    // The layer's entity gets its drawing mirror as it joins the list, from
    // the extents it has then.
    line->UpdateExtents();
    layer->AddEntity(line, false, true);
    if (XCadView* view = GetCurrentView()) {
        view->InvalidateEntity(line);
        view->UpdateWindow();
    }
    // The snap index was made without this line, so it is dropped for the new ends to be found.
    CDrawTool::InvalidateSnapIndex();
    if (doc) DrawingOf(doc)->SetModifiedFlag(true);
    return true;
}

// Step 6 moves one end of an existing line and finishes. Any other step draws: with points A, B
// and C, A starts a line, B files A-B and starts one at B, and C files B-C and starts one at C.
// The last line started always awaits its second point.
void CLineTool::OnPoint(const double p[3], XDevicePoint q, bool fromClick) {
    ToolState& s = State();
    if (m_nStep == 6) {
        if (XLine* line = Line()) {
            InvalidateRubber();
            if (XCadView* view = GetCurrentView()) view->InvalidateEntity(line);
            // Vertex 1 is the first end; any other value moves the second.
            if (m_nVertex == 1)
                line->m_x1 = p[0], line->m_y1 = p[1], line->m_z1 = p[2];
            else
                line->m_x2 = p[0], line->m_y2 = p[1], line->m_z2 = p[2];
            line->UpdateExtents();
            CDrawTool::InvalidateSnapIndex();
            if (XCadView* view = GetCurrentView()) view->InvalidateEntity(line);
            if (CKestDoc* doc = GetCurrentDocument()) DrawingOf(doc)->SetModifiedFlag(true);
        }
        m_pEntity = nullptr;
        m_bActive = false;
        // The step is reset before the base class is given the point, so it no longer sees an edit
        // under way.
        m_nStep = 0;
    } else {
        CKestDoc* doc = GetCurrentDocument();
        // Only a line of step 5 is the tool's own: an edited entity of
        // another step is the document's (a line whose context is shown).
        const bool inProgress = m_nStep == 5 && Line();
        // The pointer is dropped without a delete, because the entity is not the tool's.
        if (!inProgress) m_pEntity = nullptr;
        if (!inProgress && (!doc || !DrawingOf(doc)->m_pCurLayer)) {
            // Nothing drawn could be kept: say so before the first point.
            if (doc) DrawingOf(doc)->ShowMessage(::GetString(kNoCurrentLayer), kMessageWarning);
            // The point still reaches the base class although no line is started.
            CDrawTool::OnPoint(p, q, fromClick);
            return;
        }
        // Within a chain the point ends the current line; s.start is written for the first point
        // alone, so it keeps the place that Close returns to.
        if (inProgress)
            FileLine(p);
        else
            std::copy(p, p + 3, s.start);
        XEntityExtents ends{p[0], p[1], p[0], p[1], p[2], p[2]};
        auto* line = new XLine(ends, 1);
        // Both ends start at the point, giving a line of no length until FileLine sets the second
        // end.
        line->m_x1 = line->m_x2 = p[0];
        line->m_y1 = line->m_y2 = p[1];
        line->m_z1 = line->m_z2 = p[2];
        BeginPlacing(line, p);
        (void)q;
    }
    CDrawTool::OnPoint(p, q, fromClick);
}

void CLineTool::Close() {
    if (m_nStep != 5 || !Line()) return;
    // The start is copied out of the shared state first, so the end given to FileLine does not
    // depend on what filing does to that state.
    const double start[3] = {State().start[0], State().start[1], State().start[2]};
    FileLine(start);
    // FileLine has already given the line up, so this ends the chain without discarding the
    // closing segment. Unlike OnPoint, no further line is begun.
    OnCancel();
}

void CLineTool::OnCancel() {
    Suspend(false);
    // The order matters: the rubber line can be worked out only until the entity is let go.
    InvalidateRubber();
    LetGoOfEntity(*this, Line());
    CDrawTool::OnCancel();
}

void CLineTool::OnCommand(int index, int) {
    if (index == 13) {
        if (XCadView* view = GetCurrentView()) view->OnCommand(kCmdSnapSettings);
        return;
    }
    if (index == kCmdExtract) {
        CKestDoc* doc = GetCurrentDocument();
        if (!doc ||
            DrawingOf(doc)->ShowMessage(::GetString(kAskExtract), kMbYesNo | kMbIconQuestion) != kIdYes)
            return;
        // The line following the cursor is not filed: the selection's then.
        XEntity* entity = m_nStep == 5 ? nullptr : m_pEntity;
        // When the extraction fails, the tool keeps its entity and stays selected; only success
        // goes on to the selection tool.
        if (!FieldBookOf(doc)->ExtractSommets(entity)) return;
        if (XCadView* view = GetCurrentView()) view->UpdateWindow();
        m_pEntity = nullptr;
        SelectTool(kSelection);
        return;
    }
    if (index != kCmdStakeOut) return;
    // The line following the cursor is not yet the document's: it cannot be
    // the stake-out object (it goes when the chain ends).
    XEntity* entity = m_nStep == 5 ? nullptr : m_pEntity;
    if (!entity) return;
    // Where the line was picked when it was selected.
    const double at[3] = {State().tracking[0], State().tracking[1], State().tracking[2]};
    // The picked position was copied above because the calls below may change the shared tracking
    // point. Then the object is handed to the view, deselected and forgotten by the tool, in that
    // order, before the selection tool takes over.
    XCadView* view = GetCurrentView();
    // Staking out needs a CCadView. With another kind of view this step is skipped, while the
    // deselection and the change of tool still take place.
    if (auto* cad = dynamic_cast<CCadView*>(view)) cad->Implanter(entity, at, 0);
    if (view) view->Deselect(nullptr, true);
    m_pEntity = nullptr;
    SelectTool(kSelection);
    if (s_showStakeOutCategory) s_showStakeOutCategory();
}

// False is returned only when there is no document, and the output has been emptied by then.
bool CLineTool::BuildRibbonContext(XRibbonContext& out) const {
    out = XRibbonContext();
    CKestDoc* doc = GetCurrentDocument();
    if (!doc) return false;
    out.profileId = kCategory, out.categoryId = kCategory, out.captionId = kCaption, out.contextId = kContext;
    out.activate = true;
    XRibbonContext::Panel line{kCategory, {}, {}};
    // The stake-out button needs a running instrument link; the two others are shown regardless.
    if (LinksOf(doc)->m_linkInstrument.m_bRunning.load()) line.buttons.push_back({kBtnStakeOut});
    line.buttons.push_back({kBtnBatterBoard});
    line.buttons.push_back({kBtnExtract});
    out.panels.push_back(line);
    const auto* cad = dynamic_cast<const CCadView*>(GetCurrentView());
    // The codification panel is left out only in the connected drawing state. A view that is not a
    // CCadView has no such state and gets the panel.
    if (!cad || cad->GetDrawingState() != kDrawingConnected)
        out.panels.push_back({kCodificationPanel, {{kBtnCode}}, {}});
    // A line selected with the selection tool: its editing commands beside.
    if (m_nStep == 0 && Current() != this) out.commandsCaptionId = kCommandsCaption;
    return true;
}

void CLineTool::OnMouseMove(XCadView* view, unsigned, XDevicePoint p) {
    // A grip handed by the selection tool follows the cursor.
    if (m_nStep != 6 || !view || !Line()) return;
    TrackCursor(*this, *view, p);
}

void CLineTool::SetTrackingPoint(const double world[3], bool) {
    // The pair (-1, -1) stands for no point and is ignored. Both coordinates must be -1: (-1, 5)
    // is an ordinary point.
    if (!Line() || (world[0] == -1 && world[1] == -1)) return;
    InvalidateRubber();
    std::copy(world, world + 3, State().tracking);
    InvalidateRubber();
}

// Gives the fixed end in a and the cursor in b. On false neither array is filled, so callers must
// test the result first. InvalidateRubber and PaintTracking both use it, which keeps the area
// repainted in step with the line drawn.
bool CLineTool::RubberEnds(double a[3], double b[3]) const {
    const XLine* line = Line();
    if (!line || (m_nStep != 5 && m_nStep != 6)) return false;
    if (m_nStep == 6) {
        // The end that stays is the other one.
        const bool first = m_nVertex == 1;
        // Moving vertex 1 makes a the second end of the line, and the other way round.
        a[0] = first ? line->m_x2 : line->m_x1;
        a[1] = first ? line->m_y2 : line->m_y1;
        a[2] = first ? line->m_z2 : line->m_z1;
    } else {
        // At step 5 the fixed end is the last point placed.
        std::copy(State().last, State().last + 3, a);
    }
    std::copy(State().tracking, State().tracking + 3, b);
    return true;
}

void CLineTool::InvalidateRubber() const {
    XCadView* view = GetCurrentView();
    double a[3], b[3];
    if (view && RubberEnds(a, b)) InvalidateRubberLine(*view, a, b);
}

void CLineTool::PaintTracking(QPainter& painter, XCadView& view) {
    double a[3], b[3];
    // The tool state follows one cursor, so the rubber line is drawn in the current view and in no
    // other.
    if (&view == GetCurrentView() && RubberEnds(a, b)) PaintRubberLine(painter, view, a, b, RubberInk::Black);
}
