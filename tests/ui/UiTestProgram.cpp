// Widgets may be members of a test fixture, built before SetUp runs: the
// application object must exist before the first test starts. Run by hand,
// the program is off screen too, as under CTest.
#include "tests/ui/UiTestApp.h"

#include "ui/QtTranslations.h"

#include <cstdlib>

namespace kst::test {
void PrepareTestProgram(int&, char**) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureApplication();
    InstallQtFrenchTranslations();
}
} // namespace kst::test
