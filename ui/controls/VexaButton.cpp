/*
 * Draws a push button from one cached picture face and turns mouse and key input into commands.
 * SetPicture goes through LoadImage, which stores the ids and the face and fits the height to the
 * picture; a later resize reloads from the stored ids. The input and focus handlers change
 * m_state, and PaintFace derives the look from it and from the enabled flag at paint time. Notify
 * sends the command once a press has ended inside the button or a key asks for it.
 */
#include "ui/controls/VexaButton.h"

#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/ControlPainting.h"
#include "ui/controls/CustomControls.h"

#include "platform/gui/Commands.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
// The time of the last press, one per class as the buttons share it.
std::int64_t g_buttonPress = 0;
std::int64_t g_mesurePress = 0;
} // namespace

VexaButton::VexaButton(QWidget* parent, bool mesure) : TextWidget(parent), m_mesure(mesure) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ArrowCursor);
    setMouseTracking(false);
}

void VexaButton::LoadImage(unsigned baseId, unsigned overlayId, float scale) {
    QImage strip;
    // The cell is two pixels narrower than the button, one for the border at each side, so a width
    // of 2 or less has no room for a picture.
    if (baseId != 0 && width() > 2) {
        if (auto* registry = BitmapRegistry::getInstance()) {
            const int cell = width() - 2;
            strip = overlayId >= 1 ? registry->getOverlayButtonStrip(baseId, overlayId, scale, cell)
                                   : registry->getButtonStrip(baseId, cell);
        }
    }
    // Wide buttons' strips are the bulk of a dialog's memory: keep one face.
    m_face = strip.width() >= 3 ? strip.copy(0, 0, strip.width() / 3, strip.height()) : QImage();
    // Base id in the low word, overlay in the high: 601 with overlay 5 is stored as 0x00050259.
    // The ids are kept even when no strip came back, so a later resize tries again.
    m_ids = (baseId & 0xFFFF) | (overlayId >= 1 ? (overlayId & 0xFFFF) << 16 : 0);
    if (!m_face.isNull()) {
        // The height follows the picture's proportions plus the border: a 66 wide button with a 64
        // x 32 face becomes 32 + 2 = 34 high.
        const int h = static_cast<int>(std::trunc(double(width() - 2) * m_face.height() / m_face.width())) + 2;
        m_loading = true;
        resize(width(), h);
        m_loading = false;
    }
    update();
}

void VexaButton::SetPicture(unsigned baseId, std::uint32_t overlay) {
    update();
    const unsigned overlayId = overlay ? (overlay & 0xFFFF) : 0;
    // 0x00320007 means overlay 7 at 50 hundredths, a scale of 0.5.
    const float scale = overlay ? static_cast<float>(overlay >> 16) / 100.0f : 1.0f;
    LoadImage(baseId, overlayId, scale);
}

void VexaButton::SetPushed(bool pushed) {
    m_state = pushed ? (m_state | kPushed) : (m_state & ~kPushed);
    repaint();
}

void VexaButton::Notify(std::uint32_t wParam) {
    // m_notify is a QPointer, so it turns null when that window is destroyed and the parent gets
    // the command instead.
    platform::SendCommand(m_notify ? m_notify.data() : parentWidget(), wParam, this);
}

void VexaButton::PaintFace(QPainter& p) {
    const ControlTextLayout layout = SplitControlText(Text());
    const QRect r = rect();
    const bool pushed = m_state & kPushed, focused = m_state & kFocused;
    // The outer edge: black for the default button, else the dialog's background.
    if (platform::ControlStyle(this) & platform::kStyleDefault) {
        p.setPen(Qt::black);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    } else {
        p.fillRect(r, palette().window());
    }
    if (m_face.isNull()) {
        const QRect face = r.adjusted(1, 1, -1, -1);
        p.fillRect(face, palette().button());
        p.setPen(Qt::black);
        p.drawRect(face.adjusted(0, 0, -1, -1));
        if (!pushed) DrawBevel(p, face.adjusted(1, 1, -1, -1), Qt::white, palette().dark().color(), 2);
        p.setPen(isEnabled() ? palette().buttonText().color() : palette().dark().color());
        p.setFont(font());
        DrawLabel(p, face.translated(pushed ? 1 : 0, pushed ? 1 : 0), layout.label, 5);
        return;
    }
    const int cellWidth = m_face.width();
    QImage face = ButtonFace(m_face, pushed ? 2 : focused ? 1 : 0);
    if (!isEnabled()) face = TwoTone(face, palette());
    p.drawImage(QRect(1, 1, width() - 2, height() - 2), face);
    p.setPen(Qt::black);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (focused) {
        p.drawRect(r.adjusted(1, 1, -2, -2));
        p.drawRect(r.adjusted(2, 2, -3, -3));
    }
    if (layout.hasLayout && layout.format != 0) {
        QRect text(1, 1, width() - 2, height() - 2);
        if (pushed) text.translate(1, 1);
        const int inset = static_cast<int>(std::trunc(double(width()) / cellWidth * layout.margin));
        text.adjust(inset, inset, -inset, -inset);
        QFont f = font();
        const QFontMetrics fm(f);
        int widest = 0;
        for (const QString& line : layout.label.split('\n'))
            widest = std::max(widest, fm.horizontalAdvance(line));
        // A label too wide for its box gets a smaller font in proportion: 16 pixels with 100
        // needed and 80 there gives 12. pixelSize() is -1 for a font set in points, so the font
        // height is used then.
        if (widest > text.width() && widest > 0) {
            const int px = f.pixelSize() > 0 ? f.pixelSize() : fm.height();
            f.setPixelSize(std::max(1, px * text.width() / widest));
        }
        p.setFont(f);
        p.setPen(palette().buttonText().color());
        DrawLabel(p, text, layout.label, layout.format);
    }
}

void VexaButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintFace(p);
}

void VexaButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    m_state = kPushed | kFocused;
    // Gaining focus repaints through focusInEvent; a button that already has it gets no such event
    // and must repaint here.
    if (hasFocus())
        repaint();
    else
        setFocus(Qt::MouseFocusReason);
    m_captured = true;
    (m_mesure ? g_mesurePress : g_buttonPress) = ControlTickCount();
    update();
}

void VexaButton::mouseMoveEvent(QMouseEvent* e) {
    if (!m_captured) return;
    const unsigned state = rect().contains(e->pos()) ? (kPushed | kFocused) : kFocused;
    if (state != m_state) {
        m_state = state;
        repaint();
    }
}

void VexaButton::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_captured || e->button() != Qt::LeftButton) return;
    m_captured = false;
    if (m_state != kFocused) {
        m_state = kFocused;
        repaint();
    }
    if (!rect().contains(e->pos())) return;
    std::uint32_t wParam = static_cast<std::uint32_t>(platform::ControlId(this)) & 0xFFFF;
    const std::int64_t pressed = m_mesure ? g_mesurePress : g_buttonPress;
    // More than 2000 ticks are needed: id 601 held for 2001 is sent as 66137, at exactly 2000
    // still as 601.
    if (m_userData == 1 && ControlTickCount() - pressed > 2000) wParam += 0x10000;
    Notify(wParam);
}

void VexaButton::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) {
        Notify(static_cast<std::uint32_t>(platform::ControlId(this)) & 0xFFFF);
        return;
    }
    // A focused push button is the dialog's default: Return presses it, so
    // that Return on "Oui" answers Yes rather than the hidden OK.
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Enter on the keypad carries KeypadModifier, so that one is masked out; with Shift, Ctrl or
    // Alt the key goes to the base class. Repeats are swallowed so that a held key sends one
    // command.
    if (enter && !(e->modifiers() & ~Qt::KeypadModifier)) {
        if (!e->isAutoRepeat()) Notify(static_cast<std::uint32_t>(platform::ControlId(this)) & 0xFFFF);
        return;
    }
    TextWidget::keyPressEvent(e);
}

void VexaButton::focusInEvent(QFocusEvent*) {
    m_state |= kFocused;
    repaint();
}

void VexaButton::focusOutEvent(QFocusEvent*) {
    m_state &= ~kFocused;
    repaint();
}

void VexaButton::resizeEvent(QResizeEvent*) {
    if (m_loading || BaseId() == 0) return;
    update();
    LoadImage(BaseId(), OverlayId(), 1.0f);
}

void VexaButton::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) update();
    TextWidget::changeEvent(e);
}
