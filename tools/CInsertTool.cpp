/*
 * Moves a block reference by letting the user click its new insertion point. The work is done at
 * step 6 with the reference in m_pEntity: mouse moves store the cursor in the shared tracking
 * point, PaintTracking draws a copy there, and OnPoint writes the final position. The reference
 * belongs to the drawing, so the tool lets go of its pointer and never deletes it. Both OnPoint
 * and OnCancel drop that pointer before the base class takes over.
 */
#include "tools/CInsertTool.h"

#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "entities/XInsert.h"
#include "entities/XPainterDevice.h"
#include "settings/Texts.h"
#include "tools/XToolMenus.h"
#include "ui/XPopupMenu.h"
#include "view/XCadView.h"

#include <QPainter>

#include <memory>

namespace {
constexpr std::uint32_t kTextQuit = 55003;
} // namespace

CInsertTool::CInsertTool() : CDrawTool(kShape) {
    m_nTrackingShape = 10;
}

void CInsertTool::RegisterInstance() {
    // Calling this again is harmless: a tool is registered only if the one found under this shape
    // is not already a CInsertTool.
    if (!dynamic_cast<CInsertTool*>(FindTool(kShape))) Register(std::make_unique<CInsertTool>());
}

XInsert* CInsertTool::Insert() const {
    return dynamic_cast<XInsert*>(m_pEntity);
}

void CInsertTool::OnRButtonDown(XCadView*, unsigned, XDevicePoint p) {
    XPopupMenu menu;
    menu.AppendItem(kMenuQuit, ::GetString(kTextQuit));
    menu.AppendSeparator();
    AppendSnapMenu(menu);
    OnMenuChoice(menu.TrackCommand(nullptr, QPoint(p.x, p.y), false));
}

void CInsertTool::OnMenuChoice(int id) {
    // "&Noeud" (14) and the line tool's "&Clore" (101) mean nothing here.
    if (id == 14 || id == kMenuClose) return;
    // Snap entries are tried first, and what they do not take is compared with the quit command.
    // Any other id does nothing.
    if (ApplySnapMenuChoice(id)) return;
    if (id == kMenuQuit) OnCancel();
}

void CInsertTool::OnMouseMove(XCadView* view, unsigned, XDevicePoint p) {
    if (!view || !Insert() || m_nStep == 0) return;
    // The tracking point changes between two invalidations, so that the ghost is cleared from its
    // old place and drawn at the new one.
    InvalidateGhost();
    view->Transform().ScreenToWorld(State().tracking, p);
    InvalidateGhost();
}

void CInsertTool::OnTypedInput(const std::string& text, XCadView* view) {
    OnTypedPoint(text, view);
}

void CInsertTool::OnPoint(const double p[3], XDevicePoint q, bool fromClick) {
    if (m_nStep == 6) {
        if (XInsert* insert = Insert()) {
            InvalidateGhost();
            // Searching backwards from position 0 is a test of the prefix: "*X12" matches, "A*X"
            // does not.
            if (insert->m_blockName.rfind("*X", 0) == 0) {
                // An anonymous block is the drawing's own: it is not moved.
                if (XAppServices* app = GetAppServices()) app->Beep();
            } else {
                XCadView* view = GetCurrentView();
                if (view) view->InvalidateEntity(insert);
                // Only x and y are taken from the point; the height of the reference stays. The
                // entity is invalidated before the move for its old place, and after UpdateExtents
                // for its new one.
                insert->SetInsertionX(p[0]);
                insert->SetInsertionY(p[1]);
                insert->UpdateExtents();
                if (view) view->InvalidateEntity(insert);
                CDrawTool::InvalidateSnapIndex();
                if (XDocDrawing* doc = DrawingOf(GetCurrentDocument())) doc->SetModifiedFlag(true);
            }
        }
        // The drag ends here whether the block was moved or refused, and the base class then gets
        // the point with the tool back at step 0.
        m_pEntity = nullptr;
        m_bActive = false;
        m_nStep = 0;
    }
    CDrawTool::OnPoint(p, q, fromClick);
}

void CInsertTool::ShowRibbonContext() {
    // A selected reference shows the commands of a selection.
    if (CDrawTool* commands = FindTool(kCommand))
        commands->ShowRibbonContext();
    else
        CDrawTool::ShowRibbonContext();
}

void CInsertTool::OnCancel() {
    Suspend(false);
    // This has to come before the pointer is cleared, because InvalidateGhost does nothing without
    // a reference.
    InvalidateGhost();
    if (m_pEntity)
        if (XCadView* view = GetCurrentView()) view->InvalidateEntity(m_pEntity);
    m_pEntity = nullptr;
    if (XCadView* view = GetCurrentView()) view->CommandLine().Clear();
    CDrawTool::OnCancel();
}

void CInsertTool::InvalidateGhost() const {
    XCadView* view = GetCurrentView();
    if (view && m_nStep == 6 && Insert()) view->Invalidate(false);
}

void CInsertTool::PaintTracking(QPainter& painter, XCadView& view) {
    XInsert* insert = Insert();
    if (&view != GetCurrentView() || !insert || m_nStep != 6) return;
    // A copy of the reference at the cursor, the reference itself untouched.
    std::unique_ptr<XEntity> ghost(insert->Clone());
    // The copy lives for this one paint: the unique_ptr frees it on each way out, and it is never
    // added to the drawing.
    auto* moved = dynamic_cast<XInsert*>(ghost.get());
    if (!moved) return;
    moved->SetInsertionX(State().tracking[0]);
    moved->SetInsertionY(State().tracking[1]);
    moved->UpdateExtents();
    painter.save();
    XPainterDevice device(painter);
    moved->Draw(device, view.Transform(), true);
    painter.restore();
}
