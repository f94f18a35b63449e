// Reads a DXF file into a drawing and says how many entities its model space
// holds, so that a whole reading can be timed from outside beside other
// readers of the same file.
//
//   kst_dxfread <file.dxf>
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfReader.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kst_dxfread <file.dxf>\n");
        return 2;
    }
    try {
        using namespace platform::drawing;
        auto db = DxfReader::Read(argv[1]);
        std::printf("%zu\n", db->Open<BlockTableRecord>(db->ModelSpaceId())->EntityCount());
        std::fflush(stdout);
        // What is timed is the reading: the system takes the drawing's memory
        // back at the exit.
        (void)db.release();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
