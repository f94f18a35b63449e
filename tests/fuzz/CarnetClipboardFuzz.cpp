// The field book's private clipboard data, which any program may place under
// its format: a damaged or foreign list raises the archive's error, never a
// crash; what was read is written again.
#include "document/CKestSrvrItem.h"
#include "fieldbook/CCarnetRules.h"
#include "fieldbook/CVisee.h"
#include "tests/fuzz/FuzzSupport.h"

#include <exception>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const CVisee registered; // keeps the class's registration linked
    try {
        const auto list = ReadCarnetClipboard(std::string(reinterpret_cast<const char*>(data), size));
        std::vector<const platform::Serializable*> rows;
        for (const auto& v : list)
            rows.push_back(v.get());
        CKestSrvrItem(nullptr, CKestSrvrItem::Visee, rows).GetClipboardData();
    } catch (const std::exception&) {
    }
    return 0;
}
