#include "geodesy/GridFile.h"

#include "geodesy/GeodesyServices.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <cmath>
#include <fstream>
#include <iterator>

std::optional<std::string> OpenGridFile(std::string& fileName) {
    std::string path = fileName;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (fileName.find('\\') == std::string::npos && fileName.find('/') == std::string::npos) {
        path = (GetEtcPath() / fileName).string();
        fileName = path;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ReportGeodesyMessage(54517, kGeoStyleStop,
                             platform::text::Format(GetString(54517).c_str(), path.c_str()));
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        ReportGeodesyMessage(54517, kGeoStyleStop,
                             platform::text::Format(GetString(54517).c_str(), path.c_str()));
        return std::nullopt;
    }
    return bytes;
}

bool GridNodeCount(double minValue, double maxValue, double step, std::int32_t& count) {
    // Bounds on the globe (a longitude may run to 360) and a step the look-up
    // can divide by once it is in radians: a single-node grid with a
    // subnormal step has a finite node count, yet looks up 0 / 0.
    constexpr double kFarthest = 360, kFinest = 1e-7;
    if (!(std::fabs(minValue) <= kFarthest && std::fabs(maxValue) <= kFarthest && step >= kFinest)) return false;
    const double n = (maxValue - minValue) / step + 1.00001;
    if (!std::isfinite(n) || n < 1 || n > 1e8) return false;
    count = static_cast<std::int32_t>(std::trunc(n));
    return true;
}
