/*
 * Turns a radio base set-up into a station of the field book, from the live position to the filed
 * CStationVavo.
 */
#include "instruments/trimble/TrimbleBase.h"

#include "compute/CStationVavo.h"
#include "document/XDocFieldBook.h"

#include <memory>

namespace trimble {

// A live height of 102.00 with an antenna height of 1.80 gives z = 100.20.
BasePosition BaseFromLive(double liveX, double liveY, double liveZ, double antennaHeight) {
    return {liveX, liveY, liveZ - antennaHeight};
}

CStationVavo* FileBaseStation(XDocFieldBook& doc, const BaseStation& base) {
    auto station = std::make_unique<CStationVavo>();
    station->m_strNumSt = base.name;
    station->m_dHt = base.antennaHeight;
    station->m_dXst = base.plane.x;
    station->m_dYst = base.plane.y;
    station->m_dZst = base.plane.z;
    station->m_dLatitudeSt = base.latitude;
    station->m_dLongitudeSt = base.longitude;
    station->m_dHauteurSt = base.height;
    station->m_dV0 = 0;
    station->m_nFlags |= 2;
    // Taken before AddStation, which may empty the unique_ptr; returned only when the result is 1.
    CStationVavo* raw = station.get();
    if (doc.AddStation(station, -1, false) == 1) return raw;
    // Nothing filed: the station standing under that name takes its place.
    return doc.FindStationByName(base.name);
}

} // namespace trimble
