// The object snap of the DGN drawing views: an overlay of the view's
// device and the reactor of the search below the cursor.
//
// As for the DWG views the program's own targets come first (with the
// caller's flag). The search box is 30 by 30 pixels, reaching 25 pixels
// below the cursor and 5 above; a candidate must lie within 15 pixels and
// never replaces one of a lower kind number. The kind mask, set from the
// document's snap words, is the only filter.
#pragma once

#include "cad/SnapMarkers.h"
#include "platform/drawing/DgElementId.h"
#include "platform/drawing/SnapManager.h"
#include "platform/drawing/SpatialIndex.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace platform::drawing {
class DgElement;
class DgnDatabase;
} // namespace platform::drawing

class DgOSnapManager : public platform::drawing::SnapManager {
public:
    using Point3d = platform::drawing::Point3d;
    using GsView = platform::drawing::GsView;
    static constexpr double kHitRadius = 15.0;

    struct PathNode {
        const platform::drawing::GsDrawable* drawable = nullptr;
        std::vector<std::uint64_t> path;
        std::int64_t marker = 0;
    };

    // The model searched (not owned). Its index of the elements is made at
    // the first search and again after Invalidate or a change of the
    // element count.
    void SetModel(platform::drawing::DgnDatabase* db, platform::drawing::DgElementId model);
    void Invalidate() { m_index.Clear(); }

    bool findSnapPoint(GsView& view, Point3d& point, const Point3d* previous, bool flag);
    void invalidateAround(const Point3d& point) const;
    // 0 for the manager's own crosses; 2 for an element that cannot be
    // opened, 0 once one was examined.
    int selected(const PathNode& node);

    // SnapManager
    bool FindSnapPoint(GsView& view, Point3d& point, const Point3d* previous, bool flag) override {
        return findSnapPoint(view, point, previous, flag);
    }
    void SetEnabledModes(std::uint32_t mask) override { m_nMask = static_cast<std::int32_t>(mask); }
    std::uint32_t EnabledModes() const override { return static_cast<std::uint32_t>(m_nMask); }
    bool ShownSnap(Point3d& point) const override;
    void Draw(platform::drawing::ViewportDrawer& drawer) const override;

    int SnapKind() const { return m_nKind; }
    const Point3d& SnapPointValue() const { return m_snapPoint; }
    double BestDistance() const { return m_dBest; }
    const std::vector<kst::snap::CentreEntry>& Centres() const { return m_centres; }
    void SetMarkerSize(int pixels) { m_nMarkerSize = pixels; }
    kst::snap::InvalidateRect m_invalidate;

private:
    bool Offer(int kind, const Point3d& world);
    void Collect(const platform::drawing::DgElement& element, const PathNode& node);
    void BuildIndex();

    GsView* m_pView = nullptr;
    Point3d* m_pPickPoint = nullptr;
    const Point3d* m_pPrevPoint = nullptr;
    std::int32_t m_nMask = -1;
    std::vector<Point3d> m_buffer;
    double m_dBest = std::numeric_limits<double>::max();
    Point3d m_snapPoint{0, 0, 0};
    int m_nKind = kst::snap::kNone;
    bool m_bRedraw = false;
    std::vector<kst::snap::CentreEntry> m_centres;
    int m_nMarkerSize = 6;

    platform::drawing::DgnDatabase* m_pDb = nullptr;
    platform::drawing::DgElementId m_model;
    platform::drawing::SpatialIndex m_index;
    std::size_t m_nIndexedCount = 0;
};
