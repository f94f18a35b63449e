#include "view/ui/CDialogRegenerer.h"

#include "settings/DrawingGenerationSections.h"
#include "ui/XMessageBox.h"

CDialogRegenerer::CDialogRegenerer(std::int16_t& limited, std::int16_t& count, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_limited(limited), m_count(count) {}

bool CDialogRegenerer::OnInitDialog() {
    ReadKeyRegeneration(m_nLimited, m_nCount);
    AddField(kLimited, &m_nLimited, 0, 0);
    AddField(kCount, &m_nCount);
    return GModalDialog::OnInitDialog();
}

bool CDialogRegenerer::ValidateData() {
    if (m_nCount > 0) return true;
    XMessageBoxId(kMbIconExclamation, 54207);
    return false;
}

void CDialogRegenerer::DoDataExchange(bool save) {
    if (!save) return;
    WriteKeyRegeneration(m_nLimited, m_nCount);
    m_limited = m_nLimited;
    m_count = m_nCount;
}
