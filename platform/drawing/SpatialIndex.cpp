#include "platform/drawing/SpatialIndex.h"

#include <algorithm>
#include <cmath>

namespace platform::drawing {

namespace {
constexpr std::int64_t kMaxCellsPerItem = 64;
constexpr double kMaxCellIndex = 1e15;
} // namespace

void SpatialIndex::Clear() {
    m_built = false;
    m_items.clear();
    m_cells.clear();
    m_large.clear();
    m_mark.clear();
}

std::int64_t SpatialIndex::CellOf(double v, double origin) const {
    const double c = std::floor((v - origin) / m_cell);
    return static_cast<std::int64_t>(std::clamp(c, -kMaxCellIndex, kMaxCellIndex));
}

void SpatialIndex::Build(std::vector<Item> items) {
    Clear();
    m_items = std::move(items);
    m_built = true;
    if (m_items.empty()) return;
    double xmin = m_items[0].box[0], ymin = m_items[0].box[1], xmax = m_items[0].box[2],
           ymax = m_items[0].box[3];
    for (const Item& i : m_items) {
        xmin = std::min(xmin, i.box[0]);
        ymin = std::min(ymin, i.box[1]);
        xmax = std::max(xmax, i.box[2]);
        ymax = std::max(ymax, i.box[3]);
    }
    m_originX = xmin;
    m_originY = ymin;
    const double area = std::max(xmax - xmin, 1e-9) * std::max(ymax - ymin, 1e-9);
    m_cell = std::sqrt(area / static_cast<double>(m_items.size()));
    if (!std::isfinite(m_cell) || m_cell <= 0) m_cell = 1;
    m_mark.assign(m_items.size(), 0);
    for (std::uint32_t n = 0; n < m_items.size(); ++n) {
        const Item& i = m_items[n];
        if (!std::isfinite(i.box[0] + i.box[1] + i.box[2] + i.box[3])) {
            m_large.push_back(n);
            continue;
        }
        const std::int64_t x0 = CellOf(i.box[0], m_originX), x1 = CellOf(i.box[2], m_originX);
        const std::int64_t y0 = CellOf(i.box[1], m_originY), y1 = CellOf(i.box[3], m_originY);
        if (x1 - x0 >= kMaxCellsPerItem || y1 - y0 >= kMaxCellsPerItem ||
            (x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerItem) {
            m_large.push_back(n);
            continue;
        }
        for (std::int64_t cx = x0; cx <= x1; ++cx)
            for (std::int64_t cy = y0; cy <= y1; ++cy)
                m_cells[CellKey(cx, cy)].push_back(n);
    }
}

void SpatialIndex::Query(double xmin, double ymin, double xmax, double ymax,
                         const std::function<void(std::uint64_t key)>& visit) const {
    if (m_items.empty() || !std::isfinite(xmin + ymin + xmax + ymax)) return;
    if (++m_stamp == 0) {
        std::fill(m_mark.begin(), m_mark.end(), 0);
        m_stamp = 1;
    }
    std::vector<std::uint32_t> hits;
    auto meets = [&](const Item& i) {
        return i.box[0] <= xmax && i.box[2] >= xmin && i.box[1] <= ymax && i.box[3] >= ymin;
    };
    auto take = [&](std::uint32_t n) {
        if (m_mark[n] == m_stamp) return;
        m_mark[n] = m_stamp;
        if (meets(m_items[n])) hits.push_back(n);
    };
    const std::int64_t x0 = CellOf(xmin, m_originX), x1 = CellOf(xmax, m_originX);
    const std::int64_t y0 = CellOf(ymin, m_originY), y1 = CellOf(ymax, m_originY);
    if (static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1) >
        static_cast<double>(m_cells.size())) {
        // A query wider than the drawing's cells walks the cells instead.
        for (const auto& [key, list] : m_cells)
            for (std::uint32_t n : list)
                take(n);
    } else {
        for (std::int64_t cx = x0; cx <= x1; ++cx)
            for (std::int64_t cy = y0; cy <= y1; ++cy) {
                auto it = m_cells.find(CellKey(cx, cy));
                if (it == m_cells.end()) continue;
                for (std::uint32_t n : it->second)
                    take(n);
            }
    }
    for (std::uint32_t n : m_large)
        take(n);
    std::sort(hits.begin(), hits.end());
    for (std::uint32_t n : hits)
        visit(m_items[n].key);
}

} // namespace platform::drawing
