// The link dialogs are widgets: the program's application object must be a
// widget application before the first test makes its own core one. Run by
// hand, the program is off screen too, as under CTest.
#include "tests/ui/UiTestApp.h"

#include <cstdlib>

namespace kst::test {
void PrepareTestProgram(int&, char**) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureApplication();
}
} // namespace kst::test
