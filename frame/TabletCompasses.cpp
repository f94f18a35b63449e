/*
 * Fetches the compass service from its shared library through LoadedModule.
 */
#include "frame/XTabletCompass.h"

#include "platform/system/LoadedModules.h"

XTabletCompasses* TabletCompasses(std::string& error) {
    return LoadedModule<XTabletCompasses>("libkst_frame_compass.so", error);
}
