#include "tools/ui/CDialogSaisieDonnee.h"

#include "tools/ui/ToolAsks.h"

#include "document/XAppServices.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/gui/EditControl.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "tools/XNumberEntry.h"

#include <array>
#include <cmath>

namespace {
constexpr int kMessageNotANumber = 47004;
// The digit keys, 0 to 9.
constexpr std::array<int, 10> kDigitKeys{2109, 2130, 2101, 2102, 2103, 2104, 2105, 2106, 2107, 2108};
} // namespace

CDialogSaisieDonnee::CDialogSaisieDonnee(std::int32_t* target, const std::string& prompt, QWidget* parent,
                                         bool startEmpty)
    : GDialog(kTemplateId, parent), m_pInteger(target), m_strPrompt(prompt), m_bStartEmpty(startEmpty) {}

CDialogSaisieDonnee::CDialogSaisieDonnee(double* target, const std::string& prompt, QWidget* parent,
                                         bool startEmpty)
    : GDialog(kTemplateId, parent), m_pReal(target), m_strPrompt(prompt), m_bStartEmpty(startEmpty) {}

platform::EditControl* CDialogSaisieDonnee::Edit() const {
    return dynamic_cast<platform::EditControl*>(GetDlgItem(kEditId));
}

bool CDialogSaisieDonnee::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    m_nCaret = 0;
    const QString prompt = QString::fromStdString(m_strPrompt);
    if (QWidget* label = GetDlgItem(kPromptId)) platform::SetControlText(label, prompt);
    setWindowTitle(prompt);
    if (QWidget* point = GetDlgItem(kPointKey)) point->setVisible(m_pReal != nullptr);
    if (platform::EditControl* edit = Edit()) {
        std::string shown;
        if (!m_bStartEmpty)
            shown = m_pReal ? platform::text::Format("%.3lf", *m_pReal)
                            : (m_pInteger ? platform::text::Format("%d", *m_pInteger) : std::string());
        edit->SetText(QString::fromStdString(shown));
        // Where the user leaves the caret, the keys type.
        connect(edit, &QLineEdit::cursorPositionChanged, this, [this](int, int now) { m_nCaret = now; });
        m_nCaret = 0;
        edit->SetSel(0, 0);
    }
    return result;
}

void CDialogSaisieDonnee::TypeKey(char key) {
    platform::EditControl* edit = Edit();
    if (!edit) return;
    std::string text = edit->text().toStdString();
    int caret = m_nCaret;
    number_entry::TypeKey(text, caret, edit->SelStart(), edit->SelEnd(), key);
    edit->SetText(QString::fromStdString(text));
    edit->setModified(true);
    edit->setFocus();
    m_nCaret = caret;
    edit->SetSel(caret, caret);
}

bool CDialogSaisieDonnee::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    if (platform::CommandCode(wParam) != platform::kNotifyClicked || id == platform::kIdOk ||
        id == platform::kIdCancel)
        return GDialog::OnCommand(wParam, sender);
    for (std::size_t d = 0; d < kDigitKeys.size(); ++d)
        if (kDigitKeys[d] == id) {
            TypeKey(static_cast<char>('0' + d));
            return true;
        }
    switch (id) {
    case kPointKey:
        TypeKey('.');
        return true;
    case kMinusKey:
        TypeKey('-');
        return true;
    case kBackspaceKey:
        TypeKey(number_entry::kBackspace);
        return true;
    case kDeleteKey:
        TypeKey(number_entry::kDelete);
        return true;
    default:
        return GDialog::OnCommand(wParam, sender);
    }
}

void CDialogSaisieDonnee::OnOK() {
    platform::EditControl* edit = Edit();
    const std::string text = edit ? edit->text().toStdString() : std::string();
    const auto value = number_entry::Parse(text, m_pReal == nullptr);
    if (!value) {
        // A stray text would otherwise store 0 over the value.
        if (XAppServices* app = GetAppServices()) app->ShowMessage(::GetString(kMessageNotANumber), 64);
        if (edit) edit->setFocus();
        return;
    }
    if (m_pReal) *m_pReal = *value;
    if (m_pInteger) *m_pInteger = static_cast<std::int32_t>(std::lround(*value));
    GDialog::OnOK();
}

bool AskValueOnKeypad(const std::string& title, double& value, QWidget* parent) {
    CDialogSaisieDonnee dialog(&value, title, parent, false);
    return dialog.DoModal() == platform::kIdOk;
}
