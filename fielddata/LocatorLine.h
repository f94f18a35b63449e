// The lines of cable and pipe locators as the detection link receives them:
// the RD8K family, the RD4000, the SR24, the UT9000, the LOG records of the
// VLOC locators (with their GNSS records) and the binary MRT record. Each
// fills the detection record of a new observation, which the detection
// handler then places and files.
#pragma once

#include <cstdint>
#include <string_view>

class CVisee;

namespace fielddata {

// The locator's last GNSS status, as its GNSS records report it.
struct XDetectorGnss {
    float pdop = 0.0f, vdop = 0.0f, hdop = 0.0f, hpos = 0.0f, vpos = 0.0f;
    std::int32_t quality = 0; // fix quality, the table of the GNSS decoders
};

// 1 when the observation received detection values, else 0. The line is the
// received text, trimmed; any first byte but "$", "F" and "L" makes it a
// binary MRT record. A "$" message that carries "*hh" must pass its
// exclusive-or check. A GNSS record also fills status.
int DecodeLocatorLine(XDetectorGnss& status, std::string_view line, CVisee& observation);

// The observation's values that have no record name: the additional distance
// of the LOC2 and LOC3 records and the status byte of the MRT record.
double LocatorAdditionalDistance(const CVisee& observation);
double LocatorStatusValue(const CVisee& observation);

} // namespace fielddata
