/*
 * Fills the folder list from the directories under the media root and points a file-system model
 * at the selected one. A selection change goes through OnCommand to ShowSelectedFolder; the photo,
 * note and sound buttons go through ForSelectedFolder, which builds the temporary object, runs the
 * action and shows the folder again. OnInitDialog has to set m_strRoot before a folder can be
 * shown, since the paths are made from it and the item's text.
 */
#include "media/ui/CMultimediaExplorerDialog.h"

#include "media/multimedia/XMultimedia.h"
#include "media/multimedia/XMultimediaWindows.h"

#include "media/ui/MediaWindows.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"

#include <QFileSystemModel>
#include <QListView>
#include <QListWidget>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

void RegisterShellListControl() {
    // The constructor calls this for each dialog, so the class is registered on the first call and
    // left alone afterwards.
    if (platform::IsControlClassRegistered("KstShellList")) return;
    platform::RegisterControlClass("KstShellList", [](const platform::ControlTemplate&, QWidget* parent) {
        auto* view = new QListView(parent);
        view->setViewMode(QListView::IconMode);
        view->setResizeMode(QListView::Adjust);
        view->setMovement(QListView::Static);
        // The view is the model's parent, so the model lives as long as the click handler that
        // captures it.
        auto* model = new QFileSystemModel(view);
        model->setFilter(QDir::Files | QDir::NoDotAndDotDot);
        view->setModel(model);
        // As in the desktop's own file lists, a double click opens the file.
        QObject::connect(view, &QListView::activated, view, [model](const QModelIndex& index) {
            OpenMediaFile(model->filePath(index).toStdString());
        });
        return static_cast<QWidget*>(view);
    });
}

CMultimediaExplorerDialog::CMultimediaExplorerDialog(XEntityDocument* doc, std::string name, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc), m_strName(std::move(name)) {
    RegisterShellListControl();
}

// Null when the control is missing or of another type, which the callers test for.
QListWidget* CMultimediaExplorerDialog::Folders() const {
    return qobject_cast<QListWidget*>(GetDlgItem(kFolderList));
}

QListView* CMultimediaExplorerDialog::Files() const {
    return qobject_cast<QListView*>(GetDlgItem(kShellList));
}

QString CMultimediaExplorerDialog::ShownFolder() const {
    QListView* files = Files();
    auto* model = files ? qobject_cast<QFileSystemModel*>(files->model()) : nullptr;
    return model && files->rootIndex().isValid() ? model->filePath(files->rootIndex()) : QString();
}

bool CMultimediaExplorerDialog::OnInitDialog() {
    GDialog::OnInitDialog();
    QListWidget* folders = Folders();
    if (!folders) return true;
    const auto root = XMultimedia::GetMultimediaRoot(m_pDoc);
    // Without a media root the dialog still opens, with an empty folder list.
    if (!root) return true;
    m_strRoot = root->string();
    std::vector<QString> names;
    std::error_code error;
    // The error_code forms do not throw: a folder that cannot be opened or read further ends the
    // loop, and the names found so far are kept.
    for (fs::directory_iterator it(*root, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->is_directory(ignored))
            names.push_back(QString::fromStdString(it->path().filename().string()));
    }
    // A sorted list box orders without regard to case.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names that differ in case alone still need a fixed order: "Arbre" and "arbre" compare
        // equal above, then the plain comparison puts "Arbre" first.
        return c != 0 ? c < 0 : a < b;
    });
    for (const QString& n : names)
        folders->addItem(n);
    // The first folder is the fallback when the wanted name is not found; -1 selects nothing in an
    // empty list.
    int row = folders->count() > 0 ? 0 : -1;
    const QString wanted = QString::fromStdString(m_strName);
    for (int i = 0; i < folders->count(); ++i)
        if (folders->item(i)->text().compare(wanted, Qt::CaseInsensitive) == 0) {
            row = i;
            break;
        }
    // The signals are held back while the row is set, so the folder is shown by the direct call
    // below and not through a selection notice as well.
    const QSignalBlocker quiet(folders);
    folders->setCurrentRow(row);
    ShowSelectedFolder();
    return true;
}

void CMultimediaExplorerDialog::ShowSelectedFolder() {
    QListWidget* folders = Folders();
    QListView* files = Files();
    if (!folders || !files || !folders->currentItem()) return;
    auto* model = qobject_cast<QFileSystemModel*>(files->model());
    if (!model) return;
    const QString path = QString::fromStdString(m_strRoot) + "/" + folders->currentItem()->text();
    // setRootPath makes the model load and watch the folder and returns its index, which the view
    // needs as root to list that folder alone.
    files->setRootIndex(model->setRootPath(path));
}

// Does nothing without a selected folder. The object lives on the stack for the length of the
// action, so an action must not keep a reference to it.
template <class Action> void CMultimediaExplorerDialog::ForSelectedFolder(Action action) {
    QListWidget* folders = Folders();
    if (!folders || !folders->currentItem()) return;
    XMultimedia object;
    object.m_pDoc = m_pDoc;
    object.m_strName = folders->currentItem()->text().toStdString();
    action(object);
    ShowSelectedFolder();
}

void CMultimediaExplorerDialog::OnPhoto() {
    ForSelectedFolder([this](XMultimedia& object) {
        if (XMultimedia::GetMultimediaRoot(m_pDoc)) GetMultimediaWindows().RunCameraDialog(object);
    });
}

void CMultimediaExplorerDialog::OnNote() {
    ForSelectedFolder([](XMultimedia& object) { object.EditNote(); });
}

void CMultimediaExplorerDialog::OnSound() {
    ForSelectedFolder([](XMultimedia& object) { object.RecordSound(); });
}

bool CMultimediaExplorerDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    // The low 16 bits carry the control's id and the high 16 the notification: 0x00010495 splits
    // into id 1173, the folder list, and code 1.
    const unsigned id = wParam & 0xFFFF, code = wParam >> 16;
    if (id == kFolderList && code == platform::kNotifySelChange) {
        ShowSelectedFolder();
        return true;
    }
    if (code == platform::kNotifyClicked) {
        switch (id) {
        case kMultimediaPhoto:
            OnPhoto();
            return true;
        case kMultimediaNote:
            OnNote();
            return true;
        case kMultimediaSound:
            OnSound();
            return true;
        case kIdSortir:
            EndDialog(platform::kIdCancel);
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}
