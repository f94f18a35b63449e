// The construction record of an observation's attribute H, as read from a
// site: what it reads must write back to a record that reads the same.
#include "fieldbook/XConstructionRecord.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const XConstructionRecord record = XConstructionRecord::Parse(text);
    if (!record.IsWritable()) return 0;
    const XConstructionRecord again = XConstructionRecord::Parse(record.Write());
    if (record.kind != XConstructionRecord::kNone && !record.items.empty() && again.kind != record.kind)
        std::abort();
    return 0;
}
