// A Nikon DR2 field book.
#include "fielddata/FieldBookReaders.h"
#include "tests/fuzz/FieldBookFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzFieldBook(data, size, "carnet.dr2",
                         [](CKestDoc& doc, const std::string& path) { ImportCarnetNikonDr2(doc, path); });
}
