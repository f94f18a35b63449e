/*
 * Runs a modal dialog on the caller's own variable and returns true only for OK. The two number
 * functions share one dialog, which gets a pointer for the type wanted and null for the other.
 */
#include "surfaces/ui/GenericEntry.h"

#include "surfaces/ui/CDialogSaisie.h"
#include "surfaces/ui/CDialogSaisieCString.h"

#include <QApplication>

bool SaisieGenerique(const std::string& prompt, double& value, QWidget* parent) {
    CDialogSaisie dialog(parent ? parent : QApplication::activeWindow(), prompt, &value, nullptr);
    return dialog.DoModal() == platform::kIdOk;
}

bool SaisieGeneriqueEntier(const std::string& prompt, int& value, QWidget* parent) {
    CDialogSaisie dialog(parent ? parent : QApplication::activeWindow(), prompt, nullptr, &value);
    return dialog.DoModal() == platform::kIdOk;
}

bool SaisieGeneriqueTexte(std::string& text, const std::string& prompt) {
    CDialogSaisieCString dialog(&text, prompt);
    return dialog.DoModal() == platform::kIdOk;
}
