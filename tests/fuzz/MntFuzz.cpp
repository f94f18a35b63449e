// A ".mnt" datum-shift grid, read and then looked up at its corners, its
// middle and just outside.
#include "geodesy/CTransformationGeodesique.h"
#include "geodesy/GeodesyServices.h"
#include "geodesy/GrilleTransformation.h"
#include "tests/fuzz/FuzzSupport.h"

#include <numbers>

// Stores the input as a file because the reader takes a path, then makes 16 lookups, each of 4
// longitudes with each of 4 latitudes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initialiser runs once per process, so the silent hook is set before the first read
    // and not again for later inputs.
    static const bool quiet = (SetGeodesyMessageHook([](const XGeodesyMessage&) {}), true);
    (void)quiet;
    std::string path = kst::fuzz::PutFile(data, size, "grille.mnt");
    GrilleTransformation grid;
    if (!grid.Read(path)) return 0;
    // Bounds are held in degrees, lookups take radians.
    constexpr double r = std::numbers::pi / 180;
    const double lons[] = {grid.m_lonMin, grid.m_lonMax, (grid.m_lonMin + grid.m_lonMax) / 2, grid.m_lonMax + 1e-3};
    const double lats[] = {grid.m_latMin, grid.m_latMax, (grid.m_latMin + grid.m_latMax) / 2, grid.m_latMin - 1e-3};
    CTransformationGeodesique out;
    for (double lon : lons)
        for (double lat : lats)
            GetTranslationsGrille(grid, lon * r, lat * r, out);
    return 0;
}
