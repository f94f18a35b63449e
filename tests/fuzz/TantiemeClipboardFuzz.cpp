// Shares rows pasted or dropped on the shares window: another process may
// have put any bytes in the private format. Refused data hands out nothing;
// what is read is written again and read back whole.
#include "building/shares/CTantieme.h"
#include "document/CKestSrvrItem.h"
#include "tests/fuzz/DocumentFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CKestDoc& doc = EmptiedDocument();
    std::vector<std::unique_ptr<CElement>> rows;
    std::string error;
    if (CKestSrvrItem::ReadTantiemes(std::string(reinterpret_cast<const char*>(data), size), &doc, rows,
                                     error)) {
        std::vector<const platform::Serializable*> records;
        for (const auto& r : rows)
            records.push_back(r.get());
        const std::string again = CKestSrvrItem(&doc, CKestSrvrItem::Tantieme, records).GetClipboardData();
        std::vector<std::unique_ptr<CElement>> reread;
        if (!CKestSrvrItem::ReadTantiemes(again, &doc, reread, error) || reread.size() != rows.size())
            __builtin_trap();
    } else if (!rows.empty()) {
        __builtin_trap();
    }
    return 0;
}
