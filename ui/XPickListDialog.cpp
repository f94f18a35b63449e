#include "ui/XPickListDialog.h"

#include "platform/gui/Beep.h"

#include <QListWidget>

XPickListDialog::XPickListDialog(unsigned templateId, int* index, QWidget* parent)
    : GModalDialog(templateId, parent), m_pIndex(index) {}

bool XPickListDialog::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList))) {
        for (const std::string& line : Lines())
            list->addItem(QString::fromStdString(line));
        if (list->count() > 0) list->setCurrentRow(0);
    }
    return result;
}

void XPickListDialog::OnOK() {
    const auto* list = qobject_cast<const QListWidget*>(GetDlgItem(kList));
    const int row = list ? list->currentRow() : -1;
    if (m_pIndex) *m_pIndex = row;
    if (row < 0) {
        platform::Beep();
        return;
    }
    EndDialog(platform::kIdOk);
}
