// The editor of a DGN drawing view: the object snap of its point requests
// (a flag and the manager's kind mask, always set together), the device to
// world conversion, and the selection of elements it highlights.
#pragma once

#include "platform/drawing/DgElementId.h"
#include "platform/drawing/Geometry.h"
#include "platform/drawing/SelectionSet.h"
#include "platform/drawing/SpatialIndex.h"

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
    DgnDatabase* GetDatabase() const { return m_pDb; }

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
    // The set replaced, highlighted as it is now.
    void SetSelection(const std::vector<DgElementId>& elements);
    bool IsSelected(DgElementId element) const;
    // Un-highlights every selected element and empties the selection; then
    // tells the window, which empties its own list, and the grips follow.
    // True when any element was highlighted.
    bool Unselect();
    std::function<void()> m_onUnselect;
    // The grips of the working set are rebuilt after each change (by the
    // view's grip manager, through the hook).
    void UpdateGrips() {
        ++m_nGripUpdates;
        if (m_onGripUpdate) m_onGripUpdate();
    }
    std::function<void()> m_onGripUpdate;
    int GripUpdates() const { return m_nGripUpdates; }

    // The model whose elements are picked and selected.
    void SetModel(DgElementId model) { m_idModel = model; }
    DgElementId Model() const { return m_idModel; }
    // The graphic elements of the model on levels shown that the shape
    // takes, in drawing order (the modes and rules of SelectionSet::Select;
    // pickBox the half size in pixels of a picked point's square).
    std::vector<DgElementId> SelectElements(const std::vector<Point3d>& points, SelectionMode mode,
                                            double pickBox) const;
    // The boxes of the model's elements are indexed at the first selection
    // that needs them and again once the element count changes; the view
    // drops the index whenever its drawing may have changed.
    void InvalidateIndex() { m_index.Clear(); }
    // The elements within the pick box about a device point.
    std::vector<DgElementId> ElementsAt(int x, int y) const;
    // The click of an idle view: without Shift the set is emptied first,
    // then the first element within the pick box joins it (with Shift a
    // selected one leaves it). When nothing lies there and windowCorner
    // gives a corner, the elements of the window (left to right) or
    // crossing (right to left) from the point join the set. False without
    // a view or a database.
    bool OnLeftClick(unsigned flags, int x, int y, const std::function<bool(Point3d& corner)>& windowCorner);
    static constexpr unsigned kShift = 0x4;

private:
    GsDevice* m_pDevice = nullptr;
    DgnDatabase* m_pDb = nullptr;
    SnapManager* m_pSnapManager = nullptr;
    bool m_bSnapOn = true;
    std::uint32_t m_nSnapMask = 0xFFFFFFFFu;
    std::vector<DgElementId> m_selection;
    DgElementId m_idModel;
    int m_nGripUpdates = 0;
    void BuildIndex() const;
    mutable SpatialIndex m_index;
    mutable std::size_t m_nIndexedCount = 0;
    mutable DgElementId m_indexedModel;
};

} // namespace platform::drawing
