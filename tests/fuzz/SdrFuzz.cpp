// A Sokkia SDR field book, short or long form.
#include "fielddata/FieldBookReaders.h"
#include "tests/fuzz/FieldBookFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzFieldBook(data, size, "carnet.sdr",
                         [](CKestDoc& doc, const std::string& path) { ImportCarnetSokkia(doc, path); });
}
