#include "checker/ui/RuleBookWindows.h"

#include "checker/rulebook/CCahierDesCharges.h"
#include "document/DocumentMessages.h"
#include "settings/Texts.h"
#include "settings/UserAbort.h"
#include "ui/services/XStatusBarProgress.h"

#include <QApplication>
#include <QFileDialog>

#include <memory>
#include <utility>

namespace {

std::function<std::string()>& LibrariesFolder() {
    static std::function<std::string()> folder;
    return folder;
}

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

std::unique_ptr<XStatusBarProgress>& Progress() {
    static std::unique_ptr<XStatusBarProgress> progress;
    return progress;
}

} // namespace

void InstallRuleBookWindows(std::function<std::string()> librariesFolder) {
    LibrariesFolder() = std::move(librariesFolder);
    CCahierDesCharges::FileNameAsker asker = CCahierDesCharges::SetFileNameAsker(&AskRuleBookFile);
    if (asker) CCahierDesCharges::SetFileNameAsker(std::move(asker));

    CCahierDesCharges::RunObserver run;
    run.begin = [] {
        kst::document::ShowStatus(GetString(53210));
        Progress() = std::make_unique<XStatusBarProgress>();
    };
    run.progress = [](int percent, const std::string& text) {
        if (Progress()) Progress()->SetProgress(percent, "%s", text.c_str());
    };
    run.abort = [] { return CheckUserAbort(); };
    run.end = [] {
        Progress().reset();
        kst::document::ShowStatus(" ");
    };
    CCahierDesCharges::RunObserver previous = CCahierDesCharges::SetRunObserver(std::move(run));
    if (previous.progress || previous.abort) CCahierDesCharges::SetRunObserver(std::move(previous));
}
