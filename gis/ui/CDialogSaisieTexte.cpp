/*
 * Asks for a text in a multi-line edit box and binds that box straight to the caller's string,
 * which must outlive the dialog.
 */
#include "gis/ui/CDialogSaisieTexte.h"

#include "platform/gui/Controls.h"

#include "platform/gui/MultiLineEdit.h"

namespace {

// The text may hold several lines; the templates' EDIT holds one.
void RegisterTextArea() {
    platform::RegisterControlClass("KSTMULTIEDIT", [](const platform::ControlTemplate&, QWidget* parent) {
        return static_cast<QWidget*>(new platform::MultiLineEdit(parent));
    });
}

} // namespace

// The comma operator registers the control class before the base constructor runs, so the class is
// known by the time the template's controls are made.
CDialogSaisieTexte::CDialogSaisieTexte(std::string* text, const std::string& prompt, QWidget* parent)
    : GDialog((RegisterTextArea(), kTemplateId), parent), m_pText(text), m_strPrompt(prompt) {}

bool CDialogSaisieTexte::OnInitDialog() {
    if (m_pText) AddFieldExt(5, kEditId, m_pText, -1, -1);
    const bool result = GDialog::OnInitDialog();
    const QString prompt = QString::fromStdString(m_strPrompt);
    setWindowTitle(prompt);
    if (QWidget* label = GetDlgItem(kPromptId)) platform::SetControlText(label, prompt);
    return result;
}
