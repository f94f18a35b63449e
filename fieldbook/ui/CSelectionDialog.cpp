/*
 * Edits the caller's point list and lets it through only when it parses against the document. A
 * refused list gets the focus back.
 */
#include "fieldbook/ui/CSelectionDialog.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/ui/CViseeConnaissances.h"
#include "fieldbook/ui/ObservationDialogSupport.h"
#include "ui/XMessageBox.h"

using namespace observationdialogs;

CSelectionDialog::CSelectionDialog(const XDocFieldBook& doc, std::string* list, int size, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_pList(list), m_nSize(size) {}

bool CSelectionDialog::OnInitDialog() {
    // The size counts one place more than the text may fill: 256 gives 255 characters.
    AddField(kList, *m_pList, m_nSize - 1);
    return GDialog::OnInitDialog();
}

bool CSelectionDialog::ValidateData() {
    if (ReadsAsPointList(m_doc, *m_pList)) return true;
    SetFocusField(kList, true);
    return false;
}
