// The observation's mirror in the DGN-style database: a 3D line of zero
// length at the observation's position that draws, in every viewport, the
// same symbols and labels as the DWG mirror.
//
// The element files nothing beyond its line: a file keeps a plain line, and
// a copy of the element is one. It refers to the observation, which outlives
// it (the observation erases its mirror before it goes).
#pragma once

#include "fieldbook/XDbVisee.h"
#include "platform/drawing/DgElements.h"

class XDgVisee : public platform::drawing::DgLine3d, public GenericDrawVisee {
public:
    static constexpr const char* kClassName = "XDgVisee";

    // Registers the class; DrawingError when it is registered already.
    static void RegisterClass();
    // DrawingError ClassNotRegistered when it is not.
    static void UnregisterClass();

    const platform::drawing::DgClassInfo* CustomClass() const override;
    void ViewportDraw(platform::drawing::ViewportDrawer& drawer) const override { Draw(drawer); }
};
