#include "cad/XSnapSearch.h"

#include "platform/drawing/Geometry.h"

using namespace kst::snap;

bool XSnapSearch::ShownSnap(Point3d& point) const {
    if (m_nKind < 1 || m_nKind > 99) return false;
    point = m_snapPoint;
    return true;
}

void XSnapSearch::BeginSearch(GsView& view, Point3d& point, const Point3d* previous) {
    m_bRedraw = false;
    m_buffer.clear();
    m_pView = &view;
    m_pPickPoint = &point;
    m_pPrevPoint = previous;
}

bool XSnapSearch::TakeLocalTarget(Point3d& point, bool flag) {
    Point3d target;
    int kind = 0;
    if (!AskLocalTool(point, flag, target, kind)) return false;
    m_nKind = kind;
    m_dBest = 1.0;
    m_snapPoint = target;
    point = m_snapPoint;
    return true;
}

void XSnapSearch::InvalidateSquare(const Point3d& point, int half) const {
    if (m_nKind == kNone || !m_pView || !m_invalidate) return;
    int x = 0, y = 0;
    ToDevicePixel(*m_pView, point, x, y);
    m_invalidate(x - half, y - half, x + half, y + half);
}

platform::drawing::SpatialIndex::Item XSnapSearch::IndexItem(std::uint64_t key,
                                                             const platform::drawing::Extents3d& box) {
    return {key, {box.MinPoint().x(), box.MinPoint().y(), box.MaxPoint().x(), box.MaxPoint().y()}};
}

void XSnapSearch::HoldOrRestart() {
    if (m_nKind == kNone || !Offer(m_nKind, m_snapPoint)) {
        m_dBest = std::numeric_limits<double>::max();
        m_snapPoint = Point3d(kNoPoint, kNoPoint, kNoPoint);
        m_nKind = kSearching;
    }
}

void XSnapSearch::ExamineIndex(const platform::drawing::SpatialIndex& index, int x0, int y0, int x1, int y1) {
    double box[4] = {0, 0, 0, 0};
    WorldBoxOfDeviceRect(*m_pView, x0, y0, x1, y1, box);
    std::vector<std::uint64_t> found;
    index.Query(box[0], box[1], box[2], box[3], [&](std::uint64_t key) { found.push_back(key); });
    for (std::uint64_t key : found) {
        PathNode node;
        node.path = {key};
        selected(node);
    }
}

void XSnapSearch::OfferBuffer(int kind, const PathNode& node) {
    for (const Point3d& p : m_buffer) {
        Offer(kind, p);
        if (kind == kCentre) {
            RememberCentre(m_centres, CentreEntry{node.path, node.marker, p});
            m_bRedraw = true;
        }
    }
}

bool XSnapSearch::EndSearch(bool accepted, Point3d& point, const Point3d& oldPoint, int oldKind) {
    if (accepted) {
        point = m_snapPoint;
    } else {
        if (oldKind >= 1 && oldKind <= 99) invalidateAround(oldPoint);
        m_nKind = kNone;
    }
    return SnapMoved(m_snapPoint, oldPoint, [this](const Point3d& at) { invalidateAround(at); }) || m_bRedraw;
}
