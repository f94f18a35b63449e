// Names to their places 0, 1, 2... in the order they were first noted: the
// table under the filing's indexes of stations and of point names, each of
// which keeps what it knows of a name in an array by that place.
//
// The names sit in one array and a flat table of slots points into it, each
// slot carrying the high half of its name's hash: a name that is not there,
// the usual question while a field book is filed, mostly ends on one slot
// without reading any name, and the table stays small enough to keep in
// cache beside a million sightings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class XNameTable {
public:
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};
    static std::uint64_t HashOf(std::string_view name);

    // Forgets every name; the slots stay, for a table filled again as big.
    void Clear();
    // Room for that many names without growing.
    void Reserve(std::size_t names);
    // The place of that name, or kNone.
    std::uint32_t Find(std::string_view name, std::uint64_t hash) const;
    std::uint32_t Find(std::string_view name) const { return Find(name, HashOf(name)); }
    // The place of that name, noted at the end when new (added then true).
    std::uint32_t Note(std::string name, std::uint64_t hash, bool& added);
    // Fetches the slot where a name of that hash starts its probe, for a run
    // of notings that knows its next names: the wait for one slot then
    // overlaps the work on another.
    void Prefetch(std::uint64_t hash) const;
    const std::string& Text(std::uint32_t place) const { return m_names[place].text; }
    std::size_t Count() const { return m_names.size(); }

private:
    struct Name {
        std::string text;
        std::uint64_t hash = 0;
    };
    // The slot of that name: its own, or the empty one where it would go.
    std::size_t Probe(std::string_view name, std::uint64_t hash) const;
    void Rehash(std::size_t slots);

    std::vector<Name> m_names;
    // The high half of the name's hash and the name's place plus one (0: empty).
    std::vector<std::uint64_t> m_slots;
};
