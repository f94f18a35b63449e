// The stations of a document by name, for a run that looks up a station for
// every observation: the first station of a name, as FindStationByName finds
// it, without walking the station array each time. The index holds views of
// the stations' own names: the run adds, removes and renames no station
// while it holds one.
#pragma once

#include "compute/CStationDocument.h"
#include "compute/NameIndex.h"

#include <string_view>

class StationIndex {
public:
    explicit StationIndex(const CStationDocument& document);
    // As FindStation: none for an empty name.
    CStationVavo* Find(std::string_view name) const;
    // As FindStationByName: an empty text finds a station without name.
    CStationVavo* FindByName(std::string_view name) const;

private:
    NameIndex<CStationVavo> m_byName;
};
