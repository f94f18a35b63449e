/*
 * Registers our point classes with the drawing library and finds or removes XDbPoint there by its
 * class name.
 */
#include "entities/XDbPoint.h"

#include "platform/drawing/ClassRegistry.h"

using namespace platform::drawing;

void RegisterPointClass(const char* className, const char* application,
                        std::function<std::unique_ptr<DbObject>()> create) {
    ClassInfo info;
    info.className = className;
    info.dxfName = className;
    info.appName = std::string(application) + "|Description: Kestrane Run-time Extension";
    info.proxyFlags = 14; // transform, colour change and layer change allowed
    info.dwgVersion = 23;
    info.maintenanceVersion = 55;
    // The library keeps this function and uses it to make objects of the class.
    info.create = std::move(create);
    ClassRegistry::Register(std::move(info));
}

void XDbPoint::RegisterClass() {
    RegisterPointClass(kClassName, "XPointDb", [] { return std::make_unique<XDbPoint>(); });
}

void XDbPoint::UnregisterClass() {
    ClassRegistry::Unregister(kClassName);
}

// Looked up at each call, so the answer follows the registration and holds no stale pointer.
const ClassInfo* XDbPoint::CustomClass() const {
    return ClassRegistry::Find(kClassName);
}
