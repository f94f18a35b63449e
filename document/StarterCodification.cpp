#include "document/StarterCodification.h"

#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string StarterCodificationPath(bool dwgMode) {
    if (!dwgMode) return {};
    const std::string program = GetModulePath();
    if (program.empty()) return {};
    const fs::path path = fs::path(program) / "Symb" / (std::string(kStarterCodificationName) + ".cod");
    std::error_code ec;
    return fs::is_regular_file(path, ec) ? path.string() : std::string();
}

bool FolderHasCodification(const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        if (platform::text::EqualsNoCase(entry.path().extension().string(), ".cod")) return true;
    }
    return false;
}
