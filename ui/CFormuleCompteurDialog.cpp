/*
 * Lists the global variables of m_sources and writes the chosen name to the caller's string on OK
 * alone. Both are held by reference and must outlive the dialog.
 */
#include "ui/CFormuleCompteurDialog.h"

#include <QListWidget>
#include <QSignalBlocker>

CFormuleCompteurDialog::CFormuleCompteurDialog(const XFormulaEditorSources& sources, std::string& name,
                                               QWidget* parent)
    : GDialog(kTemplateId, parent), m_sources(sources), m_strName(name) {}

bool CFormuleCompteurDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList))) {
        const QSignalBlocker quiet(list);
        for (const auto& g : m_sources.globals)
            list->addItem(QString::fromStdString(g.name));
        // Preselecting the first row lets OK work at once; with no globals there is no current
        // item and OnOK does nothing.
        if (list->count() > 0) list->setCurrentRow(0);
    }
    return result;
}

void CFormuleCompteurDialog::OnOK() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    // Nothing chosen: the dialog stays open.
    if (!list || !list->currentItem()) return;
    m_strName = list->currentItem()->text().toStdString();
    GDialog::OnOK();
}
