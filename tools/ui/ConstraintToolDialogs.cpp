/*
 * Fills the constraint tool's two static hooks with captureless lambdas; each runs a modal dialog,
 * returns true only on OK, and looks up the current document when called.
 */
#include "tools/ui/ToolAsks.h"

#include "building/sketch/CReseauDocument.h"
#include "building/ui/CDialogContrainteSymboleAssocie.h"
#include "building/ui/CDialogContrainteValeur.h"
#include "document/XDocFacets.h"
#include "platform/gui/Dialog.h"
#include "tools/CContrainteTool.h"
#include "view/CDrawTool.h"

void InstallConstraintToolDialogs() {
    CContrainteTool::s_askValue = [](XContrainte& constraint, int& exitCode) {
        CKestDoc* doc = CDrawTool::GetCurrentDocument();
        const bool degrees = doc && NetworksOf(doc)->GetContrainteLabels().degrees;
        // The exit code travels through a static member of the dialog class: set before the dialog
        // runs and copied back only on OK, so Cancel leaves the caller's value.
        CDialogContrainteValeur::s_exitCode = exitCode;
        CDialogContrainteValeur dialog(constraint, degrees, nullptr, doc);
        if (dialog.DoModal() != platform::kIdOk) return false;
        exitCode = CDialogContrainteValeur::s_exitCode;
        return true;
    };
    CContrainteTool::s_editSymbol = [](XSymboleAssocie& symbol) {
        CDialogContrainteSymboleAssocie dialog(symbol, CDrawTool::GetCurrentDocument());
        return dialog.DoModal() == platform::kIdOk;
    };
}
