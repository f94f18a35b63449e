// The peer of the program's start-up: a plain Qt main window, with a menu
// bar, a status bar and an empty central widget, shown and left to run.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("Fichier"));
    window.statusBar()->showMessage(QStringLiteral("Prêt"));
    window.setCentralWidget(new QWidget);
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
