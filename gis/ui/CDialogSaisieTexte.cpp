#include "gis/ui/CDialogSaisieTexte.h"

#include "platform/gui/Controls.h"

CDialogSaisieTexte::CDialogSaisieTexte(std::string* text, const std::string& prompt, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pText(text), m_strPrompt(prompt) {}

bool CDialogSaisieTexte::OnInitDialog() {
    if (m_pText) AddFieldExt(5, kEditId, m_pText, -1, -1);
    const bool result = GDialog::OnInitDialog();
    const QString prompt = QString::fromStdString(m_strPrompt);
    setWindowTitle(prompt);
    if (QWidget* label = GetDlgItem(kPromptId)) platform::SetControlText(label, prompt);
    return result;
}
