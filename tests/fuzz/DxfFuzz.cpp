// A DXF drawing: a damaged file gives its DxfError and no database; one that
// reads is merged into a drawing that has its own (the import of a drawing
// into a site), which must not fail on what the reader accepted. The same
// bytes read from a stream a few at a time give the same drawing or the
// same refusal, as a file is read.
#include "platform/drawing/Database.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// The drawing written back, or the refusal and its line.
std::string Outcome(const std::unique_ptr<platform::drawing::Database>& db, const std::string& refusal) {
    if (!db) return refusal;
    try {
        return platform::drawing::DxfWriter::WriteToString(*db);
    } catch (const platform::drawing::DrawingError& e) {
        return std::string("not written: ") + e.what();
    }
}

void ReadInChunksAsWhole(const std::string& bytes, const std::unique_ptr<platform::drawing::Database>& whole,
                         const std::string& refusal) {
    using namespace platform::drawing;
    std::unique_ptr<Database> chunked;
    std::string chunkedRefusal;
    try {
        std::istringstream in(bytes);
        chunked = DxfReader::ReadFromStream(in, bytes.size(), nullptr, 61);
    } catch (const DxfError& e) {
        chunkedRefusal = std::to_string(e.Line()) + ": " + e.what();
    } catch (const DrawingError& e) {
        chunkedRefusal = e.what();
    }
    if (Outcome(chunked, chunkedRefusal) != Outcome(whole, refusal)) {
        std::fprintf(stderr, "read in chunks differs from the whole text\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::drawing;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<Database> read;
    std::string refusal;
    try {
        DxfReadReport report;
        read = DxfReader::ReadFromString(bytes, &report);
    } catch (const DxfError& e) {
        refusal = std::to_string(e.Line()) + ": " + e.what();
    } catch (const DrawingError& e) {
        refusal = e.what();
    }
    ReadInChunksAsWhole(bytes, read, refusal);
    if (!read) return 0;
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
