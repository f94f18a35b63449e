// A point class of our own for the DWG-style database.
//
// It adds nothing to the standard point and the program never makes one: it
// is declared with its registration data so that a drawing that carries such
// points can be read once the class is registered.
#pragma once

#include "platform/drawing/DbPoint.h"

class XDbPoint : public platform::drawing::DbPoint {
public:
    static constexpr const char* kClassName = "XDbPoint";

    // Registers the class; DrawingError when it is registered already.
    static void RegisterClass();
    // DrawingError ClassNotRegistered when it is not.
    static void UnregisterClass();

    const platform::drawing::ClassInfo* CustomClass() const override;
};
