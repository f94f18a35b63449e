// A numbered-word field book, or an XML job when it begins with "<?xml".
#include "fielddata/FieldBookReaders.h"
#include "tests/fuzz/FieldBookFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzFieldBook(data, size, "carnet.aga",
                         [](CKestDoc& doc, const std::string& path) { ImportCarnetGeotronics(doc, path); });
}
