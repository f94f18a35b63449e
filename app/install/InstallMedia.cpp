/*
 * Gives the media windows a callback that fetches the main window when called.
 */
#include "app/install/Install.h"

#include "app/XAppRuntime.h"
#include "frame/CMainFrame.h"
#include "media/ui/MediaWindows.h"

#include <QWidget>

void InstallMedia(XAppRuntime& runtime) {
    InstallMediaWindows([&runtime]() -> QWidget* { return runtime.MainFrame(); });
}
