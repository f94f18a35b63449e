/*
 * Shows one import rule and writes it back on OK. OnInitDialog fills the table and code lists from
 * the codification and creates the grid; after that, each table selection passes through OnCommand
 * to OnSelChangeTable, which shows the fields of that table. A position in the table list doubles
 * as an index into the codification's table records, so the two must keep the same order while the
 * dialog is open.
 */
#include "gis/ui/CShapeImportRuleDialog.h"

#include "codification/CCode.h"
#include "codification/CShapeToObjectRule.h"
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "gis/ui/CShapeRecordView.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "ui/XMessageBox.h"

#include <QComboBox>

namespace {

constexpr unsigned kMbInformation = 0x40;

} // namespace

CShapeImportRuleDialog::CShapeImportRuleDialog(CKestDoc* doc, CShapeToObjectRule& rule, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc), m_pCodification(CodificationOf(doc)), m_rule(rule) {}

QComboBox* CShapeImportRuleDialog::Combo(int id) const {
    return qobject_cast<QComboBox*>(GetDlgItem(id));
}

bool CShapeImportRuleDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (QWidget* condition = GetDlgItem(kCondition))
        platform::SetControlText(condition, QString::fromStdString(m_rule.m_strCondition));
    // With no document or no table there is nothing to choose, so the dialog cancels itself and
    // the rule stays unchanged.
    if (!m_pDoc || m_pCodification->m_shapeDirectory.m_arrRecords.empty()) {
        OnCancel();
        return result;
    }
    QComboBox* tables = Combo(kTable);
    QComboBox* codes = Combo(kCode);
    int found = 0;
    for (const auto& table : m_pCodification->m_shapeDirectory.m_arrRecords) {
        // The count is read before the item is added, so it is the index the item will get: a
        // match on the third table gives 2. An unknown layer leaves 0, the first table.
        if (table->m_strName == m_rule.m_strLayer) found = tables ? tables->count() : 0;
        if (tables) tables->addItem(QString::fromStdString(table->m_strName));
    }
    if (codes) {
        // Codes with parameters are not offered. A rule naming one finds no entry, so nothing is
        // selected and OnOK asks for a code.
        for (const CCode* code : m_pCodification->m_arrCodes.Items())
            if (code && !code->HasParameters()) codes->addItem(QString::fromStdString(code->m_strCode));
        codes->setCurrentIndex(codes->findText(QString::fromStdString(m_rule.m_strCode), Qt::MatchExactly));
    }
    m_pView = new CShapeRecordView(m_pDoc, this);
    if (tables) tables->setCurrentIndex(found);
    m_pView->AttachToControl(GetDlgItem(kGrid), FieldBookOf(m_pDoc), nullptr);
    // Called directly because setCurrentIndex changes nothing when found is 0: the combo box
    // already selected its first entry when it was added.
    OnSelChangeTable();
    return result;
}

bool CShapeImportRuleDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (static_cast<int>(platform::CommandId(wParam)) == kTable &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        OnSelChangeTable();
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CShapeImportRuleDialog::OnSelChangeTable() {
    QComboBox* tables = Combo(kTable);
    if (!m_pDoc || !tables || !m_pView) return;
    const int index = tables->currentIndex();
    const auto& records = m_pCodification->m_shapeDirectory.m_arrRecords;
    // With no selection the index is -1 and the grid is given a null table.
    m_pView->SetTable(index >= 0 && static_cast<std::size_t>(index) < records.size()
                          ? records[static_cast<std::size_t>(index)].get()
                          : nullptr);
}

void CShapeImportRuleDialog::OnOK() {
    QComboBox* codes = Combo(kCode);
    if (!codes || codes->currentIndex() < 0) {
        XMessageBox(kMbInformation, "%s", "Vous devez sélectionner un code à affecter à la donnée SIG");
        return;
    }
    m_rule.m_strCode = codes->currentText().toStdString();
    // Without a selected table the rule keeps its former layer.
    if (QComboBox* tables = Combo(kTable); tables && tables->currentIndex() >= 0)
        m_rule.m_strLayer = tables->currentText().toStdString();
    if (QWidget* condition = GetDlgItem(kCondition))
        m_rule.m_strCondition = platform::ControlText(condition).toStdString();
    GDialog::OnOK();
}
