// Widgets may be members of a test fixture, built before SetUp runs: the
// application object must exist before the first test starts.
#include "tests/ui/UiTestApp.h"

namespace kst::test {
void PrepareTestProgram(int&, char**) { EnsureApplication(); }
} // namespace kst::test
