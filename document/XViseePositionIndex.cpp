/*
 * Finds a sighting near a point without walking the whole field book. Add files each sighting
 * under the key of its plan cell, or in the outside list when it has none, and numbers it. Find
 * reads the cells its tolerance square touches, then the outside list, and keeps the match with
 * the lowest number.
 */
#include "document/XViseePositionIndex.h"

#include "fieldbook/CVisee.h"

#include <cmath>
#include <limits>

namespace {

// A metre: observations lie metres apart, and a look-up of a tolerance far
// below it reads one cell, rarely up to four.
constexpr double kCell = 1.0;
constexpr double kLimit = 1.0e9;

bool Matches(const CVisee& v, double x, double y, double z, double tolerance) {
    return std::fabs(x - v.m_dXpt) < tolerance && std::fabs(y - v.m_dYpt) < tolerance &&
           std::fabs(z - v.m_dZpt) < tolerance;
}

} // namespace

// Numbering restarts with the lists, while freeNumbers keeps what it holds.
void XViseePositionIndex::Clear() {
    m_cells.clear();
    m_outside.clear();
    m_next = 0;
    m_count = 0;
}

void XViseePositionIndex::Reserve(std::size_t count) {
    m_cells.reserve(count);
}

bool XViseePositionIndex::CellOf(double x, double y, std::int64_t& cx, std::int64_t& cy) {
    // Written as negated comparisons so that NaN fails too. The limit also keeps cell numbers
    // within 32 bits, which Key needs to stay unique.
    if (!(std::fabs(x) < kLimit) || !(std::fabs(y) < kLimit)) return false;
    // Floor, not truncation: -0.5 goes to cell -1 instead of sharing cell 0 with 0.5.
    cx = static_cast<std::int64_t>(std::floor(x / kCell));
    cy = static_cast<std::int64_t>(std::floor(y / kCell));
    return true;
}

std::uint64_t XViseePositionIndex::Key(std::int64_t cx, std::int64_t cy) {
    // The cast to 32 bits stops a negative cy from spreading its sign over cx's half.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) |
           static_cast<std::uint32_t>(cy);
}

void XViseePositionIndex::Add(CVisee* visee) {
    if (!visee) return;
    const Entry entry{visee, m_next++};
    ++m_count;
    std::int64_t cx = 0, cy = 0;
    if (CellOf(visee->m_dXpt, visee->m_dYpt, cx, cy))
        m_cells[Key(cx, cy)].push_back(entry);
    else
        m_outside.push_back(entry);
}

CVisee* XViseePositionIndex::Find(double x, double y, double z, double tolerance) const {
    const Entry* best = nullptr;
    auto consider = [&](const std::vector<Entry>& entries) {
        for (const Entry& e : entries) {
            if (best && e.order >= best->order) break; // each list is in order
            if (Matches(*e.visee, x, y, z, tolerance)) {
                best = &e;
                break;
            }
        }
    };
    std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // With x = 10 and tolerance 0.01, the corners 9.99 and 10.01 give cells 9 and 10. At most nine
    // cells are read this way.
    if (CellOf(x - tolerance, y - tolerance, x0, y0) && CellOf(x + tolerance, y + tolerance, x1, y1) &&
        x1 - x0 <= 2 && y1 - y0 <= 2) {
        for (std::int64_t cx = x0; cx <= x1; ++cx)
            for (std::int64_t cy = y0; cy <= y1; ++cy) {
                auto it = m_cells.find(Key(cx, cy));
                if (it != m_cells.end()) consider(it->second);
            }
    } else {
        // A point far out, or a tolerance wider than the cells: every cell.
        for (const auto& [key, entries] : m_cells)
            consider(entries);
    }
    consider(m_outside);
    return best ? best->visee : nullptr;
}
