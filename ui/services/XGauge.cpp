#include "ui/services/XGauge.h"

#include "platform/gui/Controls.h"

#include <QPainter>

#include <algorithm>

XGauge::XGauge(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
}

XGauge* XGauge::Attach(QWidget* control) {
    if (!control || !control->parentWidget()) return nullptr;
    auto* gauge = new XGauge(control->parentWidget());
    gauge->setGeometry(control->geometry());
    gauge->setFont(control->font());
    platform::SetControlIdentity(gauge, platform::ControlId(control), "XGauge",
                                 platform::ControlStyle(control));
    gauge->setVisible(!control->isHidden());
    delete control;
    return gauge;
}

void XGauge::SetPos(int percent) {
    const unsigned clamped = static_cast<unsigned>(std::clamp(percent, 0, 100));
    if (clamped == m_nPercent) return;
    m_nPercent = clamped;
    if (isVisible()) repaint();
}

void XGauge::SetGaugeText(const QString& text) {
    m_strText = text;
    update();
}

void XGauge::SetColour(const QColor& colour) {
    m_colour = colour;
    update();
}

QString XGauge::DisplayText() const {
    return m_strText.isEmpty() ? QString::asprintf("%3d%%", static_cast<int>(m_nPercent)) : m_strText;
}

void XGauge::paintEvent(QPaintEvent*) {
    ++m_nPaints;
    QPainter p(this);
    const QRect r = rect();
    const QString text = DisplayText();
    const int end = r.left() + r.width() * static_cast<int>(m_nPercent) / 100;
    const QRect filled(QPoint(r.left(), r.top()), QPoint(end - 1, r.bottom()));
    const QRect rest(QPoint(end, r.top()), r.bottomRight());
    p.fillRect(filled, m_colour);
    p.fillRect(rest, Qt::white);
    // The same centred text twice, each clipped to its part.
    p.setClipRect(filled);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text);
    p.setClipRect(rest);
    p.setPen(m_colour);
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text);
}
