#include "platform/drawing/DgEditor.h"

#include "platform/drawing/DgDraw.h"
#include "platform/drawing/DgElement.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/GsDevice.h"
#include "platform/drawing/HostServices.h"
#include "platform/drawing/SnapManager.h"

#include <algorithm>

namespace platform::drawing {

void DgEditor::Initialize(GsDevice* device, DgnDatabase* db) {
    if (m_pDevice && m_pSnapManager) m_pDevice->EraseOverlay(m_pSnapManager);
    m_pDevice = device;
    m_pDb = db;
    if (m_pDevice && m_pSnapManager) m_pDevice->AddOverlay(m_pSnapManager);
}

void DgEditor::Uninitialize() {
    if (m_pDevice && m_pSnapManager) m_pDevice->EraseOverlay(m_pSnapManager);
    m_selection.clear();
    m_pDevice = nullptr;
    m_pDb = nullptr;
}

GsView* DgEditor::ActiveView() const {
    return m_pDevice ? &m_pDevice->ActiveView() : nullptr;
}

void DgEditor::SetSnapManager(SnapManager* manager) {
    if (m_pDevice && m_pSnapManager) m_pDevice->EraseOverlay(m_pSnapManager);
    m_pSnapManager = manager;
    if (m_pSnapManager) m_pSnapManager->SetEnabledModes(m_nSnapMask);
    if (m_pDevice && m_pSnapManager) m_pDevice->AddOverlay(m_pSnapManager);
}

void DgEditor::SetSnapModes(bool on, std::uint32_t mask) {
    m_bSnapOn = on;
    m_nSnapMask = mask;
    if (m_pSnapManager) m_pSnapManager->SetEnabledModes(mask);
}

Point3d DgEditor::DeviceToWorld(int x, int y) const {
    const GsView* view = ActiveView();
    if (!view) return Point3d(x, y, 0);
    return DeviceToViewPlane(*view, x, y);
}

bool DgEditor::Snap(Point3d& point, const Point3d* previous, bool flag) {
    GsView* view = ActiveView();
    if (!m_bSnapOn || !m_pSnapManager || !view) return false;
    return m_pSnapManager->FindSnapPoint(*view, point, previous, flag);
}

void DgEditor::Select(DgElementId element) {
    if (std::find(m_selection.begin(), m_selection.end(), element) != m_selection.end()) return;
    m_selection.push_back(element);
    if (m_pDevice) m_pDevice->HighlightItem(element.GetNumber(), true);
}

void DgEditor::SetSelection(const std::vector<DgElementId>& elements) {
    if (m_pDevice)
        for (const DgElementId& e : m_selection)
            m_pDevice->HighlightItem(e.GetNumber(), false);
    m_selection.clear();
    for (const DgElementId& e : elements)
        Select(e);
}

bool DgEditor::IsSelected(DgElementId element) const {
    return std::find(m_selection.begin(), m_selection.end(), element) != m_selection.end();
}

bool DgEditor::Unselect() {
    const bool any = !m_selection.empty();
    if (m_pDevice)
        for (const DgElementId& e : m_selection)
            m_pDevice->HighlightItem(e.GetNumber(), false);
    m_selection.clear();
    if (m_onUnselect) m_onUnselect();
    UpdateGrips();
    return any;
}

void DgEditor::BuildIndex() const {
    std::vector<SpatialIndex::Item> items;
    m_nIndexedCount = m_pDb ? m_pDb->ElementCount() : 0;
    m_indexedModel = m_idModel;
    if (m_pDb)
        for (const DgElementId& id : m_pDb->ModelElements(m_idModel)) {
            const auto* g = dynamic_cast<const DgGraphicsElement*>(m_pDb->Lookup(id.GetNumber()));
            Extents3d box;
            // An element without a box draws nothing a shape could take.
            if (!g || !g->GetRange(box) || !box.IsValid()) continue;
            items.push_back(
                {id.GetNumber(),
                 {box.MinPoint().x(), box.MinPoint().y(), box.MaxPoint().x(), box.MaxPoint().y()}});
        }
    m_index.Build(std::move(items));
}

std::vector<DgElementId> DgEditor::SelectElements(const std::vector<Point3d>& points, SelectionMode mode,
                                                  double pickBox) const {
    std::vector<DgElementId> taken;
    const GsView* view = ActiveView();
    if (!view || !m_pDb) return taken;
    const SelectionShape shape(*view, points, mode, pickBox);
    if (!shape.IsValid()) return taken;
    // Most elements share a few levels: the last one's answer is kept.
    std::uint64_t lastLevel = 0;
    bool lastShown = true, known = false;
    auto test = [&](std::uint64_t number) {
        const auto* g = dynamic_cast<const DgGraphicsElement*>(m_pDb->Lookup(number));
        if (!g || g->IsErased()) return;
        const std::uint64_t levelNumber = g->LevelId().GetNumber();
        if (!known || levelNumber != lastLevel) {
            const auto* level = dynamic_cast<const DgLevelTableRecord*>(m_pDb->Lookup(levelNumber));
            lastShown = !level || (!level->m_hidden && !level->m_frozen);
            lastLevel = levelNumber;
            known = true;
        }
        if (!lastShown) return;
        // Elements far from the shape are passed over before they are drawn.
        Extents3d range;
        if (g->GetRange(range) && range.IsValid() && !shape.MayMeet(range.MinPoint(), range.MaxPoint()))
            return;
        if (shape.Takes([g](Drawer& drawer) { DrawDgElement(*g, drawer, true); }))
            taken.push_back(g->ElementId());
    };
    double box[4];
    if (shape.PlanBox(box)) {
        if (!m_index.IsBuilt() || m_nIndexedCount != m_pDb->ElementCount() || m_indexedModel != m_idModel)
            BuildIndex();
        // The index gives the keys in the model's order: drawing order holds.
        m_index.Query(box[0], box[1], box[2], box[3], test);
        return taken;
    }
    for (const DgElementId& id : m_pDb->ModelElements(m_idModel))
        test(id.GetNumber());
    return taken;
}

std::vector<DgElementId> DgEditor::ElementsAt(int x, int y) const {
    return SelectElements({DeviceToWorld(x, y)}, SelectionMode::kPoint, HostServices::PickBox());
}

bool DgEditor::OnLeftClick(unsigned flags, int x, int y,
                           const std::function<bool(Point3d& corner)>& windowCorner) {
    if (!ActiveView() || !m_pDb) return false;
    const bool shift = (flags & kShift) != 0;
    if (!shift) Unselect();
    const Point3d at = DeviceToWorld(x, y);
    const std::vector<DgElementId> hits = ElementsAt(x, y);
    if (!hits.empty()) {
        const DgElementId first = hits.front();
        if (shift && IsSelected(first)) {
            std::vector<DgElementId> rest;
            for (const DgElementId& e : m_selection)
                if (e != first) rest.push_back(e);
            SetSelection(rest);
        } else {
            Select(first);
        }
        UpdateGrips();
        return true;
    }
    Point3d corner;
    if (windowCorner && windowCorner(corner)) {
        for (const DgElementId& e : SelectElements({at, corner}, SelectionMode::kBox, 0))
            Select(e);
        UpdateGrips();
    }
    return true;
}

} // namespace platform::drawing
