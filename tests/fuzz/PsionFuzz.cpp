// A PSION prism-height file merged into a few sights.
#include "fielddata/FieldBookReaders.h"
#include "tests/fuzz/FieldBookFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzFieldBook(data, size, "carnet.pst", [](CKestDoc& doc, const std::string& path) {
        for (const char* point : {"12", "13", "12"}) {
            auto v = std::make_unique<CVisee>();
            v->m_strStation = "S1";
            v->m_strPoint = point;
            doc.AddVisee(v, -1);
        }
        MergeCarnetPsion(doc, path);
    });
}
