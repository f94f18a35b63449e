// The recovery of a damaged DXF: any bytes give a database or a DxfError,
// within the bounded number of readings, and what is recovered merges into
// a site's drawing.
#include "platform/drawing/AuditInfo.h"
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
        AuditInfo audit;
        audit.setFixErrors(true);
        read = DxfReader::Recover(std::string_view(reinterpret_cast<const char*>(data), size), audit);
    } catch (const DrawingError&) {
        return 0;
    }
    if (!read) std::abort();
    Database site;
    try {
        site.Insert(*read);
    } catch (const DrawingError& e) {
        if (e.Code() != ErrorCode::InvalidInput) {
            std::fprintf(stderr, "merge failed: %s\n", e.what());
            std::abort();
        }
    }
    return 0;
}
