// The value a Bluetooth distance meter notifies: a reading line only for a
// distance within reach, and one the meter's line reader takes back.
#include "instruments/CDistoNotify.h"
#include "instruments/DistoBleLink.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto line = links::DistoBleReadingLine(data, size);
    if (!line) return 0;
    if (size < 4 || line->size() > 64) __builtin_trap();
    XDistoReading record;
    if (CDistoNotify::DecodeLine(record, *line) != CDistoNotify::LineResult::kDecoded) __builtin_trap();
    if (!(record.Distance > 0.0)) __builtin_trap();
    return 0;
}
