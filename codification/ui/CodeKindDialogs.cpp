#include "codification/ui/CodeKindDialogs.h"

#include "codification/CCode.h"
#include "codification/ui/CCodeAlignementDialog.h"
#include "codification/ui/CCodeBlockDialog.h"
#include "codification/ui/CCodeDeportDialog.h"
#include "codification/ui/CCodeLabelDialog.h"
#include "codification/ui/CInsererCodeDialog.h"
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
    CodeDialogHooks().commentPlacement = [](CCode& code, QWidget* parent) {
        CCodeCommentaireDeportDialog dialog(&code, parent);
        return dialog.DoModal() == platform::kIdOk;
    };
}
