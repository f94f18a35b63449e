// Kestrane: field observations to coordinates and drawings.
//
// With KESTRANE_SHOT_AND_EXIT=<file.png> in the environment the program
// writes a picture of its main window once started, prints the window title
// and, when a site is open, the counts of its observations and stations, and
// exits the usual way: the check of an installed program.
#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "frame/CMainFrame.h"
#include "platform/system/HeapRoom.h"
#include "platform/system/LargePages.h"

#include <QApplication>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    platform::RestartWithLargeHeapPages();
    platform::KeepFreedHeap();
    std::setlocale(LC_NUMERIC, "C");
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    CKestApp app;
    int code = 0;
    if (app.InitInstance(commandLine)) {
        if (const char* shot = std::getenv("KESTRANE_SHOT_AND_EXIT"); shot && *shot) {
            const std::string file = shot;
            QTimer::singleShot(300, [&app, file] {
                CMainFrame* frame = app.m_pRuntime->MainFrame();
                frame->grab().save(QString::fromStdString(file));
                std::printf("%s\n", frame->windowTitle().toStdString().c_str());
                if (const CKestDoc* doc = app.GetCurrentDocument())
                    std::printf("visées %td stations %td\n", FieldBookOf(doc)->m_arrVisees.GetCount(),
                                FieldBookOf(doc)->m_arrStations.GetCount());
                std::fflush(stdout);
                frame->close();
            });
        }
        if (!app.m_pRuntime->m_bQuitRequested) code = QApplication::exec();
    }
    const int exitCode = app.ExitInstance();
    return code != 0 ? code : exitCode;
}
