// The fields of the station dialogs read and shown by control id: numbers
// with their decimals, check boxes, enabled states.
#pragma once

#include "document/ui/DialogItemText.h"
#include "platform/text/Text.h"

#include <QAbstractButton>
#include <QWidget>

namespace stationfields {

inline void SetNumber(QWidget* dialog, int id, double value, int decimals) {
    SetDialogItemText(dialog, id, platform::text::Format("%.*lf", decimals, value));
}

// The value typed, or the one given when the text is no number.
inline double Number(const QWidget* dialog, int id, double fallback) {
    double value = fallback;
    ReadTypedNumber(DialogItemText(dialog, id), value);
    return value;
}

inline void SetChecked(QWidget* dialog, int id, bool on) {
    if (auto* b = qobject_cast<QAbstractButton*>(platform::FindControl(dialog, id))) b->setChecked(on);
}

inline bool IsChecked(const QWidget* dialog, int id) {
    auto* b = qobject_cast<QAbstractButton*>(platform::FindControl(dialog, id));
    return b && b->isChecked();
}

inline void Enable(QWidget* dialog, int id, bool on) {
    if (QWidget* w = platform::FindControl(dialog, id)) w->setEnabled(on);
}

inline bool IsEnabled(const QWidget* dialog, int id) {
    const QWidget* w = platform::FindControl(dialog, id);
    return w && w->isEnabled();
}

} // namespace stationfields
