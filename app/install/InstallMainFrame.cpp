// The main window joined to the application: its status pane, its file
// commands, the routing of the ribbon's and the menus' commands, its closing.
#include "app/install/Install.h"

#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "app/install/Running.h"
#include "checker/ui/CResultVerifView.h"
#include "codification/ui/CodificationCommands.h"
#include "compute/ui/CalculatorCommands.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "document/XDocSite.h"
#include "document/XSiteCommands.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/FieldBookCheckCommands.h"
#include "fielddata/ui/FieldBookCommands.h"
#include "frame/CMainFrame.h"
#include "frame/ribbon/RibbonCategoryRules.h"
#include "platform/gui/Commands.h"
#include "reports/ui/ReportCommands.h"
#include "settings/XCommandRegistry.h"
#include "surfaces/ui/SurfaceCommands.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QThread>

#include <memory>
#include <string>
#include <vector>

namespace {

// The arcs of the site's drawing, routed by the application itself.
const XCommandTable kArcCommand("CKestApp", XCommandTable::kProgram, {6126}, {},
                                [](std::uint32_t) { return install::RunningDocument() != nullptr; });

} // namespace

void InstallMainFrame(CKestApp& app) {
    // The subsystems' commands the routing below reaches, in this order;
    // their site operations the frame asks before the active view.
    RegisterReportCommands();
    RegisterFieldBookCommands();
    RegisterSurfaceCommands();
    RegisterCalculatorCommands();
    RegisterFieldBookCheckCommands();
    RegisterCodificationCommands();
    CKestApp* self = &app;
    XAppRuntime& rt = *app.m_pRuntime;
    self->m_statusSink = [self](const std::string& text) {
        if (self->m_pRuntime && self->m_pRuntime->MainFrame())
            self->m_pRuntime->MainFrame()->SetPaneText(CMainFrame::kMessagePane, text);
    };
    // The ribbon's field-work categories follow the site's link threads.
    rt.MainFrame()->m_linkState = [](CKestDoc* doc, XRibbonState& state) {
        state.linkRunning = LinksOf(doc)->m_linkInstrument.m_bRunning;
        state.antennaRunning = LinksOf(doc)->m_linkGpsAntenne.m_bRunning;
        state.detectorRunning = LinksOf(doc)->m_linkDetecteur.m_bRunning;
    };
    rt.MainFrame()->m_onFileNew = [self] {
        if (self->m_pRuntime) self->m_pRuntime->OnFileNew(*self);
    };
    rt.MainFrame()->m_onFileOpen = [self] {
        if (self->m_pRuntime) self->m_pRuntime->OnFileOpen(*self);
    };
    rt.MainFrame()->m_onFileSave = [self] {
        if (self->m_pRuntime) self->m_pRuntime->OnFileSave(*self);
    };
    rt.MainFrame()->m_onFileSaveAs = [self] {
        if (self->m_pRuntime) self->m_pRuntime->OnFileSaveAs(*self);
    };
    // Cancelled, the operators stay those logged in.
    rt.MainFrame()->m_onSelectUser = [self] { self->SelectUser(nullptr); };
    rt.MainFrame()->m_recentFiles = [self] {
        std::vector<std::string> files;
        if (self->m_pRuntime)
            for (std::size_t i = 0; i < self->m_pRuntime->RecentFiles().GetSize(); ++i)
                files.push_back(self->m_pRuntime->RecentFiles()[i]);
        return files;
    };
    rt.MainFrame()->m_openRecentFile = [self](const std::string& path) {
        if (self->m_pRuntime) self->m_pRuntime->OpenDocumentFile(*self, path);
    };
    // The active view answers its own commands first; then the
    // application's, which open the site's views.
    rt.MainFrame()->m_routeCommand = [self](std::uint32_t id) {
        CMainFrame* frame = self->m_pRuntime ? self->m_pRuntime->MainFrame() : nullptr;
        QMdiSubWindow* child = frame && frame->MdiArea() ? frame->MdiArea()->currentSubWindow() : nullptr;
        // The results pane under a drawing answers its own commands while it has the focus.
        if (QWidget* focus = child ? QApplication::focusWidget() : nullptr)
            for (QWidget* w = focus; w && w != child; w = w->parentWidget())
                if (auto* results = dynamic_cast<CResultVerifView*>(w)) {
                    if (results->OnCommand(id, nullptr)) return true;
                    break;
                }
        if (auto* view = child ? dynamic_cast<platform::CommandTarget*>(child->widget()) : nullptr)
            if (view->OnCommand(id, nullptr)) return true;
        if (const XCommandTake take = kArcCommand.Take(id); take != XCommandTake::kRun) {
            if (take == XCommandTake::kProbe) return true;
        } else {
            SiteOf(install::RunningDocument())->OnModificationArcs();
            return true;
        }
        if (id == CKestApp::kPrintCahierDesChargesCommand) return self->OnPrintCahierDesCharges();
        // The subsystems' own commands, in the order they registered.
        if (RunSiteCommand(id, install::RunningDocument(), frame)) return true;
        return self->RunAppCommand(id);
    };
    rt.MainFrame()->m_updateCodes = [](CVisee& visee) { visee.UpdateCodes(); };
    // Closing the window gives up the site only after its save question.
    rt.MainFrame()->m_onClose = [self] {
        if (!self->m_pRuntime || !self->m_pRuntime->CloseDocument(*self, true)) return false;
        // Only a running loop has anything to end: a quit asked outside any
        // loop would make every later loop of the process, a modal dialog's
        // among them, end at once, until the application's own loop starts.
        if (QApplication* qt = qobject_cast<QApplication*>(QCoreApplication::instance());
            qt && QThread::currentThread()->loopLevel() > 0)
            qt->quit();
        return true;
    };
}
