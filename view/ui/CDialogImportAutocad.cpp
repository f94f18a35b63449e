/*
 * Loads the setting into m_nValue, ties the box to its bit 0, and on saving writes the whole
 * number back as decimal text, not just that bit.
 */
#include "view/ui/CDialogImportAutocad.h"

#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

#include <string>

CDialogImportAutocad::CDialogImportAutocad(QWidget* parent) : GModalDialog(kTemplate, parent) {}

bool CDialogImportAutocad::OnInitDialog() {
    m_nValue = static_cast<std::int32_t>(settings::ReadSectionLong(kSetting, 0));
    AddField(kVersion2000, &m_nValue, 0, 0);
    return GModalDialog::OnInitDialog();
}

void CDialogImportAutocad::DoDataExchange(bool save) {
    if (save) WriteKeyString(kSetting, std::to_string(m_nValue));
}
