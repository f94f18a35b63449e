/*
 * Enters the stations into a name table in document order, then answers look-ups from that table;
 * only Find turns an empty name away before asking it.
 */
#include "compute/StationIndex.h"

#include "compute/CStationVavo.h"

StationIndex::StationIndex(const CStationDocument& document) {
    const std::size_t n = document.GetStationCount();
    m_byName.Reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        if (CStationVavo* s = document.GetStationAt(i)) m_byName.Add(s->m_strNumSt, s);
}

CStationVavo* StationIndex::Find(std::string_view name) const {
    return name.empty() ? nullptr : FindByName(name);
}

CStationVavo* StationIndex::FindByName(std::string_view name) const {
    return m_byName.Find(name);
}
