#include "fieldwork/ui/CAnglesSeulsDialog.h"

#include "platform/gui/Commands.h"

CAnglesSeulsDialog::CAnglesSeulsDialog(int& choice, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_nChoice(choice) {}

bool CAnglesSeulsDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) != platform::kNotifyClicked)
        return GModalDialog::OnCommand(wParam, sender);
    if (platform::CommandId(wParam) == kElevation) {
        m_nChoice = 3;
        EndDialog(platform::kIdOk);
        return true;
    }
    // The button "Enregistrer les angles seuls" bears the cancel id: only
    // Escape and the close box, which come without a button, give up.
    if (platform::CommandId(wParam) == platform::kIdCancel && sender) {
        m_nChoice = 1;
        EndDialog(platform::kIdCancel);
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CAnglesSeulsDialog::OnOK() {
    m_nChoice = 2;
    EndDialog(platform::kIdOk);
}

void CAnglesSeulsDialog::OnCancel() {
    m_nChoice = 0;
    EndDialog(platform::kIdCancel);
}
