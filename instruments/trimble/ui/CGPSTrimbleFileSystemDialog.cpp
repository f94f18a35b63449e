/*
 * Lists the files a receiver holds, copies one to a chosen folder or deletes it, through the
 * ReceiverFiles interface of the sensor. A refresh fills the visible list and m_names in step, and
 * Selected turns the highlighted row back into the receiver's own file name for import and
 * deletion. Calls to the receiver block the window, and their exceptions end in a message box.
 */
#include "instruments/trimble/ui/CGPSTrimbleFileSystemDialog.h"

#include "instruments/StatusMessages.h"
#include "instruments/trimble/TrimbleManual.h"
#include "platform/gui/Commands.h"
#include "platform/sensor/Sensor.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"
#include "ui/services/CFolderDialog.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>

#include <filesystem>

namespace {

// The receiver answers slowly: the wait cursor shows while it works.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so this push must be matched by exactly one restore;
    // the destructor gives it even when the receiver's call throws.
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and unbalance the stack.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

void ShowError(const std::exception& e) {
    XMessageBox(kMbOk | kMbIconError, "%s", e.what());
}

} // namespace

// Null without a sensor or without file access; the refresh then reports an error, while import
// and deletion just beep.
CGPSTrimbleFileSystemDialog::CGPSTrimbleFileSystemDialog(platform::sensor::Sensor* sensor, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_pFiles(sensor ? sensor->GetReceiverFiles() : nullptr) {}

bool CGPSTrimbleFileSystemDialog::OnInitDialog() {
    const bool ok = GModalDialog::OnInitDialog();
    OnRefresh();
    return ok;
}

bool CGPSTrimbleFileSystemDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (static_cast<int>(platform::CommandId(wParam))) {
        case kRefreshId:
            OnRefresh();
            return true;
        case kImportId:
            OnImport();
            return true;
        case kDeleteId:
            OnDelete();
            return true;
        case kStopImportId:
            return true;
        default:
            break;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

// The read is finished before anything on screen changes, so a failure leaves the former list and
// names usable together.
void CGPSTrimbleFileSystemDialog::OnRefresh() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kFilesId));
    auto* freeSpace = qobject_cast<QLineEdit*>(GetDlgItem(kFreeSpaceId));
    if (!m_pFiles) {
        XMessageBox(kMbOk, "%s", "erreur");
        return;
    }
    platform::sensor::ReceiverFileList read;
    try {
        // The cursor's scope is the try block, so it is back to normal before the catch opens its
        // message box.
        WaitCursor wait;
        read = m_pFiles->ReadFileList();
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    if (freeSpace) freeSpace->setText(QString::number(read.availableMemory));
    // Names and rows are cleared and refilled together: row 3 of the list must be m_names[3],
    // since Selected relies on the position alone.
    m_names.clear();
    if (list) list->clear();
    for (const auto& file : read.files) {
        m_names.push_back(file.name);
        if (list)
            list->addItem(QString::fromStdString(
                trimble::ReceiverFileEntry(file.name, file.day, file.month, file.year, file.size)));
    }
}

// Looks the name up by row because the displayed entry also carries date and size. A current row
// can exist without being highlighted, hence the isSelected test, and the bounds are checked first
// so that item(row) is not asked for a row outside the list.
std::string CGPSTrimbleFileSystemDialog::Selected() const {
    const auto* list = qobject_cast<QListWidget*>(GetDlgItem(kFilesId));
    if (!list) return {};
    const int row = list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_names.size()) || !list->item(row)->isSelected()) return {};
    return m_names[static_cast<std::size_t>(row)];
}

void CGPSTrimbleFileSystemDialog::OnImport() {
    const std::string name = Selected();
    if (name.empty() || !m_pFiles) {
        LinkBeep(0xFFFFFFFFu);
        return;
    }
    // The error_code form does not throw when the current folder cannot be read; the chooser then
    // simply starts from an empty path.
    std::error_code ec;
    const std::string start = std::filesystem::current_path(ec).string();
    CFolderDialog chooser("Bibliothèques", start, this);
    // Leaving the chooser any other way than with OK ends here, before the receiver is asked for
    // anything.
    if (chooser.DoModal() != platform::kIdOk) return;
    try {
        WaitCursor wait;
        m_pFiles->ImportFile(name, chooser.GetFolderPath());
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void CGPSTrimbleFileSystemDialog::OnDelete() {
    const std::string name = Selected();
    if (name.empty() || !m_pFiles) {
        LinkBeep(0xFFFFFFFFu);
        return;
    }
    try {
        WaitCursor wait;
        m_pFiles->DeleteFile(name);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // Runs after a failed deletion too, so the list shows what the receiver really holds.
    OnRefresh();
}
