// What the constraint tool shows over the view's picture while a constraint
// is pending, in screen terms: the rubber line from the last point to the
// cursor, or for angles and intermediate points the yellow dashed arm of
// the link and, for angles, the arc swept from the cursor to the last point.
#pragma once

#include "entities/XDeviceContext.h"

class QPainter;
class XContrainte;
class XViewTransform;

struct XContrainteTracking {
    bool line = false;
    XDevicePoint lineFrom, lineTo;
    bool arm = false;
    XDevicePoint armFrom, armTo;
    bool arc = false;
    XDeviceRect circle;                       // the arc's whole circle
    double startDegrees = 0, spanDegrees = 0; // counter-clockwise on the screen

    bool Empty() const { return !line && !arm && !arc; }
    // The device box a change of it repaints (pen widths included).
    XDeviceRect Bounds() const;
    void Paint(QPainter& painter) const;
};

// Nothing without a pending constraint or when the last point and the
// cursor fall on one pixel.
XContrainteTracking ContrainteTracking(const XContrainte* pending, const double last[3],
                                       const double cursor[3], const XViewTransform& transform);
