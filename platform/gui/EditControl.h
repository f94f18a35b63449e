// The single-line edit control of the dialogs, with the events it exposes.
//
// A hook (an input mask, a bound entry field) sees every key press, typed
// character, paste, cut, copy, text set by the program and double click
// before the edit itself, and says whether the edit may still process it.
// Key presses carry the Windows virtual-key code of the key, since the mask
// rules are written in those terms. Tab, Return and Escape belong to the
// dialog and never reach the hook. The control tells its parent when it gets
// the focus and when its text changes (kNotifySetFocus, kNotifyChange).
#pragma once

#include <QLineEdit>

#include <cstdint>

namespace platform {

class EditControl;

enum class EditEvent { KeyDown, Char, Paste, Cut, Copy, SetText, DoubleClick };

struct EditMessage {
    EditEvent event = EditEvent::KeyDown;
    int virtualKey = 0; // KeyDown: the Windows virtual-key code, 0 for keys without one
    bool shift = false;
    bool control = false;
    std::uint32_t keyFlags = 1; // KeyDown: 0 only for a key press made up by the program
    QString text;               // Char: the character; SetText: the new text
};

class EditHook {
public:
    virtual ~EditHook() = default;
    // True when the edit must still process the message itself.
    virtual bool OnEditMessage(EditControl& edit, const EditMessage& message) = 0;
};

// Windows virtual-key codes that the masks use.
namespace vk {
inline constexpr int kBack = 8, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40,
                     kInsert = 45, kDelete = 46, kF4 = 115;
}

class EditControl : public QLineEdit {
    Q_OBJECT
public:
    explicit EditControl(QWidget* parent = nullptr);

    void SetHook(EditHook* hook) { m_hook = hook; }
    EditHook* Hook() const { return m_hook; }

    // Sets the text as any program would (through the hook).
    void SetText(const QString& text);
    // Sets the text directly, without the hook: the hook's own display.
    void SetTextDirect(const QString& text);

    // Selection as start and end positions (end == start: none, the caret).
    int SelStart() const;
    int SelEnd() const;
    void SetSel(int start, int end);

    // Sends one message through the hook and, when it lets it, to the edit:
    // what a key press, the context menu or a program's message does.
    void Send(const EditMessage& message);

    static int VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void Default(const EditMessage& message);

    EditHook* m_hook = nullptr;
    bool m_direct = false;
};

} // namespace platform
