// The station's mirror in the DWG-style database: a point that draws, in
// every viewport, the station's triangle coloured by what is known of it,
// its cross and, as the drawing view asks, its name and altitude, at a fixed
// size on screen.
//
// The mirror files nothing of its own beyond its point; it refers to the
// station, which outlives it (the station erases its mirror before it goes)
// and sets the reference again when the document writes its mirrors.
#pragma once

#include "platform/drawing/DbPoint.h"

class CStationVavo;

// The drawing shared by the DWG and DGN mirrors.
class GenericDrawStation {
public:
    void DrawStation(platform::drawing::ViewportDrawer& drawer) const;
    const CStationVavo* m_pStation = nullptr;
};

class XDbStation : public platform::drawing::DbPoint, public GenericDrawStation {
public:
    static constexpr const char* kClassName = "XDbStation";

    // Registers the class; DrawingError when it is registered already.
    static void RegisterClass();
    // DrawingError ClassNotRegistered when it is not.
    static void UnregisterClass();

    const platform::drawing::ClassInfo* CustomClass() const override;
    void ViewportDraw(platform::drawing::ViewportDrawer& drawer) const override { DrawStation(drawer); }
    // A plan of the drawing shows what the screen shows of it.
    bool FilesViewportDraw() const override { return true; }
};
