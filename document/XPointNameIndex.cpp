#include "document/XPointNameIndex.h"

#include <functional>

namespace {

std::uint64_t HashOf(std::string_view point) {
    return std::hash<std::string_view>{}(point);
}

std::uint64_t SlotOf(std::uint64_t hash, std::size_t name) {
    return (hash & 0xFFFFFFFF00000000u) | (static_cast<std::uint64_t>(name) + 1);
}

} // namespace

void XPointNameIndex::Clear() {
    m_names = {};
    m_visees = {};
    m_next = {};
    m_slots = {};
    m_pending = {};
    m_found = {};
}

void XPointNameIndex::Reserve(std::size_t sightings) {
    Place();
    m_names.reserve(sightings);
    m_visees.reserve(sightings);
    m_next.reserve(sightings);
    std::size_t slots = 16;
    while (slots < 2 * sightings)
        slots *= 2;
    if (slots > m_slots.size()) Rehash(slots);
}

std::size_t XPointNameIndex::Probe(std::string_view point, std::uint64_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    const std::uint64_t high = hash & 0xFFFFFFFF00000000u;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = m_slots[i];
        if (slot == 0) return i;
        if ((slot & 0xFFFFFFFF00000000u) == high && m_names[(slot & 0xFFFFFFFFu) - 1].text == point) return i;
    }
}

void XPointNameIndex::Rehash(std::size_t slots) {
    m_slots.assign(slots, 0);
    const std::size_t mask = slots - 1;
    constexpr std::size_t kAhead = 8;
    for (std::size_t n = 0; n < m_names.size(); ++n) {
        if (n + kAhead < m_names.size())
            __builtin_prefetch(&m_slots[static_cast<std::size_t>(m_names[n + kAhead].hash) & mask], 1);
        std::size_t i = static_cast<std::size_t>(m_names[n].hash) & mask;
        while (m_slots[i] != 0)
            i = (i + 1) & mask;
        m_slots[i] = SlotOf(m_names[n].hash, n);
    }
}

void XPointNameIndex::Add(std::string_view point, CVisee* visee) {
    const auto sighting = static_cast<std::uint32_t>(m_visees.size());
    m_visees.push_back(visee);
    m_next.push_back(kNone);
    m_pending.push_back({std::string(point), HashOf(point), sighting});
}

void XPointNameIndex::Place() {
    if (m_pending.empty()) return;
    // At most half full, so that a probe ends soon.
    std::size_t slots = m_slots.empty() ? 16 : m_slots.size();
    while (2 * (m_names.size() + m_pending.size()) > slots)
        slots *= 2;
    if (slots > m_slots.size()) Rehash(slots);
    const std::size_t mask = m_slots.size() - 1;
    constexpr std::size_t kAhead = 8;
    for (std::size_t k = 0; k < m_pending.size(); ++k) {
        if (k + kAhead < m_pending.size())
            __builtin_prefetch(&m_slots[static_cast<std::size_t>(m_pending[k + kAhead].hash) & mask]);
        Pending& p = m_pending[k];
        const std::size_t i = Probe(p.text, p.hash);
        if (m_slots[i] == 0) {
            m_slots[i] = SlotOf(p.hash, m_names.size());
            m_names.push_back({std::move(p.text), p.hash, p.sighting, p.sighting});
            continue;
        }
        Name& name = m_names[(m_slots[i] & 0xFFFFFFFFu) - 1];
        m_next[name.last] = p.sighting;
        name.last = p.sighting;
    }
    m_pending.clear();
}

const std::vector<CVisee*>& XPointNameIndex::Find(std::string_view point) {
    Place();
    m_found.clear();
    if (m_slots.empty()) return m_found;
    const std::uint64_t slot = m_slots[Probe(point, HashOf(point))];
    if (slot == 0) return m_found;
    for (std::uint32_t s = m_names[(slot & 0xFFFFFFFFu) - 1].first; s != kNone; s = m_next[s])
        m_found.push_back(m_visees[s]);
    return m_found;
}
