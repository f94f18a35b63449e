/*
 * Offers the stake-out choices and ends with the id of the button clicked. On opening, the
 * document decides which controls are visible; a click then closes the dialog at once, with no
 * separate confirmation.
 */
#include "fieldwork/ui/CImplantationSwitchExDialog.h"

#include "fieldwork/ImplantationChoices.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"

#include <QAbstractButton>

CImplantationSwitchExDialog::CImplantationSwitchExDialog(unsigned templateId, QWidget* parent,
                                                         const CKestDoc* doc)
    : GModalDialog(templateId, parent), m_pDoc(doc) {}

bool CImplantationSwitchExDialog::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    // Without a document nothing is hidden and the template stays as designed.
    if (!m_pDoc) return result;
    const XImplantationChoices choices = ImplantationChoicesOf(*m_pDoc);
    const auto show = [this](int id, bool on) {
        // Controls absent from the template are skipped, so the same id lists serve either dialog.
        if (QWidget* control = GetDlgItem(id)) control->setVisible(on);
    };
    if (GetDlgItem(4429)) {
        show(4429, choices.HasSurface());
        show(4435, choices.HasSurface());
    }
    for (int id : {4428, 4434, 4427, 4433, 4426, 4443, 4425, 4432})
        show(id, choices.HasSegments());
    // A single surface layer is named on the button itself; with two or more, the template's text
    // stays.
    if (choices.surfaceLayers == 1)
        if (auto* text = qobject_cast<QAbstractButton*>(GetDlgItem(4435)))
            text->setText(QString::fromStdString(
                platform::text::Format("Implanter le MNT %s", choices.surfaceLayerName.c_str())));
    for (int id : {4423, 4430, 4424, 4431})
        show(id, true);
    return result;
}

bool CImplantationSwitchExDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const std::uint32_t id = platform::CommandId(wParam);
    // Cancel and ids without a control here are left to the base class.
    if (platform::CommandCode(wParam) == platform::kNotifyClicked && id != platform::kIdCancel &&
        GetDlgItem(static_cast<int>(id))) {
        EndDialog(static_cast<int>(id));
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}
