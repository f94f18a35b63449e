/*
 * Lists the writable regular files of one folder and ends the dialog as soon as one is picked.
 * OnInitDialog prepares the controls and has FillList read the folder; after that OnCommand routes
 * a browse click or a selection change to OnBrowse or OnSelectFile. Both store the path before
 * calling OnOK, so GetPath is filled by the time the dialog is accepted.
 */
#include "ui/services/CFileOpenDialog.h"

#include "ui/XMessageBox.h"

#include "platform/gui/Controls.h"

#include <QCollator>
#include <QFileDialog>
#include <QListWidget>
#include <QLocale>

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

CFileOpenDialog::CFileOpenDialog(const std::string& prompt, const std::string& folder,
                                 const std::string& pattern, QFileDialog* browseDialog, QWidget* parent)
    : GDialog(kTemplateId, parent), m_strFolder(folder), m_strPattern(pattern), m_strPrompt(prompt),
      m_pBrowseDialog(browseDialog) {}

bool CFileOpenDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (QWidget* browse = GetDlgItem(kBrowseId)) browse->setVisible(m_pBrowseDialog != nullptr);
    if (QWidget* prompt = GetDlgItem(kPromptId))
        platform::SetControlText(prompt, QString::fromStdString(m_strPrompt));
    m_fileList = qobject_cast<QListWidget*>(GetDlgItem(kListId));
    // FillList and OnSelectFile join folder and name by plain concatenation, so "/home/docs" must
    // become "/home/docs/" before the list is filled. An empty folder stays empty; opendir then
    // fails and the list has no entries.
    if (!m_strFolder.empty() && m_strFolder.back() != '/') m_strFolder += '/';
    FillList();
    return result;
}

void CFileOpenDialog::FillList() {
    if (!m_fileList) return;
    // Plain files that may be written, sorted; no folders.
    std::vector<QString> names;
    if (DIR* dir = opendir(m_strFolder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // FNM_PERIOD keeps a leading dot from matching a wildcard: "*" skips ".profile" as
            // well as "." and "..".
            if (fnmatch(m_strPattern.c_str(), name.c_str(), FNM_PERIOD) != 0) continue;
            const std::string path = m_strFolder + name;
            struct stat st {};
            // stat follows symbolic links, so a link to a regular file is listed and a dangling
            // one is dropped.
            if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(path.c_str(), W_OK) != 0)
                continue;
            names.push_back(QString::fromStdString(name));
        }
        closedir(dir);
    }
    // In the order a French reader expects: "Étang" with the e's, not after "z".
    QCollator collator{QLocale(QLocale::French, QLocale::France)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    // Signals stay blocked until the function returns, because OnCommand takes a selection change
    // as the user's choice and filling the list must not look like one.
    const QSignalBlocker quiet(m_fileList);
    m_fileList->clear();
    for (const QString& name : names)
        m_fileList->addItem(name);
    m_fileList->setCurrentRow(-1);
    // Two columns: the list flows down and wraps at half its width.
    m_fileList->setFlow(QListView::TopToBottom);
    m_fileList->setWrapping(true);
    m_fileList->setResizeMode(QListView::Adjust);
    // Each cell takes half the width the list has now: 401 pixels give cells of 200. The lower
    // bound of 1 keeps the cell width positive for a list without width.
    m_fileList->setGridSize(
        QSize(std::max(1, m_fileList->width() / 2), m_fileList->fontMetrics().height() + 4));
}

bool CFileOpenDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated()) {
        const unsigned id = platform::CommandId(wParam);
        const unsigned code = platform::CommandCode(wParam);
        if (id == kBrowseId && code == platform::kNotifyClicked) {
            OnBrowse();
            return true;
        }
        if (id == kListId && code == platform::kNotifySelChange) {
            OnSelectFile();
            return true;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CFileOpenDialog::OnSelectFile() {
    QListWidgetItem* item = m_fileList ? m_fileList->currentItem() : nullptr;
    if (!item || m_fileList->currentRow() < 0) {
        XMessageBeep(kMbIconExclamation);
        return;
    }
    m_strPath = m_strFolder + item->text().toStdString();
    OnOK();
}

void CFileOpenDialog::OnBrowse() {
    if (!m_pBrowseDialog) return;
    // Rejecting the browse dialog, or accepting it with nothing selected, cancels this dialog too
    // instead of returning to the list.
    if (m_pBrowseDialog->exec() == QDialog::Accepted && !m_pBrowseDialog->selectedFiles().isEmpty()) {
        m_strPath = m_pBrowseDialog->selectedFiles().first().toStdString();
        OnOK();
    } else {
        OnCancel();
    }
}
