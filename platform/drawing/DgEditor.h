// The editor of a DGN drawing view: the object snap of its point requests
// (a flag and the manager's kind mask, always set together), the device to
// world conversion, and the selection of elements it highlights.
#pragma once

#include "platform/drawing/DgElementId.h"
#include "platform/drawing/Geometry.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace platform::drawing {

class DgnDatabase;
class GsDevice;
class GsView;
class SnapManager;

class DgEditor {
public:
    DgEditor() = default;
    DgEditor(const DgEditor&) = delete;
    DgEditor& operator=(const DgEditor&) = delete;

    void Initialize(GsDevice* device, DgnDatabase* db);
    void Uninitialize();
    bool IsInitialized() const { return m_pDevice && m_pDb; }
    GsView* ActiveView() const;
    GsDevice* Device() const { return m_pDevice; }

    // The manager is not owned; it draws as an overlay of the device.
    void SetSnapManager(SnapManager* manager);
    SnapManager* GetSnapManager() const { return m_pSnapManager; }
    void SetSnapModes(bool on, std::uint32_t mask);
    bool IsSnapOn() const { return m_bSnapOn; }
    std::uint32_t SnapMask() const { return m_nSnapMask; }

    // A device position on the plane of the active view (world).
    Point3d DeviceToWorld(int x, int y) const;
    // Snaps the point with the caller's flag; true when the view has to
    // draw the manager again. False at once when the snap is off.
    bool Snap(Point3d& point, const Point3d* previous, bool flag);

    const std::vector<DgElementId>& Selection() const { return m_selection; }
    void Select(DgElementId element);
    // Un-highlights every selected element and empties the selection; then
    // tells the window, which empties its own list.
    void Unselect();
    std::function<void()> m_onUnselect;

private:
    GsDevice* m_pDevice = nullptr;
    DgnDatabase* m_pDb = nullptr;
    SnapManager* m_pSnapManager = nullptr;
    bool m_bSnapOn = true;
    std::uint32_t m_nSnapMask = 0xFFFFFFFFu;
    std::vector<DgElementId> m_selection;
};

} // namespace platform::drawing
