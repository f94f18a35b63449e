// A point class of our own for the DWG-style database.
//
// It adds nothing to the standard point and the program never makes one: it
// is declared with its registration data so that a drawing that carries such
// points can be read once the class is registered.
#pragma once

#include "platform/drawing/DbPoint.h"

#include <functional>
#include <memory>

// Registers one of the program's own point classes of the DWG-style
// database under its name, with the program's description for the
// application name and the edits a proxy of it allows; DrawingError when it
// is registered already.
void RegisterPointClass(const char* className, const char* application,
                        std::function<std::unique_ptr<platform::drawing::DbObject>()> create);

class XDbPoint : public platform::drawing::DbPoint {
public:
    static constexpr const char* kClassName = "XDbPoint";

    // Registers the class; DrawingError when it is registered already.
    static void RegisterClass();
    // DrawingError ClassNotRegistered when it is not.
    static void UnregisterClass();

    const platform::drawing::ClassInfo* CustomClass() const override;
};
