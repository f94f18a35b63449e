/*
 * Derives the paths of a codification library's companion files and turns the text of its theme
 * file into associations. The text is cut into lines, the first must match the version exactly,
 * and each later line passes through the theme list, the extension check and the template's
 * existence, in that order. A line that fails one of these three adds a message and the reading
 * goes on. Nothing here touches the disk: existence is asked through the function the caller
 * passes.
 */
#include "cad/exchange/CThemeAssoc.h"

#include "settings/Texts.h"

#include <algorithm>

namespace {

// The result is a view into the caller's path and is valid only as long as that text.
std::string_view FileNameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string ThemeLibraryBase(const std::string& libraryPath) {
    const std::size_t slash = libraryPath.find_last_of('/');
    const std::size_t dot = libraryPath.rfind('.');
    // A dot before the last slash belongs to a folder: "lib.v2/voirie" has no base, while
    // "lib.v2/voirie.cod" gives "lib.v2/voirie".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return libraryPath.substr(0, dot);
}

std::string ThemeFilePath(const std::string& libraryPath) {
    const std::string base = ThemeLibraryBase(libraryPath);
    return base.empty() ? std::string() : base + ".thm";
}

bool IsPlainThemeExtension(std::string_view extension) {
    // "tar.gz" passes, "a..b" does not.
    if (extension.empty() || extension == "." || extension.find("..") != std::string_view::npos) return false;
    return std::none_of(extension.begin(), extension.end(), [](char c) {
        // Where char is signed, the bytes of accented UTF-8 letters are negative and would fall
        // under 0x20; the cast keeps such extensions accepted.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':';
    });
}

std::string ThemeBaseName(const std::string& chosen) {
    const std::string_view name = FileNameOf(chosen);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.size() - dot - 1 > 4) return chosen;
    // The suffix is measured on the file name but cut from the whole path, which keeps the folder:
    // "out/plan.dgn" loses 4 of its 12 characters and gives "out/plan". In "plan.version2" eight
    // characters follow the dot, so it stays whole.
    return chosen.substr(0, chosen.size() - (name.size() - dot));
}

XThemeFileReading ReadThemeFile(std::string_view text, const std::vector<std::string>& themes,
                                const std::string& libraryBase, const std::string& themeFilePath,
                                const std::function<bool(const std::string&)>& exists) {
    XThemeFileReading out;
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // A last line without a line end is still taken, and a final line end adds no empty line.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    if (lines.empty() || lines.front() != "VERSION=1.0") return out;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t semi = line.find(';');
        // Lines without exactly one semicolon, blank ones included, are skipped without a message.
        if (semi == std::string_view::npos || line.find(';', semi + 1) != std::string_view::npos) continue;
        const std::string name(line.substr(0, semi));
        const std::string extension(line.substr(semi + 1));
        if (std::find(themes.begin(), themes.end(), name) == themes.end()) {
            out.messages.push_back(
                FillText("Le thème %s défini dans le fichier %s n'est pas un thème de la bibliothèque",
                         {name, themeFilePath}));
            continue;
        }
        if (!IsPlainThemeExtension(extension)) {
            out.messages.push_back(
                FillText("L'extension « %s » du thème %s n'est pas une extension de fichier : "
                         "le thème est ignoré",
                         {extension, name}));
            continue;
        }
        std::string templatePath = libraryBase + "." + extension;
        // Without an exists function every template counts as missing, so no association is made.
        if (!exists || !exists(templatePath)) {
            out.messages.push_back(
                FillText("Le fichier %s n'existe pas, vous devez en fournir ce fichier en tant "
                         "que fichier modèle pour l'enregistrement",
                         {templatePath}));
            continue;
        }
        out.associations.emplace_back(name, extension, std::move(templatePath));
    }
    return out;
}
