// Texts are measured and painted with Qt's fonts, which need the GUI
// application; run by hand, the program is off screen too, as under CTest.
#include <QGuiApplication>

#include <cstdlib>

namespace kst::test {

void PrepareTestProgram(int&, char**) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Kept to the end of the program and never destroyed: Qt's off-screen
    // platform does not give its screens back when the application goes.
    static int argc = 1;
    static char name[] = "tests_entities";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    static_cast<void>(application);
}

} // namespace kst::test
