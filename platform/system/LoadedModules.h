// The calls into a large outside library (GDAL, PROJ, libcurl, OpenSSL,
// GStreamer, Ceres, Qt Network and the Qt modules that need it, Qt Sensors)
// are modules of their own, opened on first use: the program starts without
// loading those libraries and the dozens each brings. A module sits in
// lib/kestrane beside the program's bin/ (where the build puts them too) and
// is reached through a small interface of its folder; this finds and opens
// it, once.
#pragma once

#include <mutex>
#include <string>

// The address of the module's exported entry; null when the module is missing
// or cannot be loaded, with error set to the French message to show.
void* OpenLoadedModule(const std::string& file, const char* entry, std::string& error);

// What a module without settings exports: its interface, made once.
#define KST_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
using XLoadedModuleEntry = void* (*)();

// The interface T of the module file (its KstModule entry), made on the
// first call; null while it cannot be opened, with error set.
template <class T> T* LoadedModule(const std::string& file, std::string& error) {
    static std::mutex mutex;
    static T* interface = nullptr;
    const std::lock_guard lock(mutex);
    if (!interface)
        if (void* entry = OpenLoadedModule(file, "KstModule", error))
            interface = static_cast<T*>(reinterpret_cast<XLoadedModuleEntry>(entry)());
    return interface;
}
