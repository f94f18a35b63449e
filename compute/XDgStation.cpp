/*
 * Registers the DGN mirror's class under its own name, over DgLine3d, and finds it again by that
 * name.
 */
#include "compute/XDgStation.h"

#include "platform/drawing/DgClassRegistry.h"

using namespace platform::drawing;

void XDgStation::RegisterClass() {
    DgClassRegistry::RegisterType<XDgStation>(kClassName, "DgLine3d");
}

void XDgStation::UnregisterClass() {
    DgClassRegistry::Unregister(kClassName);
}

const DgClassInfo* XDgStation::CustomClass() const {
    return DgClassRegistry::Find(kClassName);
}
