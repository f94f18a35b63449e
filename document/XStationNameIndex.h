// The stations by name: each name to the first station that bore it when it
// was noted, what every sighting filed asks (its station, and whether its
// point is one).
//
// The names sit in one array and a flat table of slots points into it, each
// slot carrying half of its name's hash: a name that is no station, the
// usual question while a field book is filed, mostly ends on one slot
// without reading any name, and the table stays small enough to keep in
// cache beside a million sightings. The name found last is tried first,
// since the sightings of one station come together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CStationVavo;

class XStationNameIndex {
public:
    void Clear();
    // Room for that many names without growing.
    void Reserve(std::size_t names);
    // Notes the station under that name, unless the name is noted already.
    void Add(std::string_view name, CStationVavo* station);
    // True when the name is noted, with the station noted under it.
    bool Find(std::string_view name, CStationVavo*& station) const;
    std::size_t NameCount() const { return m_names.size(); }

private:
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};
    struct Name {
        std::string text;
        std::uint64_t hash = 0;
        CStationVavo* station = nullptr;
    };
    // The slot of that name: its own, or the empty one where it would go.
    std::size_t Probe(std::string_view name, std::uint64_t hash) const;
    void Rehash(std::size_t slots);

    std::vector<Name> m_names;
    // The high half of the name's hash and the name's place plus one (0: empty).
    std::vector<std::uint64_t> m_slots;
    mutable std::uint32_t m_last = kNone;
};
