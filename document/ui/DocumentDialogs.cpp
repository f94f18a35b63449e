/*
 * Runs the dialog installers one after another over the same parent window, so that the document's
 * questions reach the user; the known-point installer is given the parent alone, without the
 * document.
 */
#include "document/ui/DocumentAsks.h"

#include "document/CKestDoc.h"
#include "document/ui/CCreationDialogs.h"
#include "document/ui/CDialogCreerPointConnu.h"
#include "document/ui/CDialogDupliquerCode.h"
#include "document/ui/CDialogGlobalVar.h"
#include "document/ui/CDialogScale.h"
#include "document/ui/SelectionDialogs.h"

void InstallDocumentDialogs(CKestDoc& doc, QWidget* parent) {
    InstallCreationDialogs(doc, parent);
    InstallDuplicateCodeDialog(doc, parent);
    InstallSelectionDialogs(doc, parent);
    InstallLabelSettingsDialog(doc, parent);
    InstallGlobalVariableDialogs(doc, parent);
    InstallKnownPointDialog(parent);
}
