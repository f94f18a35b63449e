// The frame tests build windows: the Qt application exists before the first
// test, off screen when the program is run by hand too, and speaks French.
#include "tests/ui/UiTestApp.h"
#include "ui/QtTranslations.h"

#include <cstdlib>

namespace kst::test {
void PrepareTestProgram(int&, char**) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Only the compasses the tests register, none of the machine's.
    setenv("QT_SENSORS_LOAD_PLUGINS", "0", 1);
    EnsureApplication();
    InstallQtFrenchTranslations();
}
} // namespace kst::test
