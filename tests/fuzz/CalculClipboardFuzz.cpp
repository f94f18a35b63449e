// Computations pasted or dropped on the computation sheet: another process
// may have put any bytes in the private format. Refused data hands out
// nothing; what is read is written again.
#include "document/CKestSrvrItem.h"
#include "tests/fuzz/DocumentFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CKestDoc& doc = EmptiedDocument();
    std::vector<std::unique_ptr<CCalculVavo>> calculs;
    std::string error;
    if (CKestSrvrItem::ReadCalculs(std::string(reinterpret_cast<const char*>(data), size), &doc, calculs, error)) {
        std::vector<const platform::Serializable*> records;
        for (const auto& c : calculs)
            records.push_back(c.get());
        CKestSrvrItem(&doc, CKestSrvrItem::Calcul, records).GetClipboardData();
    } else if (!calculs.empty()) {
        __builtin_trap();
    }
    return 0;
}
