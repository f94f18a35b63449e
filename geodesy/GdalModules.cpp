/*
 * Finds a module's interface by file name in a process-wide table, loading the module and calling
 * its entry point on a miss.
 */
#include "geodesy/GdalModules.h"

#include "geodesy/GeodesyServices.h"
#include "geodesy/XGeodesyGdal.h"
#include "geodesy/XGeodesyProj.h"
#include "platform/system/LoadedModules.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace fs = std::filesystem;

namespace {

std::string Folder(const fs::path& gdal, const char* sub) {
    // The error code makes an unreadable path count as absent instead of throwing.
    std::error_code ec;
    return fs::is_directory(gdal / sub, ec) ? (gdal / sub).string() : std::string();
}

} // namespace

void* OpenGdalModule(const std::string& file, std::string& error) {
    static std::mutex mutex;
    static std::map<std::string, void*> opened;
    // Held through loading and entry, so simultaneous first calls run the entry point once.
    const std::lock_guard lock(mutex);
    if (const auto it = opened.find(file); it != opened.end()) return it->second;
    auto entry = reinterpret_cast<XGdalModuleEntry>(OpenLoadedModule(file, "KstGdalModule", error));
    // A failed load is not stored; the next call tries again.
    if (!entry) return nullptr;
    // The program's own GDAL and PROJ folders, when it has them.
    const fs::path gdal = GetGdalPath();
    // Both strings are temporaries, so these pointers die with this statement.
    void* interface = entry(Folder(gdal, "data").c_str(), Folder(gdal, "proj").c_str());
    opened[file] = interface;
    return interface;
}

XGeodesyGdal* GeodesyGdal(std::string& error) {
    // The cast from void* is unchecked: type and file name must match.
    return GdalModule<XGeodesyGdal>("libkst_geodesy_gdal.so", error);
}

XGeodesyProj* GeodesyProj(std::string& error) {
    return GdalModule<XGeodesyProj>("libkst_geodesy_proj.so", error);
}
