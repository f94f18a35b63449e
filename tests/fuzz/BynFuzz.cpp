// A BYN geoid grid.
#include "tests/fuzz/GeoidGridFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzGeoidGrid(data, size, "grille.byn");
}
