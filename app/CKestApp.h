// The one application object of the program.
//
// Built once, before anything else of the program, and reached everywhere
// through GetKestApp() (and, from the domain folders, through the
// XAppServices interface it registers). It keeps the process-wide state the
// rest of the program reads: the current survey document (owned by the
// document template, not by the application), the drawing back-end, the angle
// convention, the settings block values read at start, the recent command,
// and the application reactors told at idle time.
//
// Built and torn down on the user-interface thread; other threads only read.
#pragma once

#include "app/XAppReactor.h"
#include "app/XCadApp.h"
#include "app/XTaskbarProgress.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class XAppRuntime;

class CKestApp : public XCadApp {
public:
    // Throws std::logic_error when another application object exists.
    CKestApp();
    ~CKestApp() override;

    // XAppServices
    bool IsDwgMode() const override { return m_bDwgMode; }
    CKestDoc* GetCurrentDocument() const override { return m_pCurrentDoc; }
    XGeneralOptions& GetOptions() override { return m_options; }
    // "Chargement de la codification automatique si unique".
    bool IsSingleLibrary() const override { return m_options.m_bAutoLoadGeocodif != 0; }
    std::string GetLibraryFolder() const override;
    int ShowMessage(const std::string& text, unsigned int type) override;
    bool AskNumber(const std::string& prompt, double& value) override;
    bool AskInteger(const std::string& prompt, int& value) override;
    bool AskText(std::string& text, const std::string& prompt) override;
    void SetDefaultLineWeight(int weight) override { m_nDefaultLineWeight = weight; }
    bool GetDefaultPaperSize(int& widthMm, int& heightMm) const override;
    void SetStatusText(const std::string& text) override;
    void ReloadCommandBar() override;
    void Beep() override;
    std::string PromptFileNameLinked(const std::string& filter, bool& linked) override;
    void SendFrameCommand(int command) override;
    // The codification chooser over the library folder, in the drawing mode.
    std::string ChooseCodification(const std::string& prompt, const std::string& folder) override;
    void UpdateFrameTitle(const CKestDoc& doc) override;
    // The theme list and the comment list follow the codification loaded.
    void SetThemeList(const std::vector<std::string>& themes) override { m_arrThemes = themes; }
    void LoadComments(const std::string& codificationPath) override;
    void SaveComments(const std::string& codificationPath) override;
    // The links' buttons: a text set stays the button's across rebuilds.
    void RebuildRibbon(int reason) override;
    void SetRibbonButtonText(std::uint32_t button, const std::string& text) override;
    void UpdateRibbonCategories(CKestDoc* doc, int viewKind, bool hideContext, int viewMode) override;
    void PostUpdateCodes(std::uint64_t viseeIdentity) override;
    bool PostViewCommand(CKestDoc& doc, const std::vector<std::string>& viewClasses, int command) override;
    bool ActivateViewOfClass(const std::string& viewClass) override;
    std::string ViewClassOf(const XDocumentView& view) const override;
    bool DestroyViewFrame(XDocumentView& view) override;
    // The current site only: its view of that class brought forward, or a
    // new frame.
    bool OpenDocumentView(CKestDoc& doc, const std::string& viewClass) override;
    // On the drawing back-end's stack, with the document's DWG view as the
    // console; false before the back-end started.
    bool ExecuteCommand(CKestDoc& doc, const std::string& text, bool echo) override;
    // In DGN mode the commands run in the document's DGN command context,
    // whose requests the document's DGN view answers.
    std::shared_ptr<XCommandContext> NewDgnCommandContext(CKestDoc& doc) override;
    bool ReadResourceEntry(const std::string& name, int type, std::string& bytes) override;
    bool WriteResourceEntry(const std::string& name, int type, const std::string& description,
                            const std::string& bytes) override;

    // The views of the current site: each brings its open frame forward, or
    // opens one. False without a site or a main window.
    bool OpenViewOfClass(const std::string& viewClass);
    bool OpenCarnetView();
    bool OpenStationView();
    // The data print of the stations (print kind 2, "station.stn"), as its menu command runs it.
    bool OnPrintStations();
    // The data print of the rule books (print kind 8).
    static constexpr std::uint32_t kPrintCahierDesChargesCommand = 6480;
    bool OnPrintCahierDesCharges();
    bool OpenCalculView();
    bool OpenCodeView();
    bool OpenDrawingView();
    bool OpenMetresView();
    bool OpenTantiemeView();
    bool OpenVerifView();
    bool OpenTextPadView();
    // The view commands of the application's table; false for any other id.
    bool OpenViewForCommand(std::uint32_t id);
    // The application's commands (the site's Close and reopening, the
    // views); false for an id none of its tables holds.
    bool RunAppCommand(std::uint32_t id);

    // The document new observations belong to, as well.
    void SetCurrentDocument(CKestDoc* doc);
    int GetDefaultLineWeight() const { return m_nDefaultLineWeight; }
    // The line-weight display scale of the drawing views.
    double GetLineweightScale() const { return m_lineweightScale; }
    void SetLineweightScale(double scale) { m_lineweightScale = scale; }

    // The settings sections of the start: angles, codification, general
    // options, detection, in that order.
    void ReadSettings();
    // What the exit writes back: detection, then the general options.
    void WriteSettings() const;

    // The street directory: "Fantoir.dll" of the symbol folder through the
    // ODBC driver of the setting ".\Initialisation\ODBC\FantoirPilote"
    // (MDB Tools' by default), its password sealed in the setting
    // ".\Initialisation\ODBC\FantoirMotDePasse". Opening reports its own
    // failure and leaves the user's option as it is; true when open.
    std::string GetFantoirConnectString() const;
    bool OpenStreetDirectory();
    // Seals and stores the directory's password (set when the file is
    // installed); false when it cannot be sealed.
    static bool SetFantoirPassword(const std::string& password);

    // The update check (CKestAppUpdate.cpp): the start-up's (explicit false)
    // is silent when there is nothing to offer; true when the updater started
    // and the program is closing. OnCheckUpdates is command 34838.
    bool CheckForUpdate(bool explicitCheck);
    void OnCheckUpdates();
    // After the updater or a package started: the site's save question, then
    // the program's exit command (57665) posted to the main window.
    void CloseForUpdate();
    // The program's dock button, connected at start-up.
    XTaskbarProgress m_taskbarProgress;
    // The version the check compares with: the program's own unless set.
    std::optional<std::array<int, 3>> m_updateVersion;

    // True when the operator selector radius is at least 1.
    bool IsFeatureActive() const;

    std::string GetRecentGsModule() const override { return m_strRecentGs; }
    void SetRecentGsModule(const std::string& name) override;
    // Keeps and stores a new, non-empty command; the same command again
    // writes nothing.
    void SetRecentCommand(const std::string& command);
    const std::string& GetRecentCommand() const override { return m_strRecentCommand; }

    // Shows text verbatim as the drawing view's prompt when a command window
    // is there, else on the first pane of the status bar.
    void PutMessage(const std::string& text);

    // Start-up, idle work and shut-down (CKestAppStartup.cpp). InitInstance
    // takes the command-line text; false ends the program at once. OnIdle
    // is true while more idle time is wanted.
    bool InitInstance(const std::string& commandLine);
    int ExitInstance();
    bool OnIdle(int count);
    // The recent module and command as the profile holds them at start;
    // nothing is written back.
    void LoadRecentFromProfile(std::string gsModule, std::string command);
    // What the run started (windows, drawing back-end, templates); null
    // before InitInstance.
    std::shared_ptr<XAppRuntime> m_pRuntime;

    void AddAppReactor(XAppReactor* reactor);
    void RemoveAppReactor(XAppReactor* reactor);
    const std::vector<XAppReactor*>& GetAppReactors() const { return m_appReactors; }

    // Where the windows plug in once they exist: the command window's prompt,
    // the status bar, the message box. Without them texts go to the log.
    std::function<void(const std::string&)> m_promptSink;
    std::function<void(const std::string&)> m_statusSink;
    std::function<int(const std::string&, unsigned int)> m_messageBox;

    // Profile entries (section "options").
    static std::string ProfilePath(const std::string& section, const std::string& entry);

    // Profile options of the drawing display.
    std::int32_t m_bDiscardBackFaces = 1;
    std::int32_t m_bDoubleBuffer = 1;
    std::int32_t m_bBlocksCache = 0;
    std::int32_t m_bPrintViaBitmap = 1;
    std::int32_t m_bUseGsModel = 1;
    std::int32_t m_bSoftwareHlr = 0;
    std::int32_t m_nBackgroundColour = 0;
    std::thread::id m_uiThreadId;
    bool m_bDwgMode = true;

protected:
    // The main frame.
    QWidget* ProgressOwner() const override;

private:
    std::string m_strRecentGs = "VuvIvovavU.txv";
    std::string m_strRecentCommand;
    std::vector<XAppReactor*> m_appReactors;
    CKestDoc* m_pCurrentDoc = nullptr;
    int m_nDefaultLineWeight = 0;
    // The line-weight display scale of the drawing views.
    double m_lineweightScale = 0.55;
    std::map<std::uint32_t, std::string> m_ribbonButtonTexts;
};

// The application object; null before it is built and after it is destroyed.
CKestApp* GetKestApp();
