#include "fieldwork/ui/CImplantationSwitchExDialog.h"

#include "platform/gui/Commands.h"

CImplantationSwitchExDialog::CImplantationSwitchExDialog(unsigned templateId, QWidget* parent)
    : GModalDialog(templateId, parent) {}

bool CImplantationSwitchExDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const std::uint32_t id = platform::CommandId(wParam);
    if (platform::CommandCode(wParam) == platform::kNotifyClicked && id != platform::kIdCancel &&
        GetDlgItem(static_cast<int>(id))) {
        EndDialog(static_cast<int>(id));
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}
