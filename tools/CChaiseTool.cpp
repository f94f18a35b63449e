/*
 * Draws a chain of boards in which each point ends one board and starts the next. OnPoint does
 * this at m_nStep 5 through FileBoard and BeginPlacing; at step 6 it moves one end of a board
 * already in the drawing. State().start keeps the first point of the chain, which Close needs,
 * while State().last is the start of the board under way. Between points there is thus an unfiled
 * board that the tool owns, and cancelling must get rid of it.
 */
#include "tools/CChaiseTool.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XLayer.h"
#include "entities/XChaise.h"
#include "settings/Texts.h"
#include "tools/XRubberLine.h"
#include "tools/XToolMenus.h"
#include "tools/XToolPoints.h"
#include "ui/XPopupMenu.h"
#include "view/XCadView.h"

#include <algorithm>

namespace {
constexpr unsigned kMessageWarning = 48;
constexpr int kCmdSnapSettings = 6266;
constexpr std::uint32_t kPromptPoint = 57396, kNoCurrentLayer = 61850;
constexpr std::uint32_t kTextQuit = 55003, kTextClose = 55036;
} // namespace

CChaiseTool::CChaiseTool() : CContextTool(kShape) {
    m_nTrackingShape = 1;
}

CChaiseTool::~CChaiseTool() {
    // A board still in progress was never filed: it is the tool's.
    if (m_nStep == 5) delete Board();
}

void CChaiseTool::RegisterInstance() {
    // Creates the tool once; later calls find it and change nothing.
    if (!dynamic_cast<CChaiseTool*>(FindTool(kShape))) Register(std::make_unique<CChaiseTool>());
}

const CContextTool::RibbonHook& CChaiseTool::Ribbon() const {
    // None: the base hides the tools' contexts.
    static const RibbonHook none;
    return none;
}

XChaise* CChaiseTool::Board() const {
    return dynamic_cast<XChaise*>(m_pEntity);
}

void CChaiseTool::OnActivate() {
    ActivateWithPrompt(kPromptPoint);
}

// True once the chain has moved off its first point in x and y; elevation is not compared. After a
// click at (0, 0) start and last are equal and there is nothing to close; after a second at (4, 0)
// they differ. A click back on (0, 0) makes it false again.
bool CChaiseTool::CanClose() const {
    const ToolState& s = State();
    return m_nStep == 5 && Board() && (s.start[0] != s.last[0] || s.start[1] != s.last[1]);
}

void CChaiseTool::BuildContextMenu(XPopupMenu& menu) const {
    menu.AppendItem(kMenuQuit, ::GetString(kTextQuit));
    if (CanClose()) menu.AppendItem(kMenuClose, ::GetString(kTextClose));
    menu.AppendSeparator();
    AppendSnapMenu(menu);
}

void CChaiseTool::OnMenuChoice(int id) {
    // The snap entries share this menu, so their ids are tried first; 14 is taken here without
    // effect.
    if (id == 14 || ApplySnapMenuChoice(id)) return;
    if (id == kMenuQuit)
        OnCancel();
    else if (id == kMenuClose && CanClose())
        Close();
}

void CChaiseTool::OnCommand(int index, int) {
    if (index != 13) return;
    if (XCadView* view = GetCurrentView()) view->OnCommand(kCmdSnapSettings);
}

void CChaiseTool::OnTypedInput(const std::string& text, XCadView* view) {
    double p[3];
    XDevicePoint q;
    // p and q hold nothing usable unless the read succeeded.
    if (!ReadTypedPoint(*this, text, view, p, q)) return;
    OnPoint(p, q, true);
    if (view) view->CommandLine().SetPromptFormat("%s", ::GetString(kPromptPoint).c_str());
}

bool CChaiseTool::FileBoard(const double p[3]) {
    XChaise* board = Board();
    // Step 5 alone may file: at step 6 the board is already in the drawing and must not be added
    // again.
    if (!board || m_nStep != 5) return false;
    // Invalidated while Board() still answers; once the pointer is cleared, the band's ends cannot
    // be found.
    InvalidateRubber();
    std::copy(p, p + 3, board->m_end);
    board->UpdateExtents();
    XDocDrawing* doc = DrawingOf(GetCurrentDocument());
    XLayer* layer = doc ? doc->m_pCurLayer : nullptr;
    // Cleared before the layer is tested, because either way the tool stops owning the board: it
    // is deleted or goes to the layer. m_nStep stays at 5 for the caller to deal with.
    m_pEntity = nullptr;
    m_bActive = false;
    if (!layer) {
        delete board;
        return false;
    }
    layer->AddEntity(board, false, true);
    if (XCadView* view = GetCurrentView()) {
        view->InvalidateEntity(board);
        view->UpdateWindow();
    }
    CDrawTool::InvalidateSnapIndex();
    doc->SetModifiedFlag(true);
    return true;
}

void CChaiseTool::OnPoint(const double p[3], XDevicePoint q, bool fromClick) {
    ToolState& s = State();
    if (m_nStep == 6) {
        if (XChaise* board = Board()) {
            InvalidateRubber();
            if (XCadView* view = GetCurrentView()) view->InvalidateEntity(board);
            // Grip 1 is the start; any other number moves the end. RubberEnds makes the same
            // choice to find the end that stays.
            std::copy(p, p + 3, m_nVertex == 1 ? board->m_start : board->m_end);
            board->UpdateExtents();
            CDrawTool::InvalidateSnapIndex();
            if (XCadView* view = GetCurrentView()) view->InvalidateEntity(board);
            if (XDocDrawing* doc = DrawingOf(GetCurrentDocument())) doc->SetModifiedFlag(true);
        }
        // Just let go, not deleted: the board moved here is the drawing's.
        m_pEntity = nullptr;
        m_bActive = false;
        m_nStep = 0;
        CDrawTool::OnPoint(p, q, fromClick);
        return;
    }
    XDocDrawing* doc = DrawingOf(GetCurrentDocument());
    const bool inProgress = m_nStep == 5 && Board();
    if (!inProgress) {
        m_pEntity = nullptr;
        if (!doc || !doc->m_pCurLayer) {
            // Nothing drawn could be kept: say so before the first point.
            if (doc) doc->ShowMessage(::GetString(kNoCurrentLayer), kMessageWarning);
            CDrawTool::OnPoint(p, q, fromClick);
            return;
        }
        // Set at the first point alone; later points leave it as it is, so that Close can return
        // to it.
        std::copy(p, p + 3, s.start);
    } else {
        FileBoard(p);
    }
    // The new board has no length until the next point sets its end. Clicks at A, B and C file A-B
    // and B-C, and leave one starting at C that is dropped if the chain is cancelled.
    auto* board = new XChaise(XEntityExtents{p[0], p[1], p[0], p[1], p[2], p[2]});
    std::copy(p, p + 3, board->m_start);
    std::copy(p, p + 3, board->m_end);
    board->UpdateExtents();
    BeginPlacing(board, p);
    CDrawTool::OnPoint(p, q, fromClick);
}

// Points (0, 0), (4, 0) and (4, 3) have filed two boards; closing files a third from (4, 3) to (0,
// 0).
void CChaiseTool::Close() {
    if (!CanClose()) return;
    const double start[3] = {State().start[0], State().start[1], State().start[2]};
    FileBoard(start);
    // FileBoard has already cleared the pointer, so this ends the chain without touching the board
    // just filed.
    OnCancel();
}

void CChaiseTool::OnCancel() {
    Suspend(false);
    // Comes before the board is let go, since the band's ends are found through it.
    InvalidateRubber();
    LetGoOfEntity(*this, Board());
    CDrawTool::OnCancel();
}

void CChaiseTool::OnMouseMove(XCadView* view, unsigned, XDevicePoint p) {
    // A grip handed by the selection tool follows the cursor.
    if (m_nStep != 6 || !view || !Board()) return;
    TrackCursor(*this, *view, p);
}

void CChaiseTool::SetTrackingPoint(const double world[3], bool) {
    // The pair (-1, -1) is not taken as a position: the band keeps its last one.
    if (!Board() || (world[0] == -1 && world[1] == -1)) return;
    InvalidateRubber();
    std::copy(world, world + 3, State().tracking);
    // The first call covered the band at its old place; this one covers it at the new.
    InvalidateRubber();
}

// The band's fixed end depends on the step: the last point when placing, the opposite end of the
// board when a grip is moved. Returns false with a and b unset when there is no band.
bool CChaiseTool::RubberEnds(double a[3], double b[3]) const {
    const XChaise* board = Board();
    if (!board || (m_nStep != 5 && m_nStep != 6)) return false;
    if (m_nStep == 6)
        // The end that stays is the other one.
        std::copy(m_nVertex == 1 ? board->m_end : board->m_start,
                  (m_nVertex == 1 ? board->m_end : board->m_start) + 3, a);
    else
        std::copy(State().last, State().last + 3, a);
    std::copy(State().tracking, State().tracking + 3, b);
    return true;
}

void CChaiseTool::InvalidateRubber() const {
    XCadView* view = GetCurrentView();
    double a[3], b[3];
    if (view && RubberEnds(a, b)) InvalidateRubberLine(*view, a, b);
}

void CChaiseTool::PaintTracking(QPainter& painter, XCadView& view) {
    double a[3], b[3];
    // The band is painted in the current view alone, the same one InvalidateRubber refreshes.
    if (&view == GetCurrentView() && RubberEnds(a, b)) PaintRubberLine(painter, view, a, b);
}
