// What the surface dialogs read and show in their controls: layer names in
// their 20-character buffers, reals in the settings' number form, and check
// boxes.
#pragma once

#include <string>

class QWidget;

namespace surfaces_ui {

// At most 19 characters (code points), as the dialogs' buffers hold.
std::string LayerName(const std::string& text);
std::string LayerText(const QWidget* control);
void SetText(QWidget* control, const std::string& text);
double ReadReal(const QWidget* control);
void SetReal(QWidget* control, const char* format, double value);
// A whole number as the dialogs' integer fields read it (0 when none).
int ReadInt(const QWidget* control);
void SetInt(QWidget* control, int value);
bool IsChecked(const QWidget* control);
void SetChecked(QWidget* control, bool on);

} // namespace surfaces_ui
