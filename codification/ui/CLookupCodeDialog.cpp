/*
 * Lists the symbol codes that match the text of a field and returns the one chosen. Each change of
 * the field makes OnCommand call Refill, which rebuilds the list from the document's codification.
 * The name is the caller's own string: it fills the field at the opening and is overwritten on OK.
 */
#include "codification/ui/CLookupCodeDialog.h"

#include "codification/CCode.h"
#include "codification/CCodePicker.h"
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"

#include <QListWidget>

CLookupCodeDialog::CLookupCodeDialog(CKestDoc& document, std::string& name, int filterRow, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(document), m_strName(name), m_nFilterRow(filterRow) {}

bool CLookupCodeDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    // The field is filled before Refill, which reads its prefix from the field and not from
    // m_strName.
    if (QWidget* field = GetDlgItem(kName))
        platform::SetControlText(field, QString::fromStdString(m_strName));
    Refill();
    return result;
}

// The filter row stays the one given at construction; only the prefix changes between calls.
// Without the list or the field nothing is done.
void CLookupCodeDialog::Refill() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    const QWidget* field = GetDlgItem(kName);
    if (!list || !field) return;
    list->clear();
    XDialogNameList names(this, kList);
    for (const CCode* code : SymbolCodesStartingWith(
             *CodificationOf(&m_doc), platform::ControlText(field).toStdString(), m_nFilterRow))
        names.AddName(code->m_strCode);
}

bool CLookupCodeDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (static_cast<int>(platform::CommandId(wParam)) == kName &&
        platform::CommandCode(wParam) == platform::kNotifyChange)
        Refill();
    // The change is passed on to the base class as well, after the list has been refilled.
    return GDialog::OnCommand(wParam, sender);
}

void CLookupCodeDialog::OnOK() {
    const auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    // A row can be current without being selected, so both are checked; otherwise it beeps and the
    // dialog stays open.
    if (!list || !list->currentItem() || !list->currentItem()->isSelected()) {
        platform::Beep();
        return;
    }
    m_strName = list->currentItem()->text().toStdString();
    GDialog::OnOK();
}
