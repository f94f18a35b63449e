// The rugged tablet's camera light, a library loaded at run time that offers
// nine entry points by name. Only the tablet maker's Windows library exists,
// so no library is installed here and the light cannot be switched; tests
// install one of their own.
#pragma once

#include <memory>

class XCameraLightLibrary {
public:
    virtual ~XCameraLightLibrary() = default;
    // Loads the module; false when it is not on this machine.
    virtual bool Load() = 0;
    // The address of a named entry point, or null.
    virtual void* FindEntry(const char* name) = 0;
    virtual void Free() = 0;
};

// Null restores the default (no library). Returns the one installed before.
std::shared_ptr<XCameraLightLibrary> SetCameraLightLibrary(std::shared_ptr<XCameraLightLibrary> library);
std::shared_ptr<XCameraLightLibrary> GetCameraLightLibrary();
