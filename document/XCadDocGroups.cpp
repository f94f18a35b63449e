/*
 * Finds the entities at a point and sums up the visible drawing as a few boxes. FindEntitiesAt
 * narrows its search in plan views with a spatial index that GetEntityIndex builds on demand and
 * keeps in the document, keyed by list position. Every candidate still has to pass its own hit
 * test. GetGroupExtents works without the index, joining boxes by their distance in plan.
 */
#include "document/XCadDoc.h"

#include "entities/XEntityView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

using Box = std::array<double, 6>; // x min, y min, x max, y max, z max, z min

// Distance in plan between two boxes, 0 if they touch or overlap. With x ranges 0 to 10 and 13 to
// 20, and y ranges 0 to 5 and 9 to 12, dx is 3 and dy is 4, so the gap is 5.
double Gap(const Box& a, const Box& b) {
    const double dx = std::max({0.0, a[0] - b[2], b[0] - a[2]});
    const double dy = std::max({0.0, a[1] - b[3], b[1] - a[3]});
    return std::hypot(dx, dy);
}

void Merge(Box& into, const Box& b) {
    into[0] = std::min(into[0], b[0]);
    into[1] = std::min(into[1], b[1]);
    into[2] = std::max(into[2], b[2]);
    into[3] = std::max(into[3], b[3]);
    // Slot 4 holds z max and slot 5 z min, hence max before min.
    into[4] = std::max(into[4], b[4]);
    into[5] = std::min(into[5], b[5]);
}

} // namespace

// Appends to hits without clearing it, in list order, so the entities at the back come first.
void XCadDoc::CollectEntitiesAt(const double point[3], double tolerance, std::vector<XEntity*>& hits) {
    double result[3] = {0, 0, 0};
    for (XEntity* e : m_lstEntities.Items()) {
        if (!e->m_pLayer || !e->m_pLayer->IsLayerOn() || e->m_pLayer->IsLayerFrozen()) continue;
        if (e->HitTest(point, result, tolerance, 0, nullptr) != 0) hits.push_back(e);
    }
}

const platform::drawing::SpatialIndex& XCadDoc::GetEntityIndex() const {
    const std::size_t n = static_cast<std::size_t>(m_lstEntities.GetCount());
    const XEntity* first = n ? m_lstEntities.GetAt(0) : nullptr;
    const XEntity* last = n ? m_lstEntities.GetAt(static_cast<std::ptrdiff_t>(n - 1)) : nullptr;
    // The index is reused as long as the count and the first and last entities are those of the
    // last build.
    if (m_entityIndex.IsBuilt() && m_nIndexedCount == n && m_pIndexedFirst == first && m_pIndexedLast == last)
        return m_entityIndex;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    std::vector<platform::drawing::SpatialIndex::Item> items;
    items.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const XEntity* e = m_lstEntities.GetAt(static_cast<std::ptrdiff_t>(i));
        // Skipped entries still use up their index, so a key remains a position in the list.
        if (!e) continue;
        XEntityExtents b = e->GetExtents();
        NormalizeExtents(b);
        // One test covers four values: an infinite or NaN coordinate makes the sum non-finite.
        // Such entities, and those with an owner block, get an unbounded box, so the index cannot
        // rule them out.
        if (e->GetOwnerBlock() || !std::isfinite(b.xmin + b.ymin + b.xmax + b.ymax))
            items.push_back({i, {-kInf, -kInf, kInf, kInf}});
        else
            items.push_back({i, {b.xmin, b.ymin, b.xmax, b.ymax}});
    }
    m_entityIndex.Build(std::move(items));
    m_nIndexedCount = n, m_pIndexedFirst = first, m_pIndexedLast = last;
    return m_entityIndex;
}

// Returns the first hit and puts its point in hit, which stays unchanged if nothing is found. With
// a list, the search goes on and appends every hit; without one, it stops at the first.
XEntity* XCadDoc::FindEntitiesAt(const double point[3], double hit[3], double tolerance,
                                 std::vector<XEntity*>* list, const XEntityView* view, bool includeHidden) {
    // In a plan view the pick square, however turned, lies within the
    // tolerance of the point: boxes farther off cannot be hit.
    bool plan = true;
    if (view) {
        const auto d = view->GetViewDirection();
        plan = std::fabs(d[0]) < 1e-12 && std::fabs(d[1]) < 1e-12;
    }
    std::vector<std::size_t> order;
    const std::size_t count = static_cast<std::size_t>(m_lstEntities.GetCount());
    if (plan) {
        GetEntityIndex().Query(point[0] - tolerance, point[1] - tolerance, point[0] + tolerance,
                               point[1] + tolerance, [&](std::uint64_t key) {
                                   if (key < count) order.push_back(static_cast<std::size_t>(key));
                               });
    } else {
        order.resize(count);
        std::iota(order.begin(), order.end(), std::size_t{0});
    }
    XEntity* first = nullptr;
    double result[3] = {0, 0, 0};
    // Walks backwards so that higher list positions, drawn further in front, come first. This
    // needs ascending positions in order: iota provides them, and the index query has to report
    // its keys that way too.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        XEntity* e = m_lstEntities.GetAt(static_cast<std::ptrdiff_t>(*it));
        if (!e) continue;
        if (plan) {
            // The index may hold a box the entity left since: its own says.
            XEntityExtents x = e->GetExtents();
            NormalizeExtents(x);
            if (point[0] < x.xmin - tolerance || point[0] > x.xmax + tolerance ||
                point[1] < x.ymin - tolerance || point[1] > x.ymax + tolerance)
                continue;
        }
        if (!includeHidden && (!e->m_pLayer || !e->m_pLayer->IsLayerOn() || e->m_pLayer->IsLayerFrozen()))
            continue;
        if (e->HitTest(point, result, tolerance, 0, view) == 0) continue;
        if (!first) {
            first = e;
            // Copied for the first hit only, as later hit tests write to result again.
            std::copy(result, result + 3, hit);
        }
        if (!list) return first;
        list->push_back(e);
    }
    return first;
}

// With maxGroups below 1 the result is empty. Entities that are hidden, have no layer or have
// non-finite plan extents do not count.
int XCadDoc::GetGroupExtents(std::vector<Box>& extents, int maxGroups, double distance) const {
    extents.clear();
    if (maxGroups < 1) return 0;
    std::vector<Box> boxes;
    for (const XEntity* e : m_lstEntities.Items()) {
        if (!e->m_pLayer || !e->m_pLayer->IsLayerOn() || e->m_pLayer->IsLayerFrozen()) continue;
        XEntityExtents x = e->GetExtents();
        NormalizeExtents(x);
        if (!std::isfinite(x.xmin) || !std::isfinite(x.ymin) || !std::isfinite(x.xmax) ||
            !std::isfinite(x.ymax))
            continue;
        boxes.push_back({x.xmin, x.ymin, x.xmax, x.ymax, x.zmax, x.zmin});
    }
    // Neighbours join: each box goes into every group it is near, those
    // groups becoming one (the order is that of their first entity).
    std::vector<Box> groups;
    for (const Box& b : boxes) {
        Box joined = b;
        std::ptrdiff_t first = -1;
        for (std::ptrdiff_t g = 0; g < static_cast<std::ptrdiff_t>(groups.size());) {
            // The comparison is strict, so a distance of 0 joins nothing, not even boxes that
            // touch. The joined box grows along the way, and later groups are measured against the
            // grown one.
            if (Gap(groups[g], joined) < distance) {
                Merge(joined, groups[g]);
                if (first < 0) {
                    first = g;
                    ++g;
                } else {
                    // No step forward here: the next group has moved into slot g.
                    groups.erase(groups.begin() + g);
                }
            } else {
                ++g;
            }
        }
        if (first < 0)
            groups.push_back(joined);
        else
            groups[first] = joined;
        // A merged group may now be near an earlier one.
        for (bool merged = first >= 0; merged;) {
            // Each merge shifts the indexes and enlarges a box, so the scan starts over until a
            // full pass finds no pair. Each merge also removes a group, so this ends.
            merged = false;
            for (size_t i = 0; i < groups.size() && !merged; ++i)
                for (size_t j = i + 1; j < groups.size() && !merged; ++j)
                    if (Gap(groups[i], groups[j]) < distance) {
                        Merge(groups[i], groups[j]);
                        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(j));
                        merged = true;
                    }
        }
    }
    // Joins the closest pair until the limit is met, whatever the distance. With gaps of 8, 30 and
    // 45 among three groups and a limit of 2, the pair 8 apart becomes one.
    while (static_cast<int>(groups.size()) > maxGroups) {
        // Slots 0 and 1 both exist, as more than maxGroups, hence at least two, groups remain.
        size_t bi = 0, bj = 1;
        double best = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < groups.size(); ++i)
            for (size_t j = i + 1; j < groups.size(); ++j)
                if (const double d = Gap(groups[i], groups[j]); d < best) {
                    best = d;
                    bi = i;
                    bj = j;
                }
        Merge(groups[bi], groups[bj]);
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(bj));
    }
    extents = groups;
    return static_cast<int>(groups.size());
}
