// The keypad of the drawing view's numeric-entry dialogs: its buttons edit
// the edit field that had the focus last, at the selection that field had
// when the focus left it for the button.
#pragma once

namespace platform {
class Dialog;
}

// What a keypad dialog keeps of its target field: the selection's start and
// end, and the field's control id (0: no field yet).
struct XKeypadTarget {
    int m_nSelStart = 0;
    int m_nSelEnd = 0;
    int m_nFieldId = 0;
};

// Called as the focus leaves an edit field of the dialog: the selection of
// the target field, when it exists, is kept.
void KeepKeypadSelection(const platform::Dialog& dialog, XKeypadTarget& target);

// One key (a character, or the codes of ui/KeypadKey.h: 12 erases after the
// caret, 8 before it, "-" toggles the leading minus) applied to the target
// field: its kept selection is deleted first, the field gets the text back,
// marked modified, with the focus and an empty selection at the caret, which
// the target keeps. False, with nothing done, when the field does not exist.
bool KeypadFieldKey(platform::Dialog& dialog, XKeypadTarget& target, char key);
