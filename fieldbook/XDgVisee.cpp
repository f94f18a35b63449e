/*
 * Ties the DGN mirror to the class registry: registering, unregistering and lookup share
 * kClassName, so they must agree on it.
 */
#include "fieldbook/XDgVisee.h"

#include "platform/drawing/DgClassRegistry.h"

using namespace platform::drawing;

void XDgVisee::RegisterClass() {
    DgClassRegistry::RegisterType<XDgVisee>(kClassName, "DgLine3d");
}

void XDgVisee::UnregisterClass() {
    DgClassRegistry::Unregister(kClassName);
}

const DgClassInfo* XDgVisee::CustomClass() const {
    return DgClassRegistry::Find(kClassName);
}
