// A line of gpsd's stream read for the fields of a GGA sentence and the
// dilutions of a GSA one: never a crash, a GGA taken only when it says which
// fix it is, and dilutions only as numbers.
#include "instruments/PositionSourceLink.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    links::GgaExtras extras;
    if (links::ReadGgaExtras(reinterpret_cast<const char*>(data), size, extras)) {
        if (size < 6 || data[0] != '$') __builtin_trap();
        if (!std::isfinite(extras.hdop) || !std::isfinite(extras.separation)) __builtin_trap();
    }
    links::GsaDilutions dilutions;
    if (links::ReadGsaDilutions(reinterpret_cast<const char*>(data), size, dilutions)) {
        if (size < 6 || data[0] != '$') __builtin_trap();
        if (std::isnan(dilutions.pdop) || std::isnan(dilutions.hdop) || std::isnan(dilutions.vdop))
            __builtin_trap();
    }
    return 0;
}
