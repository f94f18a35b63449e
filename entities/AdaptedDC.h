// The vector drawing device (an SVG image, a plot): entities draw on it in
// world coordinates, y growing upwards, with pens whose widths and dashes
// are world lengths. Colours are 0x00BBGGRR, drawn opaque.
//
// Pens and fonts are handles the device makes; a handle lives while the
// device or a caller holds it, and selecting one gives back the one it
// replaces, which is how entities put the device back as they found it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AdaptedPen {
public:
    virtual ~AdaptedPen() = default;
};

class AdaptedFont {
public:
    virtual ~AdaptedFont() = default;
};

class AdaptedDC {
public:
    virtual ~AdaptedDC() = default;
    // The world length one pixel of the device covers.
    virtual float GetUnitsPerPixel() const = 0;
    virtual std::shared_ptr<AdaptedPen> GetPen() const = 0;
    virtual std::shared_ptr<AdaptedPen> SelectPen(std::shared_ptr<AdaptedPen> pen) = 0;
    // Style 0 solid, 1 dashes, 2 dots, 3 dash-dot, 4 dash-dot-dot, any other
    // no line at all.
    virtual std::shared_ptr<AdaptedPen> CreatePen(int style, float width, std::uint32_t color) = 0;
    // Dashes and gaps in turn, in pen widths.
    virtual std::shared_ptr<AdaptedPen> CreateDashedPen(const std::vector<double>& pattern, float width,
                                                        std::uint32_t color) = 0;
    virtual std::shared_ptr<AdaptedFont> GetFont() const = 0;
    virtual std::shared_ptr<AdaptedFont> SelectFont(std::shared_ptr<AdaptedFont> font) = 0;
    // A height in world units, a weight of 100 to 900.
    virtual std::shared_ptr<AdaptedFont> CreateTextFont(const std::string& face, float height, int weight,
                                                        bool italic, bool underline, bool strikeOut) = 0;
    // 0 transparent, 1 opaque; returns the mode it replaces.
    virtual int SetBackgroundMode(int mode) = 0;
    virtual void DrawLine(const double a[3], const double b[3]) = 0;
    virtual void DrawPoint(const double p[3]) = 0;
    virtual void FillPolygon(const std::vector<std::array<double, 3>>& points, std::uint32_t color) = 0;
    virtual void DrawPolyline(const std::vector<std::array<double, 3>>& points) = 0;
    // Rectangles x, y, width, height: (x, y) is the top-left corner, the
    // rectangle reaching down to y - height.
    virtual void FillRect(const double rect[4], std::uint32_t color) = 0;
    virtual void DrawRect(const double rect[4]) = 0;
    // Axis-parallel, with the current pen.
    virtual void DrawEllipse(const double centre[3], double rx, double ry) = 0;
    // A single line of text in the current font, in world units.
    virtual void GetTextExtent(const std::string& text, double& width, double& height) = 0;
    // From the text's top-left corner, turned by an angle in radians.
    virtual void DrawTextAt(const double at[3], const std::string& text, float angle) = 0;
};
