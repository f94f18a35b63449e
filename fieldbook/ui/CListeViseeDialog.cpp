/*
 * Lists a document's observations one per row and finds rows by their point. Typing in the search
 * box, the Next button and the keypad all lead to Search, which reads the text held by CCarnetView
 * rather than the box itself. Row numbers equal observation indexes, and both Lines and Search
 * must keep it so.
 */
#include "fieldbook/ui/CListeViseeDialog.h"

#include "fieldbook/CCarnetRules.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "fieldbook/ui/CCarnetView.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "ui/CDialogClavier.h"
#include "ui/fields/GEntryField.h"

#include <QLineEdit>
#include <QListWidget>

// The fallback document is looked up once, here. It may still be null, in which case Lines returns
// no rows and Search returns false.
CListeViseeDialog::CListeViseeDialog(int* index, QWidget* parent, const CViseeDocument* document)
    : XPickListDialog(kTemplateId, index, parent),
      m_pDocument(document ? document : CViseeDocument::GetCurrent()) {}

std::string CListeViseeDialog::Line(const CVisee& visee) {
    return platform::text::Format("%s (%.3lf, %.3lf)", visee.m_strPoint.c_str(), visee.m_dXpt, visee.m_dYpt);
}

std::vector<std::string> CListeViseeDialog::Lines() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0, n = m_pDocument ? m_pDocument->GetViseeCount() : 0; i < n; ++i) {
        const CVisee* v = m_pDocument->GetViseeAt(i);
        // A null observation still gets an empty line, so that the rows after it keep the index of
        // their observation.
        lines.push_back(v ? Line(*v) : std::string());
    }
    return lines;
}

bool CListeViseeDialog::OnInitDialog() {
    const bool result = XPickListDialog::OnInitDialog();
    if (auto* search = qobject_cast<QLineEdit*>(GetDlgItem(kSearch))) {
        // Each change searches again from the first row.
        QObject::connect(search, &QLineEdit::textChanged, this, [this](const QString& text) {
            CCarnetView::SetSearchText(text.toStdString());
            // Clearing the box stores the empty text but leaves the current row where it was.
            if (!CCarnetView::SearchText().empty()) Search(0);
        });
        search->setFocus();
    }
    return result;
}

bool CListeViseeDialog::Search(std::size_t start) {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
    if (!list || !m_pDocument) return false;
    // Null entries are kept here as well, so that the index of a match is directly a row of the
    // list.
    std::vector<const CVisee*> rows;
    for (std::size_t i = 0, n = m_pDocument->GetViseeCount(); i < n; ++i)
        rows.push_back(m_pDocument->GetViseeAt(i));
    const std::optional<std::size_t> match =
        FindCarnetMatch(rows, start, kCarnetSearchPoint, CCarnetView::SearchText());
    if (!match) return false;
    list->setCurrentRow(static_cast<int>(*match));
    return true;
}

bool CListeViseeDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandId(wParam) == kNext && platform::CommandCode(wParam) == platform::kNotifyClicked) {
        const auto* list = qobject_cast<const QListWidget*>(GetDlgItem(kList));
        // The search starts after the current row: from row 4 it begins at 5, and with no current
        // row -1 + 1 gives 0.
        if (!CCarnetView::SearchText().empty() && list)
            Search(static_cast<std::size_t>(std::max(list->currentRow(), -1) + 1));
        return true;
    }
    if (platform::CommandId(wParam) == kKeypad && platform::CommandCode(wParam) == platform::kNotifyClicked) {
        // The search text typed on the keypad, then searched again.
        if (auto* search = qobject_cast<QLineEdit*>(GetDlgItem(kSearch))) {
            // The keypad edits a local copy of at most 50 bytes. The box changes only on OK, and a
            // different text then fires textChanged, which searches from row 0.
            std::string text = search->text().toStdString().substr(0, 50);
            GEntryField field(5, kSearch, &text, -1, -1);
            CDialogClavier keypad(QString::fromStdString(GetString(59036)), field, true, this);
            if (keypad.DoModal() == platform::kIdOk)
                search->setText(QString::fromStdString(text.substr(0, 50)));
        }
        return true;
    }
    return XPickListDialog::OnCommand(wParam, sender);
}
