// An XML job file, read line by line.
#include "fielddata/FieldBookReaders.h"
#include "tests/fuzz/FieldBookFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzFieldBook(data, size, "carnet.jxl",
                         [](CKestDoc& doc, const std::string& path) { ImportJobXml(doc, path); });
}
