/*
 * Supplies the rule book with its file dialog and its progress display, and places the results
 * pane beneath a drawing. InstallRuleBookWindows registers the callbacks that CCahierDesCharges
 * uses when it needs a file name or reports on a run, so it has to be called before those are
 * needed. VerifyRuleBookFromDrawing only runs the rules; on true, its caller goes on to
 * ShowVerificationResultsUnder. The folder source and the progress display are function-local
 * statics shared by the whole process.
 */
#include "checker/ui/RuleBookWindows.h"

#include "checker/rulebook/CCahierDesCharges.h"
#include "checker/ui/CResultVerifView.h"
#include "document/DocumentMessages.h"
#include "document/XDocRuleBook.h"
#include "settings/Texts.h"
#include "settings/UserAbort.h"
#include "ui/services/XStatusBarProgress.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileDialog>

#include <memory>
#include <utility>

namespace {

// Empty until InstallRuleBookWindows sets it. The function is called for each library dialog, so a
// change of folder is picked up the next time.
std::function<std::string()>& LibrariesFolder() {
    static std::function<std::string()> folder;
    return folder;
}

// path is written only when a file was accepted; a cancel answers false and leaves it alone. On
// saving, a name typed without an extension gets the suffix: "voirie" becomes "voirie.chg".
bool AskRuleBookFile(bool forSave, bool fromLibrary, std::string& path) {
    const QString folder =
        fromLibrary && LibrariesFolder() ? QString::fromStdString(LibrariesFolder()()) : QString();
    QFileDialog dialog(QApplication::activeWindow(), QString(), folder, QStringLiteral("Kest (*.chg)"));
    dialog.setDefaultSuffix(QStringLiteral("chg"));
    dialog.setAcceptMode(forSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (!forSave) {
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::ReadOnly, false);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = dialog.selectedFiles().front().toStdString();
    return true;
}

// Holds a display only between the begin and end of a run, hence the null test in the progress
// callback.
std::unique_ptr<XStatusBarProgress>& Progress() {
    static std::unique_ptr<XStatusBarProgress> progress;
    return progress;
}

} // namespace

void InstallRuleBookWindows(std::function<std::string()> librariesFolder) {
    LibrariesFolder() = std::move(librariesFolder);
    // The setter returns the asker it replaces, which is how an earlier one is detected: ours goes
    // in first, and a non-empty previous one is put straight back.
    CCahierDesCharges::FileNameAsker asker = CCahierDesCharges::SetFileNameAsker(&AskRuleBookFile);
    if (asker) CCahierDesCharges::SetFileNameAsker(std::move(asker));

    CCahierDesCharges::RunObserver run;
    run.begin = [] {
        kst::document::ShowStatus(GetString(53210));
        Progress() = std::make_unique<XStatusBarProgress>();
    };
    run.progress = [](int percent, const std::string& text) {
        // The text goes through "%s" because it may itself contain percent signs, which would be
        // read as conversions if it were the format.
        if (Progress()) Progress()->SetProgress(percent, "%s", text.c_str());
    };
    run.abort = [] { return CheckUserAbort(); };
    run.end = [] {
        Progress().reset();
        kst::document::ShowStatus(" ");
    };
    CCahierDesCharges::RunObserver previous = CCahierDesCharges::SetRunObserver(std::move(run));
    // An earlier observer counts as installed when it has a progress or an abort function; one
    // with only begin or end is replaced.
    if (previous.progress || previous.abort) CCahierDesCharges::SetRunObserver(std::move(previous));
}

bool ShowVerificationResultsUnder(QWidget* drawing, CKestDoc* doc) {
    if (!drawing || !doc) return false;
    // The pane joins the layout of the drawing's window, under the drawing:
    // the drawing stays that window's own widget, which the main window
    // routes commands to and draws.
    QWidget* parent = drawing->parentWidget();
    auto* layout = parent ? qobject_cast<QBoxLayout*>(parent->layout()) : nullptr;
    if (!layout) return false;
    const int at = layout->indexOf(drawing);
    if (at < 0) return false;
    // A results pane from an earlier call sits directly after the drawing and is replaced, so
    // repeated runs do not pile up panes. Any other widget in that place fails the cast and stays;
    // past the end, itemAt gives null.
    if (QLayoutItem* next = layout->itemAt(at + 1))
        if (auto* old = dynamic_cast<CResultVerifView*>(next->widget())) {
            layout->removeWidget(old);
            delete old;
        }
    auto* view = new CResultVerifView(doc);
    // The view was created without a parent; inserting it gives it the layout's window as parent,
    // which from then on owns it.
    layout->insertWidget(at + 1, view);
    // Three quarters of the height for the drawing, the rest for the results.
    layout->setStretch(at, 3);
    layout->setStretch(at + 1, 1);
    view->show();
    // The drawing is found when the command is used, as the item just before the pane, so no
    // pointer to it is kept that could outlive it. The test i > 0 excludes both -1, a pane not in
    // the layout, and 0, a pane with nothing before it.
    CResultVerifView::ActivateDrawing() = [](CResultVerifView& results) {
        if (QWidget* window = results.parentWidget())
            if (auto* box = qobject_cast<QBoxLayout*>(window->layout()))
                if (const int i = box->indexOf(&results); i > 0)
                    if (QWidget* w = box->itemAt(i - 1)->widget()) w->setFocus();
    };
    return true;
}

bool VerifyRuleBookFromDrawing(CKestDoc& doc) {
    CCahierDesCharges& book = RuleBookOf(&doc)->m_cahierDesCharges;
    // A book that already has rules runs as it is, without any file being read again.
    if (book.m_regles.empty() && !book.Load({}, true)) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    book.DeleteResults();
    book.Run();
    QApplication::restoreOverrideCursor();
    return true;
}
