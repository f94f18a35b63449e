// The station's mirror in the DGN-style database: a 3D line of zero length
// at the station that draws, in every viewport, the same triangle, cross and
// labels as the DWG mirror.
//
// The element files nothing beyond its line: a file keeps a plain line, and
// a copy of the element is one. It refers to the station, which outlives it
// (the station erases its mirror before it goes).
#pragma once

#include "compute/XDbStation.h"
#include "platform/drawing/DgElements.h"

class XDgStation : public platform::drawing::DgLine3d, public GenericDrawStation {
public:
    static constexpr const char* kClassName = "XDgStation";

    // Registers the class; DrawingError when it is registered already.
    static void RegisterClass();
    // DrawingError ClassNotRegistered when it is not.
    static void UnregisterClass();

    const platform::drawing::DgClassInfo* CustomClass() const override;
    void ViewportDraw(platform::drawing::ViewportDrawer& drawer) const override { DrawStation(drawer); }
};
