// A text conversion format (".cnv").
#include "platform/archive/ArchiveError.h"
#include "surfaces/editing/XConversionFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CConversionFormat format;
    try {
        if (ReadConversionFormat(format, std::string(reinterpret_cast<const char*>(data), size)))
            (void)ConvertText(format, "Éléphant à 12,5 m");
    } catch (const platform::ArchiveError&) {
    }
    return 0;
}
