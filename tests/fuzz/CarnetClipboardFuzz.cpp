// The field book's private clipboard data, which any program may place under
// its format: a damaged or foreign list raises the archive's error, never a
// crash; what was read is written again.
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
        std::vector<const CVisee*> rows;
        for (const auto& v : list)
            rows.push_back(v.get());
        WriteCarnetClipboard(rows);
    } catch (const std::exception&) {
    }
    return 0;
}
