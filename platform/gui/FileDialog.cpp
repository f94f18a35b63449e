#include "platform/gui/FileDialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>

namespace platform {

QStringList NameFilters(std::string_view filter) {
    QStringList parts = QString::fromUtf8(filter.data(), static_cast<int>(filter.size())).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        if (description.isEmpty() && patterns.isEmpty()) break;
        if (const int open = description.lastIndexOf('('); open > 0 && description.endsWith(')'))
            description = description.left(open).trimmed();
        QStringList list = patterns.split(';', Qt::SkipEmptyParts);
        for (QString& p : list) {
            p = p.trimmed();
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        }
        if (list.isEmpty()) list << QStringLiteral("*");
        filters << QStringLiteral("%1 (%2)").arg(description, list.join(' '));
    }
    return filters;
}

std::optional<std::string> AskOpenFile(QWidget* parent, OpenFileRequest& request) {
    // The dialog of our own kit: it takes the check box, and its texts follow
    // the program's French translation.
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(NameFilters(request.filter));
    QCheckBox* box = nullptr;
    if (!request.checkBox.empty()) {
        box = new QCheckBox(QString::fromStdString(request.checkBox), &dialog);
        box->setObjectName(QStringLiteral("34670"));
        box->setChecked(request.checked);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    }
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (box) request.checked = box->isChecked();
    if (!accepted) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::pair<std::string, int>> AskSaveFile(QWidget* parent, const std::vector<std::string>& formats,
                                                       const std::string& proposed, int preselected) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const std::string& f : formats)
        filters << QString::fromStdString(f);
    dialog.setNameFilters(filters);
    if (preselected >= 0 && preselected < filters.size()) dialog.selectNameFilter(filters[preselected]);
    if (!proposed.empty()) dialog.selectFile(QString::fromStdString(proposed));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return std::make_pair(dialog.selectedFiles().front().toStdString(),
                          static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
}

} // namespace platform
