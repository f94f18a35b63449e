// The text of a dialog's control found by its id, as the document's dialogs
// read and fill their fields; an id the dialog lacks reads as empty text and
// takes none.
#pragma once

#include "platform/gui/Controls.h"

#include <QWidget>
#include <string>

inline std::string DialogItemText(const QWidget* dialog, int id) {
    const QWidget* control = platform::FindControl(dialog, id);
    return control ? platform::ControlText(control).toStdString() : std::string();
}

inline void SetDialogItemText(QWidget* dialog, int id, const std::string& text) {
    if (QWidget* control = platform::FindControl(dialog, id))
        platform::SetControlText(control, QString::fromStdString(text));
}
