// The stations by name: each name to the first station that bore it when it
// was noted, what every sighting filed asks (its station, and whether its
// point is one). The name found last is tried first, since the sightings of
// one station come together.
#pragma once

#include "document/XNameTable.h"

#include <cstddef>
#include <cstdint>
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
    std::size_t NameCount() const { return m_table.Count(); }

private:
    XNameTable m_table;
    std::vector<CStationVavo*> m_stations; // by the name's place in the table
    mutable std::uint32_t m_last = XNameTable::kNone;
};
