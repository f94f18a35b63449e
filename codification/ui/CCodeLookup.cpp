/*
 * Paints a push button for one code: a filled and framed background, then the icon with the name
 * beside it and the description below, or name and description as plain text when no icon is
 * found. SetCode and SetButtonColor store a value and ask for a repaint; paintEvent works out the
 * layout anew from the current size.
 */
#include "codification/ui/CCodeLookup.h"

#include "codification/CCode.h"
#include "ui/controls/IconBitmap.h"

#include <QPainter>

namespace {

// The low byte is red: 0x00FF8000 gives red 0, green 128, blue 255.
QColor ToQColor(std::uint32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace

CCodeLookup::CCodeLookup(QWidget* parent) : QPushButton(parent) {}

// The pointer is kept, not a copy, so the code must stay alive while it is set here. Null leaves
// only the background and its frame.
void CCodeLookup::SetCode(const CCode* code) {
    m_pCode = code;
    update();
}

void CCodeLookup::SetButtonColor(std::uint32_t color) {
    m_color = color;
    update();
}

void CCodeLookup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, ToQColor(m_color));
    painter.setPen(ToQColor(~m_color & 0xFFFFFF));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    if (!m_pCode) return;
    const QString name = QString::fromStdString(m_pCode->m_strCode);
    const QString description = QString::fromStdString(m_pCode->m_strDescription);
    const int side = static_cast<int>(r.height() * 0.7);
    const QImage picture = m_pCode->m_strCode.empty() || side <= 0
                               ? QImage()
                               : GetIconBitmap(m_strIconFolder, m_strProgramIconFolder,
                                               m_pCode->m_strCode + ".svg", ToQColor(m_color), side);
    painter.setPen(Qt::black);
    if (picture.isNull()) {
        const QRect inner = r.adjusted(2, 2, -2, -2);
        // The elision width is the box width times the lines that fit: a box 100 wide and 40 high
        // with a font 16 high holds 2 lines, so the text may take 200.
        const QString text = painter.fontMetrics().elidedText(
            name + ": " + description, Qt::ElideRight,
            inner.width() * std::max(1, inner.height() / painter.fontMetrics().height()));
        painter.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, text);
        return;
    }
    painter.drawImage(QPoint(0, 0), picture);
    painter.setPen(QColor(0, 0, 255));
    painter.drawRect(QRect(1, 1, side - 2, side - 2));
    // The name on one line beside the picture, smaller when it does not fit.
    const QRect nameBox(side, 0, r.width() - side, side);
    QFont font = painter.font();
    const int textWidth = painter.fontMetrics().horizontalAdvance(name);
    // Shrinks in proportion: a 9 point name 120 wide in a box 80 wide is drawn at 6 points. A font
    // sized in pixels reports a point size of -1 and is left alone.
    if (textWidth > nameBox.width() && nameBox.width() > 0 && font.pointSizeF() > 0)
        font.setPointSizeF(std::max(1.0, font.pointSizeF() * nameBox.width() / textWidth));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(nameBox, Qt::AlignCenter | Qt::TextSingleLine, name);
    // The description is counted and elided with the button's own font, so the reduced one must be
    // gone before the metrics are read.
    painter.setFont(QPushButton::font());
    const QRect below(0, side, r.width(), r.height() - side);
    const int lines = std::max(1, below.height() / std::max(1, painter.fontMetrics().height()));
    painter.drawText(below, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     painter.fontMetrics().elidedText(description, Qt::ElideRight, below.width() * lines));
}
