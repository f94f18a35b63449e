// What every GDAL module does when it is opened: gives GDAL the program's
// data and PROJ folders (empty for GDAL's own), whichever module is opened
// first.
#pragma once

#include <cpl_conv.h>

inline void ConfigureGdalFolders(const char* gdalData, const char* projLib) {
    if (gdalData && *gdalData) CPLSetConfigOption("GDAL_DATA", gdalData);
    if (projLib && *projLib) CPLSetConfigOption("PROJ_LIB", projLib);
}

#define KST_GDAL_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
