// The main window of the program: the ribbon, the MDI area where the views
// of the site open as tabs, the status bar (message pane 0 and the cursor's
// X and Y read-outs 1050 and 1051), the docking panes, the information
// popup, and the messages by which worker threads show texts and ask
// questions.
//
// Every view kind keeps its own arrangement of the panes, restored when a
// view of that kind becomes active. The ribbon shows the categories of the
// active view's kind, built from the user's current profile. Closing runs
// the close handler the application gives, which decides.
#pragma once

#include "frame/XTabletCompass.h"
#include "platform/gui/Commands.h"

#include <QCursor>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CDialogBarGasTracker;
class CCategoryProfile;
class CDialogBarImplantationDeportPane;
class CInfoDialog;
class CMySensorEvents;
class CKestDoc;
class CVisee;
class QDockWidget;
class QMdiArea;
class QMenuBar;
class XDockablePane;
class XPaneMesureDialog;
class XStatusBar;
struct XGeneralOptions;
struct XPanelLayout;
struct XRibbonState;

namespace platform {
class Ribbon;
class RibbonButton;
class RibbonCategory;
class RibbonPanel;
} // namespace platform

class CMainFrame : public QMainWindow, public platform::CommandTarget {
public:
    static constexpr int kResourceId = 128;
    static constexpr std::uint32_t kMessagePane = 0;
    static constexpr std::uint32_t kPaneX = 1050;
    static constexpr std::uint32_t kPaneY = 1051;
    // The lock keys' indicators, left of the coordinates.
    static constexpr std::uint32_t kPaneCapsLock = 59137, kPaneNumLock = 59138, kPaneScrollLock = 59139;
    // The indicators shown as the keyboard's lights are now.
    void UpdateLockIndicators();
    // Window ids of the panes.
    static constexpr int kPaneMesure = 7203;
    static constexpr int kPaneGasTracker = 4890;
    static constexpr int kPaneObjets = 4803;
    static constexpr int kPanePile = 898;
    static constexpr int kPaneProprietes = 34082;

    CMainFrame();
    ~CMainFrame() override;

    // Builds the window: ribbon, status bar, panes and popup in that order.
    // False when any of them cannot be made.
    bool LoadFrame();
    QMdiArea* MdiArea() const { return m_pMdi; }
    XStatusBar* StatusBar() const { return m_pStatusBar; }
    platform::Ribbon* Ribbon() const { return m_pRibbon; }
    CInfoDialog* InfoDialog() const { return m_pInfo; }
    XPaneMesureDialog* MesurePane() const { return m_pMesure; }
    XDockablePane* ObjetsPane() const { return m_pObjets; }
    XDockablePane* PilePane() const { return m_pPile; }
    // The field book's ribbon fields: the stake-out list chooser 4195
    // refilled with "Aucune" and the site's lists (the current one shown),
    // and the text a ribbon combo or edit shows ("" for none built).
    void FillStationCombo();
    std::string RibbonControlText(std::uint32_t id) const;
    XDockablePane* ProprietesPane() const { return m_pProprietes; }
    QDockWidget* GasTrackerPane() const { return m_pGasTracker; }
    CDialogBarGasTracker* GasTrackerBar() const { return m_pGasTrackerBar; }
    // Shows the gas detector's pane, polling the document's detection link,
    // and hides it, its timers stopped.
    void ShowGasTracker(CKestDoc& doc);
    void HideGasTracker();
    // The stake-out offset pane (window 35244) and PK pane (35245).
    CDialogBarImplantationDeportPane* DeportBar(bool pk) const { return pk ? m_pDeportPK : m_pDeport; }
    // The panes' window ids in the order they were made.
    const std::vector<int>& PaneOrder() const { return m_paneOrder; }

    void SetPaneText(std::uint32_t pane, const std::string& text);
    // Empty for a pane without text or a pane that does not exist.
    std::string PaneText(std::uint32_t pane) const;
    // The views as tabs, or as windows inside the area, as the options say.
    void ApplyMDITabs();
    // The options dialog, applied to the frame on its OK.
    void OnOptions();
    // The cursors the drawing views show while Ctrl+Shift (the first, a
    // square of the palette icon size) or Ctrl+Alt (the second) are held;
    // made again after the icon size changed.
    void CreateModifierCursors();
    const QCursor& ModifierCursor(int index) const { return m_modifierCursors[index & 1]; }
    // The cursor for the keys held, null for none of the two.
    const QCursor* ModifierCursorFor(Qt::KeyboardModifiers keys) const;
    // "KESTRANE: " alone, or followed by the site's path and, with a
    // codification loaded, " -- Codification: " and its title.
    void UpdateFrameTitle(const std::string& sitePath, const std::string& codification = {});
    // The same for a site (null: none), with its codification when one is loaded.
    void UpdateFrameTitle(const CKestDoc* doc);
    const std::string& Title() const { return m_strTitle; }
    // Recorded Escape key releases of the window itself, taken one by one by
    // the progress display.
    bool TakeEscapeRelease();

    // Messages of other threads; from the interface thread they act at once.
    // A message box (style: the MB_ bits) whose answer the caller waits for.
    int SendMessageBox(const std::string& text, unsigned style);
    // A status text (copied now) for the window's text and, with popup, the
    // information popup too.
    void PostStatusText(const std::string& text, bool popup);
    // From any thread: the popup shows the notice and keeps it above every
    // later text until an empty notice ends it.
    void KeepStatusNotice(const std::string& text);
    // The coded objects of an observation rebuilt on the interface thread;
    // nothing when the observation has left the site meanwhile.
    void PostUpdateCodes(std::uint64_t entityIdentity);
    // Formats into the popup and shows it (never fails).
    void ShowInfoMessage(int, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // The interface lock: grippers off, palettes and properties pane neither
    // closed nor floated.
    void LockPanes(bool lock);

    // The window's place and size as the user left it, kept in the settings
    // at exit. Shows the window there; false (nothing shown) on the first
    // start or when the kept value cannot be used.
    bool ShowAtSavedPlacement();
    void SavePlacement() const;

    // Pane layouts per view kind.
    static std::string LayoutNameOf(const std::string& viewClass, bool instrumentConnected);
    void OnViewActivated(QWidget* view);
    void SaveStateForView(QWidget* view);
    // The redraw flag: false while a view switch freezes the window's drawing.
    bool IsRedrawOn() const { return m_bRedraw; }
    void SetRedraw(bool on);

    // Ribbon.
    bool CreateRibbonBar();
    void RebuildRibbon();
    // While on, a rebuilt ribbon makes its categories' tabs and leaves their
    // panels for BuildDeferredRibbon: the program's start asks it before the
    // start dialog, which shows sooner, and nothing reaches those panels
    // until the dialog is answered.
    void DeferRibbonPanels() { m_bDeferRibbonPanels = true; }
    void BuildDeferredRibbon();
    void UpdateRibbonCategories(CKestDoc* doc, int viewKind, bool hideContext, int viewMode);
    platform::RibbonButton* AddRibbonButton(const CCategoryProfile* profile, platform::RibbonPanel* panel,
                                            std::uint32_t commandId);
    platform::RibbonButton* AddRibbonSubItem(const CCategoryProfile* profile, platform::RibbonButton* parent,
                                             std::uint32_t commandId);
    platform::RibbonCategory* ShowContextCategory(std::int32_t nameId, const std::string& contextName,
                                                  std::uint32_t contextId, std::uint32_t colour,
                                                  const CCategoryProfile* profile, bool reuse);
    void ActivateContextCategory(std::uint32_t contextId);
    // The shared "&Commandes" context category of the drawing tools, in the
    // context group of the calling tool (one at a time).
    void ShowCommandesContextCategory(const std::string& contextName, std::uint32_t contextId,
                                      std::uint32_t colour);
    void HideContextCategories();
    void ShowCategory(int index, bool activate);
    void SaveViewCategory(bool force);
    // The same for a given view (the view being left).
    void SaveViewCategoryOf(QWidget* view, bool force);
    // Whether leaving a view saves its layout (".\Initialisation\Affichage\AutoSaveBureau").
    bool AutoSaveLayouts() const;
    void RestoreViewCategory();
    void ReplaceViewCategory(int index, const std::string& viewClass);
    // The ribbon index of a permanent category (by its name id), -1 when not built.
    int CategoryIndex(std::int32_t categoryId) const;
    int LastPermanentCategory() const { return m_nLastPermanentCategory; }
    // The look of the program (32817 to 32827).
    void OnApplicationLook(int look);

    // Context help (CMainFrameHelp.cpp). Opens the page of a help context
    // (F1, the help commands 57666 to 57671, the help pointer): its topic's
    // page of the help folder, else the table of contents; a missing help
    // folder is named to the user. False when nothing was opened.
    bool HtmlHelp(std::uint32_t context, std::uint32_t command);
    // The help context of the ribbon element at a point of the screen: the
    // active category's for none, the command's for an element of its own,
    // the shared element's in the active category, 0 for nothing.
    std::uint32_t OnHelpHitTest(const QPoint& globalPoint) const;
    // The help context of a widget under the pointer or holding the focus.
    std::uint32_t HelpContextOf(QWidget* widget, const QPoint& globalPoint) const;
    // Opens a help page (the browser by default; tests record it).
    static void SetHelpOpener(std::function<bool(const std::string&)> opener);
    // The generation commands and the help commands; none when not theirs.
    std::optional<bool> OnHelpOrGenerationCommand(std::uint32_t id);
    // F1 and Shift+F1 in every window of the program, and the answer to the
    // help pointer's click.
    void InstallHelpKeys();

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // Whether a handler answers the command now: the active view's or the
    // program's (what the ribbon and the menus enable).
    bool IsCommandAnswered(std::uint32_t id) const;
    // Greys the ribbon's and the menus' commands that no handler answers now.
    void UpdateCommandStates();

    std::function<bool()> m_onClose;
    // The File menu's commands, given by the application; Quit closes the
    // window. The actions are named ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE,
    // ID_FILE_SAVE_AS and ID_APP_EXIT; the ribbon's Nouveau, Ouvrir,
    // Enregistrer and Enregistrer Sous run them.
    std::function<void()> m_onFileNew;
    std::function<void()> m_onFileOpen;
    std::function<void()> m_onFileSave;
    std::function<void()> m_onFileSaveAs;
    // "Utilisateurs...": another operator logs in, given by the application.
    std::function<void()> m_onSelectUser;
    // The print queue of the reports: whether it is empty, and discarding
    // what waits. Without them the queue counts as empty.
    std::function<bool()> m_isPrintQueueEmpty;
    std::function<void()> m_discardQueuedReports;
    // Rebuilds an observation's coded objects (the observation's own routine).
    std::function<void(CVisee&)> m_updateCodes;
    // What the ribbon needs of the site's links beside the document and the
    // view (threads running, protocols); without it no link runs.
    std::function<void(CKestDoc*, XRibbonState&)> m_linkState;
    // The recently opened sites for the application menu, newest first, and
    // their opening; without the second the entries show greyed.
    std::function<std::vector<std::string>()> m_recentFiles;
    // The application's GIS flag (on from start-up): the code table's
    // "Données SIG" panel shows only while it is on.
    bool m_bGisData = true;
    std::function<void(const std::string&)> m_openRecentFile;
    // Commands other windows handle (the active view first): true when handled.
    std::function<bool(std::uint32_t)> m_routeCommand;

    // The tablet's compass. The location category has no sensor here: asked
    // for, it answers the sensor message and false. Otherwise true, also
    // when no compass answers; status pane 34662 shows the heading of the
    // one taken, and the setting ".\Initialisation\localisation\compasTablette"
    // becomes 1.
    enum class SensorCategory { Orientation, Location };
    static constexpr std::uint32_t kPaneCompass = 34662;
    bool InitSensors(SensorCategory category);
    void ReleaseSensors();
    // The compass setting cleared, then the compass looked for when it was
    // on (start-up, and the option turned on).
    void StartSensors();
    // A reading of the frame's compass (degrees from north), on the interface thread.
    void OnSensorData(double azimuth);
    XTabletCompass* Sensor() const { return m_pSensor.get(); }
    // The heading (radians) of the last reading.
    double Heading() const { return m_dHeading; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Removes a category of the ribbon, the indices kept of those after it moving down.
    void RemoveRibbonCategory(int index);
    // Adds a panel's buttons and menus from their layout text (see ParseLayout).
    void AddRibbonLayout(const CCategoryProfile* profile, platform::RibbonPanel* panel,
                         std::string_view layout);
    struct ViewContext {
        std::string viewClass;
        int category = -1;
    };

    XGeneralOptions& Options() const;
    CKestDoc* CurrentDocument() const;
    QWidget* ActiveView() const;
    bool CreatePanes();
    bool CreateStatusBar();
    void BuildFileMenu();
    void BuildApplicationMenu();
    void BuildTabRow();
    int BuildFichierCategory();
    int BuildMenuCategory();
    int BuildCalculsCategory();
    int BuildCarnetCategory();
    int BuildStakeoutListCategory();
    int BuildStationCategory();
    int BuildTantiemeCategory();
    int BuildResultatsCategory();
    int BuildCodificationCategory();
    int BuildDessinCategory(bool dgn);
    int BuildObjetsCategory(bool dgn);
    int BuildOutilsCategory(bool dgn);
    int BuildLorvex200Category();
    int BuildBrindelCategory();
    // The field-work categories, from the site's links.
    int BuildAppareilCategory();
    int BuildImplantationCategory();
    int BuildLocalisationCategory();
    int BuildDetectionCategory();
    int BuildSondeurCategory();
    // A category's panels from their layouts, the empty ones left out.
    struct PanelLayout {
        std::uint32_t name;
        int icon;
        const char* keys;
        const char* layout;
    };
    int BuildLayoutCategory(std::int32_t categoryId, std::initializer_list<PanelLayout> panels,
                            const std::function<void(platform::RibbonPanel*, std::size_t)>& extra = {});
    int BuildEmptyCategory(std::int32_t categoryId);
    // A category from panels worked out beforehand; its commands without a
    // handler show greyed.
    int BuildPanelsCategory(std::int32_t categoryId, const std::vector<XPanelLayout>& panels);
    int GetOrAddCategory(std::int32_t categoryId);
    void LoadCategoryImages(const CCategoryProfile& profile, QImage& small, QImage& large) const;
    QImage PanelImages() const;
    bool IsContextCategory(int index) const;
    bool InstrumentConnected() const;

    QMdiArea* m_pMdi = nullptr;
    QMenuBar* m_pMenuBar = nullptr;
    XStatusBar* m_pStatusBar = nullptr;
    platform::Ribbon* m_pRibbon = nullptr;
    XPaneMesureDialog* m_pMesure = nullptr;
    QDockWidget* m_pGasTracker = nullptr;
    CDialogBarGasTracker* m_pGasTrackerBar = nullptr;
    void InstallGasTrackerHandler();
    void RemoveGasTrackerHandler();
    CInfoDialog* m_pInfo = nullptr;
    std::string m_strStandingNotice;
    XDockablePane* m_pObjets = nullptr;
    XDockablePane* m_pPile = nullptr;
    XDockablePane* m_pProprietes = nullptr;
    std::vector<int> m_paneOrder;
    QPointer<QMdiSubWindow> m_pLastChild;
    std::string m_strTitle;
    int m_nEscapes = 0;
    QCursor m_modifierCursors[2];
    bool m_bModifierCursorShown = false;
    bool m_bModifierFilter = false;
    friend class ModifierCursorFilter;
    bool m_bRedraw = true;
    std::map<std::int32_t, int> m_categoryIndex;
    int m_nLastPermanentCategory = -1;
    bool m_bDeferRibbonPanels = false;
    std::vector<std::function<int()>> m_deferredRibbon;
    std::vector<ViewContext> m_arViewContexts;
    CDialogBarImplantationDeportPane* m_pDeport = nullptr;
    CDialogBarImplantationDeportPane* m_pDeportPK = nullptr;
    // The sink outlives the compass that reads into it.
    std::unique_ptr<CMySensorEvents> m_pSensorEvents;
    std::unique_ptr<XTabletCompass> m_pSensor;
    double m_dHeading = 0;
};
