// The observation's mirror in the DWG-style database: a point that draws, in
// every viewport, the observation's symbols and labels at a fixed size on
// screen.
//
// The mirror files nothing of its own beyond its point; it refers to the
// observation, which outlives it (the observation erases its mirror before
// it goes) and sets the reference again when the document writes its
// mirrors after a load.
#pragma once

#include "platform/drawing/DbPoint.h"

class CVisee;

// The drawing shared by the DWG and DGN mirrors.
class GenericDrawVisee {
public:
    void Draw(platform::drawing::ViewportDrawer& drawer) const;
    const CVisee* m_pVisee = nullptr;
};

class XDbVisee : public platform::drawing::DbPoint, public GenericDrawVisee {
public:
    static constexpr const char* kClassName = "XDbVisee";

    // Registers the class; DrawingError when it is registered already.
    static void RegisterClass();
    // DrawingError ClassNotRegistered when it is not.
    static void UnregisterClass();

    const platform::drawing::ClassInfo* CustomClass() const override;
    void ViewportDraw(platform::drawing::ViewportDrawer& drawer) const override { Draw(drawer); }
    // A plan of the drawing shows what the screen shows of it.
    bool FilesViewportDraw() const override { return true; }
};
