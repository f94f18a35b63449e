/*
 * Locates the shipped library's .cod file under the program folder, and tells whether a given
 * folder directly holds such a file.
 */
#include "document/StarterCodification.h"

#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string StarterCodificationPath(bool dwgMode) {
    const std::string program = GetModulePath();
    if (program.empty()) return {};
    fs::path folder = fs::path(program) / "Symb";
    // A library is of the mode its prototype says: the DGN one has a folder of its own.
    if (!dwgMode) folder /= kStarterDgnFolder;
    const fs::path path = folder / (std::string(kStarterCodificationName) + ".cod");
    std::error_code ec;
    // With ec, a path that cannot be examined counts as absent instead of throwing.
    return fs::is_regular_file(path, ec) ? path.string() : std::string();
}

bool FolderHasCodification(const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    // A folder that cannot be opened gives an empty iteration, hence false. Subfolders are not
    // entered.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        if (platform::text::EqualsNoCase(entry.path().extension().string(), ".cod")) return true;
    }
    return false;
}
