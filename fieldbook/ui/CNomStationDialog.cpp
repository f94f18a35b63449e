/*
 * Edits the caller's name through one field. The pointer is dereferenced at initialisation, so it
 * must not be null.
 */
#include "fieldbook/ui/CNomStationDialog.h"

#include "fieldbook/ui/CViseeConnaissances.h"
#include "ui/XMessageBox.h"

CNomStationDialog::CNomStationDialog(std::string* name, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pName(name) {}

bool CNomStationDialog::OnInitDialog() {
    AddField(kName, *m_pName, 0);
    return GDialog::OnInitDialog();
}
