/*
 * Runs the import, merge and SDR export commands up to the point where a reader or writer takes
 * over. Each command gathers its choices through modal dialogs, then hands plain paths to the
 * function that does the work. Import and merge share one dialog set-up, while the export builds
 * its own for saving. Cancelling a dialog returns 0 before any reader or writer is called.
 */
#include "fielddata/ui/FieldBookImportDialog.h"

#include "fielddata/FieldBookExports.h"
#include "fielddata/ui/CExportAGADialog.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/gui/FileDialog.h"

#include <QFileDialog>
#include <QStringList>

// The title falls back to the command's label when it has no prompt. The file mode set here takes
// one existing file, so a caller wanting several must change it afterwards.
void PrepareImportDialog(QFileDialog& dialog, const XFieldBookImportCommand& command) {
    dialog.setWindowTitle(QString::fromStdString(command.prompt.empty() ? command.label : command.prompt));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(platform::NameFilters(command.filter));
    dialog.setDefaultSuffix(QString::fromStdString(command.extension));
    dialog.selectFile(QString::fromStdString(command.pattern));
}

// The returned asker keeps the bare parent pointer, so the parent must still exist when the asker
// is called. Each call builds a fresh dialog.
XAskImportPath ImportFileAsker(QWidget* parent) {
    return [parent](const XFieldBookImportCommand& command) -> std::optional<std::string> {
        QFileDialog dialog(parent);
        PrepareImportDialog(dialog, command);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return dialog.selectedFiles().front().toStdString();
    };
}

int OnImportCarnet(CKestDoc& doc, const std::string& label, QWidget* parent) {
    const XFieldBookImportCommand* command = FindFieldBookImportCommand(label);
    return command ? RunFieldBookImport(doc, *command, ImportFileAsker(parent)) : 0;
}

int OnMergeKestrane(CKestDoc& doc, QWidget* parent, const std::function<std::vector<std::string>()>& ask) {
    std::vector<std::string> paths;
    if (ask) {
        paths = ask();
    } else {
        QFileDialog dialog(parent);
        PrepareImportDialog(dialog, KestraneMergeCommand());
        // Must follow PrepareImportDialog, which sets single-file mode; in the other order only
        // one site could be chosen.
        dialog.setFileMode(QFileDialog::ExistingFiles);
        if (dialog.exec() != QDialog::Accepted) return 0;
        for (const QString& file : dialog.selectedFiles())
            paths.push_back(file.toStdString());
    }
    if (paths.empty()) return 0;
    return RunKestraneMerge(doc, paths);
}

// askPath replaces the file dialog only: the selection dialog is shown first either way.
int OnExportSdr(CKestDoc& doc, bool sdr33, QWidget* parent,
                const std::function<std::optional<std::string>()>& askPath) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    CExportAGADialog selection(fieldBook, true, parent);
    if (selection.DoModal() != platform::kIdOk) return 0;
    std::optional<std::string> path;
    if (askPath) {
        path = askPath();
    } else {
        QFileDialog dialog(parent, sdr33 ? "Exporte un carnet au format SOKKIA SDR33"
                                         : "Exporte un carnet au format SOKKIA SDR2x");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(platform::NameFilters("Kest (*.imp)|*.*||"));
        dialog.setDefaultSuffix("imp");
        dialog.selectFile("*.imp");
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().front().toStdString();
    }
    if (!path || path->empty()) return 0;
    // The formula is turned into points only once a path is known, so a cancelled file dialog
    // leaves no list to release.
    XDocFieldBook::XPointList list;
    if (!fieldBook.ParsePointFormula(selection.Formula(), list)) return 0;
    const int written = sdr33 ? ExportSdr33(doc, *path, list.points, selection.WithStations())
                              : ExportSdr2x(doc, *path, list.points, selection.WithStations());
    // Comes after the writers because they still read list.points.
    XDocFieldBook::DeleteUnattachedEntities(list);
    return written;
}
