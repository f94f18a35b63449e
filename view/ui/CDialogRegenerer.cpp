#include "view/ui/CDialogRegenerer.h"

#include "settings/DrawingGenerationSections.h"
#include "ui/XMessageBox.h"

CDialogRegenerer::CDialogRegenerer(QWidget* parent) : GModalDialog(kTemplate, parent) {}

bool CDialogRegenerer::OnInitDialog() {
    ReadKeyRegeneration(m_bSeuil, m_nVisees);
    AddField(kLimited, &m_bSeuil, 0, 0);
    AddField(kCount, &m_nVisees);
    return GModalDialog::OnInitDialog();
}

bool CDialogRegenerer::ValidateData() {
    if (m_nVisees <= 0) {
        XMessageBoxId(kMbIconExclamation, 54207);
        return false;
    }
    WriteKeyRegeneration(m_bSeuil, m_nVisees);
    return true;
}
