/*
 * Lets the user add, delete and make current the named views of a drawing. All edits go to m_work,
 * and only OnOK copies it to m_result, so leaving the dialog otherwise changes nothing there. Rows
 * of the list and indices into m_work.views are the same numbers, which is why Fill rebuilds the
 * list after each change.
 */
#include "cad/ui/CNamedViewsDlg.h"

#include "document/XAppServices.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {
void Tell(const std::string& text) {
    // Without application services the message is dropped.
    if (XAppServices* app = GetAppServices()) app->ShowMessage(text, 64);
}
} // namespace

CNamedViewsDlg::CNamedViewsDlg(XNamedViewsChoice& choice, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_result(choice), m_work(choice) {}

bool CNamedViewsDlg::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    Fill();
    return result;
}

void CNamedViewsDlg::Fill() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    if (!list) return;
    // Read before clear(), which resets the current row. After deleting row 1 of 3 the view that
    // moved up is selected; after deleting the last row, none is.
    const int keep = list->currentRow();
    list->clear();
    for (const auto& v : m_work.views)
        list->addItem(QString::fromStdString(v.name));
    if (keep >= 0 && keep < list->count()) list->setCurrentRow(keep);
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(kShownLabel))) {
        const bool chosen = m_work.current >= 0 && m_work.current < static_cast<int>(m_work.views.size());
        label->setText(chosen ? QString::fromStdString("Courante: " + m_work.views[m_work.current].name)
                              : QString());
    }
}

// Index into m_work.views of the selected row, or -1 when there is none, so callers need no
// further range check.
int CNamedViewsDlg::Selected() const {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    const int row = list ? list->currentRow() : -1;
    return row >= 0 && row < static_cast<int>(m_work.views.size()) ? row : -1;
}

void CNamedViewsDlg::AddView() {
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kName));
    const std::string name = edit ? edit->text().trimmed().toStdString() : std::string();
    if (!platform::drawing::IsValidViewName(name)) {
        Tell("Le nom de la vue est vide ou contient un des caractères < > / \\ \" : ; ? * | , = `.");
        return;
    }
    for (const auto& v : m_work.views)
        if (platform::drawing::SymbolTable::Key(v.name) == platform::drawing::SymbolTable::Key(name)) {
            Tell(platform::text::Format("La vue « %s » existe déjà.", v.name.c_str()));
            return;
        }
    platform::drawing::NamedView view = m_work.shown;
    view.name = name;
    m_work.views.push_back(view);
    // Cleared only on success: OnOK takes text still standing here as a refused name.
    if (edit) edit->clear();
    Fill();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList))) list->setCurrentRow(list->count() - 1);
}

bool CNamedViewsDlg::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) != platform::kNotifyClicked)
        return GModalDialog::OnCommand(wParam, sender);
    switch (platform::CommandId(wParam)) {
    case kNew:
        AddView();
        return true;
    case kCurrent:
        if (const int row = Selected(); row >= 0) {
            m_work.current = row;
            Fill();
        }
        return true;
    case kDelete:
        if (const int row = Selected(); row >= 0) {
            m_work.views.erase(m_work.views.begin() + row);
            // m_work.current is an index, so it must follow the erase. With current at 2, deleting
            // row 0 makes it 1, deleting row 2 makes it -1 (none), and deleting row 3 leaves it.
            if (m_work.current == row)
                m_work.current = -1;
            else if (m_work.current > row)
                --m_work.current;
            Fill();
        }
        return true;
    default:
        return GModalDialog::OnCommand(wParam, sender);
    }
}

void CNamedViewsDlg::OnOK() {
    // A name typed and confirmed by Return is a new view, not lost.
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kName));
    if (edit && !edit->text().trimmed().isEmpty()) {
        AddView();
        // The name was refused and the user told why; the dialog stays open so that it can be
        // corrected.
        if (!edit->text().trimmed().isEmpty()) return;
    }
    m_result = m_work;
    GModalDialog::OnOK();
}
