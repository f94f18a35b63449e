/*
 * Maps names to dense places by open addressing: the names stand in one array, and each used slot
 * holds hash bits and a position in it. Note, Find and Rehash all start at the hash's low bits and
 * step to the next slot, so they must agree on hash and mask. Note grows the slots before it
 * probes, which keeps an empty one there to end the probe.
 */
#include "document/XNameTable.h"

#include <algorithm>
#include <functional>

namespace {

constexpr std::uint64_t kHigh = 0xFFFFFFFF00000000u;

// The place goes in the low half plus one, so a used slot is never 0: hash 0xAB00000000 and place
// 4 give 0xAB00000005.
std::uint64_t SlotOf(std::uint64_t hash, std::size_t place) {
    return (hash & kHigh) | (static_cast<std::uint64_t>(place) + 1);
}

std::size_t SlotCountFor(std::size_t names) {
    // At most half full, so that a probe ends soon.
    std::size_t slots = 16;
    while (slots < 2 * names)
        slots *= 2;
    return slots;
}

} // namespace

std::uint64_t XNameTable::HashOf(std::string_view name) {
    return std::hash<std::string_view>{}(name);
}

void XNameTable::Clear() {
    m_names.clear();
    m_slots.assign(m_slots.size(), 0);
}

void XNameTable::Reserve(std::size_t names) {
    // Twice as much at the least: a run of notings that asks room for each
    // batch must not copy the names every time.
    if (names > m_names.capacity()) m_names.reserve(std::max(names, 2 * m_names.capacity()));
    if (const std::size_t slots = SlotCountFor(names); slots > m_slots.size()) Rehash(slots);
}

std::size_t XNameTable::Probe(std::string_view name, std::uint64_t hash) const {
    // The slot count is a power of two, so the mask works as a modulo: with 16 slots, hash 35
    // starts at slot 3.
    const std::size_t mask = m_slots.size() - 1;
    const std::uint64_t high = hash & kHigh;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = m_slots[i];
        if (slot == 0) return i;
        if ((slot & kHigh) == high && m_names[(slot & ~kHigh) - 1].text == name) return i;
    }
}

void XNameTable::Rehash(std::size_t slots) {
    m_slots.assign(slots, 0);
    const std::size_t mask = slots - 1;
    constexpr std::size_t kAhead = 8;
    // The names in m_names all differ, so none is compared here: the first empty slot will do.
    for (std::size_t n = 0; n < m_names.size(); ++n) {
        if (n + kAhead < m_names.size())
            __builtin_prefetch(&m_slots[static_cast<std::size_t>(m_names[n + kAhead].hash) & mask], 1);
        std::size_t i = static_cast<std::size_t>(m_names[n].hash) & mask;
        while (m_slots[i] != 0)
            i = (i + 1) & mask;
        m_slots[i] = SlotOf(m_names[n].hash, n);
    }
}

std::uint32_t XNameTable::Find(std::string_view name, std::uint64_t hash) const {
    if (m_slots.empty()) return kNone;
    const std::uint64_t slot = m_slots[Probe(name, hash)];
    return slot == 0 ? kNone : static_cast<std::uint32_t>((slot & ~kHigh) - 1);
}

std::uint32_t XNameTable::Note(std::string name, std::uint64_t hash, bool& added) {
    if (const std::size_t slots = SlotCountFor(m_names.size() + 1); slots > m_slots.size()) Rehash(slots);
    const std::size_t i = Probe(name, hash);
    added = m_slots[i] == 0;
    if (!added) return static_cast<std::uint32_t>((m_slots[i] & ~kHigh) - 1);
    // Filled before the push, while the size is still the new name's place.
    m_slots[i] = SlotOf(hash, m_names.size());
    m_names.push_back({std::move(name), hash});
    return static_cast<std::uint32_t>(m_names.size() - 1);
}

void XNameTable::Prefetch(std::uint64_t hash) const {
    if (!m_slots.empty()) __builtin_prefetch(&m_slots[static_cast<std::size_t>(hash) & (m_slots.size() - 1)]);
}
