// A DXF drawing: a damaged file gives its DxfError and no database; one that
// reads is merged into a drawing that has its own (the import of a drawing
// into a site), which must not fail on what the reader accepted.
#include "platform/drawing/Database.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfReader.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::drawing;
    std::unique_ptr<Database> read;
    try {
        DxfReadReport report;
        read =
            DxfReader::ReadFromString(std::string_view(reinterpret_cast<const char*>(data), size), &report);
    } catch (const DrawingError&) {
        return 0;
    }
    Database site;
    try {
        site.Insert(*read);
    } catch (const DrawingError& e) {
        // A coordinate the writer refuses is the only fault allowed here.
        if (e.Code() != ErrorCode::InvalidInput) {
            std::fprintf(stderr, "merge failed: %s\n", e.what());
            std::abort();
        }
    }
    return 0;
}
