// A DGN V7 design file: a damaged file gives its DgnError and no database;
// one that reads is brought into a DWG-style drawing as a DGN import does,
// and read as a cell library, its cells made models.
#include "platform/drawing/Database.h"
#include "platform/drawing/DgnConverter.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DrawingError.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::drawing;
    try {
        auto dgn = DgnReader::ReadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
        ConvertDgnToDwg(*dgn);
        dgn->MakeModelsOfCells();
    } catch (const DrawingError&) {
    }
    return 0;
}
