/*
 * Asks for a document name and turns it into a full path, either from the name field or from the
 * caller's file dialog. OnInitDialog fills in a proposed name, which OnKeypad can edit, and OnOK
 * checks it and builds the path. OnBrowse takes the other route and closes this dialog with the
 * file chosen there. GetPath is meant to be read after the dialog was confirmed.
 */
#include "ui/services/CFileNewDialog.h"

#include "ui/CDialogClavier.h"
#include "ui/XMessageBox.h"
#include "ui/fields/GEntryField.h"
#include "ui/services/XFileEnum.h"

#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <QFileDialog>

#include <algorithm>

CFileNewDialog::CFileNewDialog(const std::string& prompt, const std::string& folder,
                               const std::string& prefix, const std::string& extension,
                               QFileDialog* browseDialog, QWidget* parent)
    : GDialog(kTemplateId, parent), m_strFolder(folder), m_strExtension(extension), m_strPrompt(prompt),
      m_strPrefix(prefix), m_pBrowseDialog(browseDialog) {}

std::string CFileNewDialog::ProposedName(const std::string& prefix, const XDate& day) {
    int d = 0, m = 0, y = 0;
    day.GetDate(d, m, y);
    // Prefix "Plan" on 5 March 2024 gives "Plan-2024-03-05".
    return platform::text::Format("%s-%d-%02d-%02d", prefix.c_str(), y, m, d);
}

std::string CFileNewDialog::WithExtension(const std::string& name, const std::string& extension) {
    // The comparison starts at the last dot, so extension must include its own: with ".doc",
    // "a.b.doc" is kept, while "a.DOC" becomes "a.DOC.doc".
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && name.compare(dot, std::string::npos, extension) == 0) return name;
    return name + extension;
}

bool CFileNewDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (QWidget* browse = GetDlgItem(kBrowseId)) browse->setVisible(m_pBrowseDialog != nullptr);
    if (QWidget* prompt = GetDlgItem(kPromptId))
        platform::SetControlText(prompt, QString::fromStdString(m_strPrompt));
    XDate today;
    today.SetToday();
    if (QWidget* name = GetDlgItem(kNameId))
        platform::SetControlText(name, QString::fromStdString(ProposedName(m_strPrefix, today)));
    return result;
}

bool CFileNewDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    // Button clicks are handled here once the dialog is created; everything else goes to the base
    // class.
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (platform::CommandId(wParam)) {
        case kBrowseId:
            OnBrowse();
            return true;
        case kKeypadId:
            OnKeypad();
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CFileNewDialog::OnOK() {
    QWidget* field = GetDlgItem(kNameId);
    std::string name = field ? platform::ControlText(field).toStdString() : std::string();
    // A "/" would name a file in another folder than the one checked below.
    std::replace(name.begin(), name.end(), '/', '-');
    // Returning without reaching GDialog::OnOK keeps the dialog open for another try.
    if (name.empty()) {
        XMessageBoxId(kMbOk | kMbIconInformation, 54494);
        return;
    }
    const std::string fileName = WithExtension(name, m_strExtension);
    std::string folder = m_strFolder;
    // An empty folder stays empty, so the path is then just the file name.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string path = folder + fileName;
    // The check uses the complete path, extension included. Any answer but Yes returns to the
    // dialog with the stored folder and path unchanged.
    if (FileExists(path) && XMessageBoxId(kMbYesNo | kMbIconQuestion, 54495) != kIdYes) return;
    m_strFolder = folder;
    m_strPath = path;
    GDialog::OnOK();
}

void CFileNewDialog::OnBrowse() {
    if (!m_pBrowseDialog) return;
    if (m_pBrowseDialog->exec() == QDialog::Accepted && !m_pBrowseDialog->selectedFiles().isEmpty()) {
        // The save dialog has asked before replacing a file itself.
        m_strPath = m_pBrowseDialog->selectedFiles().first().toStdString();
        // Calls the base directly: this class's OnOK would build a path from the name field and
        // overwrite the chosen one.
        GDialog::OnOK();
    } else {
        // Leaving the file dialog without a choice cancels the naming as well.
        OnCancel();
    }
}

void CFileNewDialog::OnKeypad() {
    QWidget* name = GetDlgItem(kNameId);
    if (!name) return;
    std::string text = platform::ControlText(name).toStdString();
    // The field is given the address of the local text, which must outlive both it and the keypad.
    // The name control takes the result on OK, so cancelling leaves it as it was.
    GEntryField field(5, 512, &text, -1, -1);
    CDialogClavier keypad(QString::fromStdString(GetString(3942)), field, true, this);
    if (keypad.DoModal() == platform::kIdOk) platform::SetControlText(name, QString::fromStdString(text));
}
