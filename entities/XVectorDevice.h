// The vector drawing device (an SVG image, a plot): entities draw on it in
// world coordinates with pens whose widths and dashes are world lengths.
//
// The device of the codification implements it; entities only make pens,
// select them and draw segments, polylines and rectangles.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A font of the vector device: height in world units.
struct XVectorFont {
    std::string face;
    float height = 0;
    int weight = 400;
    bool italic = false, underline = false, strikeOut = false;
};

struct XVectorPen {
    int style = 0;              // 0 solid, 1 dashes, ... (as the layer pens)
    double width = 0;           // world units
    std::uint32_t color = 0;    // 0x00BBGGRR
    std::vector<double> dashes; // in pen widths; empty for a plain pen
};

class XVectorDevice {
public:
    virtual ~XVectorDevice() = default;
    // The world length one pixel of the device covers.
    virtual float GetPixelSize() const = 0;
    // Selects a pen and returns the one that was selected (null for none).
    virtual std::shared_ptr<XVectorPen> SelectPen(std::shared_ptr<XVectorPen> pen) = 0;
    virtual std::shared_ptr<XVectorPen> MakePlainPen(int style, double width, std::uint32_t color) {
        return std::make_shared<XVectorPen>(XVectorPen{style, width, color, {}});
    }
    virtual std::shared_ptr<XVectorPen> MakeDashedPen(double width, std::uint32_t color,
                                                      const std::vector<double>& dashes) {
        return std::make_shared<XVectorPen>(XVectorPen{7, width, color, dashes});
    }
    virtual void DrawSegment(const double a[3], const double b[3]) = 0;
    virtual void DrawPolyline(const std::vector<std::array<double, 3>>& points) = 0;
    // Rectangles in world coordinates (x min, y min, x max, y max).
    virtual void FillRect(const double rect[4], std::uint32_t color) = 0;
    virtual void OutlineRect(const double rect[4]) = 0;
    // A filled polygon in world coordinates, of one colour (0x00BBGGRR).
    virtual void FillPolygon(const std::vector<std::array<double, 3>>& points, std::uint32_t color) {}

    // Texts: a font is made, then selected (the previous one is returned);
    // a text is measured in world units and drawn from its top-left corner
    // turned by an angle in radians.
    virtual std::shared_ptr<XVectorFont> MakeFont(const std::string& face, float height, int weight,
                                                  bool italic, bool underline, bool strikeOut) {
        return std::make_shared<XVectorFont>(XVectorFont{face, height, weight, italic, underline, strikeOut});
    }
    virtual std::shared_ptr<XVectorFont> SelectFont(std::shared_ptr<XVectorFont> font) { return nullptr; }
    virtual bool SetBackgroundOpaque(bool opaque) { return false; }
    virtual void MeasureText(const std::string& text, double& width, double& height) { width = height = 0; }
    virtual void DrawText(const double at[3], const std::string& text, float angle) {}
};
