/*
 * Offers the stream rows of a caster's source table in a list and hands the chosen row's index and
 * mount point back through the caller's references. The constructor filters the table once, and
 * the list is filled in the same order, so a list row is also an index into m_lines. Two entry
 * points open the dialog: the installed chooser returns the index, and ChooseMountPoint returns
 * the mount point.
 */
#include "instruments/ui/CLookupStringArrayDialog.h"
#include "instruments/ui/MountPointChoice.h"

#include "instruments/NtripClient.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Dialog.h"

#include <QListWidget>

// result and index are kept as references, so the caller's variables must outlive the dialog.
CLookupStringArrayDialog::CLookupStringArrayDialog(const std::vector<std::string>& lines,
                                                   const std::string& title, std::string& result, int& index,
                                                   QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_lines(SourceTableStreams(lines)), m_title(title), m_result(result),
      m_index(index) {}

bool CLookupStringArrayDialog::OnInitDialog() {
    GModalDialog::OnInitDialog();
    setWindowTitle(QString::fromStdString(m_title));
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId))) {
        list->clear();
        for (const std::string& line : m_lines)
            list->addItem(QString::fromStdString(StreamRowLabel(line)));
        // An index outside the list, such as -1, sets no row here.
        if (m_index >= 0 && m_index < list->count()) list->setCurrentRow(m_index);
        // A double click chooses, as OK does.
        QObject::connect(list, &QListWidget::itemDoubleClicked, this, [this] { Press(platform::kIdOk); });
    }
    return true;
}

bool CLookupStringArrayDialog::ValidateData() {
    const auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId));
    const int row = list ? list->currentRow() : -1;
    // The row is checked against m_lines because it indexes that vector next.
    if (row < 0 || static_cast<std::size_t>(row) >= m_lines.size()) {
        // Nothing chosen: the caller gets Annuler rather than an empty line.
        EndDialog(platform::kIdCancel);
        return false;
    }
    m_index = row;
    const std::string& line = m_lines[static_cast<std::size_t>(row)];
    m_result.clear();
    // The mount point is the text between the first two semicolons: "STR;ABCD;Town" gives "ABCD".
    // A line with fewer than two leaves the result empty, and the choice is still accepted.
    if (const auto first = line.find(';'); first != std::string::npos)
        if (const auto second = line.find(';', first + 1); second != std::string::npos)
            m_result = line.substr(first + 1, second - first - 1);
    return true;
}

void InstallSourceTableChooser() {
    SetSourceTableChooser([](const std::vector<std::string>& rows) {
        // The rows are lines already: one piece of them, a line each.
        std::string table;
        for (const std::string& row : rows)
            table += row + "\n";
        std::string mount;
        int index = -1;
        CLookupStringArrayDialog dialog({table}, "CASTER Table source", mount, index);
        // The index counts the stream rows kept by the dialog's filter; it is not a position in
        // rows if that filter dropped some. Cancelling gives -1.
        return dialog.Run() == platform::kIdOk ? index : -1;
    });
}

// The index is dropped here, and mount is left unchanged when the user cancels.
bool ChooseMountPoint(const std::vector<std::string>& table, std::string& mount, QWidget* parent) {
    int index = -1;
    CLookupStringArrayDialog lookup(table, "CASTER Table source", mount, index, parent);
    return lookup.Run() == platform::kIdOk;
}
