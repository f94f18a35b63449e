// A hash grid over plan positions, so that the searches of the surface
// operations ("the first vertex within a tolerance", "the faces over this
// point") look at a few neighbours instead of the whole list.
//
// Ids are small integers chosen by the caller (a position in its list); a
// cell hands back every id that may lie within the query box, in the
// reverse order of insertion, and the caller makes the exact test. Cells are
// keyed by a hash of their indices: two cells sharing a key only give extra
// candidates, never miss one. The cells live in one open-addressed table: a
// look-up costs one cache line and a new cell no allocation, which is what
// the grid costs at a million points.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

class PlanGrid {
public:
    PlanGrid(double cell, std::size_t expected) : m_cell(cell > 0 && std::isfinite(cell) ? cell : 1.0) {
        std::size_t slots = 16;
        while (slots < 2 * expected)
            slots *= 2;
        m_slots.assign(slots, Slot{0, kNone});
        m_next.reserve(expected);
    }

    // Registers the id over the plan box; ids are given in rising order once each.
    void Insert(std::uint32_t id, double xmin, double ymin, double xmax, double ymax) {
        const std::int64_t ix0 = Index(xmin), ix1 = Index(xmax), iy0 = Index(ymin), iy1 = Index(ymax);
        if (!Small(ix0, ix1, iy0, iy1)) {
            m_wide.push_back(id);
            return;
        }
        for (std::int64_t ix = ix0; ix <= ix1; ++ix)
            for (std::int64_t iy = iy0; iy <= iy1; ++iy) {
                m_next.push_back(Link{id, kNone});
                const std::uint32_t link = static_cast<std::uint32_t>(m_next.size() - 1);
                Slot& slot = Place(Key(ix, iy));
                if (slot.head == kNone) {
                    slot.key = Key(ix, iy);
                    ++m_used;
                } else {
                    m_next[link].next = slot.head;
                }
                slot.head = link;
                if (2 * m_used > m_slots.size()) Grow();
            }
    }
    void Insert(std::uint32_t id, double x, double y) { Insert(id, x, y, x, y); }

    // f(id) for every id registered over a cell that meets the box; an id
    // spread over several cells may come more than once. False, calling
    // nothing, when the box spans too many cells: the caller then scans its
    // own list.
    template <class F> bool ForEachIn(double xmin, double ymin, double xmax, double ymax, F&& f) const {
        const std::int64_t ix0 = Index(xmin), ix1 = Index(xmax), iy0 = Index(ymin), iy1 = Index(ymax);
        if (!Small(ix0, ix1, iy0, iy1)) return false;
        for (std::uint32_t id : m_wide)
            f(id);
        for (std::int64_t ix = ix0; ix <= ix1; ++ix)
            for (std::int64_t iy = iy0; iy <= iy1; ++iy) {
                for (std::uint32_t link = Find(Key(ix, iy)); link != kNone; link = m_next[link].next)
                    f(m_next[link].id);
            }
        return true;
    }
    // Asks for the cell under a point ahead of its look-up: a caller walking
    // many points in no plan order otherwise waits on each cell in turn.
    void Prefetch(double x, double y) const {
        __builtin_prefetch(&m_slots[Home(Key(Index(x), Index(y)))]);
    }
    template <class F> bool ForEachNear(double x, double y, double tolerance, F&& f) const {
        return ForEachIn(x - tolerance, y - tolerance, x + tolerance, y + tolerance, f);
    }

    // A cell size about twice the mean spacing of n items over a box.
    static double CellFor(double width, double height, std::size_t n) {
        const double area = std::max(width, 1e-9) * std::max(height, 1e-9);
        const double size = 2 * std::sqrt(area / static_cast<double>(std::max<std::size_t>(n, 1)));
        return std::isfinite(size) && size > 0 ? size : 1.0;
    }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    struct Link {
        std::uint32_t id;
        std::uint32_t next;
    };

    // Beyond this many cells an item or a query box is too wide for the grid.
    static constexpr std::int64_t kMaxSpan = 4096;
    static bool Small(std::int64_t ix0, std::int64_t ix1, std::int64_t iy0, std::int64_t iy1) {
        return ix1 - ix0 < 64 && iy1 - iy0 < 64 && (ix1 - ix0 + 1) * (iy1 - iy0 + 1) <= kMaxSpan;
    }
    std::int64_t Index(double v) const {
        const double cell = std::floor(v / m_cell);
        // Far or non-finite positions share the edge cells; the exact test sorts them out.
        if (!(cell > -1e15)) return -1000000000000000LL;
        if (!(cell < 1e15)) return 1000000000000000LL;
        return static_cast<std::int64_t>(cell);
    }
    static std::uint64_t Key(std::int64_t ix, std::int64_t iy) {
        return static_cast<std::uint64_t>(ix) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(iy);
    }

    // A free slot has no head; the table is at most half full, so a probe ends.
    struct Slot {
        std::uint64_t key;
        std::uint32_t head;
    };
    std::size_t Home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0xD6E8FEB86659FD93ull) >> 32) & (m_slots.size() - 1);
    }
    Slot& Place(std::uint64_t key) {
        for (std::size_t i = Home(key);; i = (i + 1) & (m_slots.size() - 1))
            if (m_slots[i].head == kNone || m_slots[i].key == key) return m_slots[i];
    }
    std::uint32_t Find(std::uint64_t key) const {
        for (std::size_t i = Home(key);; i = (i + 1) & (m_slots.size() - 1)) {
            const Slot& slot = m_slots[i];
            if (slot.head == kNone) return kNone;
            if (slot.key == key) return slot.head;
        }
    }
    void Grow() {
        std::vector<Slot> old(2 * m_slots.size(), Slot{0, kNone});
        old.swap(m_slots);
        for (const Slot& slot : old)
            if (slot.head != kNone) Place(slot.key) = slot;
    }

    double m_cell;
    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
    std::vector<Link> m_next;
    std::vector<std::uint32_t> m_wide;
};
