#include "view/ui/CDialogRemplacerCode.h"

#include "platform/gui/FileDialog.h"
#include "settings/ProgramFolders.h"
#include "ui/XMessageBox.h"
#include "view/CodeReplacementList.h"

#include <QLineEdit>
#include <QListWidget>

namespace {
CDialogRemplacerCode::FileAsker& OpenAsker() {
    static CDialogRemplacerCode::FileAsker asker;
    return asker;
}
CDialogRemplacerCode::FileAsker& SaveAsker() {
    static CDialogRemplacerCode::FileAsker asker;
    return asker;
}

std::string TextOf(QWidget* w) {
    auto* edit = qobject_cast<QLineEdit*>(w);
    return edit ? edit->text().toStdString() : std::string();
}
} // namespace

CDialogRemplacerCode::CDialogRemplacerCode(std::vector<std::string>& pairs, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_pairs(pairs), m_edited(pairs) {}

void CDialogRemplacerCode::SetFileAskers(FileAsker open, FileAsker save) {
    OpenAsker() = std::move(open);
    SaveAsker() = std::move(save);
}

bool CDialogRemplacerCode::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    ShowPairs();
    return result;
}

void CDialogRemplacerCode::ShowPairs() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    if (!list) return;
    list->clear();
    for (const std::string& pair : m_edited) list->addItem(QString::fromStdString(pair));
}

bool CDialogRemplacerCode::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == 0) switch (platform::CommandId(wParam)) {
        case kAdd:
            OnAdd();
            return true;
        case kRemove:
            OnRemove();
            return true;
        case kLoad:
            OnLoad();
            return true;
        case kSave:
            OnSave();
            return true;
        default:
            break;
        }
    return GModalDialog::OnCommand(wParam, sender);
}

void CDialogRemplacerCode::OnAdd() {
    if (!kst::view::AddReplacementPair(m_edited, TextOf(GetDlgItem(kOld)), TextOf(GetDlgItem(kNew)))) {
        XMessageBeep(0);
        return;
    }
    ShowPairs();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList))) list->setCurrentRow(list->count() - 1);
}

void CDialogRemplacerCode::OnRemove() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    const int row = list ? list->currentRow() : -1;
    if (row < 0 || row >= static_cast<int>(m_edited.size())) {
        XMessageBeep(0);
        return;
    }
    m_edited.erase(m_edited.begin() + row);
    ShowPairs();
    if (!m_edited.empty()) list->setCurrentRow(std::min(row, static_cast<int>(m_edited.size()) - 1));
}

void CDialogRemplacerCode::OnLoad() {
    std::optional<std::filesystem::path> file;
    if (OpenAsker()) {
        file = OpenAsker()(this);
    } else {
        platform::OpenFileRequest request;
        request.filter = "Listes de remplacement (*.cco)|*.cco||";
        request.folder = GetConfigFolder();
        request.defaultSuffix = "cco";
        if (auto chosen = platform::AskOpenFile(this, request)) file = *chosen;
    }
    if (!file) return;
    if (!kst::view::LoadReplacementList(*file, m_edited)) {
        XMessageBoxSystemError(errno, file->string().c_str());
        return;
    }
    ShowPairs();
}

void CDialogRemplacerCode::OnSave() {
    std::optional<std::filesystem::path> file;
    if (SaveAsker()) {
        file = SaveAsker()(this);
    } else if (auto chosen = platform::AskSaveFile(this, {"Listes de remplacement (*.cco)"},
                                                   GetConfigFolder() + "remplacement.cco", 0)) {
        file = chosen->first;
    }
    if (!file) return;
    // The list goes under the plain name of the chosen file, in its folder.
    if (!kst::view::SaveReplacementList(file->parent_path(), file->stem().string(), m_edited))
        XMessageBoxSystemError(errno, file->string().c_str());
}

void CDialogRemplacerCode::DoDataExchange(bool save) {
    if (save) m_pairs = m_edited;
}
