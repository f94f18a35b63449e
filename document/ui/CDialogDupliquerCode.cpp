/*
 * Asks for another name when a code's name is already taken, and can end with a yes, a no or the
 * base dialog's own answer. Yes requires a name the document does not hold and writes it into the
 * caller's string; No ends at once without touching it. The installed callback works on a copy of
 * the code's name, puts it into the code on yes only, and returns the raw answer so that its
 * caller can tell the cases apart.
 */
#include "document/ui/CDialogDupliquerCode.h"

#include "document/CKestDoc.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

namespace {

// The existing name as the question shows it, at most 255 characters.
constexpr std::size_t kShownName = 255;

} // namespace

CDialogDupliquerCode::CDialogDupliquerCode(std::string& name, const CKestDoc& doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_strName(name), m_doc(doc) {}

bool CDialogDupliquerCode::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    const std::string shown = m_strName.substr(0, kShownName);
    if (QWidget* question = platform::FindControl(this, kQuestion))
        platform::SetControlText(
            question,
            QString::fromStdString(FillText(
                "Le code %s existe déjà renseignez un nouveau code, ou ne créez pas le code, ou annulez "
                "l'opération",
                {shown})));
    // The field starts with the full name, not the shortened one. Confirming it unchanged is
    // refused as long as the document holds a code of that name.
    if (QWidget* edit = platform::FindControl(this, kNewName))
        platform::SetControlText(edit, QString::fromStdString(m_strName));
    return result;
}

bool CDialogDupliquerCode::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (platform::CommandId(wParam)) {
        case platform::kIdYes:
            OnYes();
            return true;
        case platform::kIdNo:
            EndDialog(platform::kIdNo);
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CDialogDupliquerCode::OnYes() {
    const QWidget* edit = platform::FindControl(this, kNewName);
    // A missing field gives an empty name, which the test below refuses.
    const std::string name = edit ? platform::ControlText(edit).toStdString() : std::string();
    // An empty name is no code at all (and would stand for the code "0").
    if (name.empty() || m_doc.FindCode(name)) {
        XMessageBox(kMbIconInformation, "%s",
                    FillText("Le code %s existe déjà, veuillez saisir un nouveau code", {name}).c_str());
        return;
    }
    m_strName = name;
    EndDialog(platform::kIdYes);
}

void InstallDuplicateCodeDialog(CKestDoc& doc, QWidget* parent) {
    doc.m_duplicateCodeDialog = [parent](CCode& code, CKestDoc& d) {
        std::string name = code.m_strCode;
        CDialogDupliquerCode dialog(name, d, parent);
        const int answer = dialog.DoModal();
        if (answer == platform::kIdYes) code.m_strCode = name;
        return answer;
    };
}
