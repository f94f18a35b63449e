/*
 * Collects a centre and an angle into the caller's variables and rotates nothing itself. The
 * document serves only to check that the centre text reads as a point.
 */
#include "fieldbook/ui/CRotationDialog.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/ui/CViseeConnaissances.h"
#include "fieldbook/ui/ObservationDialogSupport.h"
#include "ui/XMessageBox.h"

using namespace observationdialogs;

CRotationDialog::CRotationDialog(const XDocFieldBook& doc, std::string* centre, double* angle,
                                 QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_pCentre(centre), m_pAngle(angle) {}

bool CRotationDialog::OnInitDialog() {
    AddField(kCentre, *m_pCentre, 0);
    AddField(kAngle, m_pAngle)->SetDigits(15, 4);
    return GDialog::OnInitDialog();
}

bool CRotationDialog::ValidateData() {
    if (ReadsAsPoint(m_doc, *m_pCentre)) return true;
    // The focus goes back to the refused text, so that the user can correct it.
    SetFocusField(kCentre, true);
    return false;
}
