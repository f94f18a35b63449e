// A hash grid over plan positions, so that the searches of the surface
// operations ("the first vertex within a tolerance", "the faces over this
// point") look at a few neighbours instead of the whole list.
//
// Ids are small integers chosen by the caller (a position in its list); a
// cell hands back every id that may lie within the query box, in the
// reverse order of insertion, and the caller makes the exact test. Cells are
// keyed by a hash of their indices: two cells sharing a key only give extra
// candidates, never miss one.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

class PlanGrid {
public:
    PlanGrid(double cell, std::size_t expected) : m_cell(cell > 0 && std::isfinite(cell) ? cell : 1.0) {
        m_heads.reserve(expected);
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
                auto [it, added] = m_heads.try_emplace(Key(ix, iy), link);
                if (!added) {
                    m_next[link].next = it->second;
                    it->second = link;
                }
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
                auto it = m_heads.find(Key(ix, iy));
                if (it == m_heads.end()) continue;
                for (std::uint32_t link = it->second; link != kNone; link = m_next[link].next)
                    f(m_next[link].id);
            }
        return true;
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

    double m_cell;
    std::unordered_map<std::uint64_t, std::uint32_t> m_heads;
    std::vector<Link> m_next;
    std::vector<std::uint32_t> m_wide;
};
