/*
 * Stores the title, without surrounding blanks, before the dialog closes.
 */
#include "building/ui/CMetresLignesTypesDialog.h"

#include "platform/gui/Controls.h"

void CMetresLignesTypesDialog::OnOK() {
    m_strTitle = platform::ControlText(GetDlgItem(kTitre)).trimmed().toStdString();
    EndDialog(platform::kIdOk);
}
