#include "document/XStationNameIndex.h"

#include <functional>

namespace {

constexpr std::uint64_t kHigh = 0xFFFFFFFF00000000u;

std::uint64_t HashOf(std::string_view name) {
    return std::hash<std::string_view>{}(name);
}

} // namespace

void XStationNameIndex::Clear() {
    m_names.clear();
    m_slots.assign(m_slots.size(), 0);
    m_last = kNone;
}

void XStationNameIndex::Reserve(std::size_t names) {
    m_names.reserve(names);
    std::size_t slots = 16;
    while (slots < 2 * names)
        slots *= 2;
    if (slots > m_slots.size()) Rehash(slots);
}

std::size_t XStationNameIndex::Probe(std::string_view name, std::uint64_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    const std::uint64_t high = hash & kHigh;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = m_slots[i];
        if (slot == 0) return i;
        if ((slot & kHigh) == high && m_names[(slot & ~kHigh) - 1].text == name) return i;
    }
}

void XStationNameIndex::Rehash(std::size_t slots) {
    m_slots.assign(slots, 0);
    const std::size_t mask = slots - 1;
    for (std::size_t n = 0; n < m_names.size(); ++n) {
        std::size_t i = static_cast<std::size_t>(m_names[n].hash) & mask;
        while (m_slots[i] != 0)
            i = (i + 1) & mask;
        m_slots[i] = (m_names[n].hash & kHigh) | (n + 1);
    }
}

void XStationNameIndex::Add(std::string_view name, CStationVavo* station) {
    // At most half full, so that a probe ends soon.
    if (2 * (m_names.size() + 1) > m_slots.size()) Rehash(m_slots.empty() ? 16 : 2 * m_slots.size());
    const std::uint64_t hash = HashOf(name);
    const std::size_t i = Probe(name, hash);
    if (m_slots[i] != 0) return;
    m_slots[i] = (hash & kHigh) | (m_names.size() + 1);
    m_names.push_back({std::string(name), hash, station});
}

bool XStationNameIndex::Find(std::string_view name, CStationVavo*& station) const {
    if (m_last != kNone && m_names[m_last].text == name) {
        station = m_names[m_last].station;
        return true;
    }
    if (m_slots.empty()) return false;
    const std::uint64_t slot = m_slots[Probe(name, HashOf(name))];
    if (slot == 0) return false;
    m_last = static_cast<std::uint32_t>((slot & ~kHigh) - 1);
    station = m_names[m_last].station;
    return true;
}
