/*
 * Binds two caller-owned strings to fields limited to 59 characters each. It only collects the
 * texts; replacing them in the codes is the caller's work.
 */
#include "fieldbook/ui/CRemplacerCodeDialog.h"

#include "fieldbook/ui/CViseeConnaissances.h"
#include "ui/XMessageBox.h"

CRemplacerCodeDialog::CRemplacerCodeDialog(std::string* searched, std::string* replacement, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pSearched(searched), m_pReplacement(replacement) {}

bool CRemplacerCodeDialog::OnInitDialog() {
    AddField(kSearched, *m_pSearched, kMaxChars);
    AddField(kReplacement, *m_pReplacement, kMaxChars);
    return GDialog::OnInitDialog();
}
