// Codes pasted on the code table: another process may have put any bytes in
// the private format. Refused data hands out nothing; what is read is
// written again.
#include "codification/CCode.h"
#include "document/CKestSrvrItem.h"
#include "tests/fuzz/DocumentFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CKestDoc& doc = EmptiedDocument();
    std::vector<std::unique_ptr<CCode>> codes;
    std::string error;
    if (CKestSrvrItem::ReadCodes(std::string(reinterpret_cast<const char*>(data), size), &doc, codes,
                                 error)) {
        std::vector<const platform::Serializable*> records;
        for (const auto& c : codes)
            records.push_back(c.get());
        CKestSrvrItem(&doc, CKestSrvrItem::Code, records).GetClipboardData();
    } else if (!codes.empty()) {
        __builtin_trap();
    }
    return 0;
}
