// A Zeiss REC field book, with point, code and prism-height columns set.
#include "fielddata/FieldBookReaders.h"
#include "settings/InstrumentSections.h"
#include "tests/fuzz/FieldBookFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzFieldBook(data, size, "carnet.rec", [](CKestDoc& doc, const std::string& path) {
        static const bool columns = (WriteKeyZEISS(0, 4, 10, 19, 20, 25, 0, 0, 0, 0, 0, 0), true);
        (void)columns;
        ImportCarnetZeiss(doc, path);
    });
}
