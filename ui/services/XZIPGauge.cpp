/*
 * Draws a percentage box and a bar beside it, both worked out afresh from the stored percentage
 * and text at each paint. Attach swaps the gauge in for an existing control, and the two setters
 * store a value and ask for a repaint.
 */
#include "ui/services/XZIPGauge.h"

#include "platform/gui/Controls.h"

#include <QPainter>

#include <algorithm>

XZIPGauge::XZIPGauge(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
}

XZIPGauge* XZIPGauge::Attach(QWidget* control) {
    if (!control || !control->parentWidget()) return nullptr;
    auto* gauge = new XZIPGauge(control->parentWidget());
    gauge->setGeometry(control->geometry());
    gauge->setFont(control->font());
    // The identity is copied while the old control still exists, as it is deleted below; callers
    // must drop their pointer to it.
    platform::SetControlIdentity(gauge, platform::ControlId(control), "XZIPGauge",
                                 platform::ControlStyle(control));
    // isHidden tells an explicit hide apart from a parent that is not shown yet, where isVisible
    // would be false too.
    gauge->setVisible(!control->isHidden());
    delete control;
    return gauge;
}

void XZIPGauge::SetPos(int percent) {
    // Clamped before the cast, so -5 becomes 0 and not a huge unsigned number.
    const unsigned clamped = static_cast<unsigned>(std::clamp(percent, 0, 100));
    if (clamped == m_nPercent) return;
    m_nPercent = clamped;
    // repaint draws at once, so progress shows even while the caller keeps the event loop waiting.
    if (isVisible()) repaint();
}

void XZIPGauge::SetGaugeText(const QString& text) {
    m_strText = text;
    update();
}

void XZIPGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect c = rect();
    const QColor lightGrey(192, 192, 192);
    const QRect box = QRect(c.left(), c.top(), 33, c.height()).adjusted(1, 1, -1, -1);
    p.fillRect(box, lightGrey);
    if (m_nPercent != 0) {
        p.setPen(Qt::black);
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine,
                   QString::asprintf("%d%%", static_cast<int>(m_nPercent)));
    }
    // Sunken frame: dark on the left and top, white on the bottom and right.
    p.setPen(QColor(0x41, 0x41, 0x41));
    p.drawLine(c.topLeft(), c.topRight());
    p.drawLine(c.topLeft(), c.bottomLeft());
    p.setPen(Qt::white);
    p.drawLine(c.bottomLeft(), c.bottomRight());
    p.drawLine(c.topRight(), c.bottomRight());
    QRect bar = c.adjusted(1, 1, -1, -1);
    // The bar starts right of the box: a gauge 233 pixels wide has a bar of 199, and 50 percent
    // fills 99 of them.
    bar.setLeft(bar.left() + 32);
    p.fillRect(bar, lightGrey);
    if (m_nPercent != 0)
        p.fillRect(
            QRect(bar.left(), bar.top(), bar.width() * static_cast<int>(m_nPercent) / 100, bar.height()),
            Qt::white);
    if (!m_strText.isEmpty()) {
        p.setPen(Qt::black);
        p.drawText(QRect(42, c.top(), c.width() - 42, c.height()), Qt::AlignVCenter | Qt::TextSingleLine,
                   m_strText);
    }
}
