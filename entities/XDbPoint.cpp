#include "entities/XDbPoint.h"

#include "platform/drawing/ClassRegistry.h"

using namespace platform::drawing;

void XDbPoint::RegisterClass() {
    ClassInfo info;
    info.className = kClassName;
    info.dxfName = kClassName;
    info.appName = "XPointDb|Description: Kestrane Run-time Extension";
    info.proxyFlags = 14; // transform, colour change and layer change allowed
    info.dwgVersion = 23;
    info.maintenanceVersion = 55;
    info.create = [] { return std::make_unique<XDbPoint>(); };
    ClassRegistry::Register(std::move(info));
}

void XDbPoint::UnregisterClass() {
    ClassRegistry::Unregister(kClassName);
}

const ClassInfo* XDbPoint::CustomClass() const {
    return ClassRegistry::Find(kClassName);
}
