/*
 * Reads the names in a folder once and then filters them by extension, so that the groups come out
 * in the caller's order.
 */
#include "geodesy/GridFolder.h"

#include "geodesy/GeodesyServices.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <system_error>

std::vector<std::string> ListGridFiles(std::initializer_list<std::string_view> extensions) {
    return ListGridFiles(GetEtcPath(), extensions);
}

std::vector<std::string> ListGridFiles(const std::filesystem::path& folder,
                                       std::initializer_list<std::string_view> extensions) {
    std::vector<std::string> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        // With its own error code, an entry whose type cannot be read does not end the loop; it is
        // kept as a file.
        if (it->is_directory(kind)) continue;
        files.push_back(it->path().filename().string());
    }
    std::vector<std::string> names;
    for (std::string_view extension : extensions) {
        std::vector<std::string> group;
        // The strict size test leaves out a file named just ".geo". "a.tiff" does not match
        // ".tif", since its last four characters are "tiff".
        for (const std::string& file : files)
            if (file.size() > extension.size() &&
                platform::text::EqualsNoCase(std::string_view(file).substr(file.size() - extension.size()),
                                             extension))
                group.push_back(file);
        std::sort(group.begin(), group.end());
        names.insert(names.end(), group.begin(), group.end());
    }
    return names;
}
