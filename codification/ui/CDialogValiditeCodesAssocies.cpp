/*
 * Edits which associated codes apply at a node, working on rows read from the node when the dialog
 * is built. The node is touched only in OnOK, which copies the selection back into the rows and
 * applies them, so a cancel changes nothing. The installed callback opens this dialog for the node
 * it is given.
 */
#include "codification/ui/CDialogValiditeCodesAssocies.h"

#include "codification/objects/CCodeVertex.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"

#include <QCheckBox>
#include <QListWidget>
#include <QSignalBlocker>

CDialogValiditeCodesAssocies::CDialogValiditeCodesAssocies(CCodeVertex& node, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_node(node), m_rows(AssociatedCodeRows(node)) {}

bool CDialogValiditeCodesAssocies::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList))) {
        const QSignalBlocker quiet(list);
        // Multiple selection has to be set before the rows are selected; in single mode each
        // selected row would replace the last.
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        for (const AssociatedCodeRow& row : m_rows) {
            list->addItem(QString::fromStdString(row.name));
            list->item(list->count() - 1)->setSelected(row.selected);
        }
    }
    if (auto* check = qobject_cast<QCheckBox*>(GetDlgItem(kGeneralize))) check->setChecked(m_bGeneralize);
    return result;
}

void CDialogValiditeCodesAssocies::OnOK() {
    // Item i was added from m_rows[i], so the list must keep that order.
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList)))
        for (int i = 0; i < list->count() && static_cast<std::size_t>(i) < m_rows.size(); ++i)
            m_rows[i].selected = list->item(i)->isSelected();
    if (auto* check = qobject_cast<QCheckBox*>(GetDlgItem(kGeneralize))) m_bGeneralize = check->isChecked();
    ApplyAssociatedCodeRows(m_node, m_rows, m_bGeneralize);
    GModalDialog::OnOK();
}

void InstallAssociatedCodesDialog() {
    CCodeVertex::SetAssociatedCodesEditor([](CCodeVertex& node) {
        CDialogValiditeCodesAssocies dialog(node);
        // The callback returns true only after OK, when the rows have been applied.
        return dialog.Run() == platform::kIdOk;
    });
}
