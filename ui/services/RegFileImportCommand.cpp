#include "ui/services/RegFileImportCommand.h"

#include "ui/XMessageBox.h"
#include "ui/services/CFileOpenDialog.h"

#include "settings/ProgramFolders.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <QFileDialog>

namespace {

XRegImportResult Reported(const XRegImportResult& result) {
    if ((result.attempted && !result.read) || result.failures > 0 || result.refusedKeys > 0)
        XMessageBeep(kMbOk);
    return result;
}

} // namespace

XRegImportResult ImportRegFile(const std::string& path, bool ask) {
    if (!path.empty()) return Reported(ImportRegFile(std::filesystem::path(path)));
    if (!ask) {
        return Reported(ImportDefaultRegFile(GetModulePath()));
    }
    const QString folder = QString::fromStdString(GetConfigFolder());
    QFileDialog browse(nullptr, QString::fromStdString(GetString(33884)), folder, "Kest (*.reg)");
    browse.setFileMode(QFileDialog::ExistingFile);
    browse.setAcceptMode(QFileDialog::AcceptOpen);
    browse.setDefaultSuffix("reg");
    browse.selectFile("*.reg");
    CFileOpenDialog dialog(GetString(33884), folder.toStdString(), "*.reg", &browse);
    if (dialog.DoModal() != platform::kIdOk || dialog.GetPath().empty()) return {};
    return Reported(ImportRegFile(std::filesystem::path(dialog.GetPath())));
}
