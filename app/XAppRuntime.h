// What one run of the program starts and its exit undoes: the Qt
// application, the drawing back-end, the stake-out arrows, the recent sites,
// the nine document templates, the main window and the current site.
//
// Each piece records that it was started, so that the exit after a start
// that stopped half-way undoes only what was done. The dialogs and the
// idle steps of other subsystems plug in through the functions below; a
// test sets them before the start.
#pragma once

#include "app/XCadRuntime.h"
#include "app/XRecentFileList.h"

#include <QImage>

class QWidget;

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CKestApp;
class CKestDoc;
class CMainFrame;
class QApplication;
class XDocTemplate;

// Escape answered Yes during a long drawing operation.
class XUserBreak : public std::runtime_error {
public:
    XUserBreak() : std::runtime_error("user break") {}
};

// The defaults of File New and File Open. New: with a working folder, the
// naming dialog over it ("Job" and the day, ".kst"); a working folder set
// but missing is said and left out. Open: the list of the folder's sites.
// Without a folder, and behind "Parcourir...", the system's dialog.
std::optional<std::string> AskNewSitePath(QWidget* parent);
std::optional<std::string> AskSiteToOpen(QWidget* parent);
// The default of Save As: the naming dialog over the site's own folder (the
// working folder for a site not saved yet), proposing the site's name and
// the day; the system's dialog when neither folder exists.
std::optional<std::string> AskSiteSaveAsPath(QWidget* parent, const std::string& sitePath);

class XAppRuntime {
public:
    XAppRuntime();
    ~XAppRuntime();

    // The start dialog: returns the control that closed it and fills the
    // chosen recent path. Default: CFichierSwitchDlg.
    std::function<int(std::string& path)> m_startDialog;
    // The file dialogs of File Open and File New; nothing on Cancel. By
    // default the lists and the naming of the working folder (the system's
    // dialogs without one).
    std::function<std::optional<std::string>()> m_openFileDialog;
    std::function<std::optional<std::string>()> m_newFileDialog;
    // The file dialog of Save As over the current site's path; nothing on
    // Cancel.
    std::function<std::optional<std::string>(const std::string& sitePath)> m_saveAsFileDialog;
    // The site information dialog over a site; true on OK.
    std::function<bool(CKestDoc&)> m_siteInfoDialog;
    // The frame library's own idle work and the report queue's idle step;
    // each true while it wants more idle time. Qt's event loop does its own
    // idle work: by default there is none here.
    std::function<bool(int)> m_frameworkIdle = [](int) { return false; };
    std::function<bool()> m_reportIdleStep;

    // Opens a site file as the current site with its field-book view: the
    // archive, or the text form when the file begins with "###". Null when
    // the file is missing or could not be read (the reason was shown); a
    // file that cannot be opened at all leaves an empty site of that name.
    CKestDoc* OpenDocumentFile(CKestApp& app, const std::string& path);
    // Makes a new, empty current site for the path (asked with the File New
    // dialog when empty), after the current site's save question; unless
    // skipped, a path that does not exist refuses. False when no site was made.
    bool CreateSiteDocument(CKestApp& app, std::string& path, bool skipExistenceCheck);
    // The report file of a site: its extension (a '.' within the last five
    // characters) replaced by ".log"; "kest.log" for a path under 7 characters.
    static std::string ReportFileName(const std::string& sitePath);
    // File New and File Open as the start dialog and the commands run them.
    // A new site asks for its information when the setting bConfigure of
    // ".\Initialisation\Dossier" says so, takes its tolerances, opens on its
    // drawing and has one usage record, the operators'.
    void OnFileNew(CKestApp& app);
    void OnFileOpen(CKestApp& app);
    // Saves the current site under its name (asked when it has none); false
    // when nothing was saved.
    bool OnFileSave(CKestApp& app);
    // Saves the current site under a name asked of the user, its drawing and
    // attached files with it; the program then goes on with the site under
    // that name (title, recent sites, report file). The file under the old
    // name stays as it was. False when nothing was saved.
    bool OnFileSaveAs(CKestApp& app);
    // Closes the current site and its views; with ask, after its save
    // question, and false when the user kept it.
    bool CloseDocument(CKestApp& app, bool ask);

    // The progress display of back-end operations: pane 0 shows the text and
    // the percentage; an Escape released on the main window asks whether to
    // stop, and Yes raises XUserBreak.
    void ShowProgress(const std::string& text, int percent);

    // The start dialog loop; returns when a site with a path is current, or
    // the user quit or closed the dialog.
    void RunStartDialogLoop(CKestApp& app);

    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }
    XCadRuntime* Cad() const { return m_pCad.get(); }
    const std::vector<std::unique_ptr<XDocTemplate>>& Templates() const { return m_templates; }
    // Whether a template of that view class is registered: its command opens it.
    bool HasTemplateFor(const std::string& viewClass) const;
    XRecentFileList& RecentFiles() { return m_recent; }
    const std::string& IconFolder() const { return m_strIconFolder; }
    // The command line as the back-end switch left it.
    const std::string& CommandLine() const { return m_strCommandLine; }

    // Steps of the start that the exit looks at.
    bool m_bBaseStarted = false;
    bool m_bSettingsRead = false;
    bool m_bProfilesLoaded = false;
    bool m_bQuitRequested = false;

private:
    friend class CKestApp;

    void RegisterTemplates(bool dwgMode);
    // The DWG drawing view of template 7007 over the document, set up.
    static QWidget* CreateDwgView(CKestDoc* doc);
    static QWidget* CreateDgnView(CKestDoc* doc);
    bool LoadArrowImages();
    // The field book, or the drawing in the large-font layout.
    void ShowFirstView(CKestApp& app, CKestDoc* doc);
    std::unique_ptr<CKestDoc> NewDocument();

    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
    int m_argc = 0;
    std::unique_ptr<QApplication> m_pQtApp;
    std::string m_strIconFolder;
    std::string m_strCommandLine;
    std::unique_ptr<XCadRuntime> m_pCad;
    std::array<QImage, 6> m_arrows;
    bool m_bArrowsLoaded = false;
    XRecentFileList m_recent{4};
    std::vector<std::unique_ptr<XDocTemplate>> m_templates;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    std::unique_ptr<CKestDoc> m_pDoc;
    int m_nIdleCount = 0;
};
