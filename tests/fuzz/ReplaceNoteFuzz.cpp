// The note that a save of a site and its drawing leaves while it renames:
// whatever it holds, only a temporary of a file beside it is named, and
// nothing crashes.
#include "platform/system/FileReplace.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& [temporary, file] : platform::ParseReplaceNote(text)) {
        const std::string name = temporary.filename().string();
        if (temporary.parent_path() != file.parent_path() ||
            name.rfind("." + file.filename().string() + ".", 0) != 0)
            std::abort();
    }
    return 0;
}
