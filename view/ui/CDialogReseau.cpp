/*
 * Asks for a name in a modal dialog, editing a private copy and writing it back to the caller's
 * string once the trimmed text is not empty.
 */
#include "view/ui/CDialogReseau.h"

#include "settings/Texts.h"
#include "ui/XMessageBox.h"

CDialogReseau::CDialogReseau(bool creating, std::string& name, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_bCreating(creating), m_name(name), m_strName(name) {}

bool CDialogReseau::OnInitDialog() {
    AddField(kName, m_strName, 64);
    const bool result = GModalDialog::OnInitDialog();
    setWindowTitle(QString::fromStdString(GetString(m_bCreating ? 54199 : 54200)));
    SetFocusField(kName, true);
    return result;
}

bool CDialogReseau::ValidateData() {
    const auto first = m_strName.find_first_not_of(" \t");
    // For " \tA b " first is 2 and the last kept index is 4, so three characters are taken: "A b".
    const std::string trimmed =
        first == std::string::npos ? std::string() : m_strName.substr(first, m_strName.find_last_not_of(" \t") - first + 1);
    if (trimmed.empty()) {
        XMessageBoxId(kMbIconExclamation, 54201);
        return false;
    }
    m_name = trimmed;
    return true;
}
