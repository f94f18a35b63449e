// The street names written in the drawing, found in the directory through
// the address of their position.
#include "geodesy/CAssociationEllipseProjection.h"
#include "gis/streets/ReverseGeocode.h"
#include "gis/streets/XStreetDirectory.h"
#include "gis/streets/XStreetMatching.h"
#include "settings/InstrumentSections.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

namespace streets {

// A type code labelled "Rue" with the label "Victor Hugo" gives "RUE VICTOR HUGO".
std::string DirectoryStreetName(std::string_view typeCode, std::string_view label,
                                CFantoirNatureHandler& types) {
    return FormatStreetLabel(types.GetLabel(typeCode), label);
}

// Chains drawing position, WGS84 position, postal address and directory record, each step needing
// the one before. False covers every failure; conversionFailed singles out the coordinate
// conversion, and out is written only on success.
bool FindVoieInDirectory(std::string_view name, double x, double y, int option, FoundStreet& out,
                         CFantoirNatureHandler& types, bool* conversionFailed) {
    if (conversionFailed) *conversionFailed = false;
    // The option is tested first, so a directory that is switched off is never opened from here.
    if (!IsUsable(option) || !EnsureOpen()) return false;
    std::string system, shiftGrid, geoidGrid;
    ReadKeyGPSGrilles(system, shiftGrid, geoidGrid);
    CAssociationEllipseProjection projection;
    if (!projection.Load(system)) XShowMessage(kMbIconInformation, FillMessage(::GetString(53001), {system}));
    if (!shiftGrid.empty()) projection.LoadGrilleTransformation(shiftGrid);
    if (!geoidGrid.empty()) projection.LoadGrilleGeoide(geoidGrid);
    double longitude = 0, latitude = 0, height = 0;
    // Longitude comes out before latitude, whereas ReverseGeocode takes latitude first; swapping
    // them would ask for another place.
    if (!projection.PlanaireToGeographiqueWGS84(x, y, 0, longitude, latitude, height)) {
        if (conversionFailed) *conversionFailed = true;
        return false;
    }
    GeocodedAddress address;
    ReverseGeocode(latitude, longitude, address);
    // The look-up needs both postal code and locality, so a partial address ends the search.
    if (!address.complete) return false;
    return FindStreetByName(name, address.postalCode, address.locality, out, types);
}

} // namespace streets
