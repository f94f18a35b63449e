/*
 * Builds the open and save dialogs on QFileDialog and turns the chosen file into plain standard
 * strings. Both functions run the dialog modally and return nothing when it is cancelled or leaves
 * no file selected. The open dialog gets its filters through NameFilters, which converts the
 * '|'-separated form; the save dialog takes each format string as a finished Qt filter and reports
 * which one was picked by its position in the list.
 */
#include "platform/gui/FileDialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>

namespace platform {

QStringList NameFilters(std::string_view filter) {
    const QStringList parts = QString::fromUtf8(filter.data(), static_cast<int>(filter.size())).split('|');
    QStringList filters;
    // Parts are read two at a time. "A|*.a||" splits into "A", "*.a", "" and "", so the first pass
    // makes one filter and the second stops at the empty pair. A last description without patterns
    // never enters the loop.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() || parts[i + 1].isEmpty()) break;
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& p : patterns)
            if (p.trimmed() == QLatin1String("*.*")) p = QStringLiteral("*");
        // The dialog applies the last bracketed group and, with its details
        // hidden, shows the description as it was written; a description that
        // already ends with the patterns applied takes them once.
        const QString joined = patterns.join(' ');
        // The comparison is made with the joined, space-separated patterns. "Text (*.txt)|*.txt"
        // stays as it is, while "Text (*.txt;*.csv)|*.txt;*.csv" does not match and becomes "Text
        // (*.txt;*.csv) (*.txt *.csv)".
        if (parts[i].endsWith(QStringLiteral("(%1)").arg(joined)))
            filters << parts[i];
        else
            filters << QStringLiteral("%1 (%2)").arg(parts[i], joined);
    }
    return filters;
}

std::optional<std::string> AskOpenFile(QWidget* parent, OpenFileRequest& request) {
    // The dialog of our own kit: it takes the check box, and its texts follow
    // the program's French translation.
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(NameFilters(request.filter));
    if (!request.folder.empty()) dialog.setDirectory(QString::fromStdString(request.folder));
    if (!request.defaultSuffix.empty())
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
    QCheckBox* box = nullptr;
    if (!request.checkBox.empty()) {
        // The dialog owns the box, so it lives until this function returns and can still be read
        // after exec().
        box = new QCheckBox(QString::fromStdString(request.checkBox), &dialog);
        box->setObjectName(QStringLiteral("34670"));
        box->setChecked(request.checked);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    }
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    // This comes before the cancel test, so the request receives the box's state even when no file
    // is chosen.
    if (box) request.checked = box->isChecked();
    if (!accepted) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::pair<std::string, int>> AskSaveFile(QWidget* parent, const std::vector<std::string>& formats,
                                                       const std::string& proposed, int preselected) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const std::string& f : formats)
        filters << QString::fromStdString(f);
    dialog.setNameFilters(filters);
    // An index outside the list leaves the dialog on its own first choice.
    if (preselected >= 0 && preselected < filters.size()) dialog.selectNameFilter(filters[preselected]);
    if (!proposed.empty()) dialog.selectFile(QString::fromStdString(proposed));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The index is found by comparing text, so of two identical formats the first is reported, and
    // -1 if the dialog's filter is not in the list.
    return std::make_pair(dialog.selectedFiles().front().toStdString(),
                          static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
}

} // namespace platform
