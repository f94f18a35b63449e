#include "geodesy/GdalModules.h"

#include "geodesy/GeodesyServices.h"
#include "geodesy/XGeodesyGdal.h"
#include "geodesy/XGeodesyProj.h"
#include "kst_gdal_modules.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folders a module may be in: lib/kestrane beside the program's bin/
// (installed or built), and, for the build's other programs (tests,
// benchmarks), the build's own.
std::vector<fs::path> ModuleFolders() {
    std::vector<fs::path> folders;
    std::error_code ec;
    const fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (!ec) folders.push_back(exe.parent_path().parent_path() / "lib" / "kestrane");
    const fs::path build(KST_BUILD_ROOT);
    if (!ec && exe.string().starts_with(build.string() + "/")) folders.push_back(build / "lib" / "kestrane");
    return folders;
}

std::string Folder(const fs::path& gdal, const char* sub) {
    std::error_code ec;
    return fs::is_directory(gdal / sub, ec) ? (gdal / sub).string() : std::string();
}

} // namespace

void* OpenGdalModule(const std::string& file, std::string& error) {
    static std::mutex mutex;
    static std::map<std::string, void*> opened;
    const std::lock_guard lock(mutex);
    if (const auto it = opened.find(file); it != opened.end()) return it->second;
    std::string why;
    for (const fs::path& folder : ModuleFolders()) {
        const fs::path path = folder / file;
        std::error_code ec;
        if (!fs::exists(path, ec)) continue;
        // Lazily bound, as the loader binds a program's own libraries: GDAL brings a
        // hundred, most of whose functions the program never calls.
        void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!handle) {
            const char* text = dlerror();
            why = text ? text : path.string();
            continue;
        }
        auto entry = reinterpret_cast<XGdalModuleEntry>(dlsym(handle, "KstGdalModule"));
        if (!entry) {
            why = path.string() + " n'a pas de point d'entrée";
            dlclose(handle);
            continue;
        }
        // The program's own GDAL and PROJ folders, when it has them.
        const fs::path gdal = GetGdalPath();
        void* interface = entry(Folder(gdal, "data").c_str(), Folder(gdal, "proj").c_str());
        opened[file] = interface;
        return interface;
    }
    error = why.empty()
                ? "Le module « " + file + " » est introuvable : réinstaller Kestrane."
                : "Le module « " + file + " » ne peut pas être chargé (" + why + ") : réinstaller Kestrane.";
    std::fprintf(stderr, "kestrane: %s\n", error.c_str());
    return nullptr;
}

XGeodesyGdal* GeodesyGdal(std::string& error) {
    return GdalModule<XGeodesyGdal>("libkst_geodesy_gdal.so", error);
}

XGeodesyProj* GeodesyProj(std::string& error) {
    return GdalModule<XGeodesyProj>("libkst_geodesy_proj.so", error);
}
