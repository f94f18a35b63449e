/*
 * Fills a list with the given names and closes as soon as the user selects one. The
 * selection-change command does the work, so m_bFilling hides the changes caused by the filling
 * itself.
 */
#include "building/ui/CMetresCritereAjoutDialog.h"

#include "platform/gui/Commands.h"

#include <QListWidget>

CMetresCritereAjoutDialog::CMetresCritereAjoutDialog(std::vector<std::string> names, QWidget* parent)
    : GDialog(kTemplateId, parent), m_names(std::move(names)) {}

bool CMetresCritereAjoutDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList))) {
        m_bFilling = true;
        for (const std::string& name : m_names)
            list->addItem(QString::fromStdString(name));
        // No row is current at the start, so choosing the first name also counts as a change.
        list->setCurrentRow(-1);
        m_bFilling = false;
    }
    return result;
}

bool CMetresCritereAjoutDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandId(wParam) == kList && platform::CommandCode(wParam) == platform::kNotifySelChange) {
        auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
        // Without the flag, a change during filling could close the dialog before the user chose.
        if (!m_bFilling && list && list->currentItem()) {
            m_strChoice = list->currentItem()->text().toStdString();
            EndDialog(platform::kIdOk);
        }
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}
