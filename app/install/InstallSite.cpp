// What a new site asks of the user through its hooks, in windows over the
// main window.
#include "app/install/Install.h"

#include "building/ui/CBrindelDialog.h"
#include "codification/ui/CDialogCodeSaisieParametres.h"
#include "codification/ui/CInsererCodeDialog.h"
#include "codification/ui/XAssistantSaisieCode.h"
#include "compute/ui/CCalculPointsAssistant.h"
#include "document/CKestDoc.h"
#include "document/ui/CCreationDialogs.h"
#include "document/ui/CDialogCreerPointConnu.h"
#include "document/ui/CDialogDupliquerCode.h"
#include "document/ui/CDialogGlobalVar.h"
#include "document/ui/CDialogScale.h"
#include "document/ui/SelectionDialogs.h"
#include "entities/ui/XRasterWindows.h"
#include "fieldbook/ui/ObservationDialogs.h"
#include "frame/CMainFrame.h"
#include "platform/gui/FileDialog.h"
#include "surfaces/ui/CGenererDessinDialog.h"
#include "surfaces/ui/CInsertAttributsDialog.h"
#include "surfaces/ui/CNumeroSommetDialog.h"
#include "surfaces/ui/ProfilDialogs.h"

void InstallSite(CKestDoc& doc, QWidget* parent, std::function<CMainFrame*()> frame) {
    // The codification file a site imports.
    doc.m_askImportPath = [frame]() -> std::optional<std::string> {
        platform::OpenFileRequest request;
        request.filter = "Covadis (*.cod)|*.*||";
        request.defaultSuffix = "cod";
        return platform::AskOpenFile(frame ? frame() : nullptr, request);
    };
    InstallCreationDialogs(doc, parent);
    InstallDuplicateCodeDialog(doc, parent);
    InstallSelectionDialogs(doc, parent);
    InstallObservationDialogs(doc, parent);
    InstallInsertAttributesDialog(doc, parent);
    InstallReseauChoiceDialog(doc, parent);
    InstallLabelSettingsDialog(doc, parent);
    InstallGenererDessinDialog(doc, parent);
    InstallGlobalVariableDialogs(doc, parent);
    InstallKnownPointDialog(parent);
    InstallNumeroSommetDialog(parent);
    InstallProfilDialogs(parent);
    InstallRasterDialogs(parent);
    InstallCodeParameterDialog(parent);
    InstallCodeEditDialogs(parent);
    InstallCodeEntryDialogs(parent);
    InstallCalculPointsAssistant(parent);
}
