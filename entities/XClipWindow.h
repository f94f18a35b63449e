// A closed outline that cuts entities away (a window polyline).
//
// The polyline entity implements it; its vertices carry the bulge of the edge
// that starts there and, for an arc edge, the arc's centre.
#pragma once

#include "entities/XEntityExtents.h"

#include <vector>

struct XClipVertex {
    double x = 0, y = 0;
    double bulge = 0; // 0 or NaN: a straight edge
    double cx = 0, cy = 0;
};

class XClipWindow {
public:
    virtual ~XClipWindow() = default;
    virtual const std::vector<XClipVertex>& GetWindowVertices() const = 0;
    virtual bool IsWindowClosed() const { return true; }
    virtual int GetWindowDrawOrder() const = 0;
    virtual XEntityExtents GetWindowExtents() const = 0;
    // 2 on the outline (within 0.0001), 1 inside, 0 outside.
    virtual int IsPointInside(double x, double y) const = 0;
};
