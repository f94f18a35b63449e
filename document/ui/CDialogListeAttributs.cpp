/*
 * Fills a list with thirteen texts taken from consecutive ids and turns a selection into the
 * dialog's answer. The chosen text is written through the caller's reference before OnOK, so the
 * caller's string must outlive the dialog.
 */
#include "document/ui/CDialogListeAttributs.h"

#include "platform/gui/Commands.h"
#include "settings/Texts.h"

#include <QListWidget>

namespace {
// The text ids run from 33935 to 33947.
constexpr std::uint32_t kFirstNature = 33935, kNatureCount = 13;
} // namespace

CDialogListeAttributs::CDialogListeAttributs(std::string& attribute, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_attribute(attribute) {}

bool CDialogListeAttributs::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList))) {
        // Filling the list and clearing its selection send no change signals, so opening the
        // dialog cannot pass for a choice.
        const QSignalBlocker quiet(list);
        for (std::uint32_t i = 0; i < kNatureCount; ++i)
            list->addItem(QString::fromStdString(GetString(kFirstNature + i)));
        list->setCurrentRow(-1);
    }
    return result;
}

bool CDialogListeAttributs::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandId(wParam) == kList &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
        if (list && list->currentItem()) {
            m_attribute = list->currentItem()->text().toStdString();
            OnOK();
        }
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}
