// What a new site asks of the user through its hooks, in windows over the
// main window.
#include "app/install/Install.h"

#include "building/ui/BuildingAsks.h"
#include "codification/ui/CodificationWindows.h"
#include "compute/ui/CCalculPointsAssistant.h"
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "document/ui/DocumentAsks.h"
#include "entities/ui/XRasterWindows.h"
#include "fieldbook/ui/FieldBookAsks.h"
#include "frame/CMainFrame.h"
#include "platform/gui/FileDialog.h"
#include "surfaces/ui/SurfaceAsks.h"

// The installers below receive parent as it is now, while frame is called again at each
// codification import, so that dialog opens over the main window of that moment.
void InstallSite(CKestDoc& doc, QWidget* parent, std::function<CMainFrame*()> frame) {
    // The codification file a site imports.
    XDocCodification& codification = *CodificationOf(&doc);
    // The lambda holds its own copy of frame, so it can run after this function has returned. With
    // an empty frame the file dialog gets a null parent.
    codification.m_askImportPath = [frame]() -> std::optional<std::string> {
        platform::OpenFileRequest request;
        request.filter = "Covadis (*.cod)|*.*||";
        request.defaultSuffix = "cod";
        return platform::AskOpenFile(frame ? frame() : nullptr, request);
    };
    InstallDocumentDialogs(doc, parent);
    InstallObservationDialogs(doc, parent);
    InstallSurfaceDialogs(doc, parent);
    InstallReseauChoiceDialog(doc, parent);
    InstallRasterDialogs(parent);
    InstallCodificationDialogs(parent);
    InstallCalculPointsAssistant(parent);
}
