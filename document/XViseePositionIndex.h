// The observations of a field book by plan position, for the runs of
// look-ups by coordinates that a copy of a coded object or the conversion of
// a polyline make: one look-up per node or vertex, each of which would
// otherwise walk the whole field book.
//
// The observations sit in square cells of the plan, each cell listing its
// observations in the order they were added, so that the first match in
// field-book order is the one found. A look-up reads the observations' own
// coordinates: an observation moved after it was added is found only while
// it stays in its cell, so the index lives no longer than a run that moves
// none.
#pragma once

#include "document/XFreePointNumbers.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CVisee;

class XViseePositionIndex {
public:
    void Clear();
    void Reserve(std::size_t count);
    // After those added before (field-book order).
    void Add(CVisee* visee);
    // The first added whose X, Y and Z each lie strictly within the
    // tolerance of the point; none.
    CVisee* Find(double x, double y, double z, double tolerance) const;
    std::size_t GetCount() const { return m_count; }

    // The point numbers taken, for the free-name searches of the same run
    // (the new observations it files are named one after another); kept
    // apart from the positions, with revisions of their own.
    XFreePointNumbersByPrefix freeNumbers;

private:
    struct Entry {
        CVisee* visee;
        std::uint64_t order;
    };
    // The cell of a plan position; false for one too far out (or not a number).
    static bool CellOf(double x, double y, std::int64_t& cx, std::int64_t& cy);
    static std::uint64_t Key(std::int64_t cx, std::int64_t cy);

    std::unordered_map<std::uint64_t, std::vector<Entry>> m_cells;
    // Those no cell can hold, walked at each look-up.
    std::vector<Entry> m_outside;
    std::uint64_t m_next = 0;
    std::size_t m_count = 0;
};
