// The angle, codification and detection sections that the start-up reads
// before anything else is built, into the general option record.
//
// Each reader applies its default to a missing value (or keeps the field
// where there is none); numbers are read under the "C" locale, so a stored
// text that is not a number reads as 0.
#pragma once

#include "settings/XGeneralOptions.h"

#include <cstdint>

// Bits of the angle flag word.
enum XAngleFlags : std::uint16_t {
    kAngleCounterClockwise = 1, // "Sens direct"; clear: "Sens horaire"
    kAngleFlagReserved = 2,     // set in the default word, changed by no section
    kAngleDecimalDegrees = 4,
    kAngleGradsFlag = 8,
};
inline constexpr std::uint16_t kDefaultAngleFlags = 10;

// The decimals of coordinates in DXF output, as the angle section was last
// read or written (6 before either).
std::uint16_t DxfPrecision();

// Origin (any stored value but 0 reads as pi/2), flags and DXF precision go
// to the arguments; the rest of the section to the record.
void ReadKeyAngles(XGeneralOptions& options, double& origin, std::uint16_t& flags,
                   std::uint16_t& dxfPrecision);
void WriteKeyAngles(const XGeneralOptions& options, double origin, std::uint16_t flags,
                    std::uint16_t dxfPrecision);

// Both switches read as 1 whatever is stored.
void ReadKeyCodification(std::uint16_t& repetitive, std::uint16_t& indexation);
void WriteKeyCodification(std::uint16_t repetitive, std::uint16_t indexation);

void ReadKeyDetection(XGeneralOptions& options);
void WriteKeyDetection(const XGeneralOptions& options);
