/*
 * Lets the user mark operators in a list and hands them back as one text joined by "/". The
 * incoming text is split to preselect names, and OK rebuilds it from the marked rows.
 * InstallUserLoginDialog wraps the dialog in a callback that the application keeps for asking who
 * is working.
 */
#include "app/CUserLoginDialog.h"

#include "app/XCadApp.h"
#include "platform/gui/Dialog.h"
#include "platform/text/Text.h"
#include "settings/XFormat.h"
#include "ui/XMessageBox.h"

#include <QAbstractItemView>
#include <QListWidget>

#include <algorithm>

namespace {
constexpr unsigned kMbInformation = 64;
} // namespace

// Both pointers are kept, not copied from, so the list and the target must outlive the dialog.
CUserLoginDialog::CUserLoginDialog(const std::vector<std::string>* names, std::string* target, bool required,
                                   QWidget* parent)
    : GDialog(kTemplateId, parent), m_pNames(names), m_pTarget(target), m_bRequired(required) {}

bool CUserLoginDialog::OnInitDialog() {
    if (!GDialog::OnInitDialog()) return false;
    m_pList = dynamic_cast<QListWidget*>(GetDlgItem(kListId));
    if (!m_pList) return true;
    // A click adds or removes one operator, whatever was chosen before.
    m_pList->setSelectionMode(QAbstractItemView::MultiSelection);
    m_arrSelected.clear();
    if (m_pTarget) XFormat::SplitOnChar(m_arrSelected, *m_pTarget, '/', true);
    if (m_pNames)
        for (const std::string& name : *m_pNames) {
            auto* item = new QListWidgetItem(QString::fromStdString(name), m_pList);
            // A name in the target that is not offered gets no row and is lost at OK: with A, B, C
            // offered, "C/A/X" comes back as "A/C".
            if (std::find(m_arrSelected.begin(), m_arrSelected.end(), name) != m_arrSelected.end())
                item->setSelected(true);
        }
    return true;
}

void CUserLoginDialog::OnOK() {
    std::string chosen;
    if (m_pList)
        for (int i = 0; i < m_pList->count(); ++i)
            if (m_pList->item(i)->isSelected()) {
                if (!chosen.empty()) chosen += '/';
                chosen += m_pList->item(i)->text().toStdString();
            }
    chosen = std::string(platform::text::Trim(chosen));
    // Returning before GDialog::OnOK keeps the dialog open and the target unchanged.
    if (chosen.empty() && m_bRequired) {
        XMessageBox(kMbInformation, "%s", "Vous devez sélectionner au moins un utilisateur");
        return;
    }
    if (m_pTarget) *m_pTarget = chosen;
    GDialog::OnOK();
}

void InstallUserLoginDialog(XCadApp& app, std::function<QWidget*()> parent) {
    // The parent is looked up at each opening, not at installation. Any ending but OK gives
    // nullopt, which differs from a chosen text.
    app.m_userLoginDialog =
        [parent = std::move(parent)](const std::vector<std::string>& names,
                                     const std::string& current) -> std::optional<std::string> {
        std::string chosen = current;
        CUserLoginDialog dialog(&names, &chosen, true, parent ? parent() : nullptr);
        if (dialog.DoModal() != platform::kIdOk) return std::nullopt;
        return chosen;
    };
}
