// A Leica GSI field book, with code words that mean something.
#include "fielddata/FieldBookReaders.h"
#include "settings/FieldTabletSections.h"
#include "tests/fuzz/FieldBookFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzFieldBook(data, size, "carnet.gsi", [](CKestDoc& doc, const std::string& path) {
        static const bool codes = (WriteKeyLEICA("1", "2", "3", "4", "5"), true);
        (void)codes;
        ImportCarnetLeica(doc, path);
    });
}
