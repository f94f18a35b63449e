// What the drawing tools ask the user, as the program reaches it without
// the dialogs' classes: the operator keypad of the code tool, one number on
// the keypad, the links panel beside a drawing, and the installation of
// the tools' own dialogs in their hooks.
#pragma once

#include <functional>
#include <string>

class QWidget;
class XOperatorKeypad;

// The keypad's window for the code tool: true on OK.
bool RunOperatorKeypad(XOperatorKeypad& keypad);

// One number typed on the keypad (template 858) under title, over parent;
// value is changed only on OK (true) with a number typed.
bool AskValueOnKeypad(const std::string& title, double& value, QWidget* parent);

// The links panel of a drawing view, laid out over window (a pane inside
// it, hidden at first); the answer shows it for the code tool's node or
// hides it, and does nothing once the panel is gone.
std::function<void(bool shown)> MakeLinksPanel(QWidget* window);

// The tools' dialog hooks, set once by the program.
void InstallToolDialogs();
// The text tool's dialogs: the text entry and the cadastral document choice.
void InstallTextToolDialogs();
// The constraint tool's dialogs: the value of a constraint and the symbol
// associated with it.
void InstallConstraintToolDialogs();
