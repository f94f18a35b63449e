#include "app/install/Install.h"

#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "frame/CMainFrame.h"
#include "reports/engine/XReport.h"
#include "reports/ui/ReportCommands.h"

#include <QMdiArea>
#include <QMdiSubWindow>

void InstallReports(CKestApp& app) {
    CKestApp* self = &app;
    XAppRuntime& rt = *app.m_pRuntime;
    // Printing: previews are children of the main window, queued reports
    // print while the program is idle, and closing asks about those waiting.
    InstallReportPrinting(rt.MainFrame(), [self](XChildReportWnd* window) {
        CMainFrame* frame = self->m_pRuntime ? self->m_pRuntime->MainFrame() : nullptr;
        if (!frame || !frame->MdiArea()) return;
        QMdiSubWindow* child = frame->MdiArea()->addSubWindow(window);
        child->setAttribute(Qt::WA_DeleteOnClose);
        child->showMaximized();
    });
    rt.m_reportIdleStep = [] { return PrintNextQueued(); };
    rt.MainFrame()->m_isPrintQueueEmpty = [] { return IsQueueEmpty(); };
    rt.MainFrame()->m_discardQueuedReports = [] { DiscardQueued(); };
}
