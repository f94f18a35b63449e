// The text of a dialog's control found by its id, as the document's dialogs
// read and fill their fields; an id the dialog lacks reads as empty text and
// takes none.
#pragma once

#include "platform/gui/Controls.h"

#include "platform/text/Text.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

inline std::string DialogItemText(const QWidget* dialog, int id) {
    const QWidget* control = platform::FindControl(dialog, id);
    return control ? platform::ControlText(control).toStdString() : std::string();
}

inline void SetDialogItemText(QWidget* dialog, int id, const std::string& text) {
    if (QWidget* control = platform::FindControl(dialog, id))
        platform::SetControlText(control, QString::fromStdString(text));
}

// A number as typed, the decimal comma taken as a point; false for a text
// that is no number.
inline bool ReadTypedNumber(std::string_view typed, double& value) {
    std::string text(platform::text::Trim(typed));
    std::replace(text.begin(), text.end(), ',', '.');
    char* end = nullptr;
    const double read = std::strtod(text.c_str(), &end);
    if (text.empty() || !end || *end != '\0' || !std::isfinite(read)) return false;
    value = read;
    return true;
}
