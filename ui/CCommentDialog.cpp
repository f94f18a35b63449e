/*
 * Lets the user pick or type a comment, with the list narrowed by a group filter. Selecting a row
 * only copies its text into the edit; OK then writes the edit's text through the reference given
 * to the constructor. The filter dialog changes the filter in the shared container itself, after
 * which the chooser refills its list. ShowCommentDialog wraps this with a working copy and the
 * placement on screen.
 */
#include "ui/CCommentDialog.h"

#include "ui/CCommentContainer.h"

#include "platform/gui/Controls.h"
#include "settings/Texts.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace {

// Text of the "no filter" entry; Choose recognises the entry by comparing with this same text.
constexpr unsigned kNoFilter = 33270;

} // namespace

// Both references are kept, so the container and the text must outlive the dialog.
CCommentDialog::CCommentDialog(CCommentContainer& comments, std::string& text, QWidget* parent)
    : GDialog(kTemplateId, parent), m_comments(comments), m_strText(text) {}

bool CCommentDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (QWidget* edit = GetDlgItem(kText)) platform::SetControlText(edit, QString::fromStdString(m_strText));
    FillList();
    return result;
}

void CCommentDialog::FillList() {
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList))) {
        // Signals are blocked during the refill, so clearing and adding rows announce no change of
        // selection that could overwrite the edit.
        const QSignalBlocker quiet(list);
        list->clear();
        for (const auto& c : m_comments.Comments())
            if (m_comments.Passes(c)) list->addItem(QString::fromStdString(c.text));
    }
    if (QWidget* button = GetDlgItem(kFilter)) {
        const std::string& filter = m_comments.m_strFilter;
        platform::SetControlText(button,
                                 QStringLiteral("Filtre: ") +
                                     QString::fromStdString(filter.empty() ? GetString(kNoFilter) : filter));
    }
}

bool CCommentDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandId(wParam) == static_cast<std::uint32_t>(kFilter) &&
        platform::CommandCode(wParam) == platform::kNotifyClicked) {
        CCommentFiltreDialog filter(m_comments, this);
        // The filter is already set in the container when OK comes back; only the display has to
        // follow.
        if (filter.DoModal() == platform::kIdOk) FillList();
        return true;
    }
    if (platform::CommandId(wParam) == static_cast<std::uint32_t>(kList) &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
        // There may be no current row, in which case the edit keeps its text.
        if (list && list->currentItem())
            if (QWidget* edit = GetDlgItem(kText))
                platform::SetControlText(edit, list->currentItem()->text());
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CCommentDialog::OnOK() {
    // The edit is read, not the list, so a comment typed by hand is accepted as well as a selected
    // one.
    if (QWidget* edit = GetDlgItem(kText)) m_strText = platform::ControlText(edit).toStdString();
    GDialog::OnOK();
}

CCommentFiltreDialog::CCommentFiltreDialog(CCommentContainer& comments, QWidget* parent)
    : GDialog(kTemplateId, parent), m_comments(comments) {}

bool CCommentFiltreDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList))) {
        const QSignalBlocker quiet(list);
        list->addItem(QString::fromStdString(GetString(kNoFilter)));
        for (const std::string& group : m_comments.FilterChoices())
            list->addItem(QString::fromStdString(group));
        // A click or Enter chooses; the current row alone does not, as the
        // list makes its first row current when it takes the focus.
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { Choose(item); });
        connect(list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { Choose(item); });
    }
    return result;
}

void CCommentFiltreDialog::Choose(QListWidgetItem* item) {
    if (!item) return;
    const std::string chosen = item->text().toStdString();
    // The container expresses "no filter" as an empty string, so the displayed entry is translated
    // back before it is stored.
    m_comments.m_strFilter = chosen == GetString(kNoFilter) ? std::string() : chosen;
    EndDialog(platform::kIdOk);
}

bool ShowCommentDialog(CCommentContainer& comments, std::string& text, const QRect& rect, QWidget* parent) {
    // The dialog works on a copy, so the caller's text changes only on OK.
    std::string chosen = text;
    CCommentDialog dialog(comments, chosen, parent);
    if (!dialog.Create()) return false;
    // Without a parent, rect is taken as screen coordinates.
    const QPoint origin = parent ? parent->mapToGlobal(rect.topLeft()) : rect.topLeft();
    dialog.move(origin);
    // The width only grows: a dialog 200 wide becomes 300 for a rect of 300 but stays 200 for one
    // of 100. The height is kept.
    if (rect.width() > 0) dialog.resize(std::max(rect.width(), dialog.width()), dialog.height());
    if (dialog.exec() != platform::kIdOk) return false;
    text = chosen;
    return true;
}
