#include "fieldwork/ui/CAnglesSeulsDialog.h"

#include "platform/gui/Commands.h"

CAnglesSeulsDialog::CAnglesSeulsDialog(int& choice, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_nChoice(choice) {}

bool CAnglesSeulsDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandId(wParam) == kElevation &&
        platform::CommandCode(wParam) == platform::kNotifyClicked) {
        m_nChoice = 3;
        EndDialog(platform::kIdOk);
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CAnglesSeulsDialog::OnOK() {
    m_nChoice = 2;
    EndDialog(platform::kIdOk);
}

void CAnglesSeulsDialog::OnCancel() {
    // The close box and Escape keep the angles, as the second button does.
    m_nChoice = 1;
    EndDialog(platform::kIdCancel);
}
