#include "entities/XPainterDevice.h"

#include "entities/ArcPixels.h"
#include "platform/drawing/GsRaster.h"
#include "platform/drawing/TextMasks.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QTextLayout>
#include <QTransform>
#include <QVector>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

QColor ToQColor(std::uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The same colour as the picture's pixel, 0xFFRRGGBB.
std::uint32_t ToRgb(std::uint32_t c) {
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QPen ToQPen(const XPen& pen) {
    QPen q(ToQColor(pen.color));
    q.setWidth(pen.width);
    q.setCapStyle(pen.flatCaps ? Qt::FlatCap : Qt::SquareCap);
    switch (pen.style) {
    case XPen::kDash:
        q.setStyle(Qt::DashLine);
        break;
    case XPen::kDot:
        q.setStyle(Qt::DotLine);
        break;
    case XPen::kDashDot:
        q.setStyle(Qt::DashDotLine);
        break;
    case XPen::kDashDotDot:
        q.setStyle(Qt::DashDotDotLine);
        break;
    case XPen::kNull:
        q.setStyle(Qt::NoPen);
        break;
    case XPen::kUser:
        if (pen.dashes.size() >= 2) {
            // Qt counts dash lengths in pen widths; an odd list repeats itself
            // as the device would.
            const double unit = pen.width > 0 ? pen.width : 1;
            QVector<qreal> pattern;
            for (int d : pen.dashes)
                pattern << std::max(d / unit, 0.01);
            if (pattern.size() % 2) pattern += pattern;
            q.setDashPattern(pattern);
        }
        break;
    default:
        q.setStyle(Qt::SolidLine);
        break;
    }
    return q;
}

// A pen whose lines the device may write into the picture itself.
bool ThinSolid(const XPen& pen) {
    return pen.style == XPen::kSolid && pen.width <= 1 && !pen.flatCaps;
}

// Whether two records make the same Qt font: the turn of a text is the
// painter's, so texts at every angle share their font.
bool SameQtFont(const XFontRecord& a, const XFontRecord& b) {
    return a.height == b.height && (a.weight >= 700) == (b.weight >= 700) && a.italic == b.italic &&
           a.underline == b.underline && a.strikeOut == b.strikeOut && a.faceName == b.faceName;
}

} // namespace

XPainterDevice::XPainterDevice(QPainter& painter, bool printing) : m_painter(painter), m_printing(printing) {
    m_madePens.push_back({XPen{}, ToQPen(XPen{}), ToRgb(0)});
    m_thinSolid = true;
    ApplyPen();
}

XPainterDevice::~XPainterDevice() {
    if (m_painterFont && m_painter.isActive()) m_painter.setFont(*m_painterFont);
}

XPen XPainterDevice::SelectPen(const XPen& pen) {
    const XPen& current = m_madePens[static_cast<std::size_t>(m_selected)].pen;
    if (pen == current) return current;
    XPen previous = current;
    // Entities put back the pen they found after each of their drawings:
    // the pen selected before this one is looked at first. The pens of a
    // drawing differ mostly by their colour, looked at first.
    auto same = [&pen](const MadePen& made) { return made.pen.color == pen.color && made.pen == pen; };
    int found = -1;
    if (m_before >= 0 && same(m_madePens[static_cast<std::size_t>(m_before)])) {
        found = m_before;
    } else {
        for (std::size_t i = 0; i < m_madePens.size(); ++i)
            if (same(m_madePens[i])) {
                found = static_cast<int>(i);
                break;
            }
    }
    if (found < 0) {
        // A drawing with ever new pens (dashes scaled by the zoom) keeps only
        // the last ones.
        if (m_madePens.size() >= 64) {
            m_madePens.erase(m_madePens.begin() + 1, m_madePens.end());
            m_applied = -1;
            m_selected = 0;
            m_before = -1;
        }
        found = static_cast<int>(m_madePens.size());
        m_madePens.push_back({pen, ToQPen(pen), ToRgb(pen.color)});
    }
    m_before = m_selected;
    m_selected = found;
    m_thinSolid = ThinSolid(pen);
    return previous;
}

void XPainterDevice::ApplyPen() {
    if (m_applied == m_selected) return;
    m_painter.setPen(m_madePens[static_cast<std::size_t>(m_selected)].qpen);
    m_applied = m_selected;
}

XPainterDevice::Held::Held(XPainterDevice& device)
    : m_device(device), m_wasHeld(device.m_held), m_picture(device.m_heldPicture) {
    // A drawing held within another keeps the answer of the outer one.
    if (!m_wasHeld) device.m_heldPicture = device.RasterPicture();
    device.m_held = true;
}

XPainterDevice::Held::~Held() {
    m_device.m_held = m_wasHeld;
    m_device.m_heldPicture = m_picture;
}

QImage* XPainterDevice::RasterPicture() const {
    if (m_held) return m_heldPicture;
    if (m_printing || m_painter.hasClipping() || !platform::drawing::CanRasterDirectly(m_painter) ||
        !m_painter.deviceTransform().isIdentity())
        return nullptr;
    return static_cast<QImage*>(m_painter.device());
}

void XPainterDevice::WillDrawWithin(const XDeviceRect& rect) {
    // Small drawings at random places of a large picture wait on its pixels
    // far longer than they compute: the lines of pixels under them are asked
    // for at once. A large rect is left to the drawing itself.
    QImage* picture = RasterPicture();
    if (!picture) return;
    const int left = std::max(rect.left, 0), right = std::min(rect.right, picture->width());
    const int top = std::max(rect.top, 0), bottom = std::min(rect.bottom, picture->height());
    constexpr int kMostPixels = 4096, kPixelsPerLine = 16; // 64-byte lines of 32-bit pixels
    if (left >= right || top >= bottom || (right - left) * (bottom - top) > kMostPixels) return;
    const uchar* bits = picture->constBits();
    const std::ptrdiff_t stride = picture->bytesPerLine();
    for (int y = top; y < bottom; ++y) {
        const uchar* row = bits + y * stride;
        for (int x = left - left % kPixelsPerLine; x < right; x += kPixelsPerLine)
            __builtin_prefetch(row + x * 4, 1);
    }
}

QImage* XPainterDevice::DirectPicture() const {
    return m_thinSolid ? RasterPicture() : nullptr;
}

QImage* XPainterDevice::PixelPicture(std::uint32_t& colour) const {
    colour = m_madePens[static_cast<std::size_t>(m_selected)].rgb;
    return DirectPicture();
}

QImage* XPainterDevice::PixelPicture(const XPen& pen, std::uint32_t& colour) const {
    colour = ToRgb(pen.color);
    return ThinSolid(pen) ? RasterPicture() : nullptr;
}

void XPainterDevice::DrawLine(XDevicePoint a, XDevicePoint b) {
    const XDevicePoint ends[2] = {a, b};
    DrawLines(ends, 1);
}

void XPainterDevice::DrawLines(const XDevicePoint* ends, std::size_t count) {
    if (count == 0) return;
    if (QImage* picture = DirectPicture()) {
        // Ends on whole pixels, as the arcs' chords have them: walked in
        // whole numbers, which a symbol's many short lines cost far less
        // than their setting up on the painter's grid.
        LightChords(*picture, ends, count, m_madePens[static_cast<std::size_t>(m_selected)].rgb);
        return;
    }
    ApplyPen();
    for (std::size_t i = 0; i < count; ++i) {
        const XDevicePoint &a = ends[2 * i], &b = ends[2 * i + 1];
        if (a == b)
            m_painter.drawPoint(a.x, a.y);
        else
            m_painter.drawLine(a.x, a.y, b.x, b.y);
    }
}

void XPainterDevice::DrawPolyline(const std::vector<XDevicePoint>& points) {
    ApplyPen();
    QPolygon polygon(static_cast<int>(points.size()));
    for (int i = 0; i < static_cast<int>(points.size()); ++i)
        polygon.setPoint(i, points[i].x, points[i].y);
    m_painter.drawPolyline(polygon);
}

void XPainterDevice::FillRect(const XDeviceRect& r, std::uint32_t color) {
    m_painter.fillRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), ToQColor(color));
}

void XPainterDevice::FillPolygon(const std::vector<XDevicePoint>& points, std::uint32_t color) {
    QPolygon polygon;
    for (const XDevicePoint& p : points)
        polygon << QPoint(p.x, p.y);
    m_painter.save();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(ToQColor(color));
    m_painter.drawPolygon(polygon, Qt::OddEvenFill);
    m_painter.restore();
}

void XPainterDevice::DrawImage(const QImage& image, XDevicePoint ul, XDevicePoint ur, XDevicePoint ll) {
    if (image.isNull()) return;
    const double w = image.width(), h = image.height();
    // Pixel (0, 0) is the picture's upper-left corner: one transform takes
    // its width along ul -> ur and its height along ul -> ll.
    const QTransform map((ur.x - ul.x) / w, (ur.y - ul.y) / w, (ll.x - ul.x) / h, (ll.y - ul.y) / h, ul.x,
                         ul.y);
    m_painter.save();
    m_painter.setTransform(map, true);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter.drawImage(QPointF(0, 0), image);
    m_painter.restore();
}

void XPainterDevice::FrameRect(const XDeviceRect& r) {
    ApplyPen();
    m_painter.save();
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
    m_painter.restore();
}

void XPainterDevice::DrawText(int x, int y, const std::string& text, int escapement) {
    m_painter.save();
    m_painter.setFont(m_font);
    m_painter.setPen(ToQColor(m_textColor));
    m_painter.translate(x, y);
    m_painter.rotate(-escapement / 10.0);
    m_painter.drawText(0, 0, QString::fromStdString(text));
    m_painter.restore();
}

int XPainterDevice::TextWidth(const std::string& text) const {
    return QFontMetrics(m_font).horizontalAdvance(QString::fromStdString(text));
}

XFontRecord XPainterDevice::SelectFont(const XFontRecord& font) {
    XFontRecord previous = std::exchange(m_fontRecord, font);
    // A text selects its font and puts back the one it found, in which
    // nothing may be drawn: the Qt font is looked for when a text needs it.
    m_fontMade = !m_madeFonts.empty() && SameQtFont(m_madeFonts[m_recordIndex].record, font);
    return previous;
}

void XPainterDevice::MakeSelectedFont() const {
    if (m_fontMade) return;
    m_fontMade = true;
    const XFontRecord& font = m_fontRecord;
    for (std::size_t i = 0; i < m_madeFonts.size(); ++i)
        if (SameQtFont(m_madeFonts[i].record, font)) {
            m_recordFont = m_madeFonts[i].font;
            m_recordAscent = m_madeFonts[i].ascent;
            m_recordIndex = i;
            return;
        }
    m_recordFont = QFont(QString::fromStdString(font.faceName));
    // A negative height is the character height in pixels.
    m_recordFont.setPixelSize(std::max(1, std::abs(font.height)));
    m_recordFont.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
    m_recordFont.setItalic(font.italic);
    m_recordFont.setUnderline(font.underline);
    m_recordFont.setStrikeOut(font.strikeOut);
    m_recordAscent = QFontMetrics(m_recordFont).ascent();
    // Texts of ever new sizes (a zoom) keep only the last fonts.
    if (m_madeFonts.size() >= 32) m_madeFonts.clear();
    m_recordIndex = m_madeFonts.size();
    m_madeFonts.push_back({font, m_recordFont, static_cast<int>(m_recordAscent), {}});
}

bool XPainterDevice::SetBackgroundOpaque(bool opaque) {
    return std::exchange(m_opaque, opaque);
}

void XPainterDevice::TextOut(int x, int y, const std::string& text) {
    // A text under two pixels of the screen cannot be read: left out, as
    // the drawing's screen device leaves it.
    if (!m_printing && std::abs(m_fontRecord.height) < 2 && m_painter.deviceTransform().isIdentity()) return;
    MakeSelectedFont();
    if (BlendTurnedText(x, y, text)) return;
    // The painter keeps the font from one text to the next (a new font is
    // looked up again in Qt's font cache at its first text) and gets its
    // own back when the device is done; pen, background and placement are
    // put back at once.
    if (!m_painterFont) m_painterFont = m_painter.font();
    if (m_painter.font() != m_recordFont) m_painter.setFont(m_recordFont);
    const QTransform placement = m_painter.worldTransform();
    const QPen pen = m_painter.pen();
    const Qt::BGMode background = m_painter.backgroundMode();
    m_painter.setPen(ToQColor(m_textColor));
    m_painter.setBackgroundMode(m_opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    QTransform turned = placement;
    turned.translate(x, y);
    turned.rotate(-m_fontRecord.escapement / 10.0);
    m_painter.setWorldTransform(turned);
    const int baseline = static_cast<int>(m_recordAscent);
    // On the screen's pictures, redrawn at every move, a text is shaped
    // once per font and drawn again from its glyphs. Printers and vector
    // files, drawn once, keep the painter's own text, and so do backgrounds
    // and decorations, which glyphs alone do not carry.
    const QPaintEngine* engine = m_painter.paintEngine();
    if (m_printing || !engine || engine->type() != QPaintEngine::Raster || m_opaque ||
        m_recordFont.underline() || m_recordFont.strikeOut()) {
        m_painter.drawText(0, baseline, QString::fromStdString(text));
    } else {
        const LaidText& laid = Laid(text);
        for (const QGlyphRun& run : laid.runs)
            m_painter.drawGlyphRun(QPointF(0, baseline - laid.baseline), run);
    }
    m_painter.setWorldTransform(placement);
    m_painter.setBackgroundMode(background);
    m_painter.setPen(pen);
}

bool XPainterDevice::BlendTurnedText(int x, int y, const std::string& text) {
    // Upright texts keep the glyphs Qt caches for them; backgrounds and
    // decorations are the painter's. At a multiple of 30 degrees, whose sine
    // or cosine is a half, glyphs fall on the edge between two pixels and
    // the side Qt rounds them to depends on the text's place: these keep the
    // painter, whose glyphs at these few angles are cached too.
    if (m_fontRecord.escapement % 300 == 0 || m_opaque || m_recordFont.underline() ||
        m_recordFont.strikeOut())
        return false;
    QImage* picture = RasterPicture();
    if (!picture) return false;
    const bool antialiased = m_painter.testRenderHint(QPainter::TextAntialiasing);
    const bool rightToLeft = m_painter.layoutDirection() == Qt::RightToLeft;
    const TextMaskKey key{
        m_fontRecord.faceName, std::max(1, std::abs(m_fontRecord.height)), m_fontRecord.escapement,
        static_cast<std::uint8_t>((m_fontRecord.weight >= 700 ? 1 : 0) | (m_fontRecord.italic ? 2 : 0) |
                                  (rightToLeft ? 4 : 0) | (antialiased ? 8 : 0)),
        text};
    TextMaskCache& masks = TextMaskCache::OfThisThread();
    const TextMask* mask = masks.Find(key);
    if (!mask) {
        const LaidText& laid = Laid(text);
        TextMask made;
        if (!MakeTextMask(made, m_recordFont,
                          antialiased ? QPainter::TextAntialiasing : QPainter::RenderHints(), laid.runs,
                          static_cast<int>(m_recordAscent) - laid.baseline, m_fontRecord.escapement))
            return false;
        mask = &masks.Add(key, std::move(made));
    }
    BlendTextMask(*picture, x, y, *mask, ToRgb(m_textColor));
    return true;
}

const XPainterDevice::LaidText& XPainterDevice::Laid(const std::string& text) {
    std::vector<LaidText>& laid = m_madeFonts[m_recordIndex].laid;
    for (const LaidText& known : laid)
        if (known.text == text) return known;
    // Labels of ever new values keep only the last ones.
    if (laid.size() >= 64) laid.clear();
    QTextLayout layout(QString::fromStdString(text), m_recordFont);
    QTextOption option;
    option.setTextDirection(m_painter.layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    laid.push_back({text, layout.glyphRuns(), line.isValid() ? line.ascent() : 0.0});
    return laid.back();
}

void XPainterDevice::MeasureText(const std::string& text, int& width, int& height) const {
    MakeSelectedFont();
    const QFontMetrics metrics(m_recordFont);
    width = metrics.horizontalAdvance(QString::fromStdString(text));
    height = metrics.height();
}

int XPainterDevice::GetLogPixelsY() const {
    // Asked at every text, and as costly as placing it: the painter's
    // device keeps its resolution while it is painted.
    const QPaintDevice* device = m_painter.device();
    if (device != m_dpiDevice || m_dpiY == 0) {
        m_dpiDevice = device;
        m_dpiY = device ? device->logicalDpiY() : 96;
    }
    return m_dpiY;
}
