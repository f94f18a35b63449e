// A shapefile read through GDAL into GIS objects. The input carries the
// three files of a shapefile: the sizes of the .shp and .shx parts as two
// little-endian 32-bit numbers, then the .shp, the .shx and the .dbf bytes.
#include "codification/CShapeDirectory.h"
#include "entities/XShape.h"
#include "gis/XOgrExchange.h"
#include "gis/XShapeOgr.h"

#include <cpl_conv.h>
#include <cpl_vsi.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct QuietServices : XGisExchangeServices {
    void ShowMessage(const std::string&, Icon) override {}
    bool AskYesNo(const std::string&) override { return false; }
    void StatusText(const std::string&) override {}
};

std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void Put(const char* name, const std::uint8_t* data, std::size_t size) {
    VSILFILE* f = VSIFOpenL(name, "wb");
    if (f == nullptr) return;
    VSIFWriteL(data, 1, size, f);
    VSIFCloseL(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (CPLSetErrorHandler(CPLQuietErrorHandler), true);
    (void)quiet;
    if (size < 8) return 0;
    const std::size_t shp = Le32(data), shx = Le32(data + 4);
    if (shp > size - 8 || shx > size - 8 - shp) return 0;
    const std::uint8_t* p = data + 8;
    Put("/vsimem/kstfuzz/f.shp", p, shp);
    Put("/vsimem/kstfuzz/f.shx", p + shp, shx);
    Put("/vsimem/kstfuzz/f.dbf", p + shp + shx, size - 8 - shp - shx);
    QuietServices services;
    std::vector<SOgrLayerRead> layers;
    if (ReadOgrFile("/vsimem/kstfuzz/f.shp", layers, services)) {
        CShapeDirectory directory;
        for (const SOgrLayerRead& layer : layers) {
            std::vector<std::unique_ptr<XShape>> shapes;
            MakeShapesFromLayer(layer.m_table, directory, shapes, services);
        }
    }
    VSIRmdirRecursive("/vsimem/kstfuzz");
    return 0;
}
