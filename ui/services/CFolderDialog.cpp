/*
 * Runs Qt's file dialog in directory mode and turns its outcome into a result code and a folder
 * path. DoModal owns the browser on its stack and publishes it through m_browser, which the hooks
 * and setters work on; outside that span the label and directory setters do nothing. SetRoot is
 * the exception, since it also records the root for a later run.
 */
#include "ui/services/CFolderDialog.h"

#include "ui/XMessageBox.h"

#include "settings/XMessageHook.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// The responder is shared by all dialogs of the process and is created on first use; while it is
// empty, DoModal runs the browser itself.
CFolderDialog::Responder& TheResponder() {
    static CFolderDialog::Responder responder;
    return responder;
}

} // namespace

CFolderDialog::CFolderDialog(const std::string& title, const std::string& initialFolder, QWidget* parent,
                             unsigned flags)
    : m_strTitle(title), m_strInitial(initialFolder), m_parent(parent), m_flags(flags) {}

CFolderDialog::~CFolderDialog() = default;

void CFolderDialog::SetResponder(Responder responder) {
    TheResponder() = std::move(responder);
}

int CFolderDialog::DoModal() {
    QFileDialog browser(m_parent, QString::fromStdString(m_strTitle));
    browser.setFileMode(QFileDialog::Directory);
    browser.setOption(QFileDialog::ShowDirsOnly, true);
    browser.setOption(QFileDialog::DontUseNativeDialog, true);
    // Must be set before OnInitialized, which, like the setters an override may call, needs
    // m_browser.
    m_browser = &browser;
    QObject::connect(&browser, &QFileDialog::currentChanged, &browser,
                     [this](const QString& p) { OnSelChanged(p); });
    QObject::connect(
        &browser, &QFileDialog::directoryEntered, &browser, [this, &browser](const QString& dir) {
            // Keep the browser inside its root.
            if (!m_strRoot.empty() && !QDir::cleanPath(dir).startsWith(QString::fromStdString(m_strRoot)))
                browser.setDirectory(QString::fromStdString(m_strRoot));
        });
    OnInitialized();
    const int answer = TheResponder() ? TheResponder()(browser) : browser.exec();
    // Cleared after each run, so a cancelled or failed choice cannot leave the previous folder in
    // GetFolderPath.
    m_strResult.clear();
    int result = 2; // IDCANCEL
    if (answer == QDialog::Accepted && !browser.selectedFiles().isEmpty()) {
        const QFileInfo chosen(browser.selectedFiles().first());
        if (!chosen.isDir()) {
            OnValidateFailed(chosen.fileName());
            result = -1;
        } else {
            m_strResult = QDir::cleanPath(chosen.absoluteFilePath()).toStdString();
            result = 1; // IDOK
        }
    }
    m_browser = nullptr;
    return result;
}

// An override that does not call this one loses the preselected initial folder.
void CFolderDialog::OnInitialized() {
    if (!m_strInitial.empty() && m_browser) {
        m_browser->setDirectory(QString::fromStdString(m_strInitial));
        m_browser->selectFile(QString::fromStdString(m_strInitial));
    }
}

void CFolderDialog::OnSelChanged(const QString& path) {
    // The default flags, 1, do not contain the bit 4, so the path is shown only when the caller
    // asks for kStatusText.
    if ((m_flags & kStatusText) && m_browser) m_browser->setLabelText(QFileDialog::LookIn, path);
}

bool CFolderDialog::OnValidateFailed(const QString&) {
    XMessageBeep(kMbIconError);
    return true;
}

void CFolderDialog::SetOKText(const std::string& text) {
    if (m_browser) m_browser->setLabelText(QFileDialog::Accept, QString::fromStdString(text));
}

void CFolderDialog::SetExpanded(const std::string& path) {
    if (m_browser) m_browser->setDirectory(QString::fromStdString(path));
}

bool CFolderDialog::SetRoot(const std::string& path) {
    if (path.empty()) {
        m_strRoot.clear();
        return true;
    }
    const QFileInfo root(QString::fromStdString(path));
    // A refused path leaves the earlier root in force.
    if (!root.isDir()) return false;
    // Stored absolute and cleaned, so "/home/a/../b/" becomes "/home/b", the form in which the
    // directoryEntered handler compares folders.
    m_strRoot = QDir::cleanPath(root.absoluteFilePath()).toStdString();
    if (m_browser) m_browser->setDirectory(QString::fromStdString(m_strRoot));
    return true;
}
