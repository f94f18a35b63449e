// Reading and setting a dialog's controls by id, whatever their kind: the
// small accessors every dialog's code would otherwise write for itself. A
// missing control reads as empty or unchecked and ignores what is set.
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"

#include <QAbstractButton>
#include <QComboBox>

#include <string>

namespace platform {

inline QString ItemText(const Dialog& dialog, int id) { return ControlText(dialog.GetDlgItem(id)); }

inline void SetItemText(Dialog& dialog, int id, const std::string& text) {
    SetControlText(dialog.GetDlgItem(id), QString::fromStdString(text));
}

inline bool IsItemChecked(const Dialog& dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id));
    return button && button->isChecked();
}

inline void SetItemChecked(Dialog& dialog, int id, bool on) {
    if (auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id))) button->setChecked(on);
}

inline void EnableItem(Dialog& dialog, int id, bool on) {
    if (QWidget* w = dialog.GetDlgItem(id)) w->setEnabled(on);
}

// A combo's current text, its blanks trimmed; empty without a choice.
inline std::string ChosenItemText(const Dialog& dialog, int id) {
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(id));
    return combo ? combo->currentText().trimmed().toStdString() : std::string();
}

} // namespace platform
