#include "ui/XModalDialog.h"

namespace {
XModalDialog::Responder& TheResponder() {
    static XModalDialog::Responder responder;
    return responder;
}
} // namespace

void XModalDialog::SetResponder(Responder responder) {
    TheResponder() = std::move(responder);
}

int XModalDialog::Run() {
    if (TheResponder()) {
        if (!Create()) return -1;
        return TheResponder()(*this);
    }
    return platform::Dialog::DoModal();
}

void XModalDialog::done(int result) {
    m_result = result;
    platform::Dialog::done(result);
}
