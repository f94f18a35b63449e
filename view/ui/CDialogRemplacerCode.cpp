#include "view/ui/CDialogRemplacerCode.h"

#include "platform/gui/Beep.h"
#include "platform/gui/Controls.h"
#include "view/CodeReplacementList.h"

#include <QListWidget>

CDialogRemplacerCode::CDialogRemplacerCode(std::vector<std::string>& entries, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_entries(entries) {}

QListWidget* CDialogRemplacerCode::List() const {
    return qobject_cast<QListWidget*>(GetDlgItem(kList));
}

bool CDialogRemplacerCode::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    Show(m_entries);
    // Without a way to choose the file the buttons are greyed, not silent.
    if (QWidget* load = GetDlgItem(kLoad)) load->setEnabled(static_cast<bool>(m_askListToLoad));
    if (QWidget* save = GetDlgItem(kSave)) save->setEnabled(static_cast<bool>(m_askListName));
    return result;
}

std::vector<std::string> CDialogRemplacerCode::Rows() const {
    std::vector<std::string> rows;
    if (QListWidget* list = List())
        for (int i = 0; i < list->count(); ++i)
            rows.push_back(list->item(i)->text().toStdString());
    return rows;
}

void CDialogRemplacerCode::Show(const std::vector<std::string>& rows) {
    QListWidget* list = List();
    if (!list) return;
    list->clear();
    for (const std::string& row : rows)
        list->addItem(QString::fromStdString(row));
}

bool CDialogRemplacerCode::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if ((wParam >> 16) != 0) return GModalDialog::OnCommand(wParam, sender);
    switch (wParam & 0xFFFF) {
    case kAdd: {
        std::vector<std::string> rows = Rows();
        const std::string from = platform::ControlText(GetDlgItem(kOld)).toStdString();
        const std::string to = platform::ControlText(GetDlgItem(kNew)).toStdString();
        if (kst::view::AddReplacementPair(rows, from, to))
            Show(rows);
        else
            platform::Beep();
        return true;
    }
    case kRemove: {
        QListWidget* list = List();
        if (!list || list->currentRow() < 0) {
            platform::Beep();
            return true;
        }
        delete list->takeItem(list->currentRow());
        return true;
    }
    case kLoad:
        if (m_askListToLoad)
            if (const auto file = m_askListToLoad()) {
                std::vector<std::string> rows = Rows();
                if (kst::view::LoadReplacementList(*file, rows)) Show(rows);
            }
        return true;
    case kSave:
        if (m_askListName)
            if (const auto name = m_askListName())
                if (!kst::view::SaveReplacementList(m_folder, *name, Rows())) platform::Beep();
        return true;
    default:
        return GModalDialog::OnCommand(wParam, sender);
    }
}

bool CDialogRemplacerCode::ValidateData() {
    m_entries = Rows();
    return true;
}
