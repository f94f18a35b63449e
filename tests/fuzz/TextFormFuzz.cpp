// A site in the text interchange form ("###" sections): a bad record stops
// the read with its message, never a crash.
#include "tests/fuzz/DocumentFuzz.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    EmptiedDocument().ReadWriteText(kst::fuzz::PutFile(data, size, "chantier.txt"), 0);
    return 0;
}
