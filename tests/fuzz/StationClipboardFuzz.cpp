// Stations pasted or dropped on the station list: another process may have
// put any bytes in the private format. Refused data hands out nothing; what
// is read is written again.
#include "document/CKestSrvrItem.h"
#include "tests/fuzz/DocumentFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CKestDoc& doc = EmptiedDocument();
    std::vector<std::unique_ptr<CStationVavo>> stations;
    std::string error;
    if (CKestSrvrItem::ReadStations(std::string(reinterpret_cast<const char*>(data), size), &doc, stations,
                                    error)) {
        std::vector<const platform::Serializable*> records;
        for (const auto& s : stations)
            records.push_back(s.get());
        CKestSrvrItem(&doc, CKestSrvrItem::Station, records).GetClipboardData();
    } else if (!stations.empty()) {
        __builtin_trap();
    }
    return 0;
}
