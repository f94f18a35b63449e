#include "ui/GModalDialog.h"

#include "platform/gui/Commands.h"

namespace {
GModalDialog::Responder& TheResponder() {
    static GModalDialog::Responder responder;
    return responder;
}
} // namespace

void GModalDialog::SetResponder(Responder responder) {
    TheResponder() = std::move(responder);
}

int GModalDialog::Run() {
    if (!Create()) return -1;
    if (m_result >= 0) return m_result;
    if (TheResponder()) return TheResponder()(*this);
    return exec();
}

void GModalDialog::done(int result) {
    m_result = result;
    GDialog::done(result);
}

void GModalDialog::Press(int id) {
    OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
}

void GModalDialog::SelChange(int id) {
    OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifySelChange),
              GetDlgItem(id));
}
