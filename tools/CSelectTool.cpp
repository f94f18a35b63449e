/*
 * Turns mouse input into picks, grip edits, window selection and panning, steered by m_nStep: 0 is
 * idle, 1 means a window is being dragged, 6 means grips are held. A press on a grip records it in
 * m_grips and opens the undo steps, moves then go to the tool of each entity's kind, and the next
 * press drops the grips and commits. A press that finds no grip picks an entity or starts the
 * window, which the release closes. State().last and State().tracking carry the press and the
 * cursor between the handlers in world coordinates.
 */
#include "tools/CSelectTool.h"

#include "document/XAppServices.h"
#include "document/XCadDoc.h"
#include "document/XCodedEditStep.h"
#include "document/XUndoRecording.h"
#include "entities/XEntity.h"
#include "settings/XGeneralOptions.h"
#include "surfaces/entities/XPolyline.h"
#include "view/CCadView.h"
#include "view/XCadView.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>

std::function<void(std::uint32_t)> CSelectTool::s_showCommandsContext;

namespace {
bool GripsOn() {
    XAppServices* app = GetAppServices();
    return !app || app->GetOptions().m_bAccrochageActif != 0;
}

XDeviceRect Ordered(XDevicePoint a, XDevicePoint b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The band of pixels the outline of the rectangle covers.
void InvalidateOutline(XCadView* view, const XDeviceRect& r) {
    if (!view || !view->GetWindow()) return;
    const int pad = 2;
    // Each side gets a strip two pixels to either side of its line, so the inside of a large
    // window is not repainted. For a rectangle from (10, 10) to (50, 40) the top strip runs from
    // (8, 8) to (52, 12).
    const XDeviceRect sides[4] = {{r.left - pad, r.top - pad, r.right + pad, r.top + pad},
                                  {r.left - pad, r.bottom - pad, r.right + pad, r.bottom + pad},
                                  {r.left - pad, r.top - pad, r.left + pad, r.bottom + pad},
                                  {r.right - pad, r.top - pad, r.right + pad, r.bottom + pad}};
    for (const XDeviceRect& s : sides)
        view->GetWindow()->InvalidateRect(&s, false);
}

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

CSelectTool::CSelectTool() : CDrawTool(kSelection) {}

CSelectTool::~CSelectTool() = default;

void CSelectTool::RegisterInstance() {
    if (!FindTool(kSelection) || !dynamic_cast<CSelectTool*>(FindTool(kSelection)))
        Register(std::make_unique<CSelectTool>());
}

// FindTool gives one tool per kind, so two held grips of the same kind share it. The entity and
// the grip must therefore be set again before each call to the tool, and the returned pointer
// serves one record at a time. Null comes back for a record without an entity or a kind without a
// tool, and the callers skip it.
CDrawTool* CSelectTool::GripTool(const GripRecord& record) {
    if (!record.entity) return nullptr;
    CDrawTool* tool = FindTool(record.entity->m_nKind);
    if (!tool) return nullptr;
    tool->m_pEntity = record.entity;
    tool->m_nVertex = record.grip;
    return tool;
}

void CSelectTool::OnLButtonDown(XCadView* view, unsigned flags, XDevicePoint p) {
    if (!view) return;
    double w[3] = {0, 0, 0};
    view->Transform().ScreenToWorld(w, p);
    std::copy(w, w + 3, State().tracking);
    view->m_nPressTime = NowMs();
    m_bPressedEntity = false;
    XCadDoc* doc = view->GetCadDocument();

    if (m_nStep == 6) {
        // The click that ends a grip edit belongs to the grips' tools.
        const std::vector<GripRecord> grips = m_grips;
        // A coded object's grip is its tool's to drop: what that changes of
        // the coded objects is kept by a step of their own, in the same
        // record as the other entities the grips carried.
        std::optional<XCodedEditStep> coded;
        if (CKestDoc* site = GetCurrentDocument();
            site && std::any_of(grips.begin(), grips.end(),
                                [](const GripRecord& r) { return r.entity && r.entity->IsCodeObject(); }))
            coded.emplace(*site);
        for (const GripRecord& record : grips)
            if (CDrawTool* tool = GripTool(record)) tool->OnLButtonDown(view, flags, p);
        ClearGripRecords();
        bool recorded = m_pGripStep && m_pGripStep->Commit();
        m_pGripStep.reset();
        // Commit stands left of || so that it runs for each network: with the operands swapped,
        // the first recorded step would short-circuit the rest. The flag tells the next step
        // whether something was recorded before it, from the entities to the networks and then to
        // the coded objects, so the order has to stay.
        for (const std::unique_ptr<XNetworkEditStep>& network : m_networkGripSteps)
            recorded = network->Commit(recorded) || recorded;
        m_networkGripSteps.clear();
        if (coded) coded->Commit(recorded);
        view->Select(nullptr, false, nullptr, true);
        // The grip records and the undo steps are gone by now, so if changing tools cancels this
        // one, OnCancel finds no edit to roll back.
        SelectTool(kSelection, 0, false, true);
        m_nStep = 0;
        return;
    }

    m_nStep = 0;
    const double tolerance = view->Transform().GetPickTolerance();
    // Control skips the grips, so the press can pick an entity that lies beneath a grip of a
    // selected one.
    if (doc && doc->GetSelection().GetCount() > 0 && !(flags & kControl) && GripsOn()) {
        const std::vector<XEntity*> selected = doc->GetSelection().Items();
        for (XEntity* e : selected) {
            double hit[3] = {0, 0, 0};
            // The hit code becomes the grip number that GripTool later stores in m_nVertex; 0 and
            // -2 give no grip. An entity adds at most one record, but several selected entities
            // that meet at the cursor add one each.
            const int code = e->HitTest(w, hit, tolerance, 1, &view->Transform());
            CDrawTool* tool = FindTool(e->m_nKind);
            if (code == 0 || code == -2 || !tool) continue;
            m_grips.push_back({code, e});
            // p is replaced by the grip's own pixel, so m_ptAnchor below marks the grip and not
            // the cursor; with several grips the last one found counts. w keeps the cursor's
            // position.
            view->Transform().WorldToScreen(hit, p);
            tool->SetStep(6);
        }
        if (!m_grips.empty()) {
            m_nStep = 6;
            std::vector<XEntity*> taken;
            // A member of a sketch network is held by its network by
            // address: the network's state is kept instead of the member.
            std::vector<CReseau*> networks;
            for (const GripRecord& record : m_grips) {
                if (!record.entity || record.entity->IsCodeObject()) continue;
                if (CReseau* network = XNetworkEditStep::NetworkOf(*record.entity)) {
                    if (std::find(networks.begin(), networks.end(), network) == networks.end())
                        networks.push_back(network);
                } else {
                    taken.push_back(record.entity);
                }
            }
            // The steps are created while the entities are still unmoved, before a tool gets its
            // first move. Coded objects were left out above, because their step is opened at the
            // drop. Without a current document the grips are still held, but no undo step exists.
            if (CKestDoc* site = GetCurrentDocument()) {
                if (!taken.empty()) m_pGripStep = std::make_unique<XEntityEditStep>(*site, taken);
                for (CReseau* network : networks)
                    m_networkGripSteps.push_back(std::make_unique<XNetworkEditStep>(*site, *network));
            }
        }
    }

    if (m_nStep == 0 && doc) {
        std::vector<XEntity*> list;
        double hit[3] = {0, 0, 0};
        doc->FindEntitiesAt(w, hit, tolerance, &list, &view->Transform(), false);
        if (!list.empty()) {
            // Clicks at one place walk the entities found there: the one after
            // the first selected, wrapping round; with none selected, the last.
            XEntity* chosen = list.back();
            // With A, B and C found in that order and each click replacing the selection,
            // successive clicks choose C, A, B and then C again.
            const auto first =
                std::find_if(list.begin(), list.end(), [&](XEntity* e) { return view->IsSelected(e); });
            if (first != list.end()) {
                const auto next =
                    std::find_if(first + 1, list.end(), [&](XEntity* e) { return !view->IsSelected(e); });
                chosen = next != list.end() ? *next : list.front();
            }
            chosen->HitTest(w, hit, tolerance, 0, &view->Transform());
            view->Select(chosen, (flags & kShift) != 0, hit, true);
            m_bPressedEntity = true;
        } else {
            if (!(flags & kShift)) view->Select(nullptr, false, nullptr, true);
            m_nStep = 1;
            m_pFocusView = view;
            ShowFocusRect(view, {p.x, p.y, p.x, p.y});
        }
    }

    m_ptAnchor = p;
    std::copy(w, w + 3, State().last);
    std::copy(w, w + 3, State().tracking);
    ShowRibbonContext();
}

// The corners are converted from world coordinates at each call, so the result follows a zoom or
// scroll made during the drag.
XDeviceRect CSelectTool::TrackedRect(XCadView* view) const {
    XDevicePoint a{0, 0}, b{0, 0};
    view->Transform().WorldToScreen(State().last, a);
    view->Transform().WorldToScreen(State().tracking, b);
    return Ordered(a, b);
}

void CSelectTool::OnMouseMove(XCadView* view, unsigned flags, XDevicePoint p) {
    if (!view) return;
    double w[3] = {0, 0, 0};
    view->Transform().ScreenToWorld(w, p);
    if (m_nStep == 1) {
        std::copy(w, w + 3, State().tracking);
        XDevicePoint a{0, 0};
        view->Transform().WorldToScreen(State().last, a);
        ShowFocusRect(view, Ordered(a, p));
        return;
    }
    if ((m_nStep == 5 || m_nStep == 6) && !m_grips.empty()) {
        // Every grip's tool sees the same previous cursor position.
        double kept[3];
        std::copy(State().tracking, State().tracking + 3, kept);
        const std::vector<GripRecord> grips = m_grips;
        for (const GripRecord& record : grips) {
            // Tools write to State().tracking during a move, as CSommetTool::OnMouseMove does;
            // without this restore the tool of the second grip would start from the point left by
            // the first.
            std::copy(kept, kept + 3, State().tracking);
            if (CDrawTool* tool = GripTool(record)) {
                tool->SetStep(6);
                tool->OnMouseMove(view, flags, p);
            }
        }
        return;
    }
    if (m_nStep == 0) {
        DragPan(view, flags, p);
        // The pan has changed the transform, so the same pixel now lies over another world point
        // and is converted again.
        view->Transform().ScreenToWorld(w, p);
        std::copy(w, w + 3, State().tracking);
    }
}

void CSelectTool::DragPan(XCadView* view, unsigned flags, XDevicePoint p) {
    if (!view || !(flags & kLeftButton) || !m_bPressedEntity) return;
    if (!m_bPanning) {
        m_bPanning = true;
        m_ptPanPrevious = m_ptAnchor;
        if (XViewWindow* window = view->GetWindow()) window->HoldMouse(true);
        view->m_nPressTime = NowMs();
    }
    const XDeviceRect c = view->ClientRect();
    // Outside the client area nothing moves and m_ptPanPrevious stays, so the pan resumes from the
    // last point inside. In a view 100 pixels wide, a move from x = 90 to 120 is ignored and a
    // return to 95 pans by 5.
    if (p.x < c.left || p.x >= c.right || p.y < c.top || p.y >= c.bottom) return;
    view->PanView(m_ptPanPrevious, p);
    m_ptPanPrevious = p;
}

// Prepares a drag pan as OnLButtonDown does, but looks without selecting: a press on an entity
// sets m_bPressedEntity, which DragPan requires. While a window or grips are active, nothing is
// prepared.
void CSelectTool::OnViewerPress(XCadView* view, unsigned, XDevicePoint p) {
    m_bPressedEntity = false;
    XCadDoc* doc = view ? view->GetCadDocument() : nullptr;
    if (!doc || m_nStep != 0) return;
    double w[3] = {0, 0, 0}, hit[3] = {0, 0, 0};
    view->Transform().ScreenToWorld(w, p);
    view->m_nPressTime = NowMs();
    m_ptAnchor = p;
    m_bPressedEntity = doc->FindEntitiesAt(w, hit, view->Transform().GetPickTolerance(), nullptr,
                                           &view->Transform(), false) != nullptr;
}

bool CSelectTool::TakeViewerRelease(XCadView* view, unsigned flags, XDevicePoint p) {
    if (!m_bPanning) {
        m_bPressedEntity = false;
        return false;
    }
    OnLButtonUp(view, flags, p);
    return true;
}

void CSelectTool::OnLButtonUp(XCadView* view, unsigned flags, XDevicePoint p) {
    if (!view) return;
    if (m_bPanning) {
        // Cleared before SendLButtonUp, so that a release coming back to this method is not taken
        // for the end of the same pan.
        m_bPanning = false;
        m_bPressedEntity = false;
        if (XViewWindow* window = view->GetWindow()) window->HoldMouse(false);
        // The release of a pan is not the view's; a short drag was a click.
        view->Invalidate(false);
        // Both directions must stay under the slop of 10: a drag of 9 and 9 pixels counts as a
        // click, one of 10 and 0 as a pan. The click is sent at the press point, not at the
        // release.
        if (std::abs(p.x - m_ptAnchor.x) < kClickSlop && std::abs(p.y - m_ptAnchor.y) < kClickSlop)
            view->SendLButtonUp(flags, m_ptAnchor);
        return;
    }
    m_bPressedEntity = false;
    if (m_nStep != 1) return;
    const XDeviceRect r = TrackedRect(view);
    HideFocusRect(view);
    m_nStep = 0;
    // The selection was emptied at the press unless Shift was held.
    view->SelectInRect(r, true);
    ShowRibbonContext();
}

void CSelectTool::OnRButtonDown(XCadView* view, unsigned flags, XDevicePoint p) {
    if (!view) return;
    double w[3] = {0, 0, 0};
    view->Transform().ScreenToWorld(w, p);
    std::copy(w, w + 3, State().tracking);
    if (m_grips.size() == 1 && m_nStep != 5) {
        if (CDrawTool* tool = GripTool(m_grips.front())) tool->OnRButtonDown(view, flags, p);
        return;
    }
    XCadDoc* doc = view->GetCadDocument();
    const double tolerance = view->Transform().GetPickTolerance();
    // Offers the click to the tool of one entity. False means that the cursor is not on the entity
    // or its kind has no tool, and the caller goes on to its next choice. On a hit, tracking and
    // the menu are both placed at the hit point instead of the cursor.
    auto menuOf = [&](XEntity* e) {
        double hit[3] = {0, 0, 0};
        const int code = e->HitTest(w, hit, tolerance, 1, &view->Transform());
        CDrawTool* tool = FindTool(e->m_nKind);
        if (code == 0 || !tool) return false;
        tool->m_pEntity = e;
        tool->m_nVertex = code;
        std::copy(hit, hit + 3, State().tracking);
        XDevicePoint at{0, 0};
        view->Transform().WorldToScreen(hit, at);
        tool->OnRButtonDown(view, flags, at);
        return true;
    };
    if (m_grips.empty()) {
        m_nStep = 0;
        if (doc) {
            const std::vector<XEntity*> selected = doc->GetSelection().Items();
            for (XEntity* e : selected)
                if (menuOf(e)) return;
        }
    }
    if (m_nStep == 0 && doc) {
        std::vector<XEntity*> list;
        double hit[3] = {0, 0, 0};
        doc->FindEntitiesAt(w, hit, tolerance, &list, nullptr, false);
        if (!list.empty()) {
            view->Select(list.front(), false, hit, true);
            if (menuOf(list.front())) return;
        }
    }
    // A point the drawing kit waits for is given up, not covered by a menu.
    if (view->IsAwaitingPoint())
        view->PostCommand(XCadView::kCmdQuitInput);
    else
        view->SelectionMenu(flags, p);
}

void CSelectTool::OnLButtonDblClk(XCadView* view, unsigned flags, XDevicePoint p) {
    if (!view) return;
    XCadDoc* doc = view->GetCadDocument();
    if (!doc) return;
    if (flags & kShift) {
        double w[3] = {0, 0, 0}, hit[3] = {0, 0, 0};
        view->Transform().ScreenToWorld(w, p);
        XEntity* e = doc->FindEntitiesAt(w, hit, view->Transform().GetPickTolerance(), nullptr,
                                         &view->Transform(), false);
        if (e && view->IsSelected(e)) view->Deselect(e, true);
    } else if (doc->GetSelection().GetCount() <= 1) {
        view->RefreshSelectionProperties(false, 0);
    }
    CDrawTool::OnLButtonDblClk(view, flags, p);
}

// Chooses whose context fits the selection. One entity gets the tool of its kind; two polylines,
// at least one with faces, get the tool of the first; other selections of two or more get the
// command tool or, without one, the hook. Two polylines without faces therefore end at the command
// context.
void CSelectTool::ShowRibbonContext() {
    CDrawTool::ShowRibbonContext();
    XCadView* view = GetCurrentView();
    if (!view) return;
    view->RefreshSelectionProperties(false, 0);
    XCadDoc* doc = view->GetCadDocument();
    if (!doc) return;
    const auto& selection = doc->GetSelection();
    const int count = static_cast<int>(selection.GetCount());
    if (count == 0) return;
    XEntity* first = selection.GetAt(0);
    CDrawTool* tool = nullptr;
    if (count == 1) {
        tool = FindTool(first->m_nKind);
    } else if (count == 2) {
        auto* a = dynamic_cast<XPolyline*>(first);
        auto* b = dynamic_cast<XPolyline*>(selection.GetAt(1));
        if (a && b && (a->HasFaces() || b->HasFaces())) tool = FindTool(first->m_nKind);
    }
    if (tool) {
        // The tool shows the context of the entity it did not draw itself;
        // one handed a grip keeps the grip's entity and step.
        if (tool->GetStep() != 6) {
            if (tool != Current()) tool->SetStep(0);
            tool->m_pEntity = first;
        }
        tool->ShowRibbonContext();
        return;
    }
    if (count >= 2) {
        if (CDrawTool* commands = FindTool(kCommand))
            commands->ShowRibbonContext();
        else if (s_showCommandsContext)
            s_showCommandsContext(kCommandsContext);
    }
}

void CSelectTool::Suspend(bool active) {
    if (active == m_bActive) return;
    m_bActive = active;
    if (m_nStep == 1) {
        DrawTracking();
        OnCancel();
        return;
    }
    const std::vector<GripRecord> grips = m_grips;
    for (const GripRecord& record : grips)
        if (CDrawTool* tool = GripTool(record)) tool->Suspend(active);
}

// Works as a toggle: in step 1 a second call hides what the first showed. Each showing rebuilds
// the rectangle from the world points instead of reusing m_rcFocus.
void CSelectTool::DrawTracking() {
    XCadView* view = m_pFocusView ? m_pFocusView : GetCurrentView();
    if (m_nStep == 1 && view && !m_bFocusShown)
        ShowFocusRect(view, TrackedRect(view));
    else
        HideFocusRect(view);
}

void CSelectTool::OnCancel() {
    const std::vector<GripRecord> grips = m_grips;
    for (const GripRecord& record : grips)
        if (CDrawTool* tool = GripTool(record)) {
            // The tool is given this tool's step first, so that its own OnCancel runs in the state
            // of the drag.
            tool->SetStep(m_nStep);
            tool->OnCancel();
        }
    ClearGripRecords();
    // A grip let go of leaves its entity as it was.
    if (m_pGripStep) m_pGripStep->Cancel();
    m_pGripStep.reset();
    m_networkGripSteps.clear();
    HideFocusRect(m_pFocusView ? m_pFocusView : GetCurrentView());
    if (m_bPanning) {
        m_bPanning = false;
        if (XCadView* view = GetCurrentView(); view && view->GetWindow()) view->GetWindow()->HoldMouse(false);
    }
    m_bPressedEntity = false;
    CCadView::s_bSelectionAddLatch = false;
    CDrawTool::OnCancel();
}

bool CSelectTool::FocusRect(XDeviceRect& out) const {
    if (!m_bFocusShown) return false;
    out = m_rcFocus;
    return true;
}

void CSelectTool::ShowFocusRect(XCadView* view, const XDeviceRect& rect) {
    // The old outline has to be invalidated before m_rcFocus is overwritten, or its pixels would
    // stay on the screen.
    if (m_bFocusShown) InvalidateOutline(view, m_rcFocus);
    m_rcFocus = rect;
    m_bFocusShown = true;
    m_pFocusView = view;
    InvalidateOutline(view, m_rcFocus);
}

void CSelectTool::HideFocusRect(XCadView* view) {
    if (!m_bFocusShown) return;
    m_bFocusShown = false;
    InvalidateOutline(view, m_rcFocus);
    m_pFocusView = nullptr;
}

void CSelectTool::PaintTracking(QPainter& painter, XCadView& view) {
    // A grip being dragged is drawn by the tool of its entity.
    if (m_nStep == 6) {
        const std::vector<GripRecord> grips = m_grips;
        for (const GripRecord& record : grips)
            if (CDrawTool* tool = GripTool(record); tool && tool != this) tool->PaintTracking(painter, view);
    }
    if (!m_bFocusShown || m_pFocusView != &view) return;
    painter.save();
    QPen pen(Qt::black);
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Qt draws the far edges of an outline at left + width and top + height, so left 40 and right
    // 100 give a width of 60 and an edge at x = 100. That lies inside the strip from 98 to 102
    // that InvalidateOutline repaints.
    painter.drawRect(m_rcFocus.left, m_rcFocus.top, m_rcFocus.right - m_rcFocus.left,
                     m_rcFocus.bottom - m_rcFocus.top);
    painter.restore();
}
