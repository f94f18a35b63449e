#include "fielddata/ui/FieldBookImportDialog.h"

#include <QFileDialog>
#include <QStringList>

void PrepareImportDialog(QFileDialog& dialog, const XFieldBookImportCommand& command) {
    dialog.setWindowTitle(QString::fromStdString(command.prompt.empty() ? command.label : command.prompt));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    QStringList filters;
    for (const std::string& filter : NameFiltersOf(command.filter))
        filters << QString::fromStdString(filter);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QString::fromStdString(command.extension));
    dialog.selectFile(QString::fromStdString(command.pattern));
}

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
