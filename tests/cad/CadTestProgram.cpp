// The DGN window and the snap managers' tests make widgets: the application
// object lives for the whole program, off screen.
#include "tests/ui/UiTestApp.h"

#include <cstdlib>

namespace kst::test {
void PrepareTestProgram(int&, char**) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureApplication();
}
} // namespace kst::test
