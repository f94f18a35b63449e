/*
 * Fills the DGN viewer's static hooks: a table from command number to checker handler, and the
 * callback that shows the checker's base-map errors.
 */
#include "app/XCheckerHooks.h"

#include "cad/dgnview/CDgnViewer.h"
#include "checker/ui/CCahierDesChargesErrorDialog.h"

#include <QApplication>
#include <QWidget>

void InstallCheckerCommands() {
    auto& commands = CDgnViewer::CheckerCommands();
    commands[34197] = [](CDgnViewer& view, int) { view.OnVerifierV2Plus200(); };
    commands[34198] = [](CDgnViewer& view, int) { view.OnVerifierV2Plus500(); };
    commands[34213] = [](CDgnViewer& view, int) { view.OnVerifierV3200(); };
    commands[34214] = [](CDgnViewer& view, int) { view.OnVerifierV3500(); };
    CDgnViewer::s_showBaseMapErrors = [](CVerificateurFondDePlan& checker, CDgnViewer& view) {
        // The parent is whichever window is active when the errors are shown, not the one active
        // at installation.
        CCahierDesChargesErrorDialog dialog(checker, &view, QApplication::activeWindow());
        dialog.DoModal();
    };
}
