/*
 * Creates a stake-out list or renames one, depending on the mode. The field book is left alone
 * until OK has passed the field check. The name received is kept twice: one copy is edited, the
 * other finds the list to rename.
 */
#include "fieldbook/ui/CNewListeImplantationDialog.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/ui/CViseeConnaissances.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

CNewListeImplantationDialog::CNewListeImplantationDialog(CKestDoc& doc, Mode mode, std::string name,
                                                         QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_fieldBook(*FieldBookOf(&doc)), m_mode(mode),
      m_strOldName(name), m_strName(std::move(name)) {}

bool CNewListeImplantationDialog::OnInitDialog() {
    // A creation starts with an empty name, whatever the caller passed.
    if (m_mode == kCreation) m_strName.clear();
    AddField(kName, m_strName, 0);
    return GDialog::OnInitDialog();
}

void CNewListeImplantationDialog::OnOK() {
    if (const unsigned invalid = GetFirstInvalidField()) {
        SetFocusField(invalid, true);
        return;
    }
    if (m_mode == kCreation) {
        CListeImplantation* list =
            m_fieldBook.AddListeImplantation(std::make_unique<CListeImplantation>(m_strName), false);
        // The field book now owns the list, so the pointer it returned is the one made current.
        m_fieldBook.SetCurListeImplantation(list);
        m_fieldBook.SetModifiedFlag(true);
    } else {
        for (std::ptrdiff_t i = 0; i < m_fieldBook.m_arrListesImplantation.GetCount(); ++i) {
            CListeImplantation* list = m_fieldBook.m_arrListesImplantation.GetAt(i);
            // Only the first list bearing the old name is renamed. When none bears it, no list
            // changes and the modified flag stays as it was.
            if (list->m_strName != m_strOldName) continue;
            list->m_strName = m_strName;
            m_fieldBook.SetModifiedFlag(true);
            break;
        }
    }
    EndDialog(platform::kIdOk);
}
