/*
 * Builds an ordered list of paths and returns the first one that is a regular file and yields a
 * picture.
 */
#include "ui/controls/IconBitmap.h"

#include "ui/controls/BitmapRegistry.h"

#include <filesystem>
#include <vector>

std::vector<std::string> IconBitmapCandidates(const std::string& codificationFolder,
                                              const std::string& programFolder, const std::string& icon) {
    std::vector<std::string> paths;
    if (icon.empty()) return paths;
    // The exact name is tried in both folders before any base icon, so a program icon for the full
    // code beats a codification icon for its base.
    for (const std::string* folder : {&codificationFolder, &programFolder}) {
        if (folder->empty()) continue;
        const std::string path = *folder + icon;
        paths.push_back(path);
        if (const auto svg = path.find(".svg", 1); svg != std::string::npos)
            paths.push_back(path.substr(0, svg) + ".bmp");
    }
    // AR12.svg is the icon of a code derived from AR1 by its last character.
    const auto dot = icon.rfind('.');
    // The test keeps at least one character in the base: "A1.svg" falls back to "A", while "A.svg"
    // has no base.
    if (dot != std::string::npos && dot > 1) {
        const std::string base = icon.substr(0, dot - 1);
        for (const std::string* folder : {&codificationFolder, &programFolder})
            if (!folder->empty())
                for (const char* extension : {".svg", ".bmp"})
                    paths.push_back(*folder + base + extension);
    }
    return paths;
}

QImage GetIconBitmap(const std::string& codificationFolder, const std::string& programFolder,
                     const std::string& icon, std::optional<QColor> background, int size) {
    BitmapRegistry* registry = BitmapRegistry::getInstance();
    if (size <= 0 || !registry) return {};
    for (const std::string& path : IconBitmapCandidates(codificationFolder, programFolder, icon)) {
        // With an error code the test does not throw; a path that cannot be examined is passed
        // over like an absent one.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        QImage image = registry->getSvgBitmap(path, QSize(size, size), background ? background : QColor(Qt::white));
        // A file that gives no picture does not end the search.
        if (!image.isNull()) return image;
    }
    return {};
}
