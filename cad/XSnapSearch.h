// The search below the cursor that the DWG and DGN snap managers run alike:
// the candidate kept, the centres met, the drawables found in a device box
// and the end of a search. Each manager says how a candidate competes
// (Offer), what one drawable found gives (selected) and how much of the
// screen a marker covers (invalidateAround).
#pragma once

#include "cad/SnapMarkers.h"
#include "platform/drawing/Geometry.h"
#include "platform/drawing/SnapManager.h"
#include "platform/drawing/SpatialIndex.h"

#include <cstdint>
#include <limits>
#include <vector>

class XSnapSearch : public platform::drawing::SnapManager {
public:
    using Point3d = platform::drawing::Point3d;
    using GsView = platform::drawing::GsView;

    // What one drawable found by the search is: an element of the drawing
    // (its path from the element outwards) or one of the manager's crosses.
    struct PathNode {
        const platform::drawing::GsDrawable* drawable = nullptr;
        std::vector<std::uint64_t> path;
        std::int64_t marker = 0;
    };

    // The examination of one drawable found.
    virtual int selected(const PathNode& node) = 0;
    virtual void invalidateAround(const Point3d& point) const = 0;

    int SnapKind() const { return m_nKind; }
    const Point3d& SnapPointValue() const { return m_snapPoint; }
    double BestDistance() const { return m_dBest; }
    const std::vector<kst::snap::CentreEntry>& Centres() const { return m_centres; }
    bool ShownSnap(Point3d& point) const override;

    // The snap marker size in pixels (".\Initialisation\Dessin\Accrochage").
    void SetMarkerSize(int pixels) { m_nMarkerSize = pixels; }
    int MarkerSize() const { return m_nMarkerSize; }
    // The view's redraw of a device rectangle; none by default.
    kst::snap::InvalidateRect m_invalidate;

protected:
    // Offers a candidate; true when it holds as the best.
    virtual bool Offer(int kind, const Point3d& world) = 0;

    // A search begins about the point, after the previous one.
    void BeginSearch(GsView& view, Point3d& point, const Point3d* previous);
    // The program's own target about the point (the drawing tool 102, with
    // the flag) becomes the snap at once; false when it has none.
    bool TakeLocalTarget(Point3d& point, bool flag);
    // The previous snap holds while the cursor is no farther from it;
    // otherwise the search starts with nothing found.
    void HoldOrRestart();
    // Every element of the index whose box meets the device rectangle, then
    // every remembered centre inside it, is examined.
    void ExamineIndex(const platform::drawing::SpatialIndex& index, int x0, int y0, int x1, int y1);
    template <class Inside> void ExamineCentres(std::int64_t firstMarker, Inside inside) {
        for (std::size_t i = 0; i < m_centres.size(); ++i) {
            if (!inside(kst::snap::ToDevice(*m_pView, m_centres[i].centre))) continue;
            PathNode node;
            node.drawable = this;
            node.marker = static_cast<std::int64_t>(i) + firstMarker;
            selected(node);
        }
    }
    // The device square of half that many pixels about a point is drawn
    // again (nothing while no snap is shown).
    void InvalidateSquare(const Point3d& point, int half) const;
    // The entry of an element in the index: its key and its plan box.
    static platform::drawing::SpatialIndex::Item IndexItem(std::uint64_t key,
                                                           const platform::drawing::Extents3d& box);
    // The points of the buffer are offered as of the kind; a centre among
    // them is remembered (and the markers drawn again).
    void OfferBuffer(int kind, const PathNode& node);
    // The end of a search: the snap point given back when accepted, else
    // the old marker cleared and nothing shown. True when the view must be
    // drawn again.
    bool EndSearch(bool accepted, Point3d& point, const Point3d& oldPoint, int oldKind);

    GsView* m_pView = nullptr;
    Point3d* m_pPickPoint = nullptr;
    const Point3d* m_pPrevPoint = nullptr;
    std::vector<Point3d> m_buffer;
    double m_dBest = std::numeric_limits<double>::max();
    Point3d m_snapPoint{0, 0, 0};
    int m_nKind = kst::snap::kNone;
    bool m_bRedraw = false;
    std::vector<kst::snap::CentreEntry> m_centres;
    int m_nMarkerSize = 6;
};
