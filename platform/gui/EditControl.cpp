/*
 * Puts a hook between the user or program and a QLineEdit. Qt events and SetText become
 * EditMessages; Send offers each to the hook and passes what it lets through to Default, which
 * calls the QLineEdit operation. Key presses and double clicks ask the hook directly, because
 * their default is the Qt handler that needs the original event. Without a hook the edit behaves
 * as a plain QLineEdit, apart from drag and drop. Focus and text changes go to the parent as
 * commands.
 */
#include "platform/gui/EditControl.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace platform {

EditControl::EditControl(QWidget* parent) : QLineEdit(parent) {
    // Dragging text in or out would alter it without any message to the hook.
    setDragEnabled(false);
    setAcceptDrops(false);
    // textChanged fires for typing and for program changes alike, SetTextDirect included, so a
    // parent that sets text while handling the notification must expect another one. Parent and id
    // are read at that moment, not at construction.
    connect(this, &QLineEdit::textChanged, this, [this] {
        SendCommand(parentWidget(), MakeCommand(static_cast<std::uint32_t>(ControlId(this)), kNotifyChange),
                    this);
    });
}

void EditControl::SetText(const QString& text) {
    EditMessage m;
    m.event = EditEvent::SetText;
    m.text = text;
    Send(m);
}

void EditControl::SetTextDirect(const QString& text) {
    // setText moves the caret to the end and drops selection and undo history even for an equal
    // text, so a hook may refresh its display without disturbing the user.
    if (text == this->text()) return;
    setText(text);
}

int EditControl::SelStart() const {
    // selectionStart() is -1 without a selection, hence the caret position. With characters 1 and
    // 2 of "12345" selected, SelStart gives 1 and SelEnd gives 3.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int EditControl::SelEnd() const {
    return hasSelectedText() ? selectionStart() + static_cast<int>(selectedText().size()) : cursorPosition();
}

void EditControl::SetSel(int start, int end) {
    const int len = static_cast<int>(text().size());
    // Out-of-range positions are pulled into the text: SetSel(2, 100) on five characters selects 2
    // to 5. An end before the start gives a negative length, which selects backwards.
    start = std::clamp(start, 0, len);
    end = std::clamp(end, 0, len);
    if (end == start)
        setCursorPosition(start);
    else
        setSelection(start, end - start);
}

int EditControl::VirtualKey(int key, Qt::KeyboardModifiers) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key; // same codes
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;
    // F4 gives 112 + 3 = 115, the value of vk::kF4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return vk::kBack;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_End:
        return vk::kEnd;
    case Qt::Key_Home:
        return vk::kHome;
    case Qt::Key_Left:
        return vk::kLeft;
    case Qt::Key_Up:
        return vk::kUp;
    case Qt::Key_Right:
        return vk::kRight;
    case Qt::Key_Down:
        return vk::kDown;
    case Qt::Key_Insert:
        return vk::kInsert;
    case Qt::Key_Delete:
        return vk::kDelete;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    default:
        return 0;
    }
}

void EditControl::Send(const EditMessage& m) {
    // False from the hook means it has dealt with the message. A hook that sets text while
    // handling one should use SetTextDirect, since SetText would call it again.
    if (m_hook && !m_hook->OnEditMessage(*this, m)) return;
    Default(m);
}

// What the edit does by itself with a message that no hook consumed.
void EditControl::Default(const EditMessage& m) {
    switch (m.event) {
    case EditEvent::SetText:
        setText(m.text);
        break;
    case EditEvent::Char:
        // insert() replaces the selection and works on a read-only edit too, hence the test.
        if (!isReadOnly()) insert(m.text);
        break;
    case EditEvent::Paste:
        paste();
        break;
    case EditEvent::Cut:
        cut();
        break;
    case EditEvent::Copy:
        copy();
        break;
    case EditEvent::KeyDown:
    case EditEvent::DoubleClick:
        break; // handled by the event handlers below
    }
}

void EditControl::keyPressEvent(QKeyEvent* event) {
    // Selecting changes no text: whatever the hook makes of keys, Ctrl+A
    // selects the whole text, so that what is typed next replaces it.
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    const int key = event->key();
    // These keys skip the hook and take the normal Qt path, on which the dialog can act on them.
    if (!m_hook || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return ||
        key == Qt::Key_Enter || key == Qt::Key_Escape) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    EditMessage down;
    down.event = EditEvent::KeyDown;
    down.virtualKey = VirtualKey(key, event->modifiers());
    down.shift = event->modifiers() & Qt::ShiftModifier;
    down.control = event->modifiers() & Qt::ControlModifier;
    // If the hook lets the key through, QLineEdit also inserts its text and no Char message
    // follows. If it refuses, the key's own action is dropped, but its printable characters are
    // still offered one by one as Char: "a" arrives first as KeyDown 65, then as Char "a".
    if (m_hook->OnEditMessage(*this, down)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    // A control-key combination types nothing, whatever text the event carries.
    if (event->modifiers() & Qt::ControlModifier) return;
    for (QChar c : event->text()) {
        // Backspace, for one, carries a control character as its text, which must not be inserted.
        if (!c.isPrint()) continue;
        EditMessage ch;
        ch.event = EditEvent::Char;
        ch.text = QString(c);
        Send(ch);
    }
}

void EditControl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_hook && event->button() == Qt::LeftButton) {
        EditMessage m;
        m.event = EditEvent::DoubleClick;
        if (!m_hook->OnEditMessage(*this, m)) return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

void EditControl::focusInEvent(QFocusEvent* event) {
    // The base class goes first, as it may select the whole text on Tab; a selection set by the
    // parent's handler then stands.
    QLineEdit::focusInEvent(event);
    SendCommand(parentWidget(), MakeCommand(static_cast<std::uint32_t>(ControlId(this)), kNotifySetFocus),
                this);
}

void EditControl::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_hook) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    // The edit's own menu would change the text behind the hook's back.
    QMenu menu(this);
    const bool sel = hasSelectedText();
    QAction* cutAction = menu.addAction(tr("Couper"));
    cutAction->setEnabled(sel && !isReadOnly());
    QAction* copyAction = menu.addAction(tr("Copier"));
    copyAction->setEnabled(sel);
    QAction* pasteAction = menu.addAction(tr("Coller"));
    pasteAction->setEnabled(!isReadOnly());
    // Returns null when the menu is dismissed, which ends in the plain return below.
    QAction* chosen = menu.exec(event->globalPos());
    EditMessage m;
    if (chosen == cutAction)
        m.event = EditEvent::Cut;
    else if (chosen == copyAction)
        m.event = EditEvent::Copy;
    else if (chosen == pasteAction)
        m.event = EditEvent::Paste;
    else
        return;
    Send(m);
}

void EditControl::inputMethodEvent(QInputMethodEvent* event) {
    if (!m_hook) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // Composed characters arrive as typed characters.
    for (QChar c : event->commitString()) {
        EditMessage ch;
        ch.event = EditEvent::Char;
        ch.text = QString(c);
        Send(ch);
    }
    event->accept();
}

} // namespace platform
