// A GTX geoid grid, read through GDAL's driver into the grid's nodes.
#include "tests/fuzz/GeoidGridFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzGeoidGrid(data, size, "grille.gtx");
}
