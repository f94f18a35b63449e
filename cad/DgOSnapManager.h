// The object snap of the DGN drawing views: an overlay of the view's
// device and the reactor of the search below the cursor.
//
// As for the DWG views the program's own targets come first (with the
// caller's flag). The search box is 30 by 30 pixels, reaching 25 pixels
// below the cursor and 5 above; a candidate must lie within 15 pixels and
// never replaces one of a lower kind number. The kind mask, set from the
// document's snap words, is the only filter.
#pragma once

#include "cad/XSnapSearch.h"
#include "platform/drawing/DgElementId.h"
#include "platform/drawing/SpatialIndex.h"

#include <cstdint>

namespace platform::drawing {
class DgElement;
class DgnDatabase;
} // namespace platform::drawing

class DgOSnapManager : public XSnapSearch {
public:
    static constexpr double kHitRadius = 15.0;

    // The model searched (not owned). Its index of the elements is made at
    // the first search and again after Invalidate or a change of the
    // element count.
    void SetModel(platform::drawing::DgnDatabase* db, platform::drawing::DgElementId model);
    void Invalidate() { m_index.Clear(); }

    bool findSnapPoint(GsView& view, Point3d& point, const Point3d* previous, bool flag);
    void invalidateAround(const Point3d& point) const override;
    // 0 for the manager's own crosses; 2 for an element that cannot be
    // opened, 0 once one was examined.
    int selected(const PathNode& node) override;

    // SnapManager
    bool FindSnapPoint(GsView& view, Point3d& point, const Point3d* previous, bool flag) override {
        return findSnapPoint(view, point, previous, flag);
    }
    void SetEnabledModes(std::uint32_t mask) override { m_nMask = static_cast<std::int32_t>(mask); }
    std::uint32_t EnabledModes() const override { return static_cast<std::uint32_t>(m_nMask); }
    void Draw(platform::drawing::ViewportDrawer& drawer) const override;

protected:
    bool Offer(int kind, const Point3d& world) override;

private:
    void Collect(const platform::drawing::DgElement& element, const PathNode& node);
    void BuildIndex();

    std::int32_t m_nMask = -1;

    platform::drawing::DgnDatabase* m_pDb = nullptr;
    platform::drawing::DgElementId m_model;
    platform::drawing::SpatialIndex m_index;
    std::size_t m_nIndexedCount = 0;
};
