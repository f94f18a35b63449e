/*
 * Drags a sketch vertex and runs its menu commands. The vertex arrives as m_pEntity with step 6;
 * moves stretch a rubber line from State().last, the vertex's place, to State().tracking, and
 * OnPoint drops the vertex and ends the drag. m_bTracking, the step and the vertex together decide
 * whether the line shows, so OnPoint and OnCancel repaint it before they change them. Commands
 * work on Target(), with or without a drag.
 */
#include "tools/CSommetTool.h"

#include "building/CReseau.h"
#include "building/sketch/XSketchVertex.h"
#include "building/sketch/XSommetReseau.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "tools/XNoMouseConfirm.h"
#include "tools/XRubberLine.h"
#include "ui/XPopupMenu.h"
#include "view/XCadView.h"

#include <QPoint>

namespace {
constexpr unsigned kAskDelete = 54013;
constexpr int kHintSnapModes = 39, kLastSnapItem = 12;
} // namespace

CSommetTool::CSommetTool() : CDrawTool(kShape) {}

void CSommetTool::RegisterInstance() {
    if (!FindTool(kShape)) Register(std::make_unique<CSommetTool>());
}

void CSommetTool::SetCurrentSommet(XSommetReseau* vertex, int step) {
    m_pEntity = vertex;
    m_nStep = step;
    if (vertex) State().last[0] = vertex->m_x, State().last[1] = vertex->m_y, State().last[2] = 0;
}

XSommetReseau* CSommetTool::GetCurrentSommet() const {
    return dynamic_cast<XSommetReseau*>(m_pEntity);
}

XSommetReseau* CSommetTool::Target() const {
    if (XSommetReseau* current = GetCurrentSommet()) return current;
    XDocDrawing* doc = DrawingOf(GetCurrentDocument());
    if (!doc || doc->GetSelection().GetCount() != 1) return nullptr;
    return dynamic_cast<XSommetReseau*>(doc->GetSelection()[0]);
}

void CSommetTool::OnTypedInput(const std::string& text, XCadView* view) {
    double p[3] = {State().tracking[0], State().tracking[1], State().tracking[2]};
    if (!ParseTypedPoint(text, p)) return;
    XDevicePoint q{0, 0};
    if (view) view->Transform().WorldToScreen(p, q);
    OnPoint(p, q, false);
}

void CSommetTool::OnPoint(const double p[3], XDevicePoint, bool) {
    XSommetReseau* vertex = GetCurrentSommet();
    if (m_nStep != 6 || !vertex) return;
    XCadView* view = GetCurrentView();
    // Invalidated here at the old place and after the drop at the new one; either call alone would
    // leave a stale picture.
    if (view) view->InvalidateEntity(vertex);
    const double plane[2] = {p[0], p[1]};
    // A refused drop keeps the vertex current, where it was.
    if (!sketch::DropSommet(*vertex, plane)) return;
    if (view) view->InvalidateEntity(vertex);
    // Has to come before m_bTracking, m_pEntity and m_nStep are reset, because RubberLine reads
    // them and would then report no line to repaint.
    InvalidateRubberLine();
    m_bTracking = false;
    Suspend(false);
    m_pEntity = nullptr;
    m_nStep = 0;
}

bool CSommetTool::RubberLine(double from[3], double to[3]) const {
    if (!m_bTracking || m_nStep != 6 || !GetCurrentSommet()) return false;
    std::copy(State().last, State().last + 3, from);
    std::copy(State().tracking, State().tracking + 3, to);
    return true;
}

void CSommetTool::InvalidateRubberLine() const {
    double a[3], b[3];
    if (XCadView* view = GetCurrentView(); view && RubberLine(a, b)) ::InvalidateRubberLine(*view, a, b);
}

void CSommetTool::OnMouseMove(XCadView* view, unsigned, XDevicePoint p) {
    XSommetReseau* vertex = GetCurrentSommet();
    if (!view || m_nStep != 6 || !vertex) return;
    // A vertex that refuses to move shows no line to where it would go.
    if ((vertex->m_bFixed && !vertex->m_pVisee) || vertex->m_bIntermediate) return;
    // Repaints the line at its old end, and the call that closes the method does the same for the
    // new one. On the first move m_bTracking is still false and nothing happens here.
    InvalidateRubberLine();
    double w[3] = {0, 0, 0};
    {
        // quiet lives only in this block, so its effect ends with the call to GetClickedPoint.
        NoMouseConfirm quiet;
        GetClickedPoint(w, p, false, false);
    }
    // The selection tool leaves its press point in last, so the line's start is set to the vertex
    // again at each move.
    State().last[0] = vertex->m_x, State().last[1] = vertex->m_y, State().last[2] = 0;
    std::copy(w, w + 3, State().tracking);
    m_bTracking = true;
    InvalidateRubberLine();
}

void CSommetTool::PaintTracking(QPainter& painter, XCadView& view) {
    double a[3], b[3];
    if (&view == GetCurrentView() && RubberLine(a, b)) PaintRubberLine(painter, view, a, b);
}

void CSommetTool::BuildContextMenu(XPopupMenu& menu, const XSommetReseau& vertex) const {
    if (sketch::CanToggleSommetConnu(vertex)) menu.AppendItem(kCmdConnu, "&Sommet connu");
    menu.AppendItem(kCmdDelete, "&Supprimer...");
    menu.AppendSeparator();
    menu.AppendItem(kCmdCompute, "&Calculer le réseau...");
}

void CSommetTool::OnRButtonDown(XCadView*, unsigned, XDevicePoint p) {
    XSommetReseau* vertex = GetCurrentSommet();
    if (!vertex) return;
    if (m_nStep == 5 || m_nStep == 6) {
        OnCancel();
        return;
    }
    XPopupMenu menu;
    BuildContextMenu(menu, *vertex);
    const int id = menu.TrackCommand(nullptr, QPoint(p.x, p.y), false);
    if (id > kLastSnapItem) {
        OnCommand(id, 0);
    } else if (XDocDrawing* doc = DrawingOf(GetCurrentDocument())) {
        // The item id becomes a single bit: item 3 gives 8, and item 12, the highest that gets
        // here, gives 4096, which fits in 16 bits.
        doc->m_nSnapMode = static_cast<std::uint16_t>(1u << id);
        doc->UpdateAllViews(nullptr, kHintSnapModes);
    }
}

void CSommetTool::OnCommand(int index, int) {
    XSommetReseau* v = Target();
    if (!v) return;
    XCadView* view = GetCurrentView();
    switch (index) {
    case kCmdConnu:
        sketch::ToggleSommetConnu(*v);
        break;
    case kCmdDelete:
        if (XShowMessage(kMbYesNo | kMbIconQuestion, GetString(kAskDelete)) != kIdYes) return;
        // The view's selection and m_pEntity let go of the vertex before the network deletes it. v
        // is not used after that, and the repaint below needs only the view.
        if (view) view->Deselect(nullptr, false);
        if (GetCurrentSommet() == v) m_pEntity = nullptr;
        if (v->m_pReseau) v->m_pReseau->DeleteSommet(v);
        break;
    case kCmdCompute:
        if (view) view->Invalidate(false);
        if (v->m_pReseau) v->m_pReseau->Compute();
        break;
    case kCmdPick:
        // The selection tool takes a press where the vertex shows.
        if (CDrawTool* selection = FindTool(kSelection); selection && view) {
            const double at[3] = {v->m_x, v->m_y, 0};
            XDevicePoint q{0, 0};
            view->Transform().WorldToScreen(at, q);
            // Flags of 0 stand for a press without Shift or Control, so the grip of a selected
            // vertex can be taken. The command then returns without the common repaint.
            selection->OnLButtonDown(view, 0, q);
        }
        return;
    default:
        return;
    }
    if (view) {
        view->Invalidate(false);
        view->UpdateWindow();
    }
}

void CSommetTool::OnCancel() {
    InvalidateRubberLine();
    m_bTracking = false;
    Suspend(false);
    // The vertex is repainted while m_pEntity still names it; the base class runs last, with the
    // vertex already released.
    if (XSommetReseau* vertex = GetCurrentSommet())
        if (XCadView* view = GetCurrentView()) view->InvalidateEntity(vertex);
    m_pEntity = nullptr;
    if (XCadView* view = GetCurrentView()) view->CommandLine().Clear();
    CDrawTool::OnCancel();
}
