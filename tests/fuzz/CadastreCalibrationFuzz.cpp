// A cadastre image calibration text from any bytes: its image name is
// resolved (never outside the folder) and its control points fitted.
#include "geodesy/CHelmert.h"
#include "view/RasterCalibrationFiles.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    XCadastreCalibration read;
    if (!ReadCadastreCalibration(std::string_view(reinterpret_cast<const char*>(data), size), read)) return 0;
    if (read.pairs.size() > kMaxCalibrationPoints) __builtin_trap();
    std::filesystem::path image;
    if (ResolveCadastreImage("/calage/feuille.txt", read.imageName, image)) {
        for (const auto& part : image)
            if (part == "..") __builtin_trap();
    }
    CHelmert fit;
    for (const auto& p : read.pairs)
        fit.AddPoint(p.x, p.y, p.X, p.Y, false);
    fit.Compute(false);
    return 0;
}
