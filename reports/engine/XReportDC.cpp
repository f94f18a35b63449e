/*
 * Draws a report through a QPainter in thousandths of an inch, by keeping a world transform on the
 * painter that turns logical units into device pixels. SelectReportFont sets the current font,
 * metrics and escapement, and SetReportTextColor the colour; the text methods work from that
 * state. ApplyTextStyle leaves its style on the painter between calls, while the text, shape and
 * rule methods that change the painter wrap themselves in save and restore, so they do not disturb
 * it. Fonts and value formats are cached for the life of the surface.
 */
#include "reports/engine/XReportDC.h"

#include "settings/XFormat.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Red is the low byte and blue the third: 0xFF8000 gives red 0, green 128, blue 255. The top byte
// is ignored and the colour is opaque.
QColor ReportColor(std::uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

XReportRect XReportRect::Normalized() const {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// The comparisons are strict, so rectangles that merely share an edge do not intersect. Both are
// expected with left <= right and top <= bottom; Normalized gives that form.
bool XReportRect::Intersects(const XReportRect& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
}

// A resolution of zero or less falls back to 96, which keeps the scale in ApplyMapping positive.
// The painter's font, pen and background mode are captured here for the destructor.
XReportDC::XReportDC(QPainter& painter, bool printing, int dpiX, int dpiY, int offsetX, int offsetY)
    : XPainterDevice(painter, printing), m_painter(painter), m_dpiX(dpiX > 0 ? dpiX : 96),
      m_dpiY(dpiY > 0 ? dpiY : 96), m_offsetX(offsetX), m_offsetY(offsetY), m_painterFont(painter.font()),
      m_painterPen(painter.pen()), m_painterBackground(painter.backgroundMode()) {
    ApplyMapping();
}

// A painter already ended has no state to put back, hence the test first.
XReportDC::~XReportDC() {
    if (!m_painter.isActive()) return;
    if (m_painter.font() != m_painterFont) m_painter.setFont(m_painterFont);
    if (m_painter.pen() != m_painterPen) m_painter.setPen(m_painterPen);
    if (m_painter.backgroundMode() != m_painterBackground) m_painter.setBackgroundMode(m_painterBackground);
}

void XReportDC::ApplyTextStyle() {
    // A run of cells in one style finds the painter as the last cell left
    // it: the painter's own font and pen, unchanged, compare by identity,
    // where comparing fonts by their description and making a pen for
    // every cell is most of a long report's style work.
    const bool fontKept = m_styleSet && m_painter.font() == m_styleFont && m_font == m_appliedFont;
    // Both halves matter: the painter must still hold what was left on it, and the wanted font
    // must be the one applied then. Drawing elsewhere through Painter() therefore forces a new
    // set.
    if (!fontKept) {
        if (m_painter.font() != m_font) m_painter.setFont(m_font);
        m_appliedFont = m_font;
        // Read back rather than copied from m_font, because Qt may resolve a font against the
        // device's own when it is set, and the next call compares with what the painter returns.
        m_styleFont = m_painter.font();
    }
    const bool penKept = m_styleSet && m_painter.pen() == m_stylePen && m_color == m_appliedColor;
    if (!penKept) {
        if (const QPen pen(ReportColor(m_color)); m_painter.pen() != pen) m_painter.setPen(pen);
        m_appliedColor = m_color;
        m_stylePen = m_painter.pen();
    }
    if (m_painter.backgroundMode() != Qt::TransparentMode) m_painter.setBackgroundMode(Qt::TransparentMode);
    m_styleSet = true;
}

const XFormat* XReportDC::ValueFormat(const std::string& definition, int typeCode) {
    // The entry is inserted as null before parsing, so a definition that fails both ways stays
    // null and is not parsed again. The returned pointer belongs to the map and lasts as long as
    // this surface.
    auto [it, made] = m_formats.try_emplace({definition, typeCode});
    if (made) {
        auto format = std::make_unique<XFormat>();
        if (format->Create(definition, typeCode) || format->Create("Standard", typeCode))
            it->second = std::move(format);
    }
    return it->second.get();
}

// Qt applies the last added step to a point first: subtract the origin, scale to pixels, then
// subtract the printing offset. At 300 dpi with origin 0 and offset 50, logical x 1000 becomes
// 300, then 250. The transform replaces the former one, so repeated calls do not accumulate.
void XReportDC::ApplyMapping() {
    QTransform t;
    t.translate(-m_offsetX, -m_offsetY);
    t.scale(m_dpiX / 1000.0, m_dpiY / 1000.0);
    t.translate(-m_originX, -m_originY);
    m_painter.setWorldTransform(t);
}

void XReportDC::SetWindowOrigin(int x, int y) {
    m_originX = x;
    m_originY = y;
    ApplyMapping();
}

void XReportDC::RuleRect(const XReportRect& logical) {
    // In device pixels, never thinner than one.
    const QTransform t = m_painter.worldTransform();
    // At 96 dpi a rule 5 units high maps to 0.48 pixel and is raised to 1. The transform is then
    // reset because the rectangle is already in device pixels.
    QRectF r = t.mapRect(QRectF(logical.left, logical.top, logical.Width(), logical.Height()));
    if (r.width() < 1) r.setWidth(1);
    if (r.height() < 1) r.setHeight(1);
    m_painter.save();
    m_painter.resetTransform();
    m_painter.fillRect(r, Qt::black);
    m_painter.restore();
}

QFont XReportDC::MakeFont(const XFontRecord& font) {
    QFont f(QString::fromStdString(font.faceName));
    // One font pixel is one logical unit, since the world transform scales text like everything
    // else: a height of -167 gives characters of 167 thousandths of an inch. Height 0 becomes 1,
    // as Qt refuses a pixel size of zero.
    f.setPixelSize(std::max(1, std::abs(font.height)));
    f.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    // Positions are measured at the report's own scale, not the screen's.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void XReportDC::SelectReportFont(const XFontRecord& font) {
    // Set before the search so that a cached font and a new one both leave the right angle for
    // TextOutClipped.
    m_escapement = font.escapement;
    for (const XMadeFont& made : m_fonts)
        if (made.record == font) {
            m_font = made.font;
            m_metrics = made.metrics;
            return;
        }
    m_font = MakeFont(font);
    const QFontMetrics fm(m_font);
    m_metrics.height = fm.height();
    m_metrics.ascent = fm.ascent();
    m_metrics.internalLeading = std::max(0, fm.height() - m_font.pixelSize());
    m_metrics.externalLeading = std::max(0, fm.leading());
    m_fonts.push_back({font, m_font, m_metrics});
}

XTextMetrics XReportDC::Metrics() const {
    return m_metrics;
}

// Measures along the unturned baseline in logical units; the escapement plays no part.
void XReportDC::TextExtent(const std::string& text, int& cx, int& cy) const {
    const QFontMetrics fm(m_font);
    cx = fm.horizontalAdvance(QString::fromStdString(text));
    cy = fm.height();
}

void XReportDC::TextOutClipped(int x, int y, const std::string& text, const XReportRect& clip) {
    m_painter.save();
    // The clip is set before translating and rotating, so it stays upright in page coordinates,
    // and it only narrows a clip already in force.
    m_painter.setClipRect(QRect(clip.left, clip.top, clip.Width(), clip.Height()), Qt::IntersectClip);
    m_painter.setFont(m_font);
    m_painter.setPen(ReportColor(m_color));
    m_painter.setBackgroundMode(Qt::TransparentMode);
    m_painter.translate(x, y);
    // Escapement is in tenths of a degree counterclockwise, whereas Qt turns clockwise: 900
    // becomes rotate(-90) and the text runs upwards. drawText takes a baseline, so the ascent
    // brings the top of the text to y.
    if (m_escapement) m_painter.rotate(-m_escapement / 10.0);
    m_painter.drawText(0, m_metrics.ascent, QString::fromStdString(text));
    m_painter.restore();
}

// Leaves the painter changed, so callers save before and restore after. Width 0 is cosmetic, one
// device pixel at any scale; a positive width is in logical units and scales with the page.
void XReportDC::SetPenAndBrush(int penWidth, std::uint32_t penColor, bool fill, std::uint32_t fillColor) {
    if (penWidth < 0) {
        m_painter.setPen(Qt::NoPen);
    } else {
        QPen pen(ReportColor(penColor));
        pen.setWidth(penWidth);
        pen.setCosmetic(penWidth == 0);
        pen.setJoinStyle(Qt::MiterJoin);
        m_painter.setPen(pen);
    }
    m_painter.setBrush(fill ? QBrush(ReportColor(fillColor)) : QBrush(Qt::NoBrush));
}

void XReportDC::Rectangle(const XReportRect& r, int penWidth, std::uint32_t penColor, bool fill,
                          std::uint32_t fillColor) {
    m_painter.save();
    SetPenAndBrush(penWidth, penColor, fill, fillColor);
    m_painter.drawRect(QRect(r.left, r.top, r.Width(), r.Height()));
    m_painter.restore();
}

void XReportDC::RoundRect(const XReportRect& r, int round, int penWidth, std::uint32_t penColor, bool fill,
                          std::uint32_t fillColor) {
    m_painter.save();
    SetPenAndBrush(penWidth, penColor, fill, fillColor);
    // The round argument is the corner's full diameter: 100 gives radii of 50.
    m_painter.drawRoundedRect(QRectF(r.left, r.top, r.Width(), r.Height()), round / 2.0, round / 2.0);
    m_painter.restore();
}

void XReportDC::Ellipse(const XReportRect& r, int penWidth, std::uint32_t penColor, bool fill,
                        std::uint32_t fillColor) {
    m_painter.save();
    SetPenAndBrush(penWidth, penColor, fill, fillColor);
    m_painter.drawEllipse(QRect(r.left, r.top, r.Width(), r.Height()));
    m_painter.restore();
}

void XReportDC::Line(int x1, int y1, int x2, int y2, int width, std::uint32_t color) {
    m_painter.save();
    // A negative width would select no pen and the line would vanish, so it is raised to 0, the
    // thinnest line.
    SetPenAndBrush(std::max(width, 0), color, false, 0);
    m_painter.drawLine(x1, y1, x2, y2);
    m_painter.restore();
}

void XReportDC::Fill(const XReportRect& r, std::uint32_t color) {
    m_painter.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), ReportColor(color));
}
