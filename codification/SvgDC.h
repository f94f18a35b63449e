// The vector device of the code icons: entities draw on it in world
// coordinates, and it paints an SVG picture through Qt's SVG generator,
// world y growing upwards inside the view box. The writers make the icon
// of a symbol code from its block.
#pragma once

#include "entities/AdaptedDC.h"

#include <QFont>
#include <QPen>
#include <QRectF>

#include <string>

class CCode;
class QPainter;
class XBlock;
class XCode;

class SvgPen : public AdaptedPen {
public:
    explicit SvgPen(const QPen& pen) : m_pen(pen) {}
    QPen m_pen;
};

class SvgFont : public AdaptedFont {
public:
    explicit SvgFont(const QFont& font) : m_font(font) {}
    QFont m_font;
};

class SvgDC : public AdaptedDC {
public:
    // The view box in world units, the output size in pixels; the pen and
    // the font start as the painter's.
    SvgDC(QPainter& painter, const QRectF& viewBox, int width, int height);

    float GetUnitsPerPixel() const override { return static_cast<float>(m_dUnitsPerPixel); }
    std::shared_ptr<AdaptedPen> GetPen() const override { return m_pPen; }
    std::shared_ptr<AdaptedPen> SelectPen(std::shared_ptr<AdaptedPen> pen) override;
    std::shared_ptr<AdaptedPen> CreatePen(int style, float width, std::uint32_t color) override;
    std::shared_ptr<AdaptedPen> CreateDashedPen(const std::vector<double>& pattern, float width,
                                                std::uint32_t color) override;
    std::shared_ptr<AdaptedFont> GetFont() const override { return m_pFont; }
    std::shared_ptr<AdaptedFont> SelectFont(std::shared_ptr<AdaptedFont> font) override;
    std::shared_ptr<AdaptedFont> CreateTextFont(const std::string& face, float height, int weight,
                                                bool italic, bool underline, bool strikeOut) override;
    int SetBackgroundMode(int mode) override;
    void DrawLine(const double a[3], const double b[3]) override;
    void DrawPoint(const double p[3]) override;
    void FillPolygon(const std::vector<std::array<double, 3>>& points, std::uint32_t color) override;
    void DrawPolyline(const std::vector<std::array<double, 3>>& points) override;
    void FillRect(const double rect[4], std::uint32_t color) override;
    void DrawRect(const double rect[4]) override;
    void DrawEllipse(const double centre[3], double rx, double ry) override;
    void GetTextExtent(const std::string& text, double& width, double& height) override;
    void DrawTextAt(const double at[3], const std::string& text, float angle) override;

    // A world point where the painter draws it.
    QPointF Map(double x, double y) const { return {x, m_dFlip - y}; }

private:
    QPainter& m_painter;
    double m_dUnitsPerPixel;
    double m_dFlip;
    std::shared_ptr<AdaptedPen> m_pPen;
    std::shared_ptr<AdaptedFont> m_pFont;
};

// The view box of a picture of width x height pixels over the extents: a 5 %
// margin on each side of the tighter dimension, centred in the other.
QRectF IconViewBox(double minX, double minY, double maxX, double maxY, int width, int height);

// The icon of a symbol code: its block drawn at the origin, red marks on
// the first reference point, blue on the others, and a green mark on the
// origin when the first point is not there. The file is written whole
// through a temporary beside it; false when it could not be (a name that
// cannot name a file included).
bool WriteSymbolIconSvg(const CCode& code, XBlock& block, int width, int height, const std::string& title,
                        const std::string& path, int markSize = 6);

// The square view box of an object's icon: the extents with a 5 % margin,
// and above them a caption band of 0.35 of the larger side when there is a
// caption (its height in T, 0 without).
QRectF ObjectIconViewBox(double minX, double minY, double maxX, double maxY, bool caption, double& T);

// The icon of a coded object, 56 x 56 pixels: the object drawn, a red mark
// on each node and the caption near the top left. Written as the symbol
// icons are; false when it could not be.
bool WriteObjectIconSvg(XCode& object, const std::string& caption, const std::string& title,
                        const std::string& path, int markSize = 6);
