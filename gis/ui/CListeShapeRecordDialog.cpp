/*
 * Runs the dialog that edits the document's shape tables and their fields. The combo lists the
 * tables in the order of m_arrRecords, and OnSelChangeTable turns its index into m_pTable and
 * hands that table to the grid, so adding or removing a table must keep both lists in step. Field
 * commands go through the grid's current record, which is also the index into the table's fields.
 * OnOK returns that index and refuses to close without one.
 */
#include "gis/ui/CListeShapeRecordDialog.h"

#include "document/ShapeTableEdits.h"
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "gis/ui/CShapeNomTableDialog.h"
#include "gis/ui/CShapeRecordView.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "ui/XMessageBox.h"

#include <QComboBox>

#include <utility>

namespace {

constexpr unsigned kMbYesNo = 0x04;
constexpr unsigned kMbQuestion = 0x20;
constexpr unsigned kMbInformation = 0x40;
using platform::kIdNo;
using platform::kIdYes;

} // namespace

CListeShapeRecordDialog::CListeShapeRecordDialog(CKestDoc* doc, CShapeRecordDesc*& table, int& field,
                                                 QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc), m_pCodification(CodificationOf(doc)), m_pTable(table),
      m_nField(field) {}

CListeShapeRecordDialog::~CListeShapeRecordDialog() = default;

QComboBox* CListeShapeRecordDialog::TableList() const {
    return qobject_cast<QComboBox*>(GetDlgItem(kTable));
}

bool CListeShapeRecordDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    QComboBox* list = TableList();
    if (list && m_pDoc) {
        int selected = 0;
        for (const auto& table : m_pCodification->m_shapeDirectory.m_arrRecords) {
            // The count before adding is the row this table is about to get. Tables are matched by
            // name, and row 0 is the default.
            if (m_pTable && table->m_strName == m_pTable->m_strName) selected = list->count();
            list->addItem(QString::fromStdString(table->m_strName));
        }
        if (list->count() > 0) list->setCurrentIndex(selected);
    }
    // Made a child of the dialog, which deletes it. It gets its table before being attached to the
    // grid control.
    m_pView = new CShapeRecordView(m_pDoc, this);
    m_pView->SetTable(m_pTable);
    m_pView->AttachToControl(GetDlgItem(kGrid), FieldBookOf(m_pDoc), nullptr);
    return result;
}

bool CListeShapeRecordDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (id == kTable && code == platform::kNotifySelChange) {
        OnSelChangeTable();
        return true;
    }
    if (code == platform::kNotifyClicked) {
        switch (id) {
        case kAddTable: OnAjouterTable(); return true;
        case kDeleteTable: OnSupprimerTable(); return true;
        case kAddField: OnAjouterChamp(); return true;
        case kDeleteField: OnSupprimerChamp(); return true;
        case kEditField: OnModifierChamp(); return true;
        case kGeneralise: OnGeneraliser(); return true;
        case kFieldUp: OnChampPrecedent(); return true;
        case kFieldDown: OnChampSuivant(); return true;
        default: break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CListeShapeRecordDialog::OnSelChangeTable() {
    QComboBox* list = TableList();
    if (!m_pDoc || !list) return;
    const int index = list->currentIndex();
    const auto& tables = m_pCodification->m_shapeDirectory.m_arrRecords;
    // An index of -1 or one beyond the tables gives null, which empties the choice rather than
    // reading outside the array.
    m_pTable = index >= 0 && static_cast<std::size_t>(index) < tables.size()
                   ? tables[static_cast<std::size_t>(index)].get()
                   : nullptr;
    if (m_pView) m_pView->SetTable(m_pTable);
}

void CListeShapeRecordDialog::OnAjouterTable() {
    if (!m_pDoc) return;
    CShapeRecordDesc* table = CreateShapeTable(m_pCodification->m_shapeDirectory, "", this);
    // A null result means that no table was created, and neither the list nor the modified flag is
    // touched.
    if (!table) return;
    if (QComboBox* list = TableList()) {
        list->addItem(QString::fromStdString(table->m_strName));
        // OnSelChangeTable below reads m_arrRecords at this last index, so it counts on the new
        // table being last there too.
        list->setCurrentIndex(list->count() - 1);
    }
    m_pCodification->m_bCodificationModified = true;
    OnSelChangeTable();
}

void CListeShapeRecordDialog::OnSupprimerTable() {
    QComboBox* list = TableList();
    if (!m_pDoc || !list || list->currentIndex() < 0 || !m_pTable) return;
    const std::string name = list->currentText().toStdString();
    if (XMessageBox(kMbYesNo | kMbQuestion, "Êtes-vous sûr de vouloir supprimer la table %s", name.c_str()) !=
        kIdYes)
        return;
    // A table still in use is kept: one reference is enough to refuse, and the count must be 0 to
    // go on.
    if (m_pTable->m_nUseCount >= 1) {
        XMessageBox(kMbInformation, "%s",
                    "Cet enregistrement est référencé par un objet ou une définition de code, vous devez "
                    "supprimer cette référence avant de la supprimer");
        return;
    }
    // The name is copied and both the pointer and the grid are cleared before the removal, since
    // the directory owns the table and nothing here may refer to it afterwards.
    const std::string removed = m_pTable->m_strName;
    m_pTable = nullptr;
    if (m_pView) m_pView->SetTable(nullptr);
    m_pCodification->m_shapeDirectory.RemoveTable(removed);
    m_pCodification->m_bCodificationModified = true;
    // With no table left there is nothing to show or choose, so the dialog closes as cancelled.
    if (m_pCodification->m_shapeDirectory.m_arrRecords.empty()) {
        OnCancel();
        return;
    }
    list->removeItem(list->currentIndex());
    // The first remaining table becomes the current one, and the call below gives it to the grid.
    list->setCurrentIndex(0);
    OnSelChangeTable();
}

void CListeShapeRecordDialog::OnAjouterChamp() {
    if (!m_pView) return;
    m_pView->InsertRowAfterCurrent();
    // The codes' field lists follow the table's fields, so they are synchronised after the grid
    // has changed them, here and after a deletion.
    if (m_pTable && m_pDoc) m_pCodification->SyncCodeFieldLists(*m_pTable);
}

void CListeShapeRecordDialog::OnSupprimerChamp() {
    if (!m_pView) return;
    m_pView->DeleteSelection(true);
    if (m_pTable && m_pDoc) m_pCodification->SyncCodeFieldLists(*m_pTable);
}

void CListeShapeRecordDialog::OnModifierChamp() {
    if (m_pView) m_pView->EditCurrentField();
}

void CListeShapeRecordDialog::OnGeneraliser() {
    if (!m_pTable || !m_pDoc || !m_pView) return;
    const int answer = XMessageBox(
        kMbYesNoCancel | kMbQuestion, "%s",
        "Voulez-vous généraliser les valeurs par défaut à tous les codes qui utilisent cet enregistrement?\n"
        "Oui pour généraliser l'ensemble des champs\nNon pour généraliser le champ sélectionner");
    // Yes passes -1 for all the fields and No passes the grid's current field; without a current
    // record No does nothing, as does Cancel.
    if (answer == kIdYes)
        GeneraliseShapeDefaults(*m_pDoc, *m_pTable, -1);
    else if (answer == kIdNo && m_pView->GetCurrentRecord() >= 0)
        GeneraliseShapeDefaults(*m_pDoc, *m_pTable, m_pView->GetCurrentRecord());
}

// Moves the current field by step, -1 or 1, and stops silently at the ends: with three fields,
// record 2 moved down gives target 3 and returns.
void CListeShapeRecordDialog::MoveField(int step) {
    if (!m_pTable || !m_pView) return;
    const int current = m_pView->GetCurrentRecord();
    const int target = current + step;
    auto& fields = m_pTable->m_arrAttributes;
    // Negative values are ruled out before the cast, which would turn them into huge indexes.
    if (current < 0 || target < 0 || static_cast<std::size_t>(target) >= fields.size()) return;
    // The site's records keep their values beside their fields.
    if (m_pDoc)
        MoveShapeField(*m_pDoc, *m_pTable, static_cast<std::size_t>(current),
                       static_cast<std::size_t>(target));
    else
        std::swap(fields[static_cast<std::size_t>(current)], fields[static_cast<std::size_t>(target)]);
    // The row is counted from the first record on display: with first record 10, target 12 is row
    // 2. The selection thus follows the moved field, and repeated moves carry it further.
    m_pView->SelectRow(0, target - m_pView->Rows().GetFirstRecord(0));
    m_pView->SetDocumentModified(true);
    m_pView->update();
}

void CListeShapeRecordDialog::OnChampPrecedent() {
    MoveField(-1);
}

void CListeShapeRecordDialog::OnChampSuivant() {
    MoveField(1);
}

void CListeShapeRecordDialog::OnOK() {
    // Without a grid or a current record the dialog beeps and stays open, so m_nField is written
    // only with a valid choice.
    const int field = m_pView ? m_pView->GetCurrentRecord() : -1;
    if (field < 0) {
        platform::Beep();
        return;
    }
    m_nField = field;
    GDialog::OnOK();
}
