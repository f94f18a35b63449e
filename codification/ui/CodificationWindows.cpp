/*
 * Fills the hook tables of the code table and the code dialogs with lambdas that build a modal
 * dialog on the stack, run it and pass its answer back. Callers thus reach the windows through
 * function objects and need not know the dialog classes. Apart from the icon hook, which returns a
 * path, the hooks defined here report OK as true and anything else as false.
 */
#include "codification/ui/CodificationWindows.h"

#include "codification/CCode.h"
#include "codification/objects/CodeVertexFormulaBinder.h"
#include "codification/ui/CCodeDeportDialog.h"
#include "codification/ui/CCodeLabelLineDialogs.h"
#include "codification/ui/CCodePointDialog.h"
#include "codification/ui/CCodeView.h"
#include "codification/ui/CDialogCodeSaisieParametres.h"
#include "codification/ui/CDialogCodesAssocies.h"
#include "codification/ui/CDialogValiditeCodesAssocies.h"
#include "codification/ui/CInsererCodeDialog.h"
#include "codification/ui/CListeCodeDialog.h"
#include "codification/ui/CShapeDataDialog.h"
#include "codification/ui/XAssistantSaisieCode.h"
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/FileDialog.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

void InstallCodificationWindows() {
    InstallCodeVertexFormulaBinder();
    InstallShapeDataDialog();
    InstallAssociatedCodesDialog();
    {
        // The table is copied, changed in two places and set again as a whole, so hooks in it that
        // others installed keep their values.
        CCodeViewHooks hooks = CCodeView::Hooks();
        hooks.editAttributeStyles = [](CKestDoc& doc, QWidget* parent) {
            CStyleAttributBlockDialog dialog(&doc, parent);
            return dialog.DoModal() == platform::kIdOk;
        };
        hooks.editComment = [](CCode& code, QWidget* parent) {
            CCodeCommentaireDeportDialog dialog(&code, parent);
            return dialog.DoModal() == platform::kIdOk;
        };
        CCodeView::SetHooks(std::move(hooks));
    }
    // The associated-code dialog hands a description to the codes chosen in
    // the codification's code list.
    CDialogCodesAssocies::InstalledHooks().chooseCodes = [](CKestDoc& doc, std::vector<CCode*>& codes,
                                                            QWidget* parent) {
        // Positions in the codification's code array. On cancel the caller's vector stays
        // untouched; on OK the codes are appended to whatever it already holds.
        std::vector<std::uint32_t> records;
        CListeCodeDialog dialog(&doc, records, parent);
        if (dialog.DoModal() != platform::kIdOk) return false;
        // A position past the end is skipped: with 5 codes, 4 is taken and 5 is not.
        for (std::uint32_t record : records)
            if (record < static_cast<std::uint32_t>(CodificationOf(&doc)->m_arrCodes.GetCount()))
                codes.push_back(CodificationOf(&doc)->m_arrCodes.GetAt(static_cast<std::ptrdiff_t>(record)));
        return true;
    };
    // The point-code dialog's icon: an SVG or a bitmap file, from the code
    // icons' folder.
    CodeDialogHooks().chooseIconFile = [](const std::string& folder, QWidget* parent) {
        platform::OpenFileRequest request;
        request.filter = "Icônes (*.svg, *.bmp)|*.svg;*.bmp|Tous les fichiers (*.*)|*.*||";
        request.folder = folder;
        // A cancelled file choice comes back as an empty path.
        return platform::AskOpenFile(parent, request).value_or(std::string());
    };
}

void InstallCodificationDialogs(QWidget* parent) {
    // The code entry lambdas keep this pointer, so parent must outlive their use.
    InstallCodeParameterDialog(parent);
    InstallCodeEditDialogs(parent);
    InstallCodeEntryDialogs(parent);
}
