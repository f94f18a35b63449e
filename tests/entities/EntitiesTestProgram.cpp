// Texts are measured and painted with Qt's fonts, which need the GUI
// application; run by hand, the program is off screen too, as under CTest.
#include <QGuiApplication>

#include <cstdlib>

namespace kst::test {

void PrepareTestProgram(int& argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication application(argc, argv);
}

} // namespace kst::test
