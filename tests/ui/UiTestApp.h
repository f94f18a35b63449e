// The application object that widget tests need, made once per test program.
#pragma once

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

} // namespace kst::test
