/*
 * Holds the single application object and connects the domain code to the windows, the settings
 * and the current site. The constructor registers the object both for GetKestApp() and as the
 * application services, and the destructor undoes this. Commands enter through RunAppCommand,
 * which offers the id to a series of command tables and hands what they pass on to
 * OpenViewForCommand, where the view openers end in OpenViewOfClass. Most window work goes through
 * m_pRuntime and its main frame, both of which may be null, so these methods test them first and
 * fall back to false, nothing or the log. SetCurrentDocument must run before the view and document
 * commands have a site to act on.
 */
#include "app/CKestApp.h"

#include "app/CAboutDlg.h"
#include "app/CFichierModifierDialog.h"
#include "app/XAppCompanions.h"
#include "app/XAppRuntime.h"
#include "app/XDgnCommandContext.h"
#include "app/XViewConsole.h"
#include "cad/dwgview/CDwgViewer.h"
#include "codification/ui/CodificationAsks.h"
#include "document/CKestDoc.h"
#include "frame/CMainFrame.h"
#include "frame/XDocTemplate.h"
#include "frame/XDockablePane.h"
#include "frame/XMDIChildWnd.h"
#include "grids/XResourceFile.h"
#include "platform/gui/Beep.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/FrameView.h"
#include "platform/gui/Ribbon.h"
#include "properties/ui/CCommandBar.h"
#include "reports/ui/ReportAsks.h"
#include "reports/ui/ReportCommands.h"
#include "settings/Profile.h"
#include "settings/ProgramFolders.h"
#include "settings/XCommandRegistry.h"
#include "surfaces/ui/GenericEntry.h"
#include "ui/CCommentContainer.h"
#include "ui/XMessageBox.h"
#include "view/CCadView.h"
#include "view/ui/XCadViewWidget.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include "document/CKestDoc.h"
#include "settings/SettingsStore.h"

#include <QPageSize>
#include <QPrinterInfo>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {
// Set by the constructor and cleared by the destructor; it does not own the object.
CKestApp* g_app = nullptr;

// Message box answers.
constexpr int kIdOk = 1;
constexpr int kIdNo = 7;
// The low four bits of a message type choose the buttons; higher bits are ignored here. A type of
// 0x24 gives 0x24 & 0x0F = 4, which equals kYesNo.
constexpr unsigned int kButtonMask = 0x0F;
constexpr unsigned int kYesNo = 4;
} // namespace

CKestApp* GetKestApp() {
    return g_app;
}

CKestApp::CKestApp() {
    // The test comes before any registration. A constructor that throws runs no destructor, so the
    // first object stays registered and untouched.
    if (g_app) throw std::logic_error("CKestApp: the application object exists already");
    g_app = this;
    SetAppServices(this);
}

CKestApp::~CKestApp() {
    // The document is dropped first, while the application is still registered, so the two
    // document classes told by SetCurrentDocument keep no pointer to it.
    if (m_pCurrentDoc) SetCurrentDocument(nullptr);
    // Another object may have registered itself as the services since; its registration is left
    // alone.
    if (GetAppServices() == this) SetAppServices(nullptr);
    g_app = nullptr;
}

std::string CKestApp::ProfilePath(const std::string& section, const std::string& entry) {
    // The leading :: reaches the free function. Without it the name would find this member, which
    // would call itself without end.
    return ::ProfilePath(section, entry);
}

// The installed box decides the answer when there is one. Otherwise type 4 returns 7 (No), and a
// type whose low bits are 0 returns 1 (OK).
int CKestApp::ShowMessage(const std::string& text, unsigned int type) {
    if (m_messageBox) return m_messageBox(text, type);
    // No window yet: the text goes to the log and a question is answered No,
    // the answer that changes nothing.
    std::fprintf(stderr, "kestrane: %s\n", text.c_str());
    return (type & kButtonMask) == kYesNo ? kIdNo : kIdOk;
}

std::string CKestApp::GetLibraryFolder() const {
    return GetDefaultBibliothequesPath();
}

bool CKestApp::AskNumber(const std::string& prompt, double& value) {
    return ::SaisieGenerique(prompt, value);
}

bool CKestApp::AskInteger(const std::string& prompt, int& value) {
    return ::SaisieGeneriqueEntier(prompt, value, nullptr);
}

bool CKestApp::AskText(std::string& text, const std::string& prompt) {
    return ::SaisieGeneriqueTexte(text, prompt);
}

void CKestApp::ReadSettings() {
    // The DXF precision stays with the settings, which hand it out.
    std::uint16_t dxfPrecision = 6;
    ReadKeyAngles(m_options, m_options.m_dOrigineAngles, m_options.m_wFlagsAngles, dxfPrecision);
    // The two values are read as unsigned 16-bit numbers and then converted to the signed option
    // fields: 1 stays 1, while 65535 would become -1.
    std::uint16_t repetitive = 1, indexation = 1;
    ReadKeyCodification(repetitive, indexation);
    m_options.m_bCodifRepetitive = static_cast<std::int16_t>(repetitive);
    m_options.m_bCodifIndexation = static_cast<std::int16_t>(indexation);
    ReadKeyOptions(m_options);
    ReadKeyDetection(m_options);
}

// The angles and the codification choices that ReadSettings loads are not written here, so a
// change to them in m_options does not reach the settings by this path.
void CKestApp::WriteSettings() const {
    WriteKeyDetection(m_options);
    WriteKeyOptions(m_options);
}

// Three places hold the current document: this object, CViseeDocument and XEntityDocument. Change
// it through this method so that they stay in step; null clears the three together. The document
// is not owned here.
void CKestApp::SetCurrentDocument(CKestDoc* doc) {
    m_pCurrentDoc = doc;
    CViseeDocument::SetCurrent(doc);
    XEntityDocument::SetCurrent(doc);
}

bool CKestApp::IsFeatureActive() const {
    return m_options.m_wOperatorSelectorRadius >= 1;
}

// Unlike SetRecentCommand, this writes on each call, even for an empty or unchanged name.
void CKestApp::SetRecentGsModule(const std::string& name) {
    WriteKeyString(ProfilePath("options", "recent GS"), name);
    m_strRecentGs = name;
}

void CKestApp::SetRecentCommand(const std::string& command) {
    // The comparison is with the last command kept: running A, A, B writes twice, and A, B, A
    // writes three times.
    if (command.empty() || command == m_strRecentCommand) return;
    m_strRecentCommand = command;
    WriteKeyString(ProfilePath("options", "Recent Command"), command);
}

bool CKestApp::ExecuteCommand(CKestDoc& doc, const std::string& text, bool echo) {
    XCadRuntime* cad = m_pRuntime ? m_pRuntime->Cad() : nullptr;
    // This test stands before the choice of mode, so DGN commands too need the back-end started,
    // although they run through the other function.
    if (!cad || !cad->IsStarted()) return false;
    XDwgCommandRun run;
    run.stack = &cad->Commands();
    // The runner reports back through these two callbacks. They hold this object's address, so
    // they must not be called after the application is gone.
    run.recent = [this](const std::string& input) { SetRecentCommand(input); };
    run.output = [this](const std::string& line) { PutMessage(line); };
    if (!IsDwgMode()) return RunDgnCommandText(doc, text, echo, run);
    return RunDwgCommandText(doc, text, echo, run);
}

std::shared_ptr<XCommandContext> CKestApp::NewDgnCommandContext(CKestDoc& doc) {
    // The context prints through PutMessage by way of a callback holding this object's address, so
    // it must not print after the application is destroyed.
    return ::NewDgnCommandContext(doc, [this](const std::string& line) { PutMessage(line); });
}

void CKestApp::PutMessage(const std::string& text) {
    // One destination receives the text: the prompt if installed, else the status bar, else the
    // log. The sinks are tested on each call, so they can be installed or emptied while the
    // program runs.
    if (m_promptSink)
        m_promptSink(text);
    else if (m_statusSink)
        m_statusSink(text);
    else
        std::fprintf(stderr, "kestrane: %s\n", text.c_str());
}

void CKestApp::LoadComments(const std::string& codificationPath) {
    ApplicationComments().Load(codificationPath);
}

void CKestApp::SaveComments(const std::string& codificationPath) {
    ApplicationComments().Save(codificationPath);
}

std::string CKestApp::PromptFileNameLinked(const std::string& filter, bool& linked) {
    // The last value ticks the box beforehand. Its state is read back after the dialog even when
    // no file was chosen, so a caller must test for an empty returned path before using linked.
    platform::OpenFileRequest request{filter, "Lié au fichier", true};
    std::optional<std::string> chosen = platform::AskOpenFile(QApplication::activeWindow(), request);
    linked = request.checked;
    return chosen.value_or(std::string());
}

void CKestApp::Beep() {
    platform::Beep();
}

QWidget* CKestApp::ProgressOwner() const {
    return m_pRuntime ? m_pRuntime->MainFrame() : nullptr;
}

void CKestApp::SetStatusText(const std::string& text) {
    // Goes to the status bar even when a command window's prompt is installed; PutMessage is the
    // one that prefers the prompt.
    if (m_statusSink)
        m_statusSink(text);
    else
        std::fprintf(stderr, "kestrane: %s\n", text.c_str());
}

void CKestApp::ReloadCommandBar() {
    // The stack palette of open codes, once the palette exists; a site
    // rebuilding its coded objects reloads it once at the end.
    CMainFrame* frame = m_pRuntime ? m_pRuntime->MainFrame() : nullptr;
    CKestDoc* doc = GetCurrentDocument();
    if (!frame || !doc || doc->m_bRebuildingCodes) return;
    // The cast yields null when the pane holds no widget or one of another type, and the reload is
    // then skipped quietly.
    if (auto* pile = frame->PilePane() ? dynamic_cast<CCommandBar*>(frame->PilePane()->widget()) : nullptr)
        pile->LoadPaletteIni();
}

// Adding a reactor twice keeps one entry, so a single RemoveAppReactor is enough. The list holds
// plain pointers and owns nothing: a reactor must be removed before it is destroyed.
void CKestApp::AddAppReactor(XAppReactor* reactor) {
    if (std::find(m_appReactors.begin(), m_appReactors.end(), reactor) == m_appReactors.end())
        m_appReactors.push_back(reactor);
}

void CKestApp::RemoveAppReactor(XAppReactor* reactor) {
    // Removing a reactor that was never added changes nothing.
    std::erase(m_appReactors, reactor);
}

bool CKestApp::GetDefaultPaperSize(int& widthMm, int& heightMm) const {
    QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    // Both outputs are left as they were when there is no default printer or its page has no
    // usable size.
    if (printer.isNull()) return false;
    QSizeF size = printer.defaultPageSize().size(QPageSize::Millimeter);
    if (size.width() <= 0 || size.height() <= 0) return false;
    // Fractions of a millimetre are cut off, not rounded: a Letter page of 215.9 by 279.4 mm gives
    // 215 and 279.
    widthMm = static_cast<int>(size.width());
    heightMm = static_cast<int>(size.height());
    return true;
}

std::string CKestApp::ChooseCodification(const std::string& prompt, const std::string& folder) {
    QWidget* parent = m_pRuntime ? m_pRuntime->MainFrame() : nullptr;
    return ChooseCodificationFile(parent, prompt, folder, !IsDwgMode());
}

void CKestApp::UpdateFrameTitle(const CKestDoc& doc) {
    if (m_pRuntime && m_pRuntime->MainFrame()) m_pRuntime->MainFrame()->UpdateFrameTitle(&doc);
}

void CKestApp::SendFrameCommand(int command) {
    // The site asked to be opened again (under another codification): once
    // the command that asked has returned, since it runs inside the site.
    constexpr int kReopenSite = 32915;
    if (command == kReopenSite && m_pRuntime && m_pCurrentDoc) {
        // The timer callback holds the runtime weakly, so a pending reopening does not keep it
        // alive through a shutdown; if the runtime has gone, lock() gives null and nothing
        // happens.
        std::weak_ptr<XAppRuntime> runtime = m_pRuntime;
        // The path is copied now because the callback closes the document it comes from before
        // opening the file again.
        const std::string path = m_pCurrentDoc->GetPathName();
        QTimer::singleShot(0, [this, runtime, path] {
            std::shared_ptr<XAppRuntime> rt = runtime.lock();
            // A close that returns false stops here, and the site that is open stays as it is.
            if (!rt || !rt->CloseDocument(*this, false)) return;
            rt->OpenDocumentFile(*this, path);
        });
        return;
    }
    if (m_pRuntime && m_pRuntime->MainFrame())
        m_pRuntime->MainFrame()->OnCommand(static_cast<std::uint32_t>(command), nullptr);
}

void CKestApp::RebuildRibbon(int) {
    CMainFrame* frame = m_pRuntime ? m_pRuntime->MainFrame() : nullptr;
    if (!frame) return;
    frame->RebuildRibbon();
    // Rebuilding loses the texts set on the buttons, so the stored ones are applied again.
    // SetRibbonButtonText assigns to the map being walked, but under a key already there: nothing
    // is inserted and the iteration stays valid.
    for (const auto& [button, text] : m_ribbonButtonTexts)
        SetRibbonButtonText(button, text);
}

void CKestApp::SetRibbonButtonText(std::uint32_t button, const std::string& text) {
    // Stored before the ribbon is looked for, so a text set too early is not lost: RebuildRibbon
    // applies it later. In the application menu an entry matches when it has no submenu and its
    // object name is the button number in decimal, such as "34862" for 34862.
    m_ribbonButtonTexts[button] = text;
    CMainFrame* frame = m_pRuntime ? m_pRuntime->MainFrame() : nullptr;
    if (!frame || !frame->Ribbon()) return;
    // Until the category holding the button is built there is none to name.
    if (platform::RibbonButton* b = frame->Ribbon()->FindByCommand(button))
        b->setText(QString::fromStdString(text));
    // The links' buttons of the main panel are entries of the application menu.
    if (QMenu* menu = frame->Ribbon()->ApplicationMenu())
        for (QAction* entry : menu->actions())
            if (!entry->menu() && entry->objectName() == QString::number(button))
                entry->setText(QString::fromStdString(text));
}

void CKestApp::UpdateRibbonCategories(CKestDoc* doc, int viewKind, bool hideContext, int viewMode) {
    if (CMainFrame* frame = m_pRuntime ? m_pRuntime->MainFrame() : nullptr)
        frame->UpdateRibbonCategories(doc, viewKind, hideContext, viewMode);
}

void CKestApp::PostUpdateCodes(std::uint64_t viseeIdentity) {
    if (m_pRuntime && m_pRuntime->MainFrame()) m_pRuntime->MainFrame()->PostUpdateCodes(viseeIdentity);
}

// Sends the command to the first sub-window that shows this document in one of the given classes.
// True means the command is queued, not that it has run; false means no such view was found.
bool CKestApp::PostViewCommand(CKestDoc& doc, const std::vector<std::string>& viewClasses, int command) {
    CMainFrame* frame = m_pRuntime ? m_pRuntime->MainFrame() : nullptr;
    if (!frame || !frame->MdiArea()) return false;
    for (QMdiSubWindow* child : frame->MdiArea()->subWindowList()) {
        // The sub-window holds the view's widget, the widget its view.
        auto* widget = dynamic_cast<XCadViewWidget*>(child->widget());
        CCadView* viewer = widget ? widget->View() : nullptr;
        if (!viewer || viewer->GetDocument() != &doc ||
            std::find(viewClasses.begin(), viewClasses.end(), viewer->ViewClassName()) == viewClasses.end())
            continue;
        // Posted: the view runs it once the caller's dialog has closed.
        QPointer<QWidget> alive(child->widget());
        // The widget is also the context of the queued call, so Qt drops the call if the widget is
        // destroyed first.
        QMetaObject::invokeMethod(
            child->widget(),
            [alive, viewer, command] {
                // The view is a plain pointer, reached through the widget; it is used only if the
                // widget still exists when the call runs.
                if (alive) viewer->OnCommand(command);
            },
            Qt::QueuedConnection);
        return true;
    }
    return false;
}

// Looks for a window by class name alone, without regard to its document, and takes the first
// match. Widgets that are not FrameView objects are passed over.
bool CKestApp::ActivateViewOfClass(const std::string& viewClass) {
    CMainFrame* frame = m_pRuntime ? m_pRuntime->MainFrame() : nullptr;
    if (!frame || !frame->MdiArea()) return false;
    for (QMdiSubWindow* child : frame->MdiArea()->subWindowList()) {
        const auto* view = dynamic_cast<const platform::FrameView*>(child->widget());
        if (!view || view->ViewClassName() != viewClass) continue;
        // Brought forward as it was: a minimised view gets back its size
        // (maximised or not); an open one keeps it.
        if (child->isMinimized()) child->setWindowState(child->windowState() & ~Qt::WindowMinimized);
        child->show();
        // Activating gives the window the focus of the area; raising puts it above its overlapping
        // siblings.
        frame->MdiArea()->setActiveSubWindow(child);
        child->raise();
        return true;
    }
    return false;
}

// The two families of views keep their class name in unrelated types, so each is tried in turn. A
// view of neither gives an empty string.
std::string CKestApp::ViewClassOf(const XDocumentView& view) const {
    if (const auto* cad = dynamic_cast<const CCadView*>(&view)) return cad->ViewClassName();
    if (const auto* frameView = dynamic_cast<const platform::FrameView*>(&view))
        return frameView->ViewClassName();
    return {};
}

bool CKestApp::DestroyViewFrame(XDocumentView& view) {
    CMainFrame* frame = m_pRuntime ? m_pRuntime->MainFrame() : nullptr;
    if (!frame || !frame->MdiArea()) return false;
    for (QMdiSubWindow* child : frame->MdiArea()->subWindowList()) {
        // The sub-window holds the view's widget: a drawing view's wrapper,
        // or the list view itself.
        auto* widget = dynamic_cast<XCadViewWidget*>(child->widget());
        // A drawing view sits inside a wrapper widget and is fetched from it; a list view is
        // itself the widget. The addresses are then compared, so another view of the same class is
        // not touched.
        XDocumentView* held = widget ? widget->View() : dynamic_cast<XDocumentView*>(child->widget());
        if (held != &view) continue;
        // Destroyed, not closed: the questions of a close were asked.
        child->hide();
        // Deletion waits for the event loop, so the view still exists when this returns and a
        // caller running inside it can finish. The hide above makes the window vanish at once.
        child->deleteLater();
        return true;
    }
    return false;
}

bool CKestApp::OpenDocumentView(CKestDoc& doc, const std::string& viewClass) {
    // A document that is not the current one is refused before any window is touched, since
    // OpenViewOfClass works on the current document.
    return &doc == GetCurrentDocument() && OpenViewOfClass(viewClass);
}

bool CKestApp::OpenViewOfClass(const std::string& viewClass) {
    CKestDoc* doc = GetCurrentDocument();
    CMainFrame* frame = m_pRuntime ? m_pRuntime->MainFrame() : nullptr;
    if (!doc || !frame || !frame->MdiArea()) return false;
    // An open view is reused, so a second frame is built only if the document could not bring one
    // forward.
    if (doc->ActivateViewOfClass(viewClass)) return true;
    // The template is found by the exact class name. No template and a frame that could not be
    // created both leave child null, and share the message below.
    const auto& templates = m_pRuntime->Templates();
    const auto found = std::find_if(templates.begin(), templates.end(),
                                    [&](const auto& t) { return t->ViewClass() == viewClass; });
    XMDIChildWnd* child = found == templates.end() ? nullptr : (*found)->CreateFrame(frame->MdiArea(), doc);
    if (!child) {
        XMessageBox(0, "%s", "Création de frame"); // titled "échec" on a system box
        return false;
    }
    // Dereferencing found is valid here: with no template, child is null and the method has
    // already returned.
    child->setWindowTitle(QString::fromStdString((*found)->GetDocString(1)));
    const bool drawing = viewClass == "CDwgViewer" || viewClass == "CDgnViewer";
    // Without tabs the drawing wants the whole desktop from its first frame.
    if (drawing && GetOptions().m_bEnableMDITabbed == 0)
        child->showMaximized();
    else
        child->show();
    frame->MdiArea()->setActiveSubWindow(child);
    return true;
}

bool CKestApp::OpenCarnetView() {
    return OpenViewOfClass("CCarnetView");
}
bool CKestApp::OpenStationView() {
    return OpenViewOfClass("CStationView");
}
bool CKestApp::OnPrintStations() {
    return RunReportCommand(6086, GetCurrentDocument(), m_pRuntime ? m_pRuntime->MainFrame() : nullptr);
}
bool CKestApp::OnPrintCahierDesCharges() {
    return RunReportCommand(kPrintCahierDesChargesCommand, GetCurrentDocument(),
                            m_pRuntime ? m_pRuntime->MainFrame() : nullptr);
}
bool CKestApp::OpenCalculView() {
    return OpenViewOfClass("CCalculView");
}
bool CKestApp::OpenCodeView() {
    return OpenViewOfClass("CCodeView");
}
bool CKestApp::OpenDrawingView() {
    const std::string viewClass = IsDwgMode() ? "CDwgViewer" : "CDgnViewer";
    CKestDoc* doc = GetCurrentDocument();
    // Covers two outcomes: no document gives false, and a drawing already open and brought forward
    // gives true. Neither loads a codification.
    if (!doc || doc->ActivateViewOfClass(viewClass)) return doc != nullptr;
    // The drawing shows the site's codes: its codification first. A site
    // that names none draws without; one that cannot load opens no drawing.
    if (doc->m_nCodificationState == 0 && !doc->m_strCodificationBase.empty()) {
        // Loading works from a copy of the name, so the text passed stays valid even if the
        // document's own field changes meanwhile.
        const std::string name = doc->m_strCodificationBase;
        doc->LoadCodification(name.c_str());
        // A state still at 0 after the attempt counts as a failed load, and no frame is opened.
        if (doc->m_nCodificationState == 0) return false;
    }
    return OpenViewOfClass(viewClass);
}
bool CKestApp::OpenMetresView() {
    return OpenViewOfClass("CMetresView");
}
bool CKestApp::OpenTantiemeView() {
    return OpenViewOfClass("CTantiemeView");
}
bool CKestApp::OpenVerifView() {
    return OpenViewOfClass("CVerifView");
}
bool CKestApp::OpenTextPadView() {
    return OpenViewOfClass("CPadView");
}

namespace {

// The view each command opens; the drawing is the back-end's.
std::string ViewClassForCommand(std::uint32_t id, bool dwg) {
    switch (id) {
    case 1348:
        return "CCarnetView";
    case 1349:
        return "CStationView";
    case 56427:
        return "CCalculView";
    case 6065:
        return "CCodeView";
    case 56428:
        return dwg ? "CDwgViewer" : "CDgnViewer";
    case 6415:
    case 6363: // "Article": an article is added in the quantities view
        return "CMetresView";
    case 6452:
        return "CTantiemeView";
    case 6470:
        return "CVerifView";
    case 56426:
        return "CPadView";
    default:
        return {};
    }
}

// A view opens with a site, and only once the program has it: no button
// opens a title page.
const XCommandTable
    kViewCommands("CKestApp", XCommandTable::kProgram,
                  {1348, 1349, 56427, 6065, 56428, 6415, 6363, 6452, 6470, 56426}, {}, [](std::uint32_t id) {
                      // The application is looked up at the time of the question, because this
                      // table is a namespace-scope object and can exist before the application
                      // does.
                      CKestApp* app = GetKestApp();
                      // Availability depends on the mode as well: 56428 asks for the "CDwgViewer"
                      // template in DWG mode and for "CDgnViewer" otherwise.
                      return app && app->GetCurrentDocument() && app->m_pRuntime &&
                             app->m_pRuntime->HasTemplateFor(ViewClassForCommand(id, app->IsDwgMode()));
                  });

} // namespace

namespace {

// False without an application, without a site, or for a site whose path is empty, such as one
// that has no file to read again.
bool HasSiteWithPath() {
    CKestApp* app = GetKestApp();
    return app && app->GetCurrentDocument() && !app->GetCurrentDocument()->GetPathName().empty();
}

// The application's own commands: closing the site, reading it again, its
// information, the about box.
const XCommandTable kSiteCommands("CKestApp", XCommandTable::kProgram, {6081, 32915, 6117, 57664}, {},
                                  [](std::uint32_t id) {
                                      CKestApp* app = GetKestApp();
                                      switch (id) {
                                      case 6081:
                                          return app && app->GetCurrentDocument();
                                      case 57664:
                                          return true;
                                      // Reopening (32915) and site information (6117) need a site
                                      // with a path; closing needs just a site, and the about box
                                      // nothing.
                                      default:
                                          return HasSiteWithPath();
                                      }
                                  });

// "Mises à jour...", whatever the site.
const XCommandTable kUpdateCommand("CKestApp", XCommandTable::kProgram, {34838});

// The companions, the maker's pages and the printer's set-up.
const XCommandTable kCompanionCommands("CKestApp", XCommandTable::kProgram,
                                       {4894, 34862, 34665, 34733, 57606});

// "Copier dwg" with objects in the working set, "Coller dwg" with a record
// on the clipboard, in the open site's drawing.
const XCommandTable
    kDrawingClipboardCommands("CKestApp", XCommandTable::kProgram, {4239, 4240}, {}, [](std::uint32_t id) {
        CKestApp* app = GetKestApp();
        CKestDoc* doc = app ? app->GetCurrentDocument() : nullptr;
        // The database is tested first, so neither update method is asked about a site without a
        // DWG drawing.
        return doc && doc->GetDwgDatabase() && (id == 4239 ? doc->OnUpdateCopy() : doc->OnUpdatePaste());
    });

// "Annuler" and "Rétablir" of the open site's drawing.
const XCommandTable
    kDrawingUndoCommands("CKestApp", XCommandTable::kProgram, {34159, 34160}, {}, [](std::uint32_t id) {
        CKestApp* app = GetKestApp();
        CKestDoc* doc = app ? app->GetCurrentDocument() : nullptr;
        // RunAppCommand calls the document for these ids without testing it again, so the document
        // test here must stay.
        return doc && (id == 34159 ? doc->OnUpdateUndo() : doc->OnUpdateRedo());
    });

// "Calques..." (a drawing view answers it first) and "Couleur de fond..." of
// the open site.
const XCommandTable kDrawingFormatCommands("CKestApp", XCommandTable::kProgram,
                                           {32853, 32854, 32855, 32856, 32857}, {}, [](std::uint32_t id) {
                                               CKestApp* app = GetKestApp();
                                               CKestDoc* doc = app ? app->GetCurrentDocument() : nullptr;
                                               // The background colour (32856) needs just an open
                                               // site; the other four ids also need its DWG
                                               // database.
                                               return doc && (id == 32856 || doc->GetDwgDatabase());
                                           });

// The ids here must match those of kCompanionCommands: one added to the table alone would reach
// the default and be reported as not handled.
bool RunCompanionCommand(std::uint32_t id, QWidget* parent) {
    switch (id) {
    case 4894:
        StartImbrosia();
        return true;
    case 34862:
        StartRemoteSupport();
        return true;
    case 34665:
        OpenMakerPage(kSiteQuorvaneSetting);
        return true;
    case 34733:
        OpenMakerPage(kNotesDeVersionSetting);
        return true;
    case 57606:
        DoPrinterSetup(parent);
        return true;
    default:
        return false;
    }
}

} // namespace

// Offers the id to one table after another. kPass moves on to the next, kRun performs the command,
// and kProbe answers true without performing it, so a caller can ask whether a command is held.
// The result says that the id was recognised, not that the action succeeded, except for companions
// and views, which return their own result.
bool CKestApp::RunAppCommand(std::uint32_t id) {
    if (const XCommandTake take = kDrawingUndoCommands.Take(id); take != XCommandTake::kPass) {
        if (take == XCommandTake::kRun)
            id == 34159 ? GetCurrentDocument()->OnUndo() : GetCurrentDocument()->OnRedo();
        return true;
    }
    if (const XCommandTake take = kDrawingClipboardCommands.Take(id); take != XCommandTake::kPass) {
        if (take == XCommandTake::kRun)
            id == 4239 ? GetCurrentDocument()->OnCopyDwg() : GetCurrentDocument()->OnPasteDwg();
        return true;
    }
    if (const XCommandTake take = kDrawingFormatCommands.Take(id); take != XCommandTake::kPass) {
        if (take == XCommandTake::kRun) switch (id) {
            case 32853:
                GetCurrentDocument()->OnFormatLayers();
                break;
            case 32854:
                GetCurrentDocument()->OnFormatLinetypes();
                break;
            case 32855:
                GetCurrentDocument()->OnFormatMultilineStyles();
                break;
            case 32857:
                GetCurrentDocument()->OnFormatLineweights();
                break;
            // The id left over from the table is 32856, the background colour.
            default:
                GetCurrentDocument()->OnBackgroundColour();
                break;
            }
        return true;
    }
    if (const XCommandTake take = kUpdateCommand.Take(id); take != XCommandTake::kPass) {
        if (take == XCommandTake::kRun) OnCheckUpdates();
        return true;
    }
    if (const XCommandTake take = kCompanionCommands.Take(id); take != XCommandTake::kPass)
        return take == XCommandTake::kProbe ||
               RunCompanionCommand(id, m_pRuntime ? m_pRuntime->MainFrame() : nullptr);
    // The last table of this method: an id it passes on is tried as a view command, whose answer
    // becomes the result.
    if (const XCommandTake take = kSiteCommands.Take(id); take != XCommandTake::kRun) {
        if (take == XCommandTake::kProbe) return true;
        return OpenViewForCommand(id);
    }
    switch (id) {
    case 6081:
        if (m_pRuntime) m_pRuntime->CloseDocument(*this, true);
        return true;
    case 32915:
        // From its own path, after the save question: what is on disk wins.
        if (m_pRuntime) {
            // The path is copied first, so it does not depend on the current document surviving
            // the reopening.
            const std::string path = GetCurrentDocument()->GetPathName();
            m_pRuntime->OpenDocumentFile(*this, path);
        }
        return true;
    case 6117: {
        CKestDoc* doc = GetCurrentDocument();
        if (!doc) {
            Beep();
            return true;
        }
        QWidget* parent = m_pRuntime ? m_pRuntime->MainFrame() : nullptr;
        // A dialog installed in the runtime replaces the standard one. The && binds tighter than
        // the ?:, so without a runtime the standard dialog is used. A false result, such as a
        // cancelled edit, leaves tolerances and the modified mark alone.
        if (m_pRuntime && m_pRuntime->m_siteInfoDialog ? m_pRuntime->m_siteInfoDialog(*doc)
                                                       : EditSiteInformation(*doc, parent)) {
            // The precision class may have changed.
            doc->LoadTolerances();
            doc->MarkDataModified();
        }
        return true;
    }
    case 57664: {
        CAboutDlg about(m_pRuntime ? m_pRuntime->MainFrame() : nullptr);
        about.DoModal();
        return true;
    }
    default:
        return false;
    }
}

bool CKestApp::OpenViewForCommand(std::uint32_t id) {
    // Anything but kRun ends here: true for a probe, which opens no window, and false for an id
    // the table passes on.
    if (const XCommandTake take = kViewCommands.Take(id); take != XCommandTake::kRun)
        return take == XCommandTake::kProbe;
    switch (id) {
    case 1348:
        return OpenCarnetView();
    case 1349:
        return OpenStationView();
    case 56427:
        return OpenCalculView();
    case 6065:
        return OpenCodeView();
    case 56428:
        return OpenDrawingView();
    // Both ids open the same view, as they share one class name in ViewClassForCommand.
    case 6415:
    case 6363:
        return OpenMetresView();
    case 6452:
        return OpenTantiemeView();
    case 6470:
        return OpenVerifView();
    case 56426:
        return OpenTextPadView();
    default:
        return false;
    }
}

bool CKestApp::ReadResourceEntry(const std::string& name, int type, std::string& bytes) {
    XResourceFile file(XResourceFile::ProgramContainerPath());
    // An entry that cannot be opened leaves the caller's bytes unchanged.
    if (!file.OpenEntry(name, type)) return false;
    bytes.assign(file.GetEntryLength(), '\0');
    // The buffer is made as long as the entry, then cut to the count actually read: 100 bytes
    // announced and 80 read leave 80. The result itself depends on the close, so bytes may be
    // filled even when false is returned.
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    return file.Close();
}

bool CKestApp::WriteResourceEntry(const std::string& name, int type, const std::string& description,
                                  const std::string& bytes) {
    XResourceFile file(XResourceFile::ProgramContainerPath());
    // The steps stop at the first failure, and success is reported only once the close has
    // succeeded too. Otherwise the container's error text goes to the log.
    if (file.CreateEntry(name, type, description) && file.Write(bytes.data(), bytes.size()) && file.Close())
        return true;
    std::fprintf(stderr, "kestrane: %s\n", file.GetError().c_str());
    return false;
}
