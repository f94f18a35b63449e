// The multimedia object's mirrors: XDbMultimedia, a point of the DWG-style
// database, and XDgMultimedia, a zero-length line of the DGN-style one. Both
// draw, in every viewport, the multimedia symbol at a constant size on
// screen: a magenta dot, four thin wedges that show the object's direction,
// and the object's name.
//
// A mirror files nothing beyond its point or line; it refers to the object,
// which outlives it (the object's entity base erases its mirror before it
// goes).
#pragma once

#include "platform/drawing/DbPoint.h"
#include "platform/drawing/DgElements.h"

class XMultimedia;

// The drawing shared by both mirrors.
class GenericDrawMultimedia {
public:
    // Sizes on screen, pixels.
    static constexpr double kDotRadius = 5, kWedgeFrom = 10, kWedgeTo = 45;
    static constexpr std::uint32_t kMagenta = 0xFF00FF;

    void DrawSymbol(platform::drawing::ViewportDrawer& drawer) const;
    const XMultimedia* m_pMultimedia = nullptr;
};

class XDbMultimedia : public platform::drawing::DbPoint, public GenericDrawMultimedia {
public:
    static constexpr const char* kClassName = "XDbMultimedia";

    // Registers the class; DrawingError ClassAlreadyRegistered when it is registered already.
    static void RegisterClass();
    // DrawingError ClassNotRegistered when it is not.
    static void UnregisterClass();

    const platform::drawing::ClassInfo* CustomClass() const override;
    void ViewportDraw(platform::drawing::ViewportDrawer& drawer) const override { DrawSymbol(drawer); }
};

class XDgMultimedia : public platform::drawing::DgLine3d, public GenericDrawMultimedia {
public:
    static constexpr const char* kClassName = "XDgMultimedia";

    static void RegisterClass();
    static void UnregisterClass();

    const platform::drawing::DgClassInfo* CustomClass() const override;
    void ViewportDraw(platform::drawing::ViewportDrawer& drawer) const override { DrawSymbol(drawer); }
};
