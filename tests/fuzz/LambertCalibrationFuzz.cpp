// A Lambert calibration file from any bytes: its four corner pairs fitted.
#include "geodesy/CHelmert.h"
#include "view/RasterCalibrationFiles.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    XLambertCalibration read;
    if (!ReadLambertCalibration(std::string_view(reinterpret_cast<const char*>(data), size), read)) return 0;
    LambertSourceSystem(XCalibrationKind::LambertII, read.corners[0][1]);
    CHelmert fit;
    for (const auto& p : LambertPairs(read))
        fit.AddPoint(p.x, p.y, p.X, p.Y, false);
    fit.Compute(false);
    return 0;
}
