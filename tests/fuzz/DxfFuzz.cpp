// A DXF drawing: a damaged file gives its DxfError and no database.
#include "platform/drawing/Database.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfReader.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::drawing;
    try {
        DxfReadReport report;
        DxfReader::ReadFromString(std::string_view(reinterpret_cast<const char*>(data), size), &report);
    } catch (const DrawingError&) {
    }
    return 0;
}
