// A binary DXF drawing: its bytes after the sentinel, which is added when the
// input lacks it so that every input reaches the binary reading. A damaged
// file gives its DrawingError; one that reads is written again in the binary
// form and must read back to the same number of entities.
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfBinary.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::drawing;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!IsBinaryDxf(bytes)) bytes.insert(0, kBinaryDxfSentinel);
    std::unique_ptr<Database> read;
    try {
        read = DxfReader::ReadFromString(bytes);
    } catch (const DrawingError&) {
        return 0;
    }
    std::string again;
    try {
        DxfWriteOptions options;
        options.binary = true;
        options.precision = 16;
        again = DxfWriter::WriteToString(*read, options);
    } catch (const DrawingError& e) {
        // A coordinate the writer refuses is the only fault allowed here.
        if (e.Code() != ErrorCode::InvalidInput) {
            std::fprintf(stderr, "write failed: %s\n", e.what());
            std::abort();
        }
        return 0;
    }
    std::unique_ptr<Database> back;
    try {
        back = DxfReader::ReadFromString(again);
    } catch (const DrawingError& e) {
        std::fprintf(stderr, "our binary file does not read back: %s\n", e.what());
        std::abort();
    }
    const auto count = [](Database& db) { return db.Open<BlockTableRecord>(db.ModelSpaceId())->EntityCount(); };
    if (count(*back) != count(*read)) {
        std::fprintf(stderr, "entities: %zu read, %zu back\n", std::size_t(count(*read)), std::size_t(count(*back)));
        std::abort();
    }
    return 0;
}
