// An outside text codification: whatever the bytes, the code lines come
// back with their decoded names and no more fields than a line holds.
#include "codification/CovadisCodification.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const CovadisCodeLine& line : ReadCovadisCodeLines(bytes)) {
        // A field is never longer than the file it comes from (each byte
        // becomes at most three in UTF-8).
        if (line.name.size() > 3 * size + 1 || line.description.size() > 3 * size) std::abort();
        if (line.lineCode && line.name.empty()) std::abort();
    }
    return 0;
}
