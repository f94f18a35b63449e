// The start-up tests build windows: the Qt application exists before the
// first test, off screen when the program is run by hand too.
#include <QApplication>

#include "ui/QtTranslations.h"

#include <cstdlib>

namespace kst::test {
void PrepareTestProgram(int& argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
    InstallQtFrenchTranslations();
}
} // namespace kst::test
