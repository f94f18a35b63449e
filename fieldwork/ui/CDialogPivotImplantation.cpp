/*
 * Fills a list with the possible pivots and hands the chosen text to the stake-out, which decides
 * whether it names something. A selection change goes straight to OnOK, so a single choice closes
 * the dialog.
 */
#include "fieldwork/ui/CDialogPivotImplantation.h"

#include "fieldwork/Implantation.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"

#include <QListWidget>

CDialogPivotImplantation::CDialogPivotImplantation(CKestDoc& doc, CImplantation& implantation,
                                                   QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_doc(doc), m_implantation(implantation) {}

QListWidget* CDialogPivotImplantation::List() const {
    return qobject_cast<QListWidget*>(platform::FindControl(this, kList));
}

bool CDialogPivotImplantation::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    if (QListWidget* list = List()) {
        // Without the blocker, a selection signal sent while the list fills could be taken for the
        // operator's choice.
        const QSignalBlocker quiet(list);
        for (const std::string& entry : BuildPivotList(m_doc))
            list->addItem(QString::fromStdString(entry));
    }
    return result;
}

bool CDialogPivotImplantation::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandId(wParam) == kList &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        OnOK();
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CDialogPivotImplantation::OnOK() {
    const QListWidget* list = List();
    const QListWidgetItem* item = list ? list->currentItem() : nullptr;
    // A current item that isn't selected counts as no choice, and the stake-out is then asked with
    // an empty text.
    const std::string entry = item && item->isSelected() ? item->text().toStdString() : std::string();
    // An entry that names nothing (any more) beeps and keeps the dialog open.
    if (m_implantation.ChoosePivot(entry)) EndDialog(platform::kIdOk);
}
