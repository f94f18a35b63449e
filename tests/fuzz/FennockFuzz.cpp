// A Fennock field book (".geo" of stations, sights and known points).
#include "fielddata/FieldBookExchange.h"
#include "tests/fuzz/FieldBookFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzFieldBook(data, size, "carnet.geo",
                         [](CKestDoc& doc, const std::string& path) { ImportFennock(doc, path); });
}
