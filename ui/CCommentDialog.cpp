#include "ui/CCommentDialog.h"

#include "ui/CCommentContainer.h"

#include "platform/gui/Controls.h"

#include <QListWidget>
#include <QSignalBlocker>

CCommentDialog::CCommentDialog(const CCommentContainer& comments, std::string& text, QWidget* parent)
    : GDialog(kTemplateId, parent), m_comments(comments), m_strText(text) {}

bool CCommentDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (QWidget* edit = GetDlgItem(kText)) platform::SetControlText(edit, QString::fromStdString(m_strText));
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList))) {
        const QSignalBlocker quiet(list);
        for (const auto& c : m_comments.Comments())
            list->addItem(QString::fromStdString(c.text));
    }
    return result;
}

bool CCommentDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandId(wParam) == static_cast<std::uint32_t>(kList) &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
        if (list && list->currentItem())
            if (QWidget* edit = GetDlgItem(kText))
                platform::SetControlText(edit, list->currentItem()->text());
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CCommentDialog::OnOK() {
    if (QWidget* edit = GetDlgItem(kText)) m_strText = platform::ControlText(edit).toStdString();
    GDialog::OnOK();
}

bool ShowCommentDialog(const CCommentContainer& comments, std::string& text, const QRect& rect,
                       QWidget* parent) {
    std::string chosen = text;
    CCommentDialog dialog(comments, chosen, parent);
    if (!dialog.Create()) return false;
    const QPoint origin = parent ? parent->mapToGlobal(rect.topLeft()) : rect.topLeft();
    dialog.move(origin);
    if (rect.width() > 0) dialog.resize(std::max(rect.width(), dialog.width()), dialog.height());
    if (dialog.exec() != platform::kIdOk) return false;
    text = chosen;
    return true;
}
