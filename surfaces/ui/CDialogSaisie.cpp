#include "surfaces/ui/CDialogSaisie.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"

#include <QLineEdit>

CDialogSaisie::CDialogSaisie(QWidget* parent, const std::string& prompt, double* value, int* integer)
    : GDialog(kTemplateId, parent), m_strPrompt(prompt), m_pValue(value), m_pInteger(integer) {}

bool CDialogSaisie::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    const QString prompt = QString::fromStdString(m_strPrompt);
    setWindowTitle(prompt);
    if (QWidget* label = GetDlgItem(kPromptId)) platform::SetControlText(label, prompt);
    std::string text;
    if (m_pValue && *m_pValue != 0.0)
        text = platform::text::Format("%.3lf", *m_pValue);
    else if (!m_pValue && m_pInteger && *m_pInteger != 0)
        text = platform::text::Format("%d", *m_pInteger);
    if (QWidget* edit = GetDlgItem(kEditId)) platform::SetControlText(edit, QString::fromStdString(text));
    if (QWidget* point = GetDlgItem(kPointKey)) point->setVisible(m_pValue != nullptr);
    return result;
}

bool CDialogSaisie::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked && id >= kFirstDigitKey &&
        id <= kMinusKey) {
        PressKey(id);
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CDialogSaisie::PressKey(int keyId) {
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kEditId));
    if (!edit) return;
    if (keyId >= kFirstDigitKey && keyId < kFirstDigitKey + 10) {
        edit->insert(QString(QChar('0' + (keyId - kFirstDigitKey))));
    } else if (keyId == kPointKey) {
        if (!edit->text().contains('.')) edit->insert(".");
    } else if (keyId == kBackspaceKey) {
        edit->backspace();
    } else if (keyId == kDeleteKey) {
        edit->clear();
    } else if (keyId == kMinusKey) {
        QString text = edit->text();
        edit->setText(text.startsWith('-') ? text.mid(1) : "-" + text);
    }
}

void CDialogSaisie::OnOK() {
    const std::string text = platform::ControlText(GetDlgItem(kEditId)).toStdString();
    if (m_pValue) *m_pValue = platform::text::ToDouble(text);
    if (m_pInteger) *m_pInteger = static_cast<int>(platform::text::ToLong(text));
    GDialog::OnOK();
}
