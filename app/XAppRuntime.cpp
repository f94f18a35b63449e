#include "app/XAppRuntime.h"
#include "app/XOpeningHold.h"

#include "app/CFichierModifierDialog.h"
#include "app/CFichierSwitchDlg.h"
#include "app/CKestApp.h"
#include "app/install/Install.h"
#include "building/ui/CMetresView.h"
#include "building/ui/CTantiemeView.h"
#include "cad/dgnview/CDgnViewer.h"
#include "cad/dwgview/CDwgViewer.h"
#include "checker/ui/CVerifView.h"
#include "codification/ui/CCodeView.h"
#include "codification/ui/CodificationAsks.h"
#include "compute/ui/CCalculView.h"
#include "compute/ui/CStationView.h"
#include "document/CKestDoc.h"
#include "document/StarterCodification.h"
#include "fieldbook/ui/CCarnetView.h"
#include "frame/CMainFrame.h"
#include "frame/XDocTemplate.h"
#include "frame/XMDIChildWnd.h"
#include "platform/gui/FileDialog.h"
#include "platform/text/Text.h"
#include "reports/ui/CPadView.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"
#include "ui/DialogScaling.h"
#include "ui/XMessageBox.h"
#include "ui/services/CFileNewDialog.h"
#include "ui/services/CFileOpenDialog.h"
#include "view/CCadView.h"

#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {
constexpr unsigned kMbError = 16;
constexpr unsigned kMbInformation = 64;
constexpr unsigned kMbYesNoQuestion = 36;
constexpr int kIdYes = 6;
// The working folder, or none when it is not set or, with a message, when it
// does not exist.
std::string UsableWorkingFolder(bool report) {
    const std::string folder = XCadApp::GetWorkingPath();
    std::error_code ec;
    if (folder.empty() || std::filesystem::is_directory(folder, ec)) return folder;
    if (report)
        XMessageBox(kMbInformation, "Votre répertoire de travail %s n'est pas valide", folder.c_str());
    return {};
}

// The system's dialog behind the lists: a site file of the working folder.
void SetUpSiteDialog(QFileDialog& dialog, const std::string& folder, bool save) {
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter("Kest (*.kst)");
    dialog.setDefaultSuffix("kst");
    if (!folder.empty()) dialog.setDirectory(QString::fromStdString(folder));
}

std::optional<std::string> Chosen(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

} // namespace

std::optional<std::string> AskNewSitePath(QWidget* parent) {
    const std::string folder = UsableWorkingFolder(true);
    QFileDialog browse(parent);
    SetUpSiteDialog(browse, folder, true);
    if (folder.empty()) return Chosen(browse);
    // The naming dialog turns a "/" of the name into "-": only the folder
    // part names folders.
    CFileNewDialog dialog("Saisissez le nom du chantier que vous voulez créer", folder, "Job", ".kst",
                          &browse, parent);
    if (dialog.DoModal() != platform::kIdOk || dialog.GetPath().empty()) return std::nullopt;
    return dialog.GetPath();
}

std::optional<std::string> AskSiteSaveAsPath(QWidget* parent, const std::string& sitePath) {
    std::error_code ec;
    std::string folder = std::filesystem::path(sitePath).parent_path().string();
    if (sitePath.empty() || !std::filesystem::is_directory(folder, ec)) folder = UsableWorkingFolder(false);
    QFileDialog browse(parent);
    SetUpSiteDialog(browse, folder, true);
    if (folder.empty()) return Chosen(browse);
    std::string prefix = std::filesystem::path(sitePath).stem().string();
    if (prefix.empty()) prefix = "Job";
    CFileNewDialog dialog("Saisissez le nouveau nom du chantier", folder, prefix, ".kst", &browse, parent);
    if (dialog.DoModal() != platform::kIdOk || dialog.GetPath().empty()) return std::nullopt;
    return dialog.GetPath();
}

std::optional<std::string> AskSiteToOpen(QWidget* parent) {
    const std::string folder = UsableWorkingFolder(false);
    QFileDialog browse(parent);
    SetUpSiteDialog(browse, folder, false);
    if (folder.empty()) return Chosen(browse);
    CFileOpenDialog dialog("Sélectionnez le chantier en cliquant dans la liste", folder, "*.kst", &browse,
                           parent);
    if (dialog.DoModal() != platform::kIdOk || dialog.GetPath().empty()) return std::nullopt;
    return dialog.GetPath();
}

XAppRuntime::XAppRuntime() {
    m_startDialog = [this](std::string& path) {
        CFichierSwitchDlg dlg(&path, &m_recent, m_pMainFrame.get());
        return dlg.DoModal();
    };
    m_openFileDialog = [this] { return AskSiteToOpen(m_pMainFrame.get()); };
    m_newFileDialog = [this] { return AskNewSitePath(m_pMainFrame.get()); };
    m_saveAsFileDialog = [this](const std::string& sitePath) {
        return AskSiteSaveAsPath(m_pMainFrame.get(), sitePath);
    };
    m_siteInfoDialog = [this](CKestDoc& doc) { return EditSiteInformation(doc, m_pMainFrame.get()); };
}

XAppRuntime::~XAppRuntime() {
    UninstallDrawingTools(*this);
    m_pMainFrame.reset();
    m_pDoc.reset();
}

void XAppRuntime::RegisterTemplates(bool dwgMode) {
    InstallDrawingTools(*this);
    using Maker = QWidget* (*)(CKestDoc*);
    struct Entry {
        int resource;
        const char* view;
        Maker make;
    };
    const Maker drawing = dwgMode ? &XAppRuntime::CreateDwgView : &XAppRuntime::CreateDgnView;
    // The order is the menu order of the views; the first template makes new
    // documents. A view is offered once it has its window here.
    const Entry entries[] = {
        {1379, CCarnetView::kClassName, [](CKestDoc* doc) -> QWidget* { return new CCarnetView(doc); }},
        {1381, CStationView::kClassName, [](CKestDoc* doc) -> QWidget* { return new CStationView(doc); }},
        {142, CMetresView::kClassName, [](CKestDoc* doc) -> QWidget* { return new CMetresWindow(doc); }},
        {1246, CVerifView::kClassName, [](CKestDoc* doc) -> QWidget* { return new CVerifView(doc); }},
        {1383, "CCalculView", [](CKestDoc* doc) -> QWidget* { return new CCalculView(doc); }},
        {1394, CCodeView::kClassName, [](CKestDoc* doc) -> QWidget* { return new CCodeView(doc); }},
        {7007, dwgMode ? CDwgViewer::kClassName : CDgnViewer::kClassName, drawing},
        {7044, CTantiemeView::kClassName, [](CKestDoc* doc) -> QWidget* { return new CTantiemeView(doc); }},
        {1382, "CPadView", [](CKestDoc* doc) -> QWidget* { return new CPadView(doc); }},
    };
    m_templates.clear();
    for (const Entry& e : entries)
        m_templates.push_back(std::make_unique<XDocTemplate>(e.resource, e.view, e.make));
}

bool XAppRuntime::HasTemplateFor(const std::string& viewClass) const {
    return std::any_of(m_templates.begin(), m_templates.end(),
                       [&](const auto& t) { return t->ViewClass() == viewClass; });
}

void XAppRuntime::ShowFirstView(CKestApp& app, CKestDoc* doc) {
    if (!m_pMainFrame || m_templates.empty()) return;
    // The touch layout works on the drawing.
    if (IsLargeFontLayout()) {
        app.OpenDrawingView();
    } else {
        XMDIChildWnd* frame = m_templates.front()->CreateFrame(m_pMainFrame->MdiArea(), doc);
        const std::string title = std::filesystem::path(doc->GetPathName()).filename().string();
        frame->setWindowTitle(QString::fromStdString(title));
        frame->showMaximized();
        m_pMainFrame->MdiArea()->setActiveSubWindow(frame);
    }
    m_pMainFrame->UpdateFrameTitle(doc);
    m_pMainFrame->RebuildRibbon();
}

std::unique_ptr<CKestDoc> XAppRuntime::NewDocument() {
    auto doc = std::make_unique<CKestDoc>();
    // A site without a usable path is saved under the name File New asks for.
    doc->m_askSavePath = [this] { return m_newFileDialog ? m_newFileDialog() : std::nullopt; };
    QWidget* parent = m_pMainFrame.get();
    CKestDoc* site = doc.get();
    doc->m_promptDrawingFile = [parent, site](const std::string& name, int format) {
        return platform::AskSaveFile(parent, CKestDoc::DrawingSaveFormats(site->IsDwgMode()), name, format);
    };
    // The codification is saved from the library folder, its export wherever asked.
    doc->m_askCodificationPath = [parent](const std::string& extension) {
        XAppServices* app = GetAppServices();
        const std::string folder = extension == "cod" && app ? app->GetLibraryFolder() : std::string();
        return AskCodificationSavePath(parent, folder, extension);
    };
    InstallSite(*doc, parent, [this] { return m_pMainFrame.get(); });
    return doc;
}

bool XAppRuntime::CloseDocument(CKestApp& app, bool ask) {
    if (!m_pDoc) return true;
    if (ask && !m_pDoc->SaveModified()) return false;
    if (m_pMainFrame) {
        // The views go with their document: a view that keeps a pointer to it
        // (the text pad saves the site's log when it goes) must not outlive it.
        std::vector<QPointer<QMdiSubWindow>> children;
        for (QMdiSubWindow* child : m_pMainFrame->MdiArea()->subWindowList())
            children.emplace_back(child);
        m_pMainFrame->MdiArea()->closeAllSubWindows();
        for (const QPointer<QMdiSubWindow>& child : children)
            delete child.data();
        m_pMainFrame->UpdateFrameTitle({});
    }
    app.SetCurrentDocument(nullptr);
    m_pDoc.reset();
    if (m_pMainFrame) m_pMainFrame->UpdateRibbonCategories(nullptr, 0, true, 0);
    return true;
}

std::string XAppRuntime::ReportFileName(const std::string& sitePath) {
    if (sitePath.size() < 7) return "kest.log";
    const size_t dot = sitePath.find('.', sitePath.size() - 5);
    return dot == std::string::npos ? sitePath : sitePath.substr(0, dot) + ".log";
}

bool XAppRuntime::CreateSiteDocument(CKestApp& app, std::string& path, bool skipExistenceCheck) {
    if (path.empty()) {
        std::optional<std::string> chosen = m_newFileDialog ? m_newFileDialog() : std::nullopt;
        if (!chosen) return false;
        path = *chosen;
    }
    if (!CloseDocument(app, true)) return false;
    std::error_code ec;
    if (!skipExistenceCheck && !std::filesystem::exists(path, ec)) {
        XMessageBox(kMbError, "Le fichier %s n'est pas présent sur le disque", path.c_str());
        return false;
    }
    auto doc = NewDocument();
    if (!doc->OnNewDocument()) {
        XMessageBox(kMbError, "%s", "Impossible de créer le document topographique");
        return false;
    }
    doc->SetPathName(path);
    doc->m_szReportFile = ReportFileName(path);
    m_pDoc = std::move(doc);
    app.SetCurrentDocument(m_pDoc.get());
    // The ribbon follows the site once it is there: the opening builds it at
    // its first view, a new site right away.
    if (m_pMainFrame) m_pMainFrame->UpdateFrameTitle(m_pDoc.get());
    return true;
}

namespace {

// Whether the file's bytes can be read (a folder or a file without read
// permission cannot).
bool CanRead(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char byte;
    const ssize_t n = ::read(fd, &byte, 1);
    ::close(fd);
    return n >= 0;
}

// Every view of the main window paints again: a view's widgets paint
// themselves, the frame's own repaint leaves them be.
void RepaintViews(CMainFrame& frame) {
    for (QMdiSubWindow* child : frame.MdiArea()->subWindowList()) {
        if (!child->widget()) continue;
        child->widget()->update();
        for (QWidget* part : child->widget()->findChildren<QWidget*>())
            part->update();
    }
}

} // namespace

CKestDoc* XAppRuntime::OpenDocumentFile(CKestApp& app, const std::string& path) {
    std::string sitePath = path;
    if (!CreateSiteDocument(app, sitePath, false)) return nullptr;
    CKestDoc* doc = m_pDoc.get();
    if (!CanRead(sitePath)) {
        // The prepared empty site stays open under that name.
        XMessageBox(kMbError, "Impossible d'ouvrir le fichier %s", sitePath.c_str());
    } else {
        doc->DeleteContents();
        // A site that could not be read is not kept: saving it would replace
        // the file with an empty site. The document has told why.
        if (!doc->OpenSiteFile(sitePath)) {
            CloseDocument(app, false);
            return nullptr;
        }
        // The codification goes before the companion drawing, which then
        // joins the library's blocks rather than the reverse.
        if (!doc->LoadCodificationAtOpening()) {
            CloseDocument(app, false);
            return nullptr;
        }
        doc->m_szReportFile = ReportFileName(sitePath);
    }
    // In DGN mode the site's drawing comes from its companion file.
    doc->LoadDrawingAtOpening();
    // The site shows as soon as its drawing is in memory; what the open has
    // left to do follows that first picture, with the user's input held so
    // that nothing acts on a half-open site, and the callers still get the
    // site finished.
    m_recent.Add(sitePath);
    {
        XOpeningHold hold;
        ShowFirstView(app, doc);
        hold.PaintNow(m_pMainFrame.get());
        // The site keeps its coded objects without graphics: they are drawn
        // again from the library, the companion drawing holding their mirrors.
        doc->RegenerateCodeObjects(0);
        hold.Breathe();
        doc->WriteViseesToDrawing();
        doc->WriteStationsToDrawing();
        hold.Breathe();
        if (app.GetOptions().m_bDrawPolygonalDiagram) doc->RebuildPolygonalSegments();
        doc->ForgetOpeningChanges();
        // The drawing view measured its window before the mirrors and the
        // coded objects were there.
        if (CDwgViewer* dwg = doc->GetDwgViewer()) dwg->AimAtOpeningWindow();
        if (CDgnViewer* dgn = doc->GetDgnViewer()) dgn->AimAtOpeningWindow();
        // What the rest changed shows before the hold lets go.
        if (m_pMainFrame) RepaintViews(*m_pMainFrame);
    }
    // Once its view shows, the drawing view finishes the opening: the coded
    // drawing by the regeneration settings, then the instrument connection.
    app.PostViewCommand(*doc, {CDwgViewer::kClassName, CDgnViewer::kClassName}, CCadView::kCmdAfterOpening);
    // The blocks no reference of the drawing found are said once the opening
    // is over, in the message pane, where nothing of the opening covers them.
    if (!doc->m_missingBlocks.empty()) {
        std::string names;
        for (const std::string& name : doc->m_missingBlocks)
            names += (names.empty() ? "" : ", ") + name;
        const std::string text = FillText(GetString(54176), {names});
        QTimer::singleShot(0, m_pMainFrame.get(), [this, text] {
            if (m_pMainFrame) m_pMainFrame->SetPaneText(CMainFrame::kMessagePane, text);
        });
    }
    return doc;
}

void XAppRuntime::OnFileNew(CKestApp& app) {
    std::string path;
    if (!CreateSiteDocument(app, path, true)) return;
    if (m_pMainFrame) m_pMainFrame->RebuildRibbon();
    CKestDoc* doc = m_pDoc.get();
    const bool informed = ReadKeyDouble(".\\Initialisation\\Dossier\\bConfigure") != 0 && m_siteInfoDialog &&
                          m_siteInfoDialog(*doc);
    if (m_pMainFrame) m_pMainFrame->RebuildRibbon();
    doc->LoadTolerances();
    // A new site draws with the starter library when the libraries folder
    // holds none of the user's own; otherwise the user picks one when the
    // site first needs it. Before the drawing, as at an opening.
    if (!FolderHasCodification(app.GetLibraryFolder()) && !StarterCodificationPath(doc->IsDwgMode()).empty())
        doc->LoadCodification(kStarterCodificationName);
    doc->LoadDrawingAtOpening();
    // After the drawing, whose loading leaves the site as it found it.
    if (informed) doc->MarkDataModified();
    m_recent.Add(path);
    app.OpenDrawingView();
    if (m_pMainFrame) m_pMainFrame->UpdateFrameTitle(doc);
    // On the touch layout the new site listens to the instrument at once,
    // unless the drawing view connects by itself.
    if (IsLargeFontLayout() && app.GetOptions().m_bConnexionAuto == 0)
        app.PostViewCommand(*doc, {CDwgViewer::kClassName, CDgnViewer::kClassName}, 6183);
    // The new site's first usage record, made now, in the operators' name.
    doc->m_pCurStatistique = doc->m_arrStatistiques.Add(std::make_unique<CStatistiqueUser>());
    doc->m_pCurStatistique->m_strUser = app.GetOperatorNames();
}

void XAppRuntime::OnFileOpen(CKestApp& app) {
    std::optional<std::string> path = m_openFileDialog ? m_openFileDialog() : std::nullopt;
    if (path) OpenDocumentFile(app, *path);
}

bool XAppRuntime::OnFileSave(CKestApp& app) {
    CKestDoc* doc = app.GetCurrentDocument();
    if (!doc) return false;
    std::string path = doc->GetPathName();
    if (path.empty()) {
        std::optional<std::string> chosen = m_newFileDialog ? m_newFileDialog() : std::nullopt;
        if (!chosen) return false;
        path = *chosen;
    }
    if (!doc->OnSaveDocument(path)) return false;
    m_recent.Add(path);
    if (m_pMainFrame) {
        m_pMainFrame->UpdateFrameTitle(doc);
        m_pMainFrame->RebuildRibbon();
    }
    return true;
}

bool XAppRuntime::OnFileSaveAs(CKestApp& app) {
    CKestDoc* doc = app.GetCurrentDocument();
    if (!doc) return false;
    std::optional<std::string> chosen =
        m_saveAsFileDialog ? m_saveAsFileDialog(doc->GetPathName()) : std::nullopt;
    if (!chosen || chosen->empty()) return false;
    const auto fileTitle = [](const std::string& path) {
        return QString::fromStdString(std::filesystem::path(path).filename().string());
    };
    const QString oldTitle = fileTitle(doc->GetPathName());
    if (!doc->OnSaveDocument(*chosen)) return false;
    // The site goes on under its new name: its report follows it.
    doc->m_szReportFile = ReportFileName(doc->GetPathName());
    m_recent.Add(doc->GetPathName());
    if (m_pMainFrame) {
        // The window that shows the site under its file's name.
        if (!oldTitle.isEmpty())
            for (QMdiSubWindow* child : m_pMainFrame->MdiArea()->subWindowList())
                if (child->windowTitle() == oldTitle) child->setWindowTitle(fileTitle(doc->GetPathName()));
        m_pMainFrame->UpdateFrameTitle(doc);
        m_pMainFrame->RebuildRibbon();
    }
    return true;
}

void XAppRuntime::RunStartDialogLoop(CKestApp& app) {
    for (;;) {
        std::string path;
        int result = m_startDialog(path);
        if (m_pMainFrame) m_pMainFrame->BuildDeferredRibbon();
        switch (result) {
        case CFichierSwitchDlg::kIdRecent:
            // A recent site that no longer opens brings the dialog back.
            if (!OpenDocumentFile(app, path)) result = CFichierSwitchDlg::kIdOpen;
            break;
        case CFichierSwitchDlg::kIdCreate:
            OnFileNew(app);
            break;
        case CFichierSwitchDlg::kIdOpen:
            OnFileOpen(app);
            break;
        case CFichierSwitchDlg::kIdQuit:
            m_bQuitRequested = true;
            if (m_pMainFrame) QMetaObject::invokeMethod(m_pMainFrame.get(), "close", Qt::QueuedConnection);
            break;
        default:
            break;
        }
        CKestDoc* doc = app.GetCurrentDocument();
        if ((doc && !doc->GetPathName().empty()) || result == CFichierSwitchDlg::kIdQuit || result == 2 ||
            result < 0)
            return;
    }
}

void XAppRuntime::ShowProgress(const std::string& text, int percent) {
    if (!m_pMainFrame) return;
    m_pMainFrame->SetPaneText(CMainFrame::kMessagePane,
                              platform::text::Format("%s %d", text.c_str(), percent));
    // The dock button shows the pause while the question waits.
    CKestApp* app = GetKestApp();
    platform::TaskbarProgress* taskbar = app ? &app->m_taskbarProgress : nullptr;
    while (m_pMainFrame->TakeEscapeRelease()) {
        if (taskbar) taskbar->SetState(m_pMainFrame.get(), platform::TaskbarProgress::kPaused);
        const int answer =
            XMessageBox(kMbYesNoQuestion, "Voulez-vous vraiment interrompre\n%s ?", text.c_str());
        if (answer == kIdYes) {
            if (taskbar) taskbar->SetState(m_pMainFrame.get(), platform::TaskbarProgress::kNoProgress);
            throw XUserBreak();
        }
        if (taskbar) taskbar->SetState(m_pMainFrame.get(), platform::TaskbarProgress::kNormal);
    }
}
