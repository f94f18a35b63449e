// A Nikon text field book.
#include "fielddata/FieldBookReaders.h"
#include "tests/fuzz/FieldBookFuzz.h"

// Hands the bytes to the shared field book harness as carnet.nik; the lambda supplies the importer
// to run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzFieldBook(data, size, "carnet.nik",
                         [](CKestDoc& doc, const std::string& path) { ImportCarnetNikon(doc, path); });
}
