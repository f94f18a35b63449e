// A DGN V7 design file: a damaged file gives its DgnError and no database;
// one that reads writes back, and reads back with as many elements (what the
// writer could not hold was refused at reading); it is brought into a
// DWG-style drawing as a DGN import does, and read as a cell library, its
// cells made models.
#include "platform/drawing/Database.h"
#include "platform/drawing/DgnConverter.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "platform/drawing/DrawingError.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>

namespace {

std::size_t Graphics(const platform::drawing::DgnDatabase& db) {
    std::size_t n = 0;
    for (auto id : db.ModelElements(db.DefaultModelId()))
        if (dynamic_cast<const platform::drawing::DgGraphicsElement*>(db.Lookup(id.GetNumber()))) ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::drawing;
    std::unique_ptr<DgnDatabase> dgn;
    try {
        dgn = DgnReader::ReadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const DrawingError&) {
        return 0;
    }
    // What opened must save, and come back whole.
    std::string bytes;
    std::unique_ptr<DgnDatabase> back;
    try {
        bytes = DgnWriter::WriteToString(*dgn);
        back = DgnReader::ReadFromBytes(bytes);
    } catch (const DrawingError& e) {
        std::fprintf(stderr, "read, but not written back: %s\n", e.what());
        __builtin_trap();
    }
    if (Graphics(*back) != Graphics(*dgn)) {
        std::fprintf(stderr, "%zu elements read, %zu after the round trip\n", Graphics(*dgn),
                     Graphics(*back));
        __builtin_trap();
    }
    try {
        ConvertDgnToDwg(*dgn);
        dgn->MakeModelsOfCells();
    } catch (const DrawingError&) {
    }
    return 0;
}
