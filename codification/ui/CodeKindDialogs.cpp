#include "codification/ui/CodeKindDialogs.h"

#include "codification/CCode.h"
#include "codification/ui/CCodeAlignementDialog.h"
#include "codification/ui/CCodeAttributsConnaissances.h"
#include "codification/ui/CCodeBlockDialog.h"
#include "codification/ui/CCodeDeportDialog.h"
#include "codification/ui/CCodeLabelDialog.h"
#include "codification/ui/CCodeMacroDialog.h"
#include "codification/ui/CDialogCodesAssocies.h"
#include "codification/ui/CInsererCodeDialog.h"
#include "document/CKestDoc.h"
#include "platform/gui/Dialog.h"

void InstallCodeKindDialogs() {
    CInsererCodeDialog::KindDialogs& d = CInsererCodeDialog::Dialogs();
    d.block = [](CCode& code, QWidget* parent, std::uint32_t existing) {
        CCodeBlockDialog dialog(&code, parent, existing);
        return dialog.DoModal() == platform::kIdOk;
    };
    d.label = [](CCode& code, QWidget* parent, std::uint32_t existing) {
        CCodeLabelDialog dialog(&code, parent, existing);
        return dialog.DoModal() == platform::kIdOk;
    };
    d.alignment = [](CCode& code, QWidget* parent, std::uint32_t existing) {
        CCodeAlignementDialog dialog(&code, parent, existing);
        return dialog.DoModal() == platform::kIdOk;
    };
    d.macro = [](CCode& code, QWidget* parent, std::uint32_t existing) {
        code.m_nType = CCode::kMacro;
        CCodeMacroDialog dialog(&code, static_cast<std::int32_t>(existing), parent);
        return dialog.DoModal() == platform::kIdOk;
    };
    CodeDialogHooks().associatedCodes = [](CCode& code, QWidget* parent) {
        CDialogCodesAssocies dialog(&code, parent);
        return dialog.DoModal() == platform::kIdOk;
    };
    CodeDialogHooks().attributeDefaults = [](CCode& code, QWidget* parent) {
        CCodeAttributsConnaissances dialog(&code.m_arrAttributDefaults, parent,
                                           dynamic_cast<CKestDoc*>(code.GetDocument()));
        return dialog.DoModal() == platform::kIdOk;
    };
    CDialogCodesAssocies::InstalledHooks().editAttributes = [](CAttributDefaultList& defaults,
                                                               QWidget* parent) {
        CCodeAttributsConnaissances dialog(&defaults, parent);
        dialog.DoModal();
    };
    CodeDialogHooks().commentPlacement = [](CCode& code, QWidget* parent) {
        CCodeCommentaireDeportDialog dialog(&code, parent);
        return dialog.DoModal() == platform::kIdOk;
    };
}
