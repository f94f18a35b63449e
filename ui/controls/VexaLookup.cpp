/*
 * Draws a button over the right end of an edit field and sends the lookup command when it is
 * clicked or F4 is released. The field sends that command to itself, where OnCommand runs the
 * handler, if one is set. While m_captured is set, mouse moves and the release belong to the
 * button and do not reach the edit field's own handling.
 */
#include "ui/controls/VexaLookup.h"

#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/ControlPainting.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

VexaLookup::VexaLookup(QWidget* parent) : EditControl(parent) {
    // Keeps the text from running beneath the button, whose width comes from the same style
    // metric.
    setTextMargins(0, 0, style()->pixelMetric(QStyle::PM_ScrollBarExtent), 0);
}

QRect VexaLookup::ButtonRect() const {
    const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return QRect(width() - w, 0, w, height());
}

bool VexaLookup::OnCommand(std::uint32_t wParam, QWidget*) {
    if (wParam != kLookupCommand) return false;
    if (m_handler) m_handler();
    // Reported as handled even when no handler is set.
    return true;
}

void VexaLookup::SetPressed(bool pressed) {
    if (pressed == m_pressed) return;
    m_pressed = pressed;
    update(ButtonRect());
}

void VexaLookup::paintEvent(QPaintEvent* e) {
    EditControl::paintEvent(e);
    QPainter p(this);
    const QRect r = ButtonRect();
    p.fillRect(r, palette().button());
    p.setPen(Qt::black);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (!m_pressed) DrawBevel(p, r.adjusted(1, 1, -1, -1), Qt::white, palette().dark().color(), 1);
    if (auto* registry = BitmapRegistry::getInstance()) {
        QImage mark = registry->getResourceBitmap(kLookupCommand, 13);
        if (!mark.isNull()) {
            if (!isEnabled()) mark = TwoTone(mark, palette());
            QRect target(QPoint(0, 0), mark.size());
            target.moveCenter(r.center() + (m_pressed ? QPoint(1, 1) : QPoint()));
            // The border and the bevel take two pixels at each side; the clip keeps a mark larger
            // than the button off them.
            p.setClipRect(r.adjusted(2, 2, -2, -2));
            p.drawImage(target, mark);
        }
    }
}

void VexaLookup::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !ButtonRect().contains(e->pos())) {
        EditControl::mousePressEvent(e);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    selectAll();
    m_captured = true;
    SetPressed(true);
}

void VexaLookup::mouseMoveEvent(QMouseEvent* e) {
    if (!m_captured) {
        EditControl::mouseMoveEvent(e);
        return;
    }
    SetPressed(ButtonRect().contains(e->pos()));
}

void VexaLookup::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_captured) {
        EditControl::mouseReleaseEvent(e);
        return;
    }
    m_captured = false;
    const bool inside = ButtonRect().contains(e->pos());
    SetPressed(false);
    if (inside) platform::SendCommand(this, kLookupCommand, this);
}

void VexaLookup::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F4) {
        SetPressed(true);
        return;
    }
    EditControl::keyPressEvent(e);
}

void VexaLookup::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F4) {
        SetPressed(false);
        // A held key can deliver repeated releases; only the real one sends the command, so the
        // handler runs once.
        if (!e->isAutoRepeat()) platform::SendCommand(this, kLookupCommand, this);
        return;
    }
    EditControl::keyReleaseEvent(e);
}
