#include "app/CFichierSwitchDlg.h"

#include "app/XRecentFileList.h"
#include "platform/gui/Commands.h"
#include "platform/system/HeapRoom.h"

#include <QListWidget>
#include <QShowEvent>

CFichierSwitchDlg::CFichierSwitchDlg(std::string* result, const XRecentFileList* recent, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pstrResult(result), m_pRecentFiles(recent) {}

bool CFichierSwitchDlg::OnInitDialog() {
    if (!GDialog::OnInitDialog()) return false;
    auto* list = dynamic_cast<QListWidget*>(GetDlgItem(kIdRecent));
    if (!list) return true;
    if (m_pRecentFiles)
        for (size_t i = 0; i < m_pRecentFiles->GetSize(); ++i)
            if (std::string name = m_pRecentFiles->GetDisplayName(i); !name.empty())
                list->addItem(QString::fromStdString(name));
    // The dialog's own caption asks for one click; Enter on the current row chooses it too.
    auto choose = [this, list](QListWidgetItem* item) { ChooseRecent(list->row(item)); };
    QObject::connect(list, &QListWidget::itemClicked, this, choose);
    QObject::connect(list, &QListWidget::itemActivated, this, choose);
    return true;
}

void CFichierSwitchDlg::showEvent(QShowEvent* event) {
    GDialog::showEvent(event);
    // The start is over once its dialog shows: the user may sit at it a long
    // while, with what building the windows and their pictures freed.
    platform::GiveBackFreedHeap();
}

void CFichierSwitchDlg::ChooseRecent(int row) {
    // A style that activates on a single click sends both signals for one click.
    if (m_bChosen) return;
    if (row < 0 || !m_pRecentFiles || static_cast<size_t>(row) >= m_pRecentFiles->GetSize()) return;
    if (m_pstrResult) *m_pstrResult = (*m_pRecentFiles)[static_cast<size_t>(row)];
    m_bChosen = true;
    EndDialog(kIdRecent);
}

bool CFichierSwitchDlg::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    if (platform::CommandCode(wParam) == platform::kNotifyClicked &&
        (id == kIdOpen || id == kIdCreate || id == kIdQuit)) {
        EndDialog(id);
        return true;
    }
    // The list's own signals choose (OnInitDialog); its notifications need nothing more.
    if (id == kIdRecent) return true;
    return GDialog::OnCommand(wParam, sender);
}

CFichierConnectionDlg::CFichierConnectionDlg(QWidget* parent) : GDialog(kTemplateId, parent) {}

bool CFichierConnectionDlg::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    if (platform::CommandCode(wParam) == platform::kNotifyClicked && (id == kIdConnect || id == kIdConsult)) {
        EndDialog(id);
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}
