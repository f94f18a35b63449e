/*
 * Lets the user pick themes from a multiple-selection list and appends the picked ones to the
 * caller's array. ChooseGenerationThemes runs it: OnInitDialog fills the list and selects
 * everything, the two buttons select all or none, and OnOK copies the selection out.
 */
#include "frame/CDialogFiltreGenererObjets.h"

#include "document/XDocCodification.h"
#include "platform/gui/Commands.h"

#include <QListWidget>

CDialogFiltreGenererObjets::CDialogFiltreGenererObjets(std::vector<std::string> themes,
                                                       std::vector<std::string>& chosen, QWidget* parent)
    : GDialog(kTemplateId, parent), m_arThemes(std::move(themes)), m_arChosen(chosen) {}

bool CDialogFiltreGenererObjets::OnInitDialog() {
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kThemes))) {
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        for (const std::string& theme : m_arThemes)
            new QListWidgetItem(QString::fromStdString(theme), list);
    }
    // Has to follow both the filling and the change of selection mode: a single-selection list
    // would keep one row selected.
    SelectAll(true);
    return GDialog::OnInitDialog();
}

void CDialogFiltreGenererObjets::SelectAll(bool selected) {
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kThemes)))
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(selected);
}

bool CDialogFiltreGenererObjets::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    if ((id == kAll || id == kNone) && platform::CommandCode(wParam) == platform::kNotifyClicked) {
        SelectAll(id == kAll);
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CDialogFiltreGenererObjets::OnOK() {
    // The array is not cleared first, so earlier entries stay. With A, B and C listed and B
    // unselected, A and C are added in that order.
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kThemes)))
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) m_arChosen.push_back(list->item(i)->text().toStdString());
    GDialog::OnOK();
}

bool ChooseGenerationThemes(XDocCodification& doc, std::vector<std::string>& themes, QWidget* parent) {
    CDialogFiltreGenererObjets dialog(doc.GetThemeList(), themes, parent);
    return dialog.DoModal() == platform::kIdOk;
}
