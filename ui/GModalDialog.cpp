#include "ui/GModalDialog.h"

#include "platform/gui/Commands.h"

#include <QApplication>
#include <QMainWindow>

namespace {
GModalDialog::Responder& TheResponder() {
    static GModalDialog::Responder responder;
    return responder;
}
// A dialog shown without an owner is placed on its own, at the corner of
// the screen or behind the main window: it takes the window the user works
// in, over which it is then centred.
void GiveOwner(QDialog& dialog) {
    if (dialog.parentWidget()) return;
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = QApplication::activeWindow();
    if (!owner)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && qobject_cast<QMainWindow*>(w)) {
                owner = w;
                break;
            }
    if (owner && owner != &dialog) dialog.setParent(owner, dialog.windowFlags());
}
} // namespace

void GModalDialog::SetResponder(Responder responder) {
    TheResponder() = std::move(responder);
}

int GModalDialog::Run() {
    if (!Create()) return -1;
    if (m_result >= 0) return m_result;
    if (TheResponder()) return TheResponder()(*this);
    GiveOwner(*this);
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
