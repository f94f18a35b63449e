/*
 * Shows a document's stations in an embedded view and returns the chosen row through the caller's
 * pointer. The document is settled at construction, the view is built in OnInitDialog, and OnOK
 * reads its current record.
 */
#include "compute/ui/CListeStationDialog.h"

#include "compute/CStationDocument.h"
#include "compute/ui/CStationView.h"
#include "document/CKestDoc.h"
#include "platform/gui/Beep.h"

CListeStationDialog::CListeStationDialog(int* index, QWidget* parent, const CStationDocument* document)
    : GModalDialog(kTemplateId, parent), m_pIndex(index),
      m_pDocument(document ? document : dynamic_cast<const CStationDocument*>(CViseeDocument::GetCurrent())) {
}

CListeStationDialog::~CListeStationDialog() = default;

bool CListeStationDialog::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    // The survey document's own list, or a plain view of another station document's.
    auto* survey = const_cast<CKestDoc*>(dynamic_cast<const CKestDoc*>(m_pDocument));
    // survey is null when the document is not a CKestDoc or when there is none.
    m_pView = new CStationView(survey, this);
    m_pView->AttachToDocument(GetDlgItem(kList), m_pDocument);
    if (m_pDocument && m_pDocument->GetStationCount() > 0) m_pView->SetCurrentRecord(0);
    return result;
}

void CListeStationDialog::OnOK() {
    const int row =
        m_pView && m_pView->GetRowStation(m_pView->GetCurrentRecord()) ? m_pView->GetCurrentRecord() : -1;
    // The caller's index is written before the check, so a refused OK leaves -1 in it.
    if (m_pIndex) *m_pIndex = row;
    if (row < 0) {
        platform::Beep();
        return;
    }
    GModalDialog::OnOK();
}
