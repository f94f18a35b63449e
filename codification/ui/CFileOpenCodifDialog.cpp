/*
 * Asks for the path of a codification file, to open or to save. Opening runs a list dialog that,
 * once its base class has filled it, drops the entries that do not fit the drawing mode. Saving
 * uses the ordinary file dialog alone. MakeFileDialog builds that dialog for both, and when
 * opening it is handed to the chooser as its browse dialog.
 */
#include "codification/ui/CFileOpenCodifDialog.h"

#include "platform/gui/FileDialog.h"

#include <QFileDialog>
#include <QListWidget>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// The filter the codification dialogs show: the kind named, every file listed.
std::string KestFilter(const std::string& extension) {
    return "Kest (*." + extension + ")|*.*||";
}

// Saving accepts a name that does not exist yet, opening only an existing file. An empty folder
// leaves the dialog's own starting directory.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const std::string& folder,
                                            const std::string& extension, bool save) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Qt adds this suffix to a typed name that has none.
    dialog->setDefaultSuffix(QString::fromStdString(extension));
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilters(platform::NameFilters(KestFilter(extension)));
    dialog->setOption(QFileDialog::ReadOnly, false);
    if (!folder.empty()) dialog->setDirectory(QString::fromStdString(folder));
    dialog->selectFile(QString::fromStdString("*." + extension));
    return dialog;
}

} // namespace

CFileOpenCodifDialog::CFileOpenCodifDialog(const std::string& prompt, const std::string& folder,
                                           const std::string& pattern, QFileDialog* browseDialog,
                                           bool dgnMode, QWidget* parent)
    : CFileOpenDialog(prompt, folder, pattern, browseDialog, parent), m_bDgnMode(dgnMode) {}

// The base class must have filled the list before the entries are sorted out here.
bool CFileOpenCodifDialog::OnInitDialog() {
    const bool result = CFileOpenDialog::OnInitDialog();
    QListWidget* list = FileList();
    if (!list) return result;
    // From the last entry to the first, so that removing one moves none still to be seen.
    for (int row = list->count() - 1; row >= 0; --row) {
        std::string name = list->item(row)->text().toStdString();
        // The last ".cod" is taken, in lower case only; an entry without it stays in the list
        // whatever the mode.
        const std::size_t dot = name.rfind(".cod");
        if (dot == std::string::npos) continue;
        name.replace(dot, 4, ".dgn");
        std::error_code ec;
        // "route.cod" is looked up as "route.dgn". Folder and name are joined as they stand, so
        // the folder text must end with its separator. With the error code, a failed lookup counts
        // as no drawing instead of throwing.
        const bool hasDgn = std::filesystem::is_regular_file(m_strFolder + name, ec);
        // The entry goes when the presence of the drawing and the mode disagree. takeItem gives up
        // ownership of the item, hence the delete.
        if (hasDgn != m_bDgnMode) delete list->takeItem(row);
    }
    return result;
}

std::string ChooseCodificationFile(QWidget* parent, const std::string& prompt, const std::string& folder,
                                   bool dgnMode) {
    // The chooser holds a bare pointer to this dialog, so it is declared first and destroyed last.
    const std::unique_ptr<QFileDialog> browse = MakeFileDialog(parent, folder, "cod", false);
    CFileOpenCodifDialog chooser(prompt, folder, "*.cod", browse.get(), dgnMode, parent);
    if (chooser.DoModal() != platform::kIdOk) return {};
    return chooser.GetPath();
}

// A cancel, or an acceptance without any file, gives nullopt.
std::optional<std::string> AskCodificationSavePath(QWidget* parent, const std::string& folder,
                                                   const std::string& extension) {
    const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(parent, folder, extension, true);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
    return dialog->selectedFiles().first().toStdString();
}
