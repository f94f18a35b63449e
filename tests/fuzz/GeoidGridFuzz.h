// The geoid grid targets: a grid file read under a name, then looked up
// at its corners, its middle and just outside, where a grid that was
// accepted must answer without undefined arithmetic.
#pragma once

#include "geodesy/GeodesyServices.h"
#include "geodesy/GrilleGeoide.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cmath>

inline int FuzzGeoidGrid(const std::uint8_t* data, std::size_t size, const char* name) {
    static const bool quiet = (SetGeodesyMessageHook([](const XGeodesyMessage&) {}), true);
    (void)quiet;
    std::string path = kst::fuzz::PutFile(data, size, name);
    GrilleGeoide grid;
    if (!grid.Read(path)) return 0;
    const double lons[] = {grid.m_lonMin, grid.m_lonMax, (grid.m_lonMin + grid.m_lonMax) / 2, grid.m_lonMax + 1e-3};
    const double lats[] = {grid.m_latMin, grid.m_latMax, (grid.m_latMin + grid.m_latMax) / 2, grid.m_latMin - 1e-3};
    for (double lon : lons)
        for (double lat : lats)
            GetOndulationGeoide(grid, lon, lat);
    return 0;
}
