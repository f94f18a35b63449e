// A ".geo" geoid grid, in either of its forms.
#include "tests/fuzz/GeoidGridFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzGeoidGrid(data, size, "grille.geo");
}
