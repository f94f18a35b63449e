// The sightings of each point name, in the order they were noted: what the
// filing asks while a field book is imported (the sightings of a new
// station's point, those a merge completes).
//
// The names sit in a name table, and the sightings of one name are chained
// through an array: noting a sighting costs no allocation of its own and
// about the same in a field book of a million lines as in one of ten
// thousand, and emptying the index frees a handful of blocks. A name is
// placed in the table when the index is next asked, with those noted since:
// placing them together lets the slots of the next few be fetched while one
// is placed, instead of waiting on each in turn.
#pragma once

#include "document/XNameTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CVisee;

class XPointNameIndex {
public:
    void Clear();
    // Room for that many sightings, of as many names, without growing.
    void Reserve(std::size_t sightings);
    // Notes the sighting under that name, after those noted before it.
    void Add(std::string_view point, CVisee* visee);
    // The sightings noted under that name, in their order; the list lasts
    // until the next call.
    const std::vector<CVisee*>& Find(std::string_view point);
    std::size_t NameCount() {
        Place();
        return m_table.Count();
    }
    std::size_t SightingCount() const { return m_visees.size(); }

private:
    static constexpr std::uint32_t kNone = XNameTable::kNone;
    // Places the names noted since the last question.
    void Place();

    XNameTable m_table;
    // By the name's place in the table: its first and last sightings.
    struct Chain {
        std::uint32_t first = kNone, last = kNone;
    };
    std::vector<Chain> m_chains;
    std::vector<CVisee*> m_visees;
    std::vector<std::uint32_t> m_next; // per sighting, the next of its name
    // Noted, not yet placed: the name, its hash and its sighting.
    struct Pending {
        std::string text;
        std::uint64_t hash = 0;
        std::uint32_t sighting = 0;
    };
    std::vector<Pending> m_pending;
    std::vector<CVisee*> m_found;
};
