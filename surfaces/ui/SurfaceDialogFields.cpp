/*
 * Moves text, numbers and check states between the dialogs' controls and plain C++ values. A null
 * control is accepted throughout: readers then give an empty string, 0 or false, and setters do
 * nothing.
 */
#include "surfaces/ui/SurfaceDialogFields.h"

#include "platform/gui/Controls.h"
#include "platform/text/Text.h"

#include <QCheckBox>
#include <QComboBox>

#include <climits>
#include <cstdlib>

namespace surfaces_ui {

std::string LayerName(const std::string& text) {
    std::size_t pos = 0;
    // Steps by code point, not by byte, so a character is not cut in half: nineteen "é" keep all
    // their 38 bytes.
    for (std::size_t i = 0; i < 19 && pos < text.size(); ++i)
        platform::text::NextCodePoint(text, pos);
    return text.substr(0, pos);
}

std::string LayerText(const QWidget* control) {
    return control ? LayerName(platform::ControlText(control).toStdString()) : std::string();
}

void SetText(QWidget* control, const std::string& text) {
    // On a combo box that is not editable, Qt selects the entry with this text and changes nothing
    // when there is none.
    if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setCurrentText(QString::fromStdString(text));
    else if (control)
        platform::SetControlText(control, QString::fromStdString(text));
}

double ReadReal(const QWidget* control) {
    return control ? platform::text::ToDouble(platform::ControlText(control).toStdString()) : 0.0;
}

void SetReal(QWidget* control, const char* format, double value) {
    if (control)
        platform::SetControlText(control, QString::fromStdString(platform::text::Format(format, value)));
}

int ReadInt(const QWidget* control) {
    if (!control) return 0;
    const std::string text = platform::ControlText(control).toStdString();
    char* end = nullptr;
    // Reading stops at the first character that is no digit: "12 m" gives 12, "abc" gives 0.
    const long value = std::strtol(text.c_str(), &end, 10);
    // A value beyond int becomes 0 instead of being cut by the cast.
    return value > INT_MAX || value < INT_MIN ? 0 : static_cast<int>(value);
}

void SetInt(QWidget* control, int value) {
    if (control) platform::SetControlText(control, QString::number(value));
}

bool IsChecked(const QWidget* control) {
    const auto* box = qobject_cast<const QCheckBox*>(control);
    return box && box->isChecked();
}

void SetChecked(QWidget* control, bool on) {
    if (auto* box = qobject_cast<QCheckBox*>(control)) box->setChecked(on);
}

} // namespace surfaces_ui
