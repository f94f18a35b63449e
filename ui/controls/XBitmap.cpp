/*
 * Draws pictures and button faces with QPainter: whole images, cells of a grid image, framed
 * labels and a segmented bar. An XBitmap loads its image in the constructor; DrawCentered and
 * DrawCell work out what to show and where, then leave the drawing to Copy, which hands the
 * transparent case to DrawTransparent. Routines that alter the painter's state save it first and
 * restore it after.
 */
#include "ui/controls/XBitmap.h"

#include "settings/FormatBitmap.h"
#include "ui/controls/BitmapRegistry.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPalette>

#include <algorithm>
#include <cstdlib>

namespace {

QImage LoadPicture(int id) {
    BitmapRegistry* registry = BitmapRegistry::getInstance();
    // The sign is dropped and 16 bits are kept, so -601 and 601 load the same picture; id 0 or no
    // registry gives a null image.
    if (!registry || id == 0) return {};
    return registry->getResourceBitmap(static_cast<unsigned>(std::abs(id)) & 0xFFFFu, 0);
}

QPainter::CompositionMode ModeOf(unsigned rop) {
    switch (rop) {
    case kRopAnd:
        return QPainter::RasterOp_SourceAndDestination;
    case kRopPaint:
        return QPainter::RasterOp_SourceOrDestination;
    case kRopInvert:
        return QPainter::RasterOp_SourceXorDestination;
    default:
        return QPainter::CompositionMode_Source;
    }
}

QPalette Palette() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette()
                                                                        : QPalette();
}

} // namespace

XBitmap::XBitmap(int resourceId) : m_image(LoadPicture(resourceId)) {}

void XBitmap::DrawTransparent(QPainter& dest, int x, int y, int width, int height, const QImage& source,
                              int sourceX, int sourceY, QColor transparent) {
    if (width <= 0 || height <= 0) return;
    QImage part = source.copy(sourceX, sourceY, width, height).convertToFormat(QImage::Format_ARGB32);
    // Alpha is left out of the comparison: a pixel of the key colour is cleared whatever its
    // alpha. The work is done on a copy, so the source stays as it was.
    const QRgb key = transparent.rgb() & 0xFFFFFF;
    for (int j = 0; j < part.height(); ++j) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(j));
        for (int i = 0; i < part.width(); ++i)
            if ((line[i] & 0xFFFFFF) == key) line[i] = 0;
    }
    dest.save();
    dest.setCompositionMode(QPainter::CompositionMode_SourceOver);
    dest.drawImage(QPoint(x, y), part);
    dest.restore();
}

void XBitmap::Copy(QPainter& dc, int x, int y, int sx, int sy, int w, int h, unsigned rop) const {
    if (rop == kRopTransparent) {
        // The top left pixel of the image names the transparent colour, even when the part drawn
        // starts elsewhere.
        DrawTransparent(dc, x, y, w, h, m_image, sx, sy, m_image.pixelColor(0, 0));
        return;
    }
    dc.save();
    dc.setCompositionMode(ModeOf(rop));
    dc.drawImage(QPoint(x, y), m_image, QRect(sx, sy, w, h));
    dc.restore();
}

void XBitmap::DrawCentered(QPainter& dc, const QRect& rect, unsigned rop) const {
    if (m_image.isNull()) return;
    const int w = std::min(m_image.width(), rect.width());
    const int h = std::min(m_image.height(), rect.height());
    // Equals left + (width - w) / 2: an image 16 wide in a rectangle at 10, 40 wide, lands at x =
    // 22. A larger image is cut at its right and bottom.
    const int x = (rect.left() + rect.left() + rect.width() - w) / 2;
    const int y = (rect.top() + rect.top() + rect.height() - h) / 2;
    Copy(dc, x, y, 0, 0, w, h, rop);
}

void XBitmap::GetCellCounts(int& columns, int& rows) const {
    columns = rows = 0;
    if (m_image.isNull()) return;
    // The image carries its own grid size: the run of pixels in the corner's colour along the top
    // edge counts the columns, the one down the left edge the rows. Four such pixels on top mean 4
    // columns. The corner belongs to both runs, so an image that is not null has at least one of
    // each.
    const QRgb marker = m_image.pixel(0, 0);
    while (columns < std::min(48, m_image.width()) && m_image.pixel(columns, 0) == marker)
        ++columns;
    while (rows < std::min(48, m_image.height()) && m_image.pixel(0, rows) == marker)
        ++rows;
}

void XBitmap::DrawCell(QPainter& dc, const QRect& rect, int column, int row, unsigned rop) const {
    int columns = 0, rows = 0;
    GetCellCounts(columns, rows);
    if (column < 0 || row < 0 || column >= columns || row >= rows) return;
    const int cellW = m_image.width() / columns, cellH = m_image.height() / rows;
    const int w = std::min(cellW - 1, rect.width());
    const int h = std::min(cellH - 1, rect.height());
    const int x = (rect.left() + rect.left() + rect.width() - w) / 2;
    const int y = (rect.top() + rect.top() + rect.height() - h) / 2;
    // The first pixel column and row of a cell are skipped. An image 68 wide with 4 columns has
    // cells of 17, so column 2 starts at 35 and is 16 wide.
    Copy(dc, x, y, cellW * column + 1, cellH * row + 1, w, h, rop);
}

int XBitmap::GetSize(int& width, int& height) const {
    width = m_image.width();
    height = m_image.height();
    return height;
}

void XBitmap::DrawFramed(QPainter& dc, QRect& rect, std::string_view label, bool pressed, bool arrow) {
    const QPalette pal = Palette();
    const QString text = QString::fromUtf8(label.data(), static_cast<int>(label.size()));
    dc.save();
    const int height = rect.height();
    QRect labelRect = rect;
    int labelFlags = Qt::AlignCenter;
    if (arrow) {
        labelFlags = Qt::AlignLeft | Qt::AlignVCenter;
        labelRect.setLeft(rect.left() + (pressed ? 3 : 2) + height);
        // When the width leaves no room beside the arrow square, the null rectangle suppresses the
        // text further down.
        if (rect.width() <= height + 3) labelRect = QRect();
    } else if (pressed) {
        labelRect.translate(1, 1);
    }
    if (pressed) {
        dc.fillRect(rect, pal.color(QPalette::Button));
    } else {
        dc.fillRect(rect.adjusted(1, 1, -1, -1), pal.color(QPalette::Button));
        const QRect in = rect; // right() and bottom() are the last pixels
        dc.setPen(pal.color(QPalette::Dark));
        dc.drawLine(in.left() + 1, in.bottom() - 1, in.right() - 1, in.bottom() - 1);
        dc.drawLine(in.right() - 1, in.top() + 1, in.right() - 1, in.bottom() - 1);
        dc.setPen(Qt::white);
        dc.drawLine(in.left(), in.top(), in.right(), in.top());
        dc.drawLine(in.left(), in.top(), in.left(), in.bottom());
        dc.setPen(Qt::black);
        dc.drawLine(in.left(), in.bottom(), in.right(), in.bottom());
        dc.drawLine(in.right(), in.top(), in.right(), in.bottom());
    }
    if (!labelRect.isNull()) {
        dc.setPen(pal.color(QPalette::ButtonText));
        dc.drawText(labelRect, labelFlags, text);
    }
    if (arrow) {
        // The caller's rectangle is narrowed to the arrow square, after the label and frame have
        // used its full width.
        rect.setWidth(height);
        // The right-pointing mark, ANDed onto the face.
        const int size = std::max(2, height / 3);
        const QPoint c = rect.center();
        const QPolygon mark({QPoint(c.x() - size / 2, c.y() - size), QPoint(c.x() - size / 2, c.y() + size),
                             QPoint(c.x() + size / 2, c.y())});
        dc.setClipRect(rect);
        dc.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        dc.setPen(Qt::NoPen);
        dc.setBrush(Qt::black);
        dc.drawPolygon(mark);
    }
    dc.restore();
}

void DrawSegmentBar(QPainter& dc, const QRect& rect, int percentage) {
    const QRect r = rect.adjusted(2, 2, -2, -2);
    const int left = r.left(), top = r.top(), right = r.left() + r.width(), bottom = r.top() + r.height();
    // A segment is drawn whole if it starts before this point: with 100 pixels inside and 45
    // percent, those at 0, 10, 20, 30 and 40 appear, five in all.
    const int end = left + r.width() * percentage / 100;
    dc.save();
    int x = left;
    for (; x < end; x += 10) {
        dc.setPen(Qt::black);
        dc.setBrush(Qt::NoBrush);
        // drawRect outlines one pixel more than the width given, so 7 covers 8 pixels and leaves 2
        // between segments.
        dc.drawRect(x, top, 8 - 1, bottom - top - 1);
        dc.setPen(Qt::white);
        dc.drawLine(x + 1, top + 1, x + 1, bottom - 2);
        dc.drawLine(x + 1, top + 1, x + 7 - 1, top + 1);
        dc.setPen(QColor(128, 128, 0));
        dc.drawLine(x + 1, bottom - 2, x + 6, bottom - 2);
        dc.drawLine(x + 6, top + 1, x + 6, bottom - 2);
        dc.fillRect(QRect(QPoint(x + 2, top + 2), QPoint(x + 5, bottom - 3)), QColor(255, 255, 0));
    }
    if (x < right) dc.fillRect(QRect(x, top, right - x, bottom - top), dc.background());
    dc.restore();
}

void NormalizeRect(QRect& rect) {
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    rect.setCoords(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
}

void ConnectFormatPictures() {
    // LoadPicture asks for the registry on each call, so no registry is bound here.
    FormatBitmap::SetPictureSource(LoadPicture);
}
