// A grid of the plan boxes of a drawing's objects, so that a search about
// the cursor looks at the objects near it and not at the whole drawing.
//
// The cell size follows the drawing: about one object per cell on average.
// An object spanning many cells goes into a list that every query walks
// (few drawings have many such objects). Keys are the callers' (a handle, an
// element number); a query gives each key once, in the order of insertion.
#pragma once

#include "platform/drawing/Geometry.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace platform::drawing {

class SpatialIndex {
public:
    struct Item {
        std::uint64_t key = 0;
        double box[4] = {0, 0, 0, 0}; // xmin, ymin, xmax, ymax
    };

    void Build(std::vector<Item> items);
    void Clear();
    bool IsBuilt() const { return m_built; }
    std::size_t Size() const { return m_items.size(); }

    // Every key whose box meets the query box, in insertion order.
    void Query(double xmin, double ymin, double xmax, double ymax,
               const std::function<void(std::uint64_t key)>& visit) const;

private:
    std::int64_t CellOf(double v, double origin, std::int64_t count) const;

    bool m_built = false;
    std::vector<Item> m_items;
    double m_originX = 0, m_originY = 0, m_cell = 1;
    // The grid over the items' box, row after row: the items of cell c are
    // m_cellItems[m_cellStart[c]] to m_cellItems[m_cellStart[c + 1] - 1].
    std::int64_t m_columns = 0, m_rows = 0;
    std::vector<std::uint32_t> m_cellStart, m_cellItems;
    std::vector<std::uint32_t> m_large;
    // Visit marks of one query, by item index.
    mutable std::vector<std::uint32_t> m_mark;
    mutable std::uint32_t m_stamp = 0;
};

} // namespace platform::drawing
