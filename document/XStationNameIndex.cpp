/*
 * Pairs a name table with a parallel vector of stations: a name's place in the table indexes its
 * station, so the two must grow and clear together.
 */
#include "document/XStationNameIndex.h"

#include <string>

void XStationNameIndex::Clear() {
    m_table.Clear();
    m_stations.clear();
    // A place kept past the clearing would index an empty vector.
    m_last = XNameTable::kNone;
}

void XStationNameIndex::Reserve(std::size_t names) {
    m_table.Reserve(names);
    m_stations.reserve(names);
}

void XStationNameIndex::Add(std::string_view name, CStationVavo* station) {
    bool added = false;
    m_table.Note(std::string(name), XNameTable::HashOf(name), added);
    // Pushing for a duplicate would shift the stations of later names.
    if (added) m_stations.push_back(station);
}

bool XStationNameIndex::Find(std::string_view name, CStationVavo*& station) const {
    if (m_last == XNameTable::kNone || m_table.Text(m_last) != name) {
        const std::uint32_t place = m_table.Find(name);
        if (place == XNameTable::kNone) return false;
        m_last = place;
    }
    station = m_stations[m_last];
    return true;
}
