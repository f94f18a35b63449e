// The parts of the program that call GDAL are modules of their own, opened
// on first use: the program starts, and its coordinate tool converts
// through its own chain, without loading GDAL and its hundred libraries.
// Each folder that calls GDAL has its module (lib/kestrane/ beside the
// program's bin/, where the build puts them too) and a small interface it
// reaches it through; this opens them, once, as the program opens its other
// modules (platform/system/LoadedModules.h), and gives GDAL the program's
// GDAL and PROJ folders before the first call.
#pragma once

#include <string>

// The interface of the module's entry point; null when the module is missing
// or cannot be loaded, with error set to the French message to show.
void* OpenGdalModule(const std::string& file, std::string& error);

template <class T> T* GdalModule(const std::string& file, std::string& error) {
    return static_cast<T*>(OpenGdalModule(file, error));
}

// What a module exports: its interface, given the GDAL data and PROJ folders
// to set (empty for GDAL's own).
#define KST_GDAL_MODULE_ENTRY KstGdalModule
using XGdalModuleEntry = void* (*)(const char* gdalData, const char* projLib);
