/*
 * Looks for the point of a DGN model to snap to near the cursor and draws the marker for it. A
 * search tries the program's own targets first and ends there on a hit; otherwise it examines the
 * indexed elements near the cursor and then the centre crosses. Candidates pass through Offer,
 * which keeps the best one in the snap point, kind and distance members. SetModel must have been
 * called before elements can be found, while targets and crosses work without it.
 */
#include "cad/DgOSnapManager.h"

#include "platform/drawing/DgDraw.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DrawingError.h"

#include <algorithm>

using platform::drawing::DgElement;
using platform::drawing::DgElementId;
using platform::drawing::DgGraphicsElement;
using platform::drawing::DrawingError;
using platform::drawing::Extents3d;
using platform::drawing::OsnapKind;
using platform::drawing::Point3d;
using namespace kst::snap;

void DgOSnapManager::SetModel(platform::drawing::DgnDatabase* db, DgElementId model) {
    m_pDb = db;
    m_model = model;
    m_index.Clear();
}

void DgOSnapManager::BuildIndex() {
    std::vector<platform::drawing::SpatialIndex::Item> items;
    // This counts the whole database, not the boxes indexed, because findSnapPoint compares it
    // with the same total.
    m_nIndexedCount = m_pDb ? m_pDb->ElementCount() : 0;
    if (m_pDb && !m_model.IsNull()) {
        for (const DgElementId& id : m_pDb->ModelElements(m_model)) {
            const auto* g = dynamic_cast<const DgGraphicsElement*>(m_pDb->Lookup(id.GetNumber()));
            Extents3d box;
            if (!g || !g->GetRange(box) || !box.IsValid()) continue;
            items.push_back(IndexItem(id.GetNumber(), box));
        }
    }
    m_index.Build(std::move(items));
}

// A candidate must be nearer than the one held and its kind number no higher. With kind 3 held at
// 9 pixels, kind 1 at 6 replaces it, but kind 5 at 2 and kind 1 at 12 are both refused.
bool DgOSnapManager::Offer(int kind, const Point3d& world) {
    const double d = ScreenDistance(*m_pView, *m_pPickPoint, world);
    if (d < kHitRadius && d < m_dBest && kind <= m_nKind) {
        m_dBest = d;
        m_snapPoint = world;
        m_nKind = kind;
        return true;
    }
    return false;
}

void DgOSnapManager::invalidateAround(const Point3d& point) const {
    InvalidateSquare(point, 10);
}

bool DgOSnapManager::findSnapPoint(GsView& view, Point3d& point, const Point3d* previous, bool flag) {
    BeginSearch(view, point, previous);
    const Point3d oldPoint = m_snapPoint;
    const int oldKind = m_nKind;

    const auto invalidate = [this](const Point3d& at) { invalidateAround(at); };
    if (TakeLocalTarget(point, flag)) {
        // The first snap after construction has no old marker to clear, and
        // the redraw requests may fail: the snap stands all the same.
        if (!SamePoint(oldPoint, Point3d(0, 0, 0))) {
            try {
                SnapMoved(m_snapPoint, oldPoint, invalidate);
            } catch (const DrawingError&) {
            }
        }
        return true;
    }

    HoldOrRestart();

    int x = 0, y = 0;
    ToDevicePixel(view, point, x, y);
    const int x0 = x - 15, y0 = y - 5, x1 = x + 15, y1 = y + 25;
    if (m_pDb) {
        // An edit that leaves the element count as it was does not cause a rebuild here; it takes
        // a call of Invalidate.
        if (!m_index.IsBuilt() || m_nIndexedCount != m_pDb->ElementCount()) BuildIndex();
        ExamineIndex(m_index, x0, y0, x1, y1);
    }
    ExamineCentres(1,
                   [&](const Point3d& d) { return !(d.x() < x0 || d.x() > x1 || d.y() < y0 || d.y() > y1); });

    return EndSearch(m_nKind >= 1 && m_nKind <= 99, point, oldPoint, oldKind);
}

int DgOSnapManager::selected(const PathNode& node) {
    if (node.drawable == this) {
        // Markers of the crosses count from 1 here, so marker 1 is m_centres[0].
        if (node.marker >= 1 && node.marker <= static_cast<std::int64_t>(m_centres.size()) &&
            (m_nMask & (1 << kCentre)))
            Offer(kCentre, m_centres[static_cast<std::size_t>(node.marker - 1)].centre);
        return 0;
    }
    const DgElement* element = m_pDb && !node.path.empty() ? m_pDb->Lookup(node.path.front()) : nullptr;
    if (!element || element->IsErased()) return 2;
    Collect(*element, node);
    return 0;
}

void DgOSnapManager::Collect(const DgElement& element, const PathNode& node) {
    std::int32_t kinds = m_nMask;
    // Perpendicular and tangent points are constructed from the previous point, so without one
    // their bits are dropped.
    if (!m_pPrevPoint) kinds &= ~((1 << kPerpendicular) | (1 << kTangent));
    for (int kind = kEnd; kind <= kNearest; ++kind) {
        if (!(kinds & (1 << kind)) || !platform::drawing::IsDatabaseResident(element)) continue;
        m_buffer.clear();
        // An element that fails for one kind is still asked for the others.
        try {
            platform::drawing::GetDgOsnapPoints(element, static_cast<OsnapKind>(kind), *m_pPickPoint,
                                                m_pPrevPoint, m_buffer);
        } catch (const DrawingError&) {
            continue;
        }
        OfferBuffer(kind, node);
    }
    m_buffer.clear();
}

void DgOSnapManager::Draw(platform::drawing::ViewportDrawer& drawer) const {
    DrawMarkers(drawer, m_nKind != kNone, m_nKind, m_snapPoint, m_nMarkerSize, m_centres);
}
