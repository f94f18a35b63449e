// The picture button of the dialogs.
//
// Its face is the normal cell of the icon cache's three-cell strip (normal,
// focused, pressed) of the picture whose id is the button's own id,
// optionally with a second picture over it, the other two made when shown;
// without a picture it is a flat bevelled face. A click is reported as a
// command to the notification window (the parent unless told otherwise); a
// long-press button held more than two seconds reports id + 0x10000.
#pragma once

#include "platform/gui/Controls.h"

#include <QImage>
#include <QPointer>

#include <cstdint>

class VexaButton : public platform::TextWidget {
public:
    static constexpr unsigned kPushed = 4;  // BST_PUSHED
    static constexpr unsigned kFocused = 8; // BST_FOCUS

    explicit VexaButton(QWidget* parent, bool mesure = false);

    // Set picture: the base id, and (VexaButton) an overlay id in the low word
    // of overlay with its scale in hundredths in the high word.
    virtual void SetPicture(unsigned baseId, std::uint32_t overlay = 0);
    void SetNotifyWindow(QWidget* window) { m_notify = window; }
    unsigned State() const { return m_state; }
    // Sets or clears the pushed state (ignored by the measure button).
    virtual void SetPushed(bool pushed);
    bool HasPicture() const { return !m_face.isNull(); }
    // The normal face; the focused and pressed ones follow from it.
    const QImage& Face() const { return m_face; }
    unsigned BaseId() const { return m_ids & 0xFFFF; }
    unsigned OverlayId() const { return m_ids >> 16; }

    std::uint8_t m_userData = 0; // 1: long-press reporting

protected:
    void LoadImage(unsigned baseId, unsigned overlayId, float scale);
    void PaintFace(QPainter& p);
    void Notify(std::uint32_t wParam);

    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* e) override;

    bool m_mesure;
    unsigned m_state = 0;
    std::uint32_t m_ids = 0;
    QImage m_face;
    QPointer<QWidget> m_notify;
    bool m_captured = false;
    bool m_loading = false;
};
