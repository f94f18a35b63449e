// The drawing surface over a QPainter (a widget, a printer, an image).
#pragma once

#include "entities/XDeviceContext.h"

#include <QFont>

class QPainter;

class XPainterDevice : public XDeviceContext {
public:
    explicit XPainterDevice(QPainter& painter, bool printing = false);

    bool IsPrinting() const override { return m_printing; }
    XPen SelectPen(const XPen& pen) override;
    void SetTextColor(std::uint32_t color) override { m_textColor = color; }
    void DrawLine(XDevicePoint a, XDevicePoint b) override;
    void DrawPolyline(const std::vector<XDevicePoint>& points) override;
    void FillRect(const XDeviceRect& rect, std::uint32_t color) override;
    void FrameRect(const XDeviceRect& rect) override;
    void FillPolygon(const std::vector<XDevicePoint>& points, std::uint32_t color) override;
    void DrawImage(const QImage& image, XDevicePoint upperLeft, XDevicePoint upperRight,
                   XDevicePoint lowerLeft) override;
    void DrawText(int x, int y, const std::string& text, int escapement) override;
    int TextWidth(const std::string& text) const override;

    XFontRecord SelectFont(const XFontRecord& font) override;
    bool SetBackgroundOpaque(bool opaque) override;
    void TextOut(int x, int y, const std::string& text) override;
    void MeasureText(const std::string& text, int& width, int& height) const override;
    int GetLogPixelsY() const override;

    void SetFont(const QFont& font) { m_font = font; }

private:
    QPainter& m_painter;
    bool m_printing;
    XPen m_pen;
    std::uint32_t m_textColor = 0;
    QFont m_font;
    XFontRecord m_fontRecord;
    QFont m_recordFont;
    bool m_opaque = false;
};
