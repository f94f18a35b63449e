// A Topcon GTS field book, raw or column layout.
#include "fielddata/FieldBookReaders.h"
#include "tests/fuzz/FieldBookFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzFieldBook(data, size, "carnet.gts",
                         [](CKestDoc& doc, const std::string& path) { ImportCarnetTopcon(doc, path); });
}
