// The surface a report draws on: a printer page, the preview window or an
// image, in thousandths of an inch with y growing downwards.
//
// It is the entities' painter device with the report's mapping (window
// origin, 1000 units per inch onto the device's pixels per inch, the
// printing offset taken out) and the text metrics that the page objects
// place their lines with.
#pragma once

#include "entities/XPainterDevice.h"

#include <QFont>

#include <QPen>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QPainter;
class QRect;
class XFormat;

struct XReportRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    XReportRect Normalized() const;
    void Inflate(int d) { left -= d, top -= d, right += d, bottom += d; }
    bool Intersects(const XReportRect& o) const;
    bool operator==(const XReportRect&) const = default;
};

struct XTextMetrics {
    int height = 0, ascent = 0, internalLeading = 0, externalLeading = 0;
};

class XReportDC : public XPainterDevice {
public:
    // offsetX and offsetY are the device's printing offset in pixels: the
    // painter's origin is the printable area's corner, logical 0,0 the
    // sheet's.
    XReportDC(QPainter& painter, bool printing, int dpiX, int dpiY, int offsetX = 0, int offsetY = 0);
    // The painter gets back the font, pen and background mode it came with.
    ~XReportDC() override;
    XReportDC(const XReportDC&) = delete;
    XReportDC& operator=(const XReportDC&) = delete;

    QPainter& Painter() { return m_painter; }
    int DpiX() const { return m_dpiX; }
    int DpiY() const { return m_dpiY; }
    void SetWindowOrigin(int x, int y);
    int WindowOriginX() const { return m_originX; }
    int WindowOriginY() const { return m_originY; }
    // Whether black rules go through the printer's rule path (a filled
    // device rectangle of at least one pixel).
    void SetRuleEscape(bool available) { m_ruleEscape = available; }
    bool RuleEscapeAvailable() const { return m_ruleEscape; }
    void RuleRect(const XReportRect& r);

    // Fonts are logical: a negative height is the character height.
    void SelectReportFont(const XFontRecord& font);
    const QFont& CurrentFont() const { return m_font; }
    XTextMetrics Metrics() const;
    void TextExtent(const std::string& text, int& cx, int& cy) const;
    // Text with its top-left at x,y (turned by the font's escapement),
    // clipped to the rectangle.
    void TextOutClipped(int x, int y, const std::string& text, const XReportRect& clip);
    void SetReportTextColor(std::uint32_t color) { m_color = color; }
    // The painter set for values: the current font, the text colour, no
    // background. What is already so is left alone, so that a run of cells
    // of one style sets the painter once.
    void ApplyTextStyle();
    // The display format of that definition and value type, parsed once for
    // the surface ("Standard" when the definition does not parse; null when
    // neither does).
    const XFormat* ValueFormat(const std::string& definition, int typeCode);

    // Outline with a pen (width 0 is the thinnest line; negative: none) and
    // a fill (transparent: none).
    void Rectangle(const XReportRect& r, int penWidth, std::uint32_t penColor, bool fill,
                   std::uint32_t fillColor);
    void RoundRect(const XReportRect& r, int round, int penWidth, std::uint32_t penColor, bool fill,
                   std::uint32_t fillColor);
    void Ellipse(const XReportRect& r, int penWidth, std::uint32_t penColor, bool fill,
                 std::uint32_t fillColor);
    void Line(int x1, int y1, int x2, int y2, int width, std::uint32_t color);
    void Fill(const XReportRect& r, std::uint32_t color);

    static QFont MakeFont(const XFontRecord& font);

private:
    void ApplyMapping();
    void SetPenAndBrush(int penWidth, std::uint32_t penColor, bool fill, std::uint32_t fillColor);

    QPainter& m_painter;
    int m_dpiX, m_dpiY, m_offsetX, m_offsetY;
    int m_originX = 0, m_originY = 0;
    bool m_ruleEscape = false;
    QFont m_font;
    XTextMetrics m_metrics;
    int m_escapement = 0;
    std::uint32_t m_color = 0;
    // Each font of the surface made and measured once.
    struct XMadeFont {
        XFontRecord record;
        QFont font;
        XTextMetrics metrics;
    };
    std::vector<XMadeFont> m_fonts;
    std::map<std::pair<std::string, int>, std::unique_ptr<XFormat>> m_formats;
    // What ApplyTextStyle last set, and the painter's font and pen it left.
    bool m_styleSet = false;
    QFont m_appliedFont, m_styleFont;
    std::uint32_t m_appliedColor = 0;
    QPen m_stylePen;
    QFont m_painterFont;
    QPen m_painterPen;
    Qt::BGMode m_painterBackground;
};

QColor ReportColor(std::uint32_t colorref);
