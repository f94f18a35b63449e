// A VALMIRO coordinate and measurement list.
#include "fielddata/FieldBookExchange.h"
#include "tests/fuzz/FieldBookFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzFieldBook(data, size, "liste.txt",
                         [](CKestDoc& doc, const std::string& path) { ImportCoordValmiro(doc, path); });
}
