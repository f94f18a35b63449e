/*
 * Shows a code table inside a dialog and, on OK, passes its selected rows to the caller's vector.
 * The table view exists only from OnInitDialog on, so Table returns null before that.
 */
#include "codification/ui/CListeCodeDialog.h"

#include "codification/ui/CCodeView.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/gui/Beep.h"

CListeCodeDialog::CListeCodeDialog(CKestDoc* doc, std::vector<std::uint32_t>& result, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc), m_result(result) {}

CListeCodeDialog::~CListeCodeDialog() = default;

bool CListeCodeDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    m_pView = new CCodeView(m_pDoc, this);
    m_pView->AttachToControl(GetDlgItem(kTable), FieldBookOf(m_pDoc), nullptr);
    return result;
}

// The indices are added after those the vector already holds. With nothing selected, or no view
// yet, it beeps and stays open.
void CListeCodeDialog::OnOK() {
    const std::vector<std::uint32_t> marks = m_pView ? m_pView->SelectedRecords() : std::vector<std::uint32_t>{};
    if (marks.empty()) {
        platform::Beep();
        return;
    }
    m_result.insert(m_result.end(), marks.begin(), marks.end());
    GDialog::OnOK();
}
