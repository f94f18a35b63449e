// The drawing surface that entities paint on: a window, a printer or an image.
//
// Entities choose their pens themselves (colour, width, dashes) and draw in
// device pixels, y growing downwards. XPainterDevice paints with QPainter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct XDevicePoint {
    int x = 0, y = 0;
    bool operator==(const XDevicePoint&) const = default;
};

struct XDeviceRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct XPen {
    enum Style { kSolid = 0, kDash = 1, kDot = 2, kDashDot = 3, kDashDotDot = 4, kNull = 5, kUser = 7 };
    int style = kSolid;
    int width = 0;           // pixels; 0 is the thinnest line the device draws
    std::uint32_t color = 0; // 0x00BBGGRR
    std::vector<int> dashes; // pixel lengths (dash, gap, ...) of a user style
    bool flatCaps = false;
    bool operator==(const XPen&) const = default;
};

class XDeviceContext {
public:
    virtual ~XDeviceContext() = default;
    virtual bool IsPrinting() const = 0;
    // Selects a pen and returns the one that was selected.
    virtual XPen SelectPen(const XPen& pen) = 0;
    virtual void SetTextColor(std::uint32_t color) = 0;
    virtual void DrawLine(XDevicePoint a, XDevicePoint b) = 0;
    virtual void DrawPolyline(const std::vector<XDevicePoint>& points) = 0;
    virtual void FillRect(const XDeviceRect& rect, std::uint32_t color) = 0;
    virtual void FrameRect(const XDeviceRect& rect) = 0;
    // Text with its base-line start at (x, y), turned by escapement tenths of
    // a degree counter-clockwise; the background is left as it is.
    virtual void DrawText(int x, int y, const std::string& text, int escapement) = 0;
    virtual int TextWidth(const std::string& text) const = 0;
};
