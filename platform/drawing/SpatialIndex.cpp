/*
 * Files item boxes into a uniform grid and answers box queries from the few cells they touch.
 * Build sizes the grid from the finite boxes, counts the items of each cell, then files their
 * indices into one shared array; boxes that cover too many cells go to a separate list. Query
 * gathers candidates from both, tests the exact boxes and reports the keys sorted by item index.
 * Query writes the shared marks although it is const, so two queries must not run on one index at
 * the same time.
 */
#include "platform/drawing/SpatialIndex.h"

#include <algorithm>
#include <cmath>

namespace platform::drawing {

namespace {
// A box may cover up to this many cells: 8 by 8 is still filed in the grid, 9 by 8 (72) goes to
// m_large.
constexpr std::int64_t kMaxCellsPerItem = 64;
} // namespace

void SpatialIndex::Clear() {
    m_built = false;
    m_items.clear();
    m_cellStart.clear();
    m_cellItems.clear();
    m_large.clear();
    m_mark.clear();
    m_columns = m_rows = 0;
}

// Clamps while still in double, so a far coordinate lands in an edge cell instead of overflowing
// the cast. With origin 0, cell 10 and 21 cells, 250 gives cell 20 and -5 gives cell 0.
std::int64_t SpatialIndex::CellOf(double v, double origin, std::int64_t count) const {
    const double c = std::floor((v - origin) / m_cell);
    return static_cast<std::int64_t>(std::clamp(c, 0.0, static_cast<double>(count - 1)));
}

void SpatialIndex::Build(std::vector<Item> items) {
    Clear();
    m_items = std::move(items);
    m_built = true;
    if (m_items.empty()) return;
    auto finite = [](const Item& i) { return std::isfinite(i.box[0] + i.box[1] + i.box[2] + i.box[3]); };
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    bool any = false;
    for (const Item& i : m_items) {
        // One infinite or NaN coordinate would spoil the extent for all items, so such boxes do
        // not shape the grid.
        if (!finite(i)) continue;
        if (!any) xmin = i.box[0], ymin = i.box[1], xmax = i.box[2], ymax = i.box[3], any = true;
        xmin = std::min(xmin, i.box[0]);
        ymin = std::min(ymin, i.box[1]);
        xmax = std::max(xmax, i.box[2]);
        ymax = std::max(ymax, i.box[3]);
    }
    m_mark.assign(m_items.size(), 0);
    m_originX = xmin;
    m_originY = ymin;
    const double n = static_cast<double>(m_items.size());
    const double w = std::max(xmax - xmin, 0.0), h = std::max(ymax - ymin, 0.0);
    // 100 items over 200 by 50 give a cell of 10 and a grid of 21 by 6; the extra column and row
    // take boxes lying exactly on the far edge. The 1e-9 floor keeps the cell above zero when all
    // boxes lie on one line.
    m_cell = std::sqrt(std::max(w, 1e-9) * std::max(h, 1e-9) / n);
    if (!std::isfinite(m_cell) || m_cell <= 0) m_cell = std::max({w, h, 1.0});
    // About one item a cell; a drawing drawn out along a line has fewer
    // cells, never more than a few for each item.
    auto cells = [&](double extent) { return std::floor(extent / m_cell) + 1; };
    while (cells(w) * cells(h) > 4 * n + 16)
        m_cell *= 2;
    m_columns = static_cast<std::int64_t>(cells(w));
    m_rows = static_cast<std::int64_t>(cells(h));
    m_cellStart.assign(static_cast<std::size_t>(m_columns * m_rows + 1), 0);

    // Counted, then filed: each cell's items in insertion order.
    auto span = [&](const Item& i, std::int64_t& x0, std::int64_t& x1, std::int64_t& y0, std::int64_t& y1) {
        x0 = CellOf(i.box[0], m_originX, m_columns), x1 = CellOf(i.box[2], m_originX, m_columns);
        y0 = CellOf(i.box[1], m_originY, m_rows), y1 = CellOf(i.box[3], m_originY, m_rows);
        return finite(i) && x1 - x0 < kMaxCellsPerItem && y1 - y0 < kMaxCellsPerItem &&
               (x1 - x0 + 1) * (y1 - y0 + 1) <= kMaxCellsPerItem;
    };
    // First pass: the count of cell c is kept at c + 1, so that the running sum below turns counts
    // into starts. Counts 2, 0, 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
    for (std::uint32_t k = 0; k < m_items.size(); ++k) {
        std::int64_t x0, x1, y0, y1;
        if (!span(m_items[k], x0, x1, y0, y1)) {
            m_large.push_back(k);
            continue;
        }
        for (std::int64_t cy = y0; cy <= y1; ++cy)
            for (std::int64_t cx = x0; cx <= x1; ++cx)
                ++m_cellStart[static_cast<std::size_t>(cy * m_columns + cx + 1)];
    }
    for (std::size_t c = 1; c < m_cellStart.size(); ++c)
        m_cellStart[c] += m_cellStart[c - 1];
    m_cellItems.resize(m_cellStart.back());
    // A copy of the starts that moves on as items are filed; m_cellStart itself must stay
    // unchanged for Query.
    std::vector<std::uint32_t> next(m_cellStart.begin(), m_cellStart.end() - 1);
    std::size_t large = 0;
    for (std::uint32_t k = 0; k < m_items.size(); ++k) {
        // m_large was filled in ascending order, so one cursor is enough to skip its items here.
        if (large < m_large.size() && m_large[large] == k) {
            ++large;
            continue;
        }
        std::int64_t x0, x1, y0, y1;
        span(m_items[k], x0, x1, y0, y1);
        for (std::int64_t cy = y0; cy <= y1; ++cy)
            for (std::int64_t cx = x0; cx <= x1; ++cx)
                m_cellItems[next[static_cast<std::size_t>(cy * m_columns + cx)]++] = k;
    }
}

void SpatialIndex::Query(double xmin, double ymin, double xmax, double ymax,
                         const std::function<void(std::uint64_t key)>& visit) const {
    if (m_items.empty() || !std::isfinite(xmin + ymin + xmax + ymax)) return;
    // A new stamp makes all earlier marks stale without clearing them. Only when the counter wraps
    // to 0 must the marks be reset, or old ones could match again.
    if (++m_stamp == 0) {
        std::fill(m_mark.begin(), m_mark.end(), 0);
        m_stamp = 1;
    }
    std::vector<std::uint32_t> hits;
    auto meets = [&](const Item& i) {
        return i.box[0] <= xmax && i.box[2] >= xmin && i.box[1] <= ymax && i.box[3] >= ymin;
    };
    // An item filed in several cells is marked at its first sight, before the box test, so it is
    // tested and reported at most once.
    auto take = [&](std::uint32_t n) {
        if (m_mark[n] == m_stamp) return;
        m_mark[n] = m_stamp;
        if (meets(m_items[n])) hits.push_back(n);
    };
    if (m_columns > 0 && m_rows > 0) {
        // Cells past the grid's edge hold nothing: the query is cut to it.
        const double right = m_originX + static_cast<double>(m_columns) * m_cell,
                     top = m_originY + static_cast<double>(m_rows) * m_cell;
        // CellOf would clamp a query outside the grid onto the edge cells, so it is turned away
        // first.
        if (xmax >= m_originX && ymax >= m_originY && xmin <= right && ymin <= top) {
            const std::int64_t x0 = CellOf(xmin, m_originX, m_columns),
                               x1 = CellOf(xmax, m_originX, m_columns);
            const std::int64_t y0 = CellOf(ymin, m_originY, m_rows), y1 = CellOf(ymax, m_originY, m_rows);
            for (std::int64_t cy = y0; cy <= y1; ++cy) {
                const std::size_t first = static_cast<std::size_t>(cy * m_columns);
                // Cells of one row lie next to each other in m_cellItems, so a single range covers
                // columns x0 to x1.
                for (std::uint32_t i = m_cellStart[first + x0]; i < m_cellStart[first + x1 + 1]; ++i)
                    take(m_cellItems[i]);
            }
        }
    }
    for (std::uint32_t n : m_large)
        take(n);
    // Hits arrive cell by cell, with the large items last; sorting the indices restores insertion
    // order. The visits start only after the search is done, but visit must not rebuild or clear
    // the index.
    std::sort(hits.begin(), hits.end());
    for (std::uint32_t n : hits)
        visit(m_items[n].key);
}

} // namespace platform::drawing
