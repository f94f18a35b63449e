#include "checker/ui/RuleBookWindows.h"

#include "checker/rulebook/CCahierDesCharges.h"
#include "checker/ui/CResultVerifView.h"
#include "document/DocumentMessages.h"
#include "settings/Texts.h"
#include "settings/UserAbort.h"
#include "ui/services/XStatusBarProgress.h"

#include <QApplication>
#include <QFileDialog>
#include <QLayout>
#include <QMdiSubWindow>
#include <QSplitter>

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

bool ShowVerificationResultsUnder(QWidget* drawing, CKestDoc* doc) {
    if (!drawing || !doc) return false;
    static const QString kSplitterName = QStringLiteral("kstVerificationSplitter");
    QWidget* parent = drawing->parentWidget();
    auto* splitter = qobject_cast<QSplitter*>(parent);
    if (!splitter || splitter->objectName() != kSplitterName) {
        auto* frame = qobject_cast<QMdiSubWindow*>(parent);
        QLayout* layout = parent && !frame ? parent->layout() : nullptr;
        if (!frame && !layout) return false;
        const int height = drawing->height();
        splitter = new QSplitter(Qt::Vertical);
        splitter->setObjectName(kSplitterName);
        if (layout) layout->replaceWidget(drawing, splitter);
        splitter->addWidget(drawing);
        if (frame) frame->setWidget(splitter);
        auto* view = new CResultVerifView(doc);
        splitter->addWidget(view);
        splitter->setSizes({height * 3 / 4, height - height * 3 / 4});
        splitter->show();
        drawing->show();
        view->show();
    } else {
        // A fresh view of the document's results in the second row.
        QWidget* old = splitter->count() > 1 ? splitter->widget(1) : nullptr;
        auto* view = new CResultVerifView(doc);
        if (old)
            delete splitter->replaceWidget(1, view);
        else
            splitter->addWidget(view);
        view->show();
    }
    CResultVerifView::ActivateDrawing() = [](CResultVerifView& view) {
        if (auto* s = qobject_cast<QSplitter*>(view.parentWidget()); s && s->count() > 0)
            s->widget(0)->setFocus();
    };
    return true;
}
