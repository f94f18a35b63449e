// The view base's selection: picking one entity, a window of them, and the
// pan that a drag from an entity makes.
#include "view/XCadView.h"

#include "document/XCadDoc.h"
#include "entities/XEntity.h"
#include "platform/drawing/GsView.h"

#include <algorithm>
#include <unordered_set>

namespace {
constexpr int kHintSelection = 11;

// The coded object (or sheet box) a member stands for in the selection.
const XEntity* SelectionTarget(const XEntity* e) {
    constexpr std::int16_t kCoded = 15, kSheetBox = 26;
    if (e && e->m_pParent && (e->m_pParent->m_nKind == kCoded || e->m_pParent->m_nKind == kSheetBox))
        return e->m_pParent;
    return e;
}
} // namespace

void XCadView::Select(XEntity* entity, bool add, const double* pickPoint, bool refresh) {
    XCadDoc* doc = GetCadDocument();
    if (!doc) return;
    if (!add && doc->GetSelection().GetCount() > 0) {
        for (XEntity* e : doc->GetSelection().Items())
            InvalidateEntity(e);
        doc->ClearSelection();
    }
    if (entity && !IsSelected(entity)) {
        doc->AddToSelection(entity, pickPoint, false, 0);
        InvalidateEntity(SelectionTarget(entity));
    }
    if (refresh) RefreshSelectionProperties(false, 0);
}

bool XCadView::IsSelected(const XEntity* entity) const {
    const XCadDoc* doc = GetCadDocument();
    if (!doc || !entity) return false;
    return doc->IsSelected(entity) || doc->IsSelected(SelectionTarget(entity));
}

void XCadView::Deselect(XEntity* entity, bool refresh) {
    XCadDoc* doc = GetCadDocument();
    if (!doc) return;
    if (!entity) {
        for (XEntity* e : doc->GetSelection().Items())
            InvalidateEntity(e);
        doc->ClearSelection();
    } else {
        XEntity* target = const_cast<XEntity*>(SelectionTarget(entity));
        if (!doc->IsSelected(target)) target = entity;
        doc->Deselect(target);
        InvalidateEntity(target);
    }
    if (refresh) RefreshSelectionProperties(false, 0);
}

void XCadView::SelectInRect(const XDeviceRect& rect, bool add) {
    XCadDoc* doc = GetCadDocument();
    if (!doc) return;
    XDeviceRect r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                  std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
    if (r.left == r.right || r.top == r.bottom) r = {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
    XEntityExtents w;
    m_transform.ScreenRectToWorld(w, r);
    NormalizeExtents(w);
    const double box[4] = {w.xmin, w.ymin, w.xmax, w.ymax};
    if (!add) doc->ClearSelection();
    // The selection list answers "is it in?" by a walk: a window of many
    // entities asks a set instead.
    const std::vector<XEntity*> already = doc->GetSelection().Items();
    std::unordered_set<const XEntity*> selected(already.begin(), already.end());
    // Most of a large drawing lies off the window: the index gives the
    // entities whose boxes meet it, in list order.
    const auto& list = doc->GetEntityList();
    std::vector<XEntity*> near;
    doc->GetEntityIndex().Query(box[0], box[1], box[2], box[3], [&](std::uint64_t key) {
        if (key < static_cast<std::uint64_t>(list.GetCount()))
            if (XEntity* e = list.GetAt(static_cast<std::ptrdiff_t>(key))) near.push_back(e);
    });
    for (XEntity* e : near) {
        XEntityExtents x = e->GetExtents();
        NormalizeExtents(x);
        if (!e->GetOwnerBlock() && (x.xmax < box[0] || x.xmin > box[2] || x.ymax < box[1] || x.ymin > box[3]))
            continue;
        if (!e->m_pLayer || !e->m_pLayer->IsLayerOn() || e->m_pLayer->IsLayerFrozen()) continue;
        if (!e->IntersectsRect(box)) continue;
        if (selected.insert(SelectionTarget(e)).second) doc->Select(e, nullptr);
    }
    Invalidate(false);
    doc->UpdateAllViews(nullptr, kHintSelection);
}

void XCadView::PanView(XDevicePoint from, XDevicePoint to) {
    if (from.x == to.x && from.y == to.y) return;
    if (platform::drawing::GsView* g = m_transform.GetGsView()) {
        double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
        m_transform.ScreenToWorld(a, from);
        m_transform.ScreenToWorld(b, to);
        const Eigen::Vector3d delta(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
        const Eigen::Vector3d eye = g->ViewingMatrix().topLeftCorner<3, 3>() * delta;
        g->Dolly(eye.x(), eye.y(), 0);
    } else {
        XEntityExtents a, b;
        m_transform.ScreenRectToEye(a, {from.x, from.y, from.x, from.y});
        m_transform.ScreenRectToEye(b, {to.x, to.y, to.x, to.y});
        auto& e = m_transform.m_extents;
        const double dx = a.xmin - b.xmin, dy = a.ymin - b.ymin;
        e[0] += dx, e[2] += dx, e[1] += dy, e[3] += dy;
    }
    // Views of their own graphics view refit their extents to its camera.
    if (GetGsView()) StoreExtents();
    Invalidate(false);
}
