// The application object that widget tests need, made once per test program.
#pragma once

#include "platform/gui/Commands.h"

#include <QApplication>
#include <QWidget>

namespace kst::test {

inline QApplication& EnsureApplication() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    static int argc = 1;
    static char name[] = "tests_ui";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Shows a window and makes it the active one, so that focus changes inside
// it are delivered as they are to a user's window.
inline void ShowActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
}

// Clicks a dialog's button as its command and gives the result the dialog
// ended with, -1 when it stays open.
template <class Dialog>
int PressButton(Dialog& d, int id) {
    d.setResult(-1);
    d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
    return d.result();
}

} // namespace kst::test
