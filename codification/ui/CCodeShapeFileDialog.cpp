/*
 * Edits the GIS export settings of one code in place: the table name and the centroid option are
 * bound to the code's own members, while the geometry type and the exported geometry are read from
 * their controls on OK. OnInitDialog fills the lists for the kind of code, then runs
 * OnTypeChanged, which every new selection runs again through OnCommand. OnEditRecord passes the
 * code to the record hook of the code dialogs and shows the fields again. The dialog keeps no copy
 * of the code.
 */
#include "codification/ui/CCodeShapeFileDialog.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/ui/CCodePointDialog.h"
#include "document/XDocCodification.h"
#include "entities/XShape.h"
#include "gis/ShapeTypes.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"

#include <QComboBox>
#include <QListWidget>

namespace {

// The shapefile shape types a kind of code may export, in their order.
std::vector<int> OfferedShapeTypes(int kind) {
    // In the shapefile format 1, 3, 5 and 8 are point, polyline, polygon and multipoint, and 10
    // more gives the variant with Z, so 15 is a polygon with Z. A kind not listed gets an empty
    // list and can only choose the entry of type 0.
    switch (kind) {
    case CCode::kPoint:
    case CCode::kSymbol:
        return {1, 11, 5, 15};
    case CCode::kAlignment:
        return {3, 5, 8, 13, 15, 18};
    default:
        return {};
    }
}

} // namespace

CCodeShapeFileDialog::CCodeShapeFileDialog(unsigned templateId, QWidget* parent, CCode* code)
    : GDialog(templateId, parent), m_pCode(code) {}

CCodeShapeFileDialog::~CCodeShapeFileDialog() = default;

void CCodeShapeFileDialog::MarkModified() const {
    // The cast gives null for a code without a document or with one of another class, and then
    // nothing is marked.
    if (XDocCodification* doc = m_pCode ? dynamic_cast<XDocCodification*>(m_pCode->GetDocument()) : nullptr) {
        doc->SetModifiedFlag(true);
        doc->m_bCodificationModified = true;
    }
}

bool CCodeShapeFileDialog::OnInitDialog() {
    if (!m_pCode) return GDialog::OnInitDialog();
    AddField(kTable, m_pCode->m_strTable, 0)->SetReadOnly();
    AddField(kCentre, reinterpret_cast<std::int32_t*>(&m_pCode->m_nOptions), 28, 0);
    m_pType = qobject_cast<QComboBox*>(GetDlgItem(kType));
    if (m_pType) {
        // The name of type 0 is kept apart so that it stays the first entry; only the offered
        // types are sorted.
        QStringList names{QString::fromStdString(GetShapeTypeName(0))};
        QStringList offered;
        for (int type : OfferedShapeTypes(m_pCode->m_nType))
            offered << QString::fromStdString(GetShapeTypeName(ShpTypeToWkbType(type)));
        offered.sort(); // a sorted list
        names << offered;
        m_pType->addItems(names);
        // Gives -1 when the stored geometry is not offered for this kind of code, which leaves the
        // combo box without a selection.
        const int found = m_pType->findText(QString::fromStdString(GetShapeTypeName(m_pCode->m_nGeometrie)),
                                            Qt::MatchStartsWith);
        m_pType->setCurrentIndex(found);
    }
    const bool result = GDialog::OnInitDialog();
    // Run once by hand so that the centroid option fits the initial type.
    OnTypeChanged();
    if (m_pCode->m_nType == CCode::kAlignment) {
        m_pExport = qobject_cast<QListWidget*>(GetDlgItem(kExport));
        if (m_pExport) {
            // The row number is the bit number in m_nExportShape: "Base" is bit 0, "Base dessin"
            // bit 1, and offset i, counted from 1, bit i + 1. Offset 2 is thus row 3, value 8. A
            // change in the order of the rows would change the meaning of stored masks.
            m_pExport->addItem("Base");
            m_pExport->addItem("Base dessin");
            for (std::size_t i = 1; i < m_pCode->m_lstDeports.size(); ++i) {
                const std::string name =
                    std::string(platform::text::Trim(m_pCode->m_lstDeports[i]->m_strNom));
                m_pExport->addItem(QString::fromStdString(
                    name.empty() ? platform::text::Format("Deport %d", static_cast<int>(i)) : name));
            }
            // The mask has 32 bits, so later rows cannot be stored. Each set bit moves the current
            // row on, so the highest one wins: a mask of 5 ends on row 2.
            for (int k = 0; k < m_pExport->count() && k < 32; ++k)
                if ((m_pCode->m_nExportShape >> k) & 1u) m_pExport->setCurrentRow(k);
        }
    }
    return result;
}

void CCodeShapeFileDialog::OnTypeChanged() {
    QWidget* centre = GetDlgItem(kCentre);
    if (!m_pType || m_pType->currentIndex() < 0) {
        if (centre) centre->hide();
    } else {
        const std::string name = m_pType->currentText().toStdString();
        if (name == GetShapeTypeName(0)) {
            // Only the table name goes now; the field values stay in the code until OK confirms
            // type 0.
            m_pCode->m_strTable.clear();
            DisplayFields(true);
        }
        // Only a symbol placed at a point may export its block's centroid.
        const bool point = name == GetShapeTypeName(1) || name == GetShapeTypeName(3001);
        if (centre) centre->setVisible(m_pCode->m_nType == CCode::kSymbol && point);
    }
    MarkModified();
}

void CCodeShapeFileDialog::OnEditRecord() {
    if (!m_pCode) return;
    // Trimmed first so that the record dialog gets the table name without surrounding blanks.
    m_pCode->m_strTable = std::string(platform::text::Trim(m_pCode->m_strTable));
    if (CodeDialogHooks().editShapeRecord && CodeDialogHooks().editShapeRecord(*m_pCode, this))
        DisplayFields(true);
}

bool CCodeShapeFileDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (id == kType && code == platform::kNotifySelChange) {
        OnTypeChanged();
        return true;
    }
    if (id == kEditRecord && code == platform::kNotifyClicked) {
        OnEditRecord();
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CCodeShapeFileDialog::OnOK() {
    if (!m_pCode) return GDialog::OnOK();
    GetFirstInvalidField();
    if (m_pCode->m_nType == CCode::kAlignment) {
        // Bit 0, "Base", is the result when no usable row is current. Otherwise the bits of all
        // listed rows are cleared and the chosen one is set: with 4 rows and row 2 chosen, 1 & ~15
        // gives 0, then 0 | 4 gives 4.
        m_pCode->m_nExportShape = 1;
        if (m_pExport && m_pExport->currentRow() >= 0 && m_pExport->currentRow() < 32) {
            const int count = std::min(m_pExport->count(), 32);
            for (int k = 0; k < count; ++k)
                m_pCode->m_nExportShape &= ~(1u << k);
            m_pCode->m_nExportShape |= 1u << m_pExport->currentRow();
        }
    }
    m_pCode->m_nGeometrie = GetShapeTypeCode(m_pType ? m_pType->currentText().toStdString() : std::string());
    // A code of type 0 keeps neither a table nor field values.
    if (m_pCode->m_nGeometrie == 0) {
        m_pCode->m_strTable.clear();
        m_pCode->m_arrChamps.clear();
        DisplayField(kTable);
    }
    GDialog::OnOK();
}
