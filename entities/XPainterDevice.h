// The drawing surface over a QPainter (a widget, a printer, an image).
//
// Entities select a pen before each of their drawings and put the previous
// one back after it: the painter's pen is set only when something is drawn
// with a pen other than the painter's, each pen made once per device. Thin
// solid lines into a 32-bit picture are written straight into its pixels,
// lighting the pixels the painter would.
#pragma once

#include "entities/XDeviceContext.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPen>

#include <optional>
#include <vector>

class QPaintDevice;
class QPainter;

class XPainterDevice : public XDeviceContext {
public:
    explicit XPainterDevice(QPainter& painter, bool printing = false);
    ~XPainterDevice() override;
    XPainterDevice(const XPainterDevice&) = delete;
    XPainterDevice& operator=(const XPainterDevice&) = delete;

    bool IsPrinting() const override { return m_printing; }
    XPen SelectPen(const XPen& pen) override;
    void SetTextColor(std::uint32_t color) override { m_textColor = color; }
    void DrawLine(XDevicePoint a, XDevicePoint b) override;
    void DrawLines(const XDevicePoint* ends, std::size_t count) override;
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
    void WillDrawWithin(const XDeviceRect& rect) override;

    void SetFont(const QFont& font) { m_font = font; }

    // The picture DrawLine writes straight into for the selected pen, and
    // that pen's colour (0xAARRGGBB); null when the painter must draw. What
    // a caller writes there must light the pixels the painter would.
    QImage* PixelPicture(std::uint32_t& colour) const;
    // The same for a pen as if it were selected, leaving the selected one.
    QImage* PixelPicture(const XPen& pen, std::uint32_t& colour) const;

    // While one drawing goes to the device alone (a symbol's lines and
    // texts, or a list of entities drawn one after the other), only the
    // device uses the painter, and it puts back whatever it changes before
    // it returns: whether it may write into the picture is asked of the
    // painter once for that drawing rather than at each of its lines, arcs
    // and texts, which cost as much to ask as to draw. Between two such
    // drawings the caller may change the painter: it is asked again.
    class Held {
    public:
        explicit Held(XPainterDevice& device);
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        XPainterDevice& m_device;
        bool m_wasHeld;
        QImage* m_picture;
    };

private:
    // The painter's pen made the selected one, before the painter draws.
    void ApplyPen();
    // The 32-bit picture the device may write into itself, null when the
    // painter must draw; DirectPicture, that of the selected pen.
    QImage* RasterPicture() const;
    QImage* DirectPicture() const;
    // A turned text blended from its mask; false when the painter draws it.
    bool BlendTurnedText(int x, int y, const std::string& text);

    QPainter& m_painter;
    bool m_printing;
    // Within a Held drawing, what RasterPicture answered at its start.
    bool m_held = false;
    QImage* m_heldPicture = nullptr;
    // The pens this device made, the last one used first: a drawing has few.
    struct MadePen {
        XPen pen;
        QPen qpen;
        QRgb rgb;
    };
    std::vector<MadePen> m_madePens;
    int m_selected = 0; // index of the selected pen in m_madePens
    int m_before = -1;  // index of the pen selected before it, -1 none
    int m_applied = -1; // index of the painter's pen in m_madePens, -1 unknown
    bool m_thinSolid = false;
    std::uint32_t m_textColor = 0;
    QFont m_font;
    XFontRecord m_fontRecord;
    // The Qt font of m_fontRecord, made or found when a text needs it, and
    // whether it is that of the selected record.
    void MakeSelectedFont() const;
    mutable QFont m_recordFont;
    mutable double m_recordAscent = 0;
    mutable bool m_fontMade = false;
    // A text shaped once in a font, drawn again from its glyphs.
    struct LaidText {
        std::string text;
        QList<QGlyphRun> runs;
        double baseline = 0; // from the line's top, as the painter's font puts it
    };
    // The fonts this device made, with their ascent and the texts shaped in
    // them: the texts of a drawing have few, and repeat.
    struct MadeFont {
        XFontRecord record;
        QFont font;
        int ascent = 0;
        std::vector<LaidText> laid;
    };
    const LaidText& Laid(const std::string& text);
    mutable std::vector<MadeFont> m_madeFonts;
    mutable std::size_t m_recordIndex = 0; // of m_recordFont in m_madeFonts
    bool m_opaque = false;
    // The resolution of the painter's device, when it was asked.
    mutable const QPaintDevice* m_dpiDevice = nullptr;
    mutable int m_dpiY = 0;
    // The painter's font before the first text, put back at the end.
    std::optional<QFont> m_painterFont;
};
