#include "fielddata/ui/CExportAGADialog.h"

#include "document/XDocFieldBook.h"
#include "ui/DialogScaling.h"

#include <QCheckBox>
#include <QLineEdit>

CExportAGADialog::CExportAGADialog(XDocFieldBook& doc, bool withStations, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_bStations(withStations) {}

bool CExportAGADialog::OnInitDialog() {
    GDialog::OnInitDialog();
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kFormulaId))) {
        edit->setMaxLength(kFormulaLength);
        edit->setText(QString::fromStdString(m_strFormula));
    }
    if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(kStationsId))) {
        box->setChecked(m_bStations);
        // The touch layout's variant has no box: the preset stands.
        box->setVisible(!IsLargeFontLayout());
    }
    return true;
}

void CExportAGADialog::SetFormula(const std::string& formula) {
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kFormulaId)))
        edit->setText(QString::fromStdString(formula));
}

void CExportAGADialog::SetWithStations(bool on) {
    if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(kStationsId))) box->setChecked(on);
}

bool CExportAGADialog::ValidateData() {
    const auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kFormulaId));
    const std::string formula = edit ? edit->text().toStdString() : m_strFormula;
    XDocFieldBook::XPointList list;
    const bool parsed = m_doc.ParsePointFormula(formula, list) != 0;
    XDocFieldBook::DeleteUnattachedEntities(list);
    if (!parsed) return false; // the parser told why; the dialog stays open
    m_strFormula = formula;
    if (const auto* box = qobject_cast<QCheckBox*>(GetDlgItem(kStationsId))) m_bStations = box->isChecked();
    return true;
}
