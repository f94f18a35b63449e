/*
 * Answers the exchange's requests with windows and with the application's message, status and
 * progress services. Choices come back through reference arguments, with a false result when the
 * user gives up. Without application services messages are dropped, questions count as no and
 * progress never cancels. The busy count and the progress flag work together: progress opens at
 * its first step and closes when the outermost busy run ends.
 */
#include "gis/ui/XGisExchangeDialogs.h"

#include "document/XAppServices.h"
#include "gis/ui/CShapeChoixProjectionDialog.h"
#include "gis/ui/CShapeExportSelectionDialog.h"
#include "gis/ui/GisAsks.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/FileDialog.h"
#include "ui/services/CFolderDialog.h"

#include <QApplication>
#include <QFileDialog>

namespace {

// The message box types of the program.
constexpr unsigned kIconError = 16;
constexpr unsigned kIconWarning = 48;
constexpr unsigned kIconInformation = 64;
constexpr unsigned kYesNoQuestion = 36;
constexpr int kYes = 6;

} // namespace

// May be null when no window of the program is active; the dialogs then open without a parent.
QWidget* XGisExchangeDialogs::Parent() {
    return QApplication::activeWindow();
}

void XGisExchangeDialogs::ShowMessage(const std::string& text, Icon icon) {
    XAppServices* app = GetAppServices();
    if (!app) return;
    const unsigned type = icon == Icon::Error     ? kIconError
                          : icon == Icon::Warning ? kIconWarning
                                                  : kIconInformation;
    app->ShowMessage(text, type);
}

bool XGisExchangeDialogs::AskYesNo(const std::string& text) {
    XAppServices* app = GetAppServices();
    return app && app->ShowMessage(text, kYesNoQuestion) == kYes;
}

void XGisExchangeDialogs::StatusText(const std::string& text) {
    if (XAppServices* app = GetAppServices()) app->SetStatusText(text);
}

// The folder passed in is also where the browser starts; it is replaced only on OK.
bool XGisExchangeDialogs::ChooseFolder(const std::string& title, std::string& folder) {
    CFolderDialog dialog(title, folder, Parent());
    if (dialog.DoModal() != platform::kIdOk) return false;
    folder = dialog.GetFolderPath();
    return true;
}

bool XGisExchangeDialogs::ChooseExportFormat(CKestDoc* doc, const std::vector<CShapeFormat>& formats,
                                             int& format, std::vector<std::string>& models) {
    CShapeExportSelectionDialog dialog(doc, formats, format, models, Parent());
    return dialog.DoModal() == platform::kIdOk;
}

bool XGisExchangeDialogs::ChooseCoordinateSystem(std::string& name) {
    CShapeChoixProjectionDialog dialog(name, Parent());
    return dialog.DoModal() == platform::kIdOk;
}

bool XGisExchangeDialogs::ChooseFilesToOpen(const std::string& filter, std::vector<std::string>& paths) {
    QFileDialog dialog(Parent());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(platform::NameFilters(filter));
    if (dialog.exec() != QDialog::Accepted) return false;
    // Cleared only after the dialog is accepted, so a cancel keeps the caller's earlier list.
    paths.clear();
    for (const QString& file : dialog.selectedFiles())
        paths.push_back(file.toStdString());
    return !paths.empty();
}

// Returns true to go on and false once the user has cancelled. Call it between SetBusy(true) and
// its matching SetBusy(false), as nothing else closes the progress.
bool XGisExchangeDialogs::Progress(int percent) {
    XAppServices* app = GetAppServices();
    if (!app) return true;
    if (!m_progress) {
        app->BeginCancellableProgress("Export SIG");
        m_progress = true;
    }
    app->StepProgress(percent, {});
    return !app->IsProgressCancelled();
}

// Calls nest and must be paired, because Qt keeps override cursors on a stack: two SetBusy(true)
// need two SetBusy(false) before the normal cursor returns.
void XGisExchangeDialogs::SetBusy(bool busy) {
    if (busy) {
        ++m_busy;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // An end without a beginning is ignored, so the count cannot go negative.
    if (m_busy == 0) return;
    QApplication::restoreOverrideCursor();
    if (--m_busy == 0 && m_progress) {
        m_progress = false;
        if (XAppServices* app = GetAppServices()) app->EndProgress();
    }
}

XGisExchangeServices& GisExchangeWindows() {
    // One shared instance, created at first use, so that all callers count on the same busy level
    // and progress flag.
    static XGisExchangeDialogs windows;
    return windows;
}
