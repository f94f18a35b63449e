// Asking the user for one number or one text with a prompt: the dialogs are
// made, run and destroyed within the call.
#pragma once

#include <string>

class QWidget;

// True when confirmed; the value is then the typed number, else unchanged.
bool SaisieGenerique(const std::string& prompt, double& value, QWidget* parent = nullptr);
// The same for a whole number.
bool SaisieGeneriqueEntier(const std::string& prompt, int& value, QWidget* parent = nullptr);
// True when confirmed; the text is then the typed one, else unchanged.
bool SaisieGeneriqueTexte(std::string& text, const std::string& prompt);
