/*
 * Draws entities through a QPainter and writes icons of blocks and code objects as SVG files.
 * SvgDC takes world coordinates, whose y grows upwards, and mirrors them inside the view box;
 * pens, fonts and lengths stay in world units. Both icon writers check the file name, fit a box
 * around the extents, draw into a memory buffer and add the marks last so that they lie on top.
 * The file is written after the painter has ended and the generator is gone, when the buffer holds
 * the whole SVG.
 */
#include "codification/SvgDC.h"

#include "codification/CCode.h"
#include "codification/CodeNames.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XEntity.h"
#include "entities/XEntityDocument.h"
#include "entities/XInsert.h"
#include "platform/system/FileReplace.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

QColor ToQColor(std::uint32_t bgr) {
    // The low byte is red and the third one blue: 0x0000FF is pure red.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// A style outside 0 to 4 gives a pen that draws nothing.
Qt::PenStyle PenStyleOf(int style) {
    switch (style) {
    case 0:
        return Qt::SolidLine;
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    default:
        return Qt::NoPen;
    }
}

// Maps weights of 100 to 900 to the 0 to 99 scale of QFont. A weight that is not an exact hundred
// of that range gives -1, which leaves the choice to QFont's default.
int QtWeightOf(int weight) {
    switch (weight) {
    case 100:
        return 0;
    case 200:
        return 12;
    case 300:
        return 25;
    case 400:
        return 50;
    case 500:
        return 57;
    case 600:
        return 63;
    case 700:
        return 75;
    case 800:
        return 81;
    case 900:
        return 87;
    default:
        return -1;
    }
}

} // namespace

// A world y becomes m_dFlip - y, which mirrors the box onto itself: for a box from y 10 with
// height 20, m_dFlip is 40, so the top 30 goes to 10 and the bottom 10 to 30. The painter's own
// pen and font are wrapped, so the first selection has a previous one to return.
SvgDC::SvgDC(QPainter& painter, const QRectF& viewBox, int width, int height)
    : m_painter(painter), m_dUnitsPerPixel(width > 0 ? viewBox.width() / width : 1.0),
      m_dFlip(viewBox.height() + 2 * viewBox.y()), m_pPen(std::make_shared<SvgPen>(painter.pen())),
      m_pFont(std::make_shared<SvgFont>(painter.font())) {
    (void)height;
}

// Hands back the pen that was selected, so a caller can restore it by selecting it again. A null
// pen, or one that is not an SvgPen, puts Qt's default pen on the painter but is still remembered
// as the current one.
std::shared_ptr<AdaptedPen> SvgDC::SelectPen(std::shared_ptr<AdaptedPen> pen) {
    std::shared_ptr<AdaptedPen> previous = std::move(m_pPen);
    m_pPen = std::move(pen);
    const auto* svg = dynamic_cast<const SvgPen*>(m_pPen.get());
    m_painter.setPen(svg ? svg->m_pen : QPen());
    return previous;
}

std::shared_ptr<AdaptedPen> SvgDC::CreatePen(int style, float width, std::uint32_t color) {
    QPen pen(PenStyleOf(style));
    pen.setWidthF(width);
    pen.setColor(ToQColor(color));
    return std::make_shared<SvgPen>(pen);
}

std::shared_ptr<AdaptedPen> SvgDC::CreateDashedPen(const std::vector<double>& pattern, float width,
                                                   std::uint32_t color) {
    QPen pen;
    QVector<qreal> dashes;
    for (double d : pattern)
        dashes << d;
    // Qt counts dash lengths in pen widths, so the same pattern stretches as the pen gets wider.
    pen.setDashPattern(dashes);
    pen.setWidthF(width);
    pen.setColor(ToQColor(color));
    return std::make_shared<SvgPen>(pen);
}

// Works as SelectPen does, with Qt's default font for a null or foreign font.
std::shared_ptr<AdaptedFont> SvgDC::SelectFont(std::shared_ptr<AdaptedFont> font) {
    std::shared_ptr<AdaptedFont> previous = std::move(m_pFont);
    m_pFont = std::move(font);
    const auto* svg = dynamic_cast<const SvgFont*>(m_pFont.get());
    m_painter.setFont(svg ? svg->m_font : QFont());
    return previous;
}

std::shared_ptr<AdaptedFont> SvgDC::CreateTextFont(const std::string& face, float height, int weight,
                                                   bool italic, bool underline, bool strikeOut) {
    // The face name is read in the system's local encoding, unlike the drawn texts, which are
    // UTF-8. The size -1 stands until a positive one is set below, so a height of zero or less
    // keeps the default size.
    QFont font(QString::fromLocal8Bit(face.c_str()), -1, QtWeightOf(weight), italic);
    // The height is a world length, and the painter's units are world units.
    const int dpi = m_painter.device() ? m_painter.device()->logicalDpiY() : 72;
    // At 72 dots per inch the point size equals the height.
    const double points = dpi * static_cast<double>(height) / 72;
    if (points > 0) font.setPointSizeF(points);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    return std::make_shared<SvgFont>(font);
}

int SvgDC::SetBackgroundMode(int mode) {
    // The previous mode is returned in the numbering that the parameter takes, so passing it back
    // restores it.
    const int was = m_painter.backgroundMode() == Qt::OpaqueMode ? 1 : 0;
    m_painter.setBackgroundMode(mode == 1 ? Qt::OpaqueMode : Qt::TransparentMode);
    return was;
}

void SvgDC::DrawLine(const double a[3], const double b[3]) {
    m_painter.drawLine(QLineF(Map(a[0], a[1]), Map(b[0], b[1])));
}

void SvgDC::DrawPoint(const double p[3]) {
    m_painter.drawPoint(Map(p[0], p[1]));
}

void SvgDC::FillPolygon(const std::vector<std::array<double, 3>>& points, std::uint32_t color) {
    QPainterPath path;
    // With the odd-even rule, an area enclosed twice by the outline stays empty. fillPath uses no
    // pen, so no border is drawn.
    path.setFillRule(Qt::OddEvenFill);
    QPolygonF poly;
    for (const auto& p : points)
        poly << Map(p[0], p[1]);
    path.addPolygon(poly);
    m_painter.fillPath(path, QBrush(ToQColor(color)));
}

void SvgDC::DrawPolyline(const std::vector<std::array<double, 3>>& points) {
    QPolygonF poly;
    for (const auto& p : points)
        poly << Map(p[0], p[1]);
    m_painter.drawPolyline(poly);
}

void SvgDC::FillRect(const double rect[4], std::uint32_t color) {
    // The point given is the upper left corner in the world, since the size extends downwards on
    // the painter: {0, 10, 4, 3} covers y from 7 to 10.
    m_painter.fillRect(QRectF(Map(rect[0], rect[1]), QSizeF(rect[2], rect[3])), ToQColor(color));
}

void SvgDC::DrawRect(const double rect[4]) {
    m_painter.drawRect(QRectF(Map(rect[0], rect[1]), QSizeF(rect[2], rect[3])));
}

void SvgDC::DrawEllipse(const double centre[3], double rx, double ry) {
    // The top edge on the painter is the mirrored y of centre[1] + ry, hence ry is subtracted
    // after the flip.
    m_painter.drawEllipse(QRectF(centre[0] - rx, m_dFlip - centre[1] - ry, 2 * rx, 2 * ry));
}

void SvgDC::GetTextExtent(const std::string& text, double& width, double& height) {
    const QFontMetricsF metrics(m_painter.font());
    const QSizeF size = metrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, QString::fromStdString(text));
    // The font metrics are taken as pixels and converted to world units by the scale of the view
    // box.
    width = size.width() * m_dUnitsPerPixel;
    height = size.height() * m_dUnitsPerPixel;
}

void SvgDC::DrawTextAt(const double at[3], const std::string& text, float angle) {
    const QFont font = m_painter.font();
    const QFontMetricsF metrics(font);
    const double lineHeight = metrics.height() > 0 ? metrics.height() : 1.0;
    // The position is the top of the text, whereas drawText wants the baseline. The ratio of
    // ascent to line height has no unit, so it can be applied to the font size: ascent 9, line
    // height 12 and size 4 move the text down by 3.
    const double down = metrics.ascent() / lineHeight * font.pointSizeF();
    const QPointF p = Map(at[0], at[1]);
    if (angle == 0.0f) {
        m_painter.drawText(QPointF(p.x(), p.y() + down), QString::fromStdString(text));
        return;
    }
    // Turned about its own corner, and the other way round on the painter,
    // whose y grows downwards: turned about the painter's origin, a text
    // would leave its place.
    m_painter.save();
    m_painter.translate(p);
    // The angle comes in radians: a quarter turn to the left, pi/2, becomes -90 degrees.
    m_painter.rotate(-angle * 180.0 / M_PI);
    m_painter.drawText(QPointF(0, down), QString::fromStdString(text));
    m_painter.restore();
}

// Enlarges the extent by a tenth and widens one side to the proportions of the icon, so the
// drawing is not distorted. For an extent of 10 by 4 from the origin and a 50 by 50 icon, w is 11
// and h 4.4; the width decides, h2 becomes 11, and the box starts at -0.5, -3.5. Without a
// positive icon size there are no proportions to fit, and the enlarged extent is returned from its
// lower corner.
QRectF IconViewBox(double minX, double minY, double maxX, double maxY, int width, int height) {
    const double w = (maxX - minX) * 1.1, h = (maxY - minY) * 1.1;
    if (width <= 0 || height <= 0) return {minX, minY, w, h};
    // The cross products compare w / h with width / height without dividing, so a flat extent with
    // h of 0 is harmless.
    if (height * w > width * h) {
        const double h2 = height * w / width;
        return {minX - 0.05 * (maxX - minX), (minY + maxY) / 2 - h2 / 2, w, h2};
    }
    const double w2 = width * h / height;
    return {(minX + maxX) / 2 - w2 / 2, minY - 0.05 * (maxY - minY), w2, h};
}

// Returns false before drawing when the last part of the path is no plain file name; otherwise the
// result is that of writing the file.
bool WriteSymbolIconSvg(const CCode& code, XBlock& block, int width, int height, const std::string& title,
                        const std::string& path, int markSize) {
    if (!IsPlainFileName(std::filesystem::path(path).filename().string())) return false;
    // The block at the origin at scale one: its members in its own frame.
    bool any = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (XEntity* e : block.GetEntities()) {
        if (!e) continue;
        const XEntityExtents& x = e->GetExtents();
        if (!any) {
            minX = x.xmin, minY = x.ymin, maxX = x.xmax, maxY = x.ymax;
            any = true;
        } else {
            minX = std::min(minX, x.xmin), minY = std::min(minY, x.ymin);
            maxX = std::max(maxX, x.xmax), maxY = std::max(maxY, x.ymax);
        }
    }
    std::array<double, 3> p1{}, p2{}, p3{};
    // Without deports, or for a code that is not a symbol, the count stays 0 and no mark is drawn,
    // not even the one at the origin.
    const int points =
        code.m_nType == CCode::kSymbol && !code.m_lstDeports.empty() ? code.GetBlockPoints(p1, p2, p3) : 0;
    // One flat direction is enough: a horizontal line from 0 to 10 at y 0 gets the bounds -0.5 to
    // 10.5 and -0.5 to 0.5.
    if (!any || maxX - minX <= 0 || maxY - minY <= 0) {
        // A block of no size is drawn in a box of one unit around it.
        minX -= 0.5, minY -= 0.5, maxX += 0.5, maxY += 0.5;
    }
    const QRectF box = IconViewBox(minX, minY, maxX, maxY, width, height);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(QSize(width, height));
        generator.setViewBox(box);
        generator.setTitle(QString::fromStdString(title));
        generator.setDescription("SVG exported from Kestrane");
        QPainter painter(&generator);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        SvgDC dc(painter, box, width, height);
        // The block drawn as a reference at the origin, its definitions
        // turned into the reference's attributes, as a drawing shows them;
        // a block its document does not hold by name draws its members.
        XInsert reference;
        reference.m_pDoc = block.m_document;
        reference.m_blockName = block.m_name;
        for (XEntity* e : block.GetEntities())
            if (const auto* definition = dynamic_cast<const XAttDef*>(e);
                definition && !dynamic_cast<const XAttrib*>(e))
                reference.AddAttribute(reference.MakeAttributeOf(*definition));
        // The reference finds its block by name, so the name must lead to this very object;
        // another block of the same name would be drawn in its place.
        if (block.m_document && block.m_document->FindBlock(block.m_name) == &block) {
            reference.DrawVector(dc, true);
        } else {
            for (XEntity* e : block.GetEntities())
                if (e) e->DrawVector(dc, true);
        }
        // Must come after the drawing, which shows the attributes made above.
        reference.DeleteAttributes();
        // The size in pixels, held between 2 and 20, is turned into world units so that marks look
        // alike at any scale: 4 pixels in a box of 11 units over 50 pixels make 0.88.
        const double side = std::clamp(markSize, 2, 20) * dc.GetUnitsPerPixel();
        auto mark = [&](const std::array<double, 3>& p, Qt::GlobalColor color) {
            const QPointF c = dc.Map(p[0], p[1]);
            painter.fillRect(QRectF(c.x() - side / 2, c.y() - side / 2, side, side), color);
        };
        if (points >= 1) {
            // The green mark shows the origin when the first point lies elsewhere; within 1e-5 of
            // it, the red mark would cover the green one.
            if (std::abs(p1[0]) >= 1e-5 || std::abs(p1[1]) >= 1e-5 || std::abs(p1[2]) >= 1e-5)
                mark({0, 0, 0}, Qt::green);
            mark(p1, Qt::red);
        }
        if (points >= 2) mark(p2, Qt::blue);
        if (points >= 3) mark(p3, Qt::blue);
        painter.end();
    }
    return platform::WriteFileReplacing(path, buffer.data().toStdString());
}

// Computes a square box for the object icon and sets T, the caption's height, to 0 when there is
// no caption. An extent of 10 by 4 from the origin with a caption gives T 3.5, W 11 and H 8.1, so
// the side is 11 and y is -1.475; the room above the object takes the caption.
QRectF ObjectIconViewBox(double minX, double minY, double maxX, double maxY, bool caption, double& T) {
    const double w = maxX - minX, h = maxY - minY;
    T = caption ? 0.35 * std::max(w, h) : 0.0;
    const double m = T > 0 ? 0.05 * h : 0.0;
    const double W = 1.1 * w, H = 1.1 * h + T + m;
    const bool sideW = W > H;
    const double side = sideW ? W : H;
    const double x = sideW ? minX - 0.05 * w : (minX + maxX) / 2 - w / 2;
    double y;
    if (T > 0)
        y = minY - (0.95 * side - T - h) / 2;
    else if (sideW)
        y = (minY + maxY) / 2 - W / 2 + 0.05 * W;
    else
        y = minY - 0.05 * h;
    return {x, y, side, side};
}

// Follows the same steps as WriteSymbolIconSvg, but for a fixed square icon, which is why its box
// must be square too.
bool WriteObjectIconSvg(XCode& object, const std::string& caption, const std::string& title,
                        const std::string& path, int markSize) {
    if (!IsPlainFileName(std::filesystem::path(path).filename().string())) return false;
    constexpr int kSide = 56;
    const XEntityExtents& e = object.GetExtents();
    double T = 0;
    QRectF box = ObjectIconViewBox(e.xmin, e.ymin, e.xmax, e.ymax, !caption.empty(), T);
    // The side is zero when the object's extent is a single point. T is then 0 as well, so that
    // icon carries no caption.
    if (box.width() <= 0) box = QRectF(e.xmin - 0.5, e.ymin - 0.5, 1, 1);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(QSize(kSide, kSide));
        generator.setViewBox(box);
        generator.setTitle(QString::fromStdString(title));
        generator.setDescription("SVG exported from Kestrane");
        QPainter painter(&generator);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        SvgDC dc(painter, box, kSide, kSide);
        object.DrawVector(dc, true);
        const double side = std::clamp(markSize, 2, 20) * dc.GetUnitsPerPixel();
        for (int i = 0; i < object.GetNodeCount(); ++i)
            if (const CCodeVertex* node = object.GetVertexAt(i)) {
                const QPointF c = dc.Map(node->m_dX, node->m_dY);
                painter.fillRect(QRectF(c.x() - side / 2, c.y() - side / 2, side, side), Qt::red);
            }
        if (T > 0) {
            const QFont font = painter.font();
            const QPen pen = painter.pen();
            QFont arial("arial", -1, 50);
            arial.setPointSizeF(T);
            painter.setFont(arial);
            painter.setPen(QPen(Qt::black));
            // Given in painter coordinates without Map: the caption sits at the top left, inside a
            // margin of a twentieth of the side, with its baseline T below that margin.
            painter.drawText(QPointF(box.x() + 0.05 * box.width(), box.y() + 0.05 * box.width() + T),
                             QString::fromStdString(caption));
            painter.setFont(font);
            painter.setPen(pen);
        }
        painter.end();
    }
    return platform::WriteFileReplacing(path, buffer.data().toStdString());
}
