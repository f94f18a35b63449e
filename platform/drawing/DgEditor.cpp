#include "platform/drawing/DgEditor.h"

#include "platform/drawing/GsDevice.h"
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

void DgEditor::Unselect() {
    if (m_pDevice)
        for (const DgElementId& e : m_selection)
            m_pDevice->HighlightItem(e.GetNumber(), false);
    m_selection.clear();
    if (m_onUnselect) m_onUnselect();
}

} // namespace platform::drawing
