/*
 * Applies keypad presses to the line edit a target record points at by control id. One function
 * notes the field's selection as plain positions when the focus leaves; the other edits that range
 * and notes the new caret, so successive keys carry on from one another.
 */
#include "view/ui/KeypadField.h"

#include "platform/gui/Dialog.h"
#include "ui/KeypadKey.h"

#include <QLineEdit>

#include <algorithm>

namespace {
QLineEdit* TargetField(const platform::Dialog& dialog, const XKeypadTarget& target) {
    if (target.m_nFieldId == 0) return nullptr;
    return qobject_cast<QLineEdit*>(dialog.GetDlgItem(target.m_nFieldId));
}
} // namespace

void KeepKeypadSelection(const platform::Dialog& dialog, XKeypadTarget& target) {
    const QLineEdit* field = TargetField(dialog, target);
    if (!field) return;
    if (field->hasSelectedText()) {
        target.m_nSelStart = field->selectionStart();
        // With "2.5" selected in "12.50", the start is 1, the length 3, and the end kept is 4, one
        // past the last selected character.
        target.m_nSelEnd = target.m_nSelStart + static_cast<int>(field->selectedText().size());
    } else {
        target.m_nSelStart = target.m_nSelEnd = field->cursorPosition();
    }
}

bool KeypadFieldKey(platform::Dialog& dialog, XKeypadTarget& target, char key) {
    QLineEdit* field = TargetField(dialog, target);
    if (!field) return false;
    QString text = field->text();
    const int size = static_cast<int>(text.size());
    // The text may have changed since the positions were kept, so both are ordered and held within
    // it: 2 and 6 on "123" become 2 and 3.
    const int start = std::clamp(std::min(target.m_nSelStart, target.m_nSelEnd), 0, size);
    const int end = std::clamp(std::max(target.m_nSelStart, target.m_nSelEnd), 0, size);
    // The caret at the end of the selection comes back to its start once
    // the selected characters go.
    int caret = end;
    KeypadKey(text, caret, key, start, end);
    field->setText(text);
    field->setModified(true);
    field->setFocus();
    field->setCursorPosition(caret);
    target.m_nSelStart = target.m_nSelEnd = caret;
    return true;
}
