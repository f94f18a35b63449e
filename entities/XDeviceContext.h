// The drawing surface that entities paint on: a window, a printer or an image.
//
// Entities choose their pens themselves (colour, width, dashes) and draw in
// device pixels, y growing downwards. XPainterDevice paints with QPainter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class QImage;

struct XDevicePoint {
    int x = 0, y = 0;
    bool operator==(const XDevicePoint&) const = default;
};

struct XDeviceRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The logical font a text is drawn with on the screen.
struct XFontRecord {
    int height = 0;
    int width = 0;
    int escapement = 0; // tenths of a degree, counter-clockwise
    int orientation = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 1;
    int outPrecision = 4;
    int clipPrecision = 0;
    int quality = 2;
    int pitchAndFamily = 0;
    std::string faceName = "Courier New";
    bool operator==(const XFontRecord&) const = default;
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
    // Lines in the selected pen, each a pair of ends as DrawLine takes them,
    // in their order.
    virtual void DrawLines(const XDevicePoint* ends, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            DrawLine(ends[2 * i], ends[2 * i + 1]);
    }
    virtual void DrawPolyline(const std::vector<XDevicePoint>& points) = 0;
    virtual void FillRect(const XDeviceRect& rect, std::uint32_t color) = 0;
    virtual void FrameRect(const XDeviceRect& rect) = 0;
    // Text with its base-line start at (x, y), turned by escapement tenths of
    // a degree counter-clockwise; the background is left as it is.
    virtual void DrawText(int x, int y, const std::string& text, int escapement) = 0;
    virtual int TextWidth(const std::string& text) const = 0;

    // Texts of the entities' own fonts. SelectFont returns the font selected
    // before; TextOut places the text's top-left corner at (x, y), turned by
    // the font's escapement; the background follows SetBackgroundOpaque,
    // which returns the previous setting.
    virtual XFontRecord SelectFont(const XFontRecord& font) { return font; }
    virtual bool SetBackgroundOpaque(bool opaque) { return false; }
    virtual void TextOut(int x, int y, const std::string& text) {}
    // Width and height of a text in the selected font, pixels.
    virtual void MeasureText(const std::string& text, int& width, int& height) const {
        width = TextWidth(text);
        height = 0;
    }
    // Pixels per logical inch, vertically.
    virtual int GetLogPixelsY() const { return 96; }
    // A polygon filled with a solid colour (alternate fill), no outline; a
    // device that cannot fill draws nothing.
    virtual void FillPolygon(const std::vector<XDevicePoint>& points, std::uint32_t color) {}
    // The picture mapped onto the parallelogram of its upper-left,
    // upper-right and lower-left corners; a device without pictures draws
    // nothing.
    virtual void DrawImage(const QImage& image, XDevicePoint upperLeft, XDevicePoint upperRight,
                           XDevicePoint lowerLeft) {}
    // Tells the device that what follows draws within rect: a device
    // writing into memory may start fetching it.
    virtual void WillDrawWithin(const XDeviceRect& rect) {}
};
