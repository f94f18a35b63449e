#include "geodesy/GridFile.h"

#include "geodesy/GeodesyServices.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <fstream>
#include <iterator>

std::optional<std::vector<std::uint8_t>> OpenGridFile(std::string& fileName) {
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
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        ReportGeodesyMessage(54517, kGeoStyleStop,
                             platform::text::Format(GetString(54517).c_str(), path.c_str()));
        return std::nullopt;
    }
    return bytes;
}
