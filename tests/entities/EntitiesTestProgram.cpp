// Texts are measured and painted with Qt's fonts, which need the GUI application.
#include <QGuiApplication>

namespace kst::test {

void PrepareTestProgram(int& argc, char** argv) {
    static QGuiApplication application(argc, argv);
}

} // namespace kst::test
