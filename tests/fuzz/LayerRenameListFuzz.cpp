// A layer renaming file: whatever the bytes, the list grows by two names a
// pair, none of them empty.
#include "codification/LayerRenameList.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> list;
    const int pairs = ReadLayerRenameList(bytes, list);
    if (pairs < 0 || list.size() != 2 * static_cast<std::size_t>(pairs)) std::abort();
    for (const std::string& name : list)
        if (name.empty() || name.size() > 3 * size) std::abort();
    return 0;
}
