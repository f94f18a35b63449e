/*
 * Shows one page of tool slots at a time on a fixed set of buttons and turns a click into the
 * command its slot holds. Build fetches a page and dresses the buttons; OnCommand reads the same
 * slots back to change page, close, or send the command on. Button i of kSlotIds stands for slot i
 * throughout.
 */
#include "fieldwork/ui/CParametreToolBoxDialog.h"

#include "platform/gui/Commands.h"

#include <QAbstractButton>

#include <algorithm>

// The link is kept by reference and must outlive the panel; the context is copied.
CParametreToolBoxDialog::CParametreToolBoxDialog(const CRecepThreadInfo& link, const XToolboxContext& context,
                                                 std::function<void(int)> sendToView, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_link(link), m_context(context), m_sendToView(std::move(sendToView)) {}

bool CParametreToolBoxDialog::OnInitDialog() {
    const bool ok = GModalDialog::OnInitDialog();
    Build(1);
    return ok;
}

void CParametreToolBoxDialog::Build(int page) {
    m_nPage = page;
    // Replaces all slots before the buttons are dressed, so a later click is resolved against the
    // page on display.
    m_slots = BuildToolboxPage(page, m_link, m_context);
    for (int i = 0; i < kToolboxSlotCount; ++i) {
        auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(kSlotIds[static_cast<std::size_t>(i)]));
        if (!button) continue;
        const XToolboxSlot& slot = m_slots[static_cast<std::size_t>(i)];
        const char* fixed = slot.command == kToolboxClose   ? "Fermer"
                            : slot.command == kToolboxPage2 ? ">>"
                            : slot.command == kToolboxPage1 ? "<<"
                                                            : nullptr;
        // The fixed label is a fallback: a slot that brings its own text keeps it.
        button->setText(QString::fromStdString(fixed && slot.text.empty() ? fixed : slot.text));
        button->setProperty("picture", slot.visible ? slot.picture : 0);
        button->setVisible(slot.visible);
    }
}

bool CParametreToolBoxDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (!IsCreated() || platform::CommandCode(wParam) != platform::kNotifyClicked)
        return GModalDialog::OnCommand(wParam, sender);
    int command = static_cast<int>(platform::CommandId(wParam));
    // Cancel goes to the base before the lookup, as the default case below would send it to the
    // view as a command.
    if (command == static_cast<int>(platform::kIdCancel)) return GModalDialog::OnCommand(wParam, sender);
    const auto at = std::find(kSlotIds.begin(), kSlotIds.end(), command);
    // A slot button's id is exchanged for its slot's command; another id stays as it is and serves
    // as the command itself.
    if (at != kSlotIds.end()) {
        const XToolboxSlot& slot = m_slots[static_cast<std::size_t>(at - kSlotIds.begin())];
        if (!slot.visible) return true;
        command = slot.command;
    }
    switch (command) {
    case kToolboxPage2:
        Build(2);
        return true;
    case kToolboxPage1:
        Build(1);
        return true;
    case kToolboxClose:
        EndDialog(platform::kIdOk);
        return true;
    default:
        // The command runs once the panel is gone.
        EndDialog(platform::kIdOk);
        // With no receiver set, the panel simply closes.
        if (m_sendToView) m_sendToView(command);
        return true;
    }
}
