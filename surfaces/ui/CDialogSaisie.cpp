#include "surfaces/ui/CDialogSaisie.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"

#include <QLineEdit>

#include <algorithm>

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
    for (int id : kHeightControls)
        if (QWidget* w = GetDlgItem(id)) w->setVisible(false);
    return result;
}

namespace {

constexpr int kDigitKeys[10] = {2109, 2130, 2101, 2102, 2103, 2104, 2105, 2106, 2107, 2108};

} // namespace

int CDialogSaisie::DigitKey(int digit) {
    return kDigitKeys[digit % 10];
}

bool CDialogSaisie::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const bool digit = std::any_of(kDigitKeys, kDigitKeys + 10, [id](int key) { return key == id; });
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked &&
        (digit || id == kDeleteKey || id == kBackspaceKey || id == kPointKey || id == kMinusKey)) {
        PressKey(id);
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CDialogSaisie::PressKey(int keyId) {
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kEditId));
    if (!edit) return;
    if (const int* key = std::find(kDigitKeys, kDigitKeys + 10, keyId); key != kDigitKeys + 10) {
        edit->insert(QString(QChar('0' + static_cast<int>(key - kDigitKeys))));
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
