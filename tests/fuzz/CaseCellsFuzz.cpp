// The texts of a sheet's identification cells read back into a box: every
// 2D cell of a DGN V7 file is read as a file, localisation, base-map and
// street cell, whatever its name, with the dates and numbers its texts hold.
#include "gis/sheets/XCase.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DrawingError.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::drawing;
    std::unique_ptr<DgnDatabase> dgn;
    try {
        dgn = DgnReader::ReadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const DrawingError&) {
        return 0;
    }
    XCase box(1400, 2000, nullptr);
    box.m_arrVoies.push_back(std::make_unique<CIDVOIE>());
    for (const DgElementId& id : dgn->ModelElements(dgn->DefaultModelId())) {
        if (!dynamic_cast<const DgCellHeader2d*>(dgn->Lookup(id.GetNumber()))) continue;
        box.ReadFichCell(id);
        box.ReadLocCell(id);
        box.ReadFdpCell(id);
        box.ReadVoieCell(0, id);
        box.ReadVoieCell(1, id);
        box.UpdateExtents();
        if (box.m_idLoc.m_nEchelle != 2 && box.m_idLoc.m_nEchelle != 5) {
            std::fprintf(stderr, "scale code %d read\n", box.m_idLoc.m_nEchelle);
            __builtin_trap();
        }
        if (box.m_idFich[XCase::kFp2].m_strNom.empty()) {
            std::fprintf(stderr, "a sheet read without a name\n");
            __builtin_trap();
        }
    }
    return 0;
}
