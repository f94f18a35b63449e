// A world file from any bytes: the corners of an image of 640 by 480
// pixels fitted on it.
#include "geodesy/CHelmert.h"
#include "view/RasterCalibrationFiles.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    XWorldFile read;
    if (!ReadWorldFile(std::string_view(reinterpret_cast<const char*>(data), size), read)) return 0;
    CHelmert fit;
    for (const auto& p : WorldFilePairs(read, 640, 480))
        fit.AddPoint(p.x, p.y, p.X, p.Y, false);
    fit.Compute(false);
    return 0;
}
