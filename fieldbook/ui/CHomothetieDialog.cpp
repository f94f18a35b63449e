/*
 * Collects a centre, a ratio and a flag into the caller's variables and transforms nothing itself.
 * Validation fails, with the focus put back on the centre, until that text reads as a point of the
 * document.
 */
#include "fieldbook/ui/CHomothetieDialog.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/ui/CViseeConnaissances.h"
#include "fieldbook/ui/ObservationDialogSupport.h"
#include "ui/XMessageBox.h"

using namespace observationdialogs;

CHomothetieDialog::CHomothetieDialog(const XDocFieldBook& doc, std::string* centre, double* ratio,
                                     std::int32_t* withZ, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_pCentre(centre), m_pRatio(ratio), m_pWithZ(withZ) {}

bool CHomothetieDialog::OnInitDialog() {
    AddField(kCentre, *m_pCentre, 0);
    AddField(kRatio, m_pRatio)->SetDigits(15, 4);
    // The third argument is a bit number here, so the box drives bit 0 of the caller's word.
    AddField(kInZ, m_pWithZ, 0, 0);
    return GDialog::OnInitDialog();
}

bool CHomothetieDialog::ValidateData() {
    if (ReadsAsPoint(m_doc, *m_pCentre)) return true;
    SetFocusField(kCentre, true);
    return false;
}
