// The link dialogs are widgets: the program's application object must be a
// widget application before the first test makes its own core one. Run by
// hand, the program is off screen too, as under CTest.
#include <QApplication>

#include <cstdlib>

namespace kst::test {
void PrepareTestProgram(int&, char**) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "tests_instruments";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}
} // namespace kst::test
