// An edit field with a small lookup button at its right.
//
// Clicking the button (pressed and released over it) or releasing F4 sends
// the command 5002 to the field itself, so that its owner can open a picker:
// the owner gives the field what to do with SetLookupHandler.
#pragma once

#include "platform/gui/Commands.h"
#include "platform/gui/EditControl.h"

#include <functional>

inline constexpr std::uint32_t kLookupCommand = 5002;

class VexaLookup : public platform::EditControl, public platform::CommandTarget {
public:
    explicit VexaLookup(QWidget* parent);

    void SetLookupHandler(std::function<void()> handler) { m_handler = std::move(handler); }
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    QRect ButtonRect() const;
    bool ButtonPressed() const { return m_pressed; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void SetPressed(bool pressed);
    std::function<void()> m_handler;
    bool m_pressed = false;
    bool m_captured = false;
};
