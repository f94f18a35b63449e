/*
 * Gathers sightings by point name in two stages: Add only queues the name, and Place moves the
 * queue into the name table and the chains. Find and Reserve call Place first, so a lookup sees
 * every sighting added before it. A chain is pushed exactly when the table takes a new name, which
 * keeps a name's place valid in both.
 */
#include "document/XPointNameIndex.h"

#include <utility>

void XPointNameIndex::Clear() {
    m_table = {};
    m_chains = {};
    m_visees = {};
    m_next = {};
    m_pending = {};
    m_found = {};
}

void XPointNameIndex::Reserve(std::size_t sightings) {
    Place();
    m_table.Reserve(sightings);
    m_chains.reserve(sightings);
    m_visees.reserve(sightings);
    m_next.reserve(sightings);
}

void XPointNameIndex::Add(std::string_view point, CVisee* visee) {
    const auto sighting = static_cast<std::uint32_t>(m_visees.size());
    m_visees.push_back(visee);
    m_next.push_back(kNone);
    m_pending.push_back({std::string(point), XNameTable::HashOf(point), sighting});
}

void XPointNameIndex::Place() {
    if (m_pending.empty()) return;
    // The table grown once for the whole run, so that the slots fetched
    // ahead are those the names then go to.
    m_table.Reserve(m_table.Count() + m_pending.size());
    constexpr std::size_t kAhead = 8;
    for (std::size_t k = 0; k < m_pending.size(); ++k) {
        if (k + kAhead < m_pending.size()) m_table.Prefetch(m_pending[k + kAhead].hash);
        Pending& p = m_pending[k];
        bool added = false;
        const std::uint32_t place = m_table.Note(std::move(p.text), p.hash, added);
        if (added) {
            m_chains.push_back({p.sighting, p.sighting});
            continue;
        }
        Chain& chain = m_chains[place];
        // Sightings 0 and 3 of one name give first 0, m_next[0] = 3 and last 3.
        m_next[chain.last] = p.sighting;
        chain.last = p.sighting;
    }
    m_pending.clear();
}

const std::vector<CVisee*>& XPointNameIndex::Find(std::string_view point) {
    Place();
    // Emptied first, so an unknown name gives an empty list and not the previous answer.
    m_found.clear();
    const std::uint32_t place = m_table.Find(point);
    if (place == kNone) return m_found;
    for (std::uint32_t s = m_chains[place].first; s != kNone; s = m_next[s])
        m_found.push_back(m_visees[s]);
    return m_found;
}
