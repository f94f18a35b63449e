// The list's commands that act on one document: its drawing, its DA files
// and its print. The survey document answers the hooks of the logic.
#include "gis/ui/XDMPCDialogs.h"

#include "document/DocumentMessages.h"
#include "document/XDocCadastre.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "gis/cadastre/XDMPC.h"
#include "gis/ui/CDialogSaisieTexte.h"
#include "gis/ui/CImpressionDMPCDialog.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"
#include "ui/services/CFolderDialog.h"

#include <QFileDialog>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Builds the callbacks through which the generation reads points, reports and draws. They capture
// the field book and the drawing by reference, so they may not outlive the document. Both facets
// are dereferenced at once, so the document must have them.
XDMPC::DrawingHooks DrawingHooksOf(CKestDoc& doc) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XDocDrawing& drawing = *DrawingOf(&doc);
    XDMPC::DrawingHooks hooks;
    hooks.pointXY = [&fieldBook](double& x, double& y, std::string_view name) {
        return fieldBook.GetPointCoordXY(x, y, name);
    };
    hooks.report = [&fieldBook](const std::string& text) { fieldBook.PrintReportText(-1, text); };
    hooks.addOnLayer = [&drawing](const std::string& layer, std::unique_ptr<XEntity> entity) -> XEntity* {
        // The raw pointer is taken before the move, which leaves the unique_ptr empty. The caller
        // gets the entity back to refer to it later, or null when the layer did not accept it.
        XEntity* raw = entity.get();
        return drawing.AddEntityToLayer(layer, std::move(entity)) ? raw : nullptr;
    };
    // A member the user has already erased is no longer in the list: there
    // is nothing left to take out.
    hooks.eraseFromDrawing = [&drawing](XEntity* entity) {
        if (drawing.IsInEntityList(entity)) drawing.RemoveEntity(entity);
    };
    hooks.findTextStyle = [&drawing](std::string_view name) -> XEntityStyle* {
        return drawing.FindStyle(name);
    };
    hooks.beep = [&drawing] { drawing.WarningBeep(); };
    // The colours are copied when the hooks are built, so a change of the options shows at the
    // next generation only.
    const XGeneralOptions& options = kst::document::DocumentOptions();
    hooks.lineColour = options.m_wDmpcCouleurLimite;
    hooks.textColour = options.m_wDmpcCouleurTexte;
    return hooks;
}

// Same lifetime rule as the drawing hooks: the field book is held by reference and the parent by
// pointer, for windows opened in the middle of the export.
XDMPC::DAHooks DAHooksOf(CKestDoc& doc, QWidget* parent) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XDMPC::DAHooks hooks;
    hooks.chooseFolder = [&fieldBook, parent](std::string& folder) {
        // The browser starts in the folder that holds the document's own file.
        const std::string start = std::filesystem::path(fieldBook.GetPathName()).parent_path().string();
        CFolderDialog chooser("Export fichiers DMPC", start, parent, CFolderDialog::kOnlyFileSystemFolders);
        if (chooser.DoModal() != platform::kIdOk) return false;
        folder = chooser.GetFolderPath();
        // Both a cancelled browser and an empty path count as no folder. On cancel the caller's
        // string is left as it was.
        return !folder.empty();
    };
    hooks.askIdentification = [parent](std::string& text) {
        CDialogSaisieTexte entry(&text, "Identification du cabinet", parent);
        return entry.DoModal() == platform::kIdOk;
    };
    hooks.pointXY = [&fieldBook](double& x, double& y, std::string_view text) {
        return fieldBook.GetPointCoordXY(x, y, text);
    };
    return hooks;
}

} // namespace

void XDMPCListeDialog::OnGenerer() {
    XDMPC* dmpc = GetSelectedDMPC();
    if (!dmpc) return;
    // Having members is the sign of an earlier generation. Only then is the question asked, and
    // any answer but yes leaves the drawing and the modified flags untouched.
    if (!dmpc->Members().empty() &&
        XMessageBox(kMbYesNo | kMbIconQuestion, "%s",
                    "Le DMPC a déjà été généré voulez-vous le regénérer?") != platform::kIdYes)
        return;
    // Even a generation stopped on a check may have fitted the
    // transformation and unified the contours' points.
    dmpc->Generer(DrawingHooksOf(m_doc));
    // The result of the generation is not looked at: both facets are marked and the views redrawn
    // in every case.
    CadastreOf(&m_doc)->MarkCadastreModified();
    FieldBookOf(&m_doc)->SetModifiedFlag(true);
    FieldBookOf(&m_doc)->UpdateAllViews(nullptr, 0);
}

void XDMPCListeDialog::OnFichiersDA() {
    if (XDMPC* dmpc = GetSelectedDMPC()) dmpc->ExportFichiersDA(*CadastreOf(&m_doc), DAHooksOf(m_doc, this));
}

void XDMPCListeDialog::OnImprimer() {
    XDMPC* dmpc = GetSelectedDMPC();
    if (!dmpc) return;
    CImpressionDMPCDialog print(m_doc, *dmpc, this);
    // Only an OK closes the list, and the list itself then ends with the cancel result. Any other
    // answer leaves it open on the same selection.
    if (print.Run() == platform::kIdOk) EndDialog(platform::kIdCancel);
}
