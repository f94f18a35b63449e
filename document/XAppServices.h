// What the document and the domain folders need of the application object.
//
// The application lives above every domain folder, so they reach it through
// this interface, which the application object implements and registers for
// the lifetime of the process. Nothing here may be called before the
// application registered itself, except GetAppServices, which then answers
// null and lets the caller fall back to its own defaults.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CKestDoc;
class XDocumentView;
struct XCommandContext;
struct XGeneralOptions;

// The program's folders, as the application's getters give them.
enum class XProgramFolder {
    kBibliotheques,
    kConfig,
    kDessin,
    kEtc,
    kModeles,
    kPilote,
    kTravail,
    kScenes,
    kPendrakeMaps,
    kDrivers,
    kGdal,
    kSymb,
    kUpdate,
};

class XAppServices {
public:
    virtual ~XAppServices() = default;

    // User angles <-> radians with the application's origin and flags.
    virtual double AngleToRadian(double angle) const = 0;
    virtual double RadianToAngle(double radian) const = 0;
    // Angle differences: the unit only, no origin, no direction.
    virtual double AngleUnitToRadian(double angle) const = 0;
    virtual double RadianToAngleUnit(double radian) const = 0;

    // The drawing back-end fixed at start: true DWG-style, false DGN-style.
    virtual bool IsDwgMode() const = 0;
    // The operators chosen at start, joined with "/".
    virtual std::string GetOperatorNames() const = 0;
    virtual CKestDoc* GetCurrentDocument() const = 0;
    // The general options (the settings block) the application read at start.
    virtual XGeneralOptions& GetOptions() = 0;

    // A message box with the system's button and icon bits (16 error, 64
    // information, 36 question); returns the answer (1 OK, 6 Yes, 7 No).
    virtual int ShowMessage(const std::string& text, unsigned int type) = 0;
    // A number asked under a prompt, the value as the proposal; false on
    // Cancel. The default shows nothing and keeps the proposal.
    virtual bool AskNumber(const std::string& prompt, double& value) { return true; }
    // The same for a whole number, asked without a parent window.
    virtual bool AskInteger(const std::string& prompt, int& value) { return true; }
    // A text asked under a prompt, the text as the proposal; false on
    // Cancel. The default shows nothing and answers Cancel.
    virtual bool AskText(std::string& text, const std::string& prompt) { return false; }
    // An open dialog for an existing file under a filter written
    // "description|patterns|...||", with the check box "Lié au fichier"
    // (starting as linked says, its final state written back); the chosen
    // path, or empty on Cancel. The default chooses nothing.
    virtual std::string PromptFileNameLinked(const std::string& filter, bool& linked) { return {}; }
    // The default beep of a refused request.
    virtual void Beep() {}
    // Runs a command text on the drawing command stack in the document's
    // command context (echoed on the command line when asked); false when
    // there is no stack to run it on (an unknown name is answered on the
    // command line and still counts as run). The default has no stack.
    virtual bool ExecuteCommand(CKestDoc& doc, const std::string& text, bool echo) { return false; }
    // A new command context of the document's DGN drawing (the document
    // keeps it). The default makes none.
    virtual std::shared_ptr<XCommandContext> NewDgnCommandContext(CKestDoc& doc) { return nullptr; }
    // The application's recent command text.
    virtual const std::string& GetRecentCommand() const {
        static const std::string none;
        return none;
    }
    // A status text for the main frame's message bar.
    virtual void SetStatusText(const std::string& text) = 0;
    // The main frame's command bar reloads its palette of open codes.
    virtual void ReloadCommandBar() = 0;
    // The progress of one long operation of the document, in the status bar:
    // opened with its caption, stepped, closed. The defaults show nothing.
    virtual void BeginProgress(const std::string& caption) {}
    virtual void StepProgress(int percent, const std::string& text) {}
    virtual void EndProgress() {}
    // The same for work that can stop: the application adds a modal progress
    // dialog whose Cancel makes IsProgressCancelled true (and CheckUserAbort
    // answer Yes) until the matching EndProgress. The default is the plain
    // progress, never cancelled.
    virtual void BeginCancellableProgress(const std::string& caption) { BeginProgress(caption); }
    virtual bool IsProgressCancelled() const { return false; }
    // The codification library: its folder, the option that takes its only
    // drawing's codification without asking, and the chooser (the path
    // chosen, empty for a cancel).
    virtual std::string GetLibraryFolder() const;
    // A folder of the program, and the setting of one the user can move
    // (false for a fixed one, or when it could not be written). The defaults
    // know none.
    virtual std::string GetProgramFolder(XProgramFolder folder) const { return {}; }
    virtual bool SetProgramFolder(XProgramFolder folder, const std::string& path) { return false; }
    // Stores the graphics-system module the platform loads at its next start.
    virtual void SetRecentGsModule(const std::string& name) {}
    virtual bool IsSingleLibrary() const { return false; }
    virtual std::string ChooseCodification(const std::string& prompt, const std::string& folder) {
        return {};
    }
    // The main frame's title follows the site's codification (after a save).
    virtual void UpdateFrameTitle(const CKestDoc& doc) {}
    // The themes of the loaded codification, for the code pickers.
    virtual void SetThemeList(const std::vector<std::string>& themes) {}
    // The application's comment list follows the codification loaded.
    virtual void LoadComments(const std::string& codificationPath) {}
    virtual void SaveComments(const std::string& codificationPath) {}
    // Sends a command to the main frame (56426 shows the report).
    virtual void SendFrameCommand(int command) {}
    // From any thread: the main frame rebuilds the coded objects of the
    // current site's observation of that identity on the interface thread.
    virtual void PostUpdateCodes(std::uint64_t viseeIdentity) {}
    // Posts the command to the first open view of the document whose run-time
    // class is one of those; false when none is open.
    virtual bool PostViewCommand(CKestDoc& doc, const std::vector<std::string>& viewClasses, int command) {
        return false;
    }
    // Brings the first open view of that run-time class of the current
    // document to the front; false when none is open.
    virtual bool ActivateViewOfClass(const std::string& viewClass) { return false; }
    // The run-time class of one of the document's views ("CDwgViewer", ...),
    // empty when the application does not know it.
    virtual std::string ViewClassOf(const XDocumentView& view) const { return {}; }
    // Destroys the frame that holds the view (its questions already asked);
    // false when no frame holds it.
    virtual bool DestroyViewFrame(XDocumentView& view) { return false; }
    // A new frame of that view class for the document, its first update run;
    // false when none could be made.
    virtual bool OpenDocumentView(CKestDoc& doc, const std::string& viewClass) { return false; }
    // The graphics-system module last stored (SetRecentGsModule).
    virtual std::string GetRecentGsModule() const { return {}; }
    // An entry of the program's resource container, read whole or written
    // whole (replacing one of the same name and type); false when the
    // container or the entry cannot be read or written.
    virtual bool ReadResourceEntry(const std::string& name, int type, std::string& bytes) { return false; }
    virtual bool WriteResourceEntry(const std::string& name, int type, const std::string& description,
                                    const std::string& bytes) {
        return false;
    }
    // The ribbon after a link started or stopped, and the text of a
    // main-panel button found by its id. The defaults do nothing.
    virtual void RebuildRibbon(int reason) {}
    virtual void SetRibbonButtonText(std::uint32_t button, const std::string& text) {}
    // The ribbon shows the categories of the document (or none) and of a
    // view's kind and mode; with hideContext the context categories go. The
    // default does nothing.
    virtual void UpdateRibbonCategories(CKestDoc* doc, int viewKind, bool hideContext, int viewMode) {}
    // Default line weight of the drawing display, hundredths of a millimetre.
    virtual void SetDefaultLineWeight(int weight) = 0;
    // Paper size of the default printer in millimetres; false when there is
    // no default printer.
    virtual bool GetDefaultPaperSize(int& widthMm, int& heightMm) const = 0;
};

// The registered application, null when none is.
XAppServices* GetAppServices();
// The application registers itself here when built and clears it (null) when destroyed.
void SetAppServices(XAppServices* services);
