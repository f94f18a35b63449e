/*
 * Painting primitives that take their colours, flags or palette from the caller and keep no state
 * between calls.
 */
#include "ui/controls/ControlPainting.h"

void DrawBevel(QPainter& p, const QRect& r, const QColor& light, const QColor& dark, int width) {
    for (int i = 0; i < width; ++i) {
        const QRect b = r.adjusted(i, i, -i - 1, -i - 1);
        p.setPen(light);
        p.drawLine(b.topLeft(), b.topRight());
        p.drawLine(b.topLeft(), b.bottomLeft());
        // The dark lines are drawn second, so they own the top-right and bottom-left corner pixels
        // shared with the light ones.
        p.setPen(dark);
        p.drawLine(b.bottomLeft(), b.bottomRight());
        p.drawLine(b.topRight(), b.bottomRight());
    }
}

void DrawLabel(QPainter& p, const QRect& r, const QString& text, unsigned flags) {
    // Lower bits win when several are set, and left and top are the defaults: 0x25 gives centred,
    // vertically centred, single-line text.
    int align = (flags & 1) ? Qt::AlignHCenter : (flags & 2) ? Qt::AlignRight : Qt::AlignLeft;
    align |= (flags & 4) ? Qt::AlignVCenter : (flags & 8) ? Qt::AlignBottom : Qt::AlignTop;
    if (flags & 0x20)
        align |= Qt::TextSingleLine;
    else
        align |= Qt::TextWordWrap;
    align |= Qt::TextShowMnemonic;
    p.drawText(r, align, text);
}

QImage TwoTone(const QImage& image, const QPalette& palette) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb face = palette.button().color().rgb(), light = palette.light().color().rgb();
    const QRgb shadow = palette.dark().color().rgb();
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Alpha is forced to opaque for the comparison, so pixels match on their colour alone.
            const QRgb c = line[x] | 0xFF000000;
            line[x] = (c == (face | 0xFF000000) || c == (light | 0xFF000000)) ? face : shadow;
        }
    }
    return out;
}
