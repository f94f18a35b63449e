/*
 * Edits the caller's string through one field. The pointer is dereferenced at initialisation, so
 * it must not be null.
 */
#include "fieldbook/ui/CCodeDialog.h"

#include "fieldbook/ui/CViseeConnaissances.h"
#include "ui/XMessageBox.h"

CCodeDialog::CCodeDialog(std::string* code, QWidget* parent, unsigned templateId)
    : GDialog(templateId, parent), m_pCode(code) {}

bool CCodeDialog::OnInitDialog() {
    AddField(kCode, *m_pCode, 0);
    return GDialog::OnInitDialog();
}
