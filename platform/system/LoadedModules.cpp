#include "platform/system/LoadedModules.h"

#include "kst_loaded_modules.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folders a module may be in: lib/kestrane beside the program's bin/
// (installed or built), or beside its share/ for the programs installed in
// share/kestrane (the updater), and, for the build's other programs (tests,
// benchmarks), the build's own.
std::vector<fs::path> ModuleFolders() {
    std::vector<fs::path> folders;
    std::error_code ec;
    const fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) return folders;
    const fs::path folder = exe.parent_path();
    folders.push_back(folder.parent_path() / "lib" / "kestrane");
    if (folder.filename() == "kestrane" && folder.parent_path().filename() == "share")
        folders.push_back(folder.parent_path().parent_path() / "lib" / "kestrane");
    const fs::path build(KST_BUILD_ROOT);
    if (exe.string().starts_with(build.string() + "/")) folders.push_back(build / "lib" / "kestrane");
    return folders;
}

} // namespace

void* OpenLoadedModule(const std::string& file, const char* entry, std::string& error) {
    static std::mutex mutex;
    static std::map<std::string, void*> opened;
    const std::lock_guard lock(mutex);
    const std::string key = file + '\n' + entry;
    if (const auto it = opened.find(key); it != opened.end()) return it->second;
    std::string why;
    for (const fs::path& folder : ModuleFolders()) {
        const fs::path path = folder / file;
        std::error_code ec;
        if (!fs::exists(path, ec)) continue;
        // Lazily bound, as the loader binds a program's own libraries: the
        // outside library brings dozens, most of whose functions the program
        // never calls.
        void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!handle) {
            const char* text = dlerror();
            why = text ? text : path.string();
            continue;
        }
        void* address = dlsym(handle, entry);
        if (!address) {
            why = path.string() + " n'a pas de point d'entrée";
            dlclose(handle);
            continue;
        }
        opened[key] = address;
        return address;
    }
    error = why.empty()
                ? "Le module « " + file + " » est introuvable : réinstaller Kestrane."
                : "Le module « " + file + " » ne peut pas être chargé (" + why + ") : réinstaller Kestrane.";
    std::fprintf(stderr, "kestrane: %s\n", error.c_str());
    return nullptr;
}
