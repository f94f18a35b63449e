// The drawing window of the survey document in DGN mode: it shows the
// document's DGN database through the screen device over the model and
// view it opens on, with the display colours of the settings, and it
// moves that view (zoom by steps, zoom to the extents or to the blocks of
// the drawing, wheel, pinch, rotation).
//
// Its editor snaps the picked points (DgOSnapManager); its checker
// commands go to the checker's entry points by id.
//
// A click goes, in this order, to a symbol's grip drag, the current tool's
// release, the active borders, the instrument overlay, the current tool,
// then the editor's pick and the document's selection (cycling through the
// objects under the pointer). The view is also the console of the commands
// on the DGN drawing: a point or text request waits in a local event loop
// until a click, a typed text or a cancel answers it.
#pragma once

#include "cad/DgOSnapManager.h"
#include "cad/XLayerDialogHooks.h"
#include "cad/XViewerConsole.h"
#include "cad/dgnview/OdDgExGripManager.h"
#include "cad/dwgview/CDwgViewer.h"
#include "checker/lorvex/XFondDePlanHost.h"
#include "view/CCadView.h"

#include "platform/drawing/DgEditor.h"
#include "platform/drawing/DgElementId.h"
#include "platform/drawing/GsDevice.h"
#include "platform/drawing/UserInput.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QPainter;
class XEntity;
class CVerificateurFondDePlan;
class CConvertionV3V2Table;
class CThemeAssoc;

// The application's settings the window reads (set by the application).
struct XDgnDisplaySettings {
    bool doubleBuffer = true;
    bool softwareHlr = false;
    bool discardBackFaces = true;
    bool blocksCache = false;
    bool blackBackground = false; // ".\Initialisation\Affichage\Fond"
    bool blackAndWhite = false;   // ".\Initialisation\Affichage\Couleur"
    bool fills = true;            // ".\Initialisation\DGN\Remplissage"
    int snapMarker = 6;           // ".\Initialisation\Dessin\Accrochage"
    // The graphics module named by the settings; any name but an empty one
    // gives the built-in device.
    std::string gsModule = "WinGDI.txv";
};

class CDgnViewer : public CCadView,
                   public platform::drawing::UserIO,
                   public XFondDePlanView,
                   public XViewerConsole {
public:
    static constexpr const char* kClassName = "CDgnViewer";
    // Zoom steps: 1.11 to the power of the step is the factor.
    static constexpr double kStepByTwo = 6.66;
    static constexpr double kStepByFour = 13.266;

    explicit CDgnViewer(CKestDoc* doc, XDgnDisplaySettings settings = {});
    ~CDgnViewer() override;
    // The layer dialog goes with the window, then the drawing view's panes.
    void OnDestroy() override;

    std::string ViewClassName() const override { return kClassName; }
    std::vector<std::string> CommandScopes() const override;

    // False when the window gave up (its frame is closed through
    // m_closeFrame): no codification, no view to show or no device.
    bool OnInitialUpdate();
    void CreateDevice();
    void ApplyColours();
    // The display palette of the last ApplyColours (0x00RRGGBB, entry 255
    // the background).
    const std::array<std::uint32_t, 256>& DisplayPalette() const { return m_palette; }
    void Regenerate();

    platform::drawing::GsView* GetGsView() override;
    platform::drawing::GsDevice* GetDevice() const { return m_pDevice.get(); }
    platform::drawing::DgEditor& editorObject() { return m_editor; }
    DgOSnapManager& SnapManager() { return m_snapManager; }
    OdDgExGripManager& GripManager() { return m_grips; }
    platform::drawing::DgElementId ModelId() const { return m_idModel; }
    const XDgnDisplaySettings& Settings() const { return m_settings; }
    XDgnDisplaySettings& Settings() { return m_settings; }

    void OnSize(int width, int height) override;
    void OnPaint(QPainter& painter) override;
    std::uint32_t OverlayBackground() const override { return m_settings.blackBackground ? 0 : 0xFFFFFF; }
    void OnViewerHint(int hint, const void* object) override;
    bool OnCommand(int command) override;
    void OnKeyDown(unsigned key, unsigned repeat, unsigned flags);
    // Command 35170: the background maps marked to load at opening are read
    // again from their files, each taken out first (a modified one asks to
    // be saved) so that nothing is there twice; the site's own drawing and
    // the other maps stay as they are.
    void OnReloadBackgroundMaps();

    // Navigation.
    void ZoomByStep(double step);
    // What the active model holds, else the document's entities.
    platform::drawing::Extents3d ComputeExtents() const override;
    // Aims again at the window the view opened on, once the opening of its
    // site has drawn what that window is measured on.
    void AimAtOpeningWindow();
    void ZoomExtents();
    // The commands' zoom: by a factor, and to the extents of the active
    // model (nothing when it is empty), keeping the projection.
    void ZoomByFactor(double factor);
    void ZoomModelExtents();
    bool OnMouseWheel(unsigned flags, int delta, XDevicePoint p);
    bool OnGestureZoom(XDevicePoint p, int change);
    void SetViewRotation(double angle);
    // The camera move that keeps the world point under a device position.
    void KeepPointUnder(XDevicePoint p);
    // The point snapped for a mouse move (no snap while the input asks none).
    bool SnapMouse(XDevicePoint p, platform::drawing::Point3d& world, bool flag);

    // The block counter of zoom to the extents (one for the program).
    static std::uint16_t s_nBlockCounter;
    int m_nFingerDistance = 0, m_nPrevFingerDistance = 0;

    // What the window asks outside itself; set by its widget and the
    // application (the defaults do nothing).
    std::function<void()> m_closeFrame;
    // The level dialog beside the view (command 32853 toggles it).
    XLayerDialogHooks m_layerDialog;
    static std::function<XLayerDialogHooks(CDgnViewer&)> s_makeLayerDialog;
    std::function<void()> m_postRedraw;
    std::function<void(int command)> m_postCommand;
    std::function<void()> m_beep;
    std::function<void(const std::string&)> m_commandLine;
    std::function<void(const std::string&)> m_statusText;
    // The application's command-window output: every text the console puts.
    std::function<void(const std::string&)> m_echo;
    std::function<void(const std::string& text, const std::string& caption)> m_errorBox;
    std::function<void(std::uint32_t rgb)> m_applicationBackground;
    // The checker's entry points by command id (filled by the checker).
    static std::map<int, std::function<void(CDgnViewer&, int command)>>& CheckerCommands();

    // --- base-map checks (CDgnViewerChecker.cpp) ----------------------------
    // Commands 34197, 34198, 34213, 34214: one check object each, emptied after.
    void OnVerifierV2Plus200();
    void OnVerifierV2Plus500();
    void OnVerifierV3200();
    void OnVerifierV3500();
    // The error list of a check that found faults, modal over the window
    // (set by the application; without it the faults stay in the report).
    static std::function<void(CVerificateurFondDePlan&, CDgnViewer&)> s_showBaseMapErrors;
    // Commands 34211 and 34212: the drawing's levels named after V2+ or V3,
    // once the user agrees.
    void OnNommageNiveauxV2();
    void OnNommageNiveauxV3();
    // Command 34323: a cell library chosen by the user written again beside
    // itself with V3 level names.
    void OnNommageNiveauxBibliotheque();
    // The cell library to rename (set by the application); empty: none chosen.
    static std::function<std::string()> s_chooseCellLibrary;
    // Commands 34183, 34188, 34190, 34192: the rule dialog of the base-map,
    // electricity, gas and other-networks conversion tables.
    void OnTableConvertionFdp();
    void OnTableConvertionElec();
    void OnTableConvertionGaz();
    void OnTableConvertionAr();
    // Command 34181: the drawing converted in place from V3 to V2+ by the
    // base-map rules, then saved under a name the user gives.
    void OnTransformationV3V2();
    // Command 34180: the normalised frame "CASA12" inserted at the sheet of
    // the view's centre, once the user agrees.
    void OnInsererCase();
    // The rule dialog on a loaded table (set by the application).
    static std::function<void(CConvertionV3V2Table&)> s_editConversionTable;
    // What the error list moves: the middle of the window to a world point
    // (zoom kept), an element highlighted, a command of the window posted.
    void CenterOnWorldPoint(const platform::drawing::Point3d& point) override;
    void HighlightElement(platform::drawing::DgElementId element) override;
    void PostViewCommand(int command) override;

    int m_nRegenerations = 0;
    // The database's next element number at the last picture: elements
    // added since (a coded plan generated, a drawing imported) join it.
    std::uint64_t m_nNextElementSeen = 0;
    int m_nPaintsSkipped = 0;

    // --- clicks, selection and drags (CDgnViewerInput.cpp) -----------------
    static constexpr unsigned kLButton = 0x1, kShift = 0x4, kControl = 0x8, kAlt = 0x20;
    static constexpr std::int64_t kLongPressMs = 1500;
    // The cursors besides the border ones: the view's own, the frame's two
    // special ones (Ctrl+Shift, Ctrl+Alt) and the cross of a point request.
    static constexpr int kCursorView = 0, kCursorSpecial1 = 1, kCursorSpecial2 = 2, kCursorCross = 3;

    // The time of a press or release in milliseconds (a clock of the view
    // when negative).
    void OnLButtonDown(unsigned flags, XDevicePoint p, std::int64_t timeMs = -1);
    void OnLButtonUp(unsigned flags, XDevicePoint p, std::int64_t timeMs = -1);
    void SendLButtonUp(unsigned flags, XDevicePoint p) override { OnLButtonUp(flags, p, -1); }
    void OnMouseMove(unsigned flags, XDevicePoint p);
    void OnMButtonDown(unsigned flags, XDevicePoint p) { ZoomAtDevicePoint(p, 1.0); }
    bool IsAwaitingPoint() const override { return m_nInputMode == kModePoint; }
    // The cursor shown: a border cursor resource, or one of kCursor*.
    int GetCursorResource() const { return m_nCursor; }
    // The view's cursor (the cross during a point request).
    int GetCurCursor() const { return m_nViewCursor; }
    // Shows the cursor at once and keeps it as the one mouse moves restore.
    void SetCurCursor(int cursor) { m_nViewCursor = m_nCursor = cursor; }
    // Adds to (or, without add, replaces) the document's selection; the
    // picked object's element joins the editor's set. No entity and no add
    // clear both.
    void SelectEntity(XEntity* entity, bool add, const double pick[3], int flag, XEntity* picked);
    // The object an element mirrors, or its parent in its place (a
    // cadastral modification document's members stand for themselves);
    // child receives the object replaced.
    XEntity* EntityOf(platform::drawing::DgElementId id, XEntity** child = nullptr) const;
    // Which of the objects under the pointer the last click took (1-based,
    // one for the program).
    static std::uint16_t s_nCycleIndex;
    // The main frame's right-click switch: the next left press is a right one.
    bool m_bRightClickMode = false;
    // The code tool's hold of the clicks (one for the program).
    static bool s_bToolHold;
    // Whether a data line came from an instrument since the tool was made
    // current (the document's flag; false without the hook).
    std::function<bool()> m_instrumentData;
    // Whether Shift is down at this moment (the keyboard's state, not the
    // click's).
    std::function<bool()> m_shiftDown;
    std::function<std::int64_t()> m_clock;
    // The instrument overlay takes a click on one of its active parts.
    std::function<bool(XDevicePoint p)> m_overlayClick;
    int m_nSelectionListShows = 0;

    // --- prompted input ----------------------------------------------------
    platform::drawing::Point3d GetPoint(const std::string& prompt, std::uint32_t options,
                                        platform::drawing::PointTracker* tracker) override;
    std::string GetString(const std::string& prompt, std::uint32_t options,
                          platform::drawing::StringTracker* tracker) override;
    void PutString(const std::string& text) override;
    // Typed points start from the rubber line's base, else from the last
    // point given; the angle is in the site's unit, a name is the field
    // book's.
    bool GetTypedPointContext(platform::drawing::TypedPointContext& context) override;
    void TypedPointTaken(const platform::drawing::Point3d& point) override { m_lastPoint = point; }
    // "Désigner un point à l'écran": false when the prompt ended otherwise.
    bool PickScreenPoint(double out[3]);
    static XRibbonContextDesc PointEntryRibbon();
    void ShowPointEntryCategory(const std::string& prompt);
    // The main frame shows and hides the tab (no ribbon: nothing).
    std::function<void(const XRibbonContextDesc&, const std::string& prompt)> m_showRibbon;
    std::function<void()> m_hideRibbon;
    // The point-entry switch (one for the program, on at start).
    static bool s_bPointEntryRibbon;
    // The application's idle work between the messages of a request: true
    // while it has more (count 0, 1, 2...).
    static std::function<bool(int count)> s_idle;
    void OnChar(unsigned ch, unsigned repeat, unsigned flags);
    void SetTracker(platform::drawing::PointTracker* tracker);
    int GetInputMode() const { return m_nInputMode; }
    int GetResponse() const { return m_nResponse; }
    const std::string& GetTyped() const { return m_strTyped; }
    const std::string& GetPrompt() const { return m_strPrompt; }
    // The answer the typed input gives: "^C" raises the cancel, "^J" and
    // "^M" are empty, anything else is the input.
    std::string TypedAnswer() const;

    // --- the drawing written out (cad/exchange) ----------------------------
    // 6063 "Enregistrer dessin": the drawing saved under a name the user
    // chooses, read back and written again; a file that cannot be read
    // back is named.
    void SaveDrawing();
    // 34615 "Export PDF": the PDF export dialog over the drawing, on the
    // paper 297 x 210 mm.
    void ExportPdf();
    // 35274 "Export SVG": the active model as an SVG of 1024 x 768 units.
    void ExportSvg();
    // 11393 "Enregistrer par thèmes": one DGN file per theme of the theme
    // file, with the template's levels; every coded object shows again
    // after each theme, whatever became of it.
    void SaveByThemes();
    // The themes of the theme file beside the document's library that the
    // library has and whose template exists (the others are named).
    static std::vector<CThemeAssoc> LoadThemeAssociations(CKestDoc& doc);

    // --- fence and polygon selection ----------------------------------------
    // Mode 4 fence, 5 window polygon, 6 crossing polygon, asked through io
    // (the view itself when null).
    void SelectByPoints(int mode, platform::drawing::UserIO* io = nullptr);

private:
    platform::drawing::DgnDatabase* Database() const;
    // Centres the view on the box (x, y, z minimum then maximum) seen along
    // it, with a tenth of room; false when it has no size across the view.
    bool FitBox(const double box[6], bool keepProjection);
    // Looks straight down at the middle of the view transform's extents.
    void LookAtExtents(const platform::drawing::GsView& view);
    std::int64_t Now() const;
    int ShowMessage(const std::string& text, unsigned type) const;
    bool IsSnapInForce() const;
    void IdleClick(unsigned flags, XDevicePoint p, std::int64_t pressMs, std::int64_t releaseMs);
    // The point lies on the one selected object and on no other: a press
    // there is the selection tool's (a drag moves or pans).
    bool IsOnLoneSelection(XDevicePoint p) const;
    void PromptClick(XDevicePoint p);
    void EndTyped(bool answer);
    void EchoTyped();
    template <class Answer>
    Answer Request(int mode, const std::string& prompt, std::uint32_t options,
                   platform::drawing::PointTracker* tracker, platform::drawing::StringTracker* stringTracker,
                   const std::function<Answer()>& take);

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // The entry as typed (the request's state is the XViewerConsole's).
    std::string m_strTyped;
    int m_nDepth = 0;
    bool m_bInQuotes = false;
    std::int64_t m_nPressMs = 0;
    bool m_bSelectionPress = false; // the press went to the selection tool
    int m_nCursor = kCursorView;
    int m_nViewCursor = kCursorView;

    XDgnDisplaySettings m_settings;
    platform::drawing::DgEditor m_editor;
    DgOSnapManager m_snapManager;
    OdDgExGripManager m_grips;
    std::unique_ptr<platform::drawing::GsDevice> m_pDevice;
    platform::drawing::DgElementId m_idModel;
    XDevicePoint m_lastMouse{0, 0};
    std::array<std::uint32_t, 256> m_colours{};
    std::array<std::uint32_t, 256> m_palette{};
    bool m_bColoursKept = false;
};

// The document's snap words to the DGN editor: snap on while bit 0 of the
// active word is clear, the kinds its bits allow.
void ApplySnapModesDgn(const CKestDoc& doc, platform::drawing::DgEditor& editor);
// The kind mask of a snap word (bit n enables kind n).
std::uint32_t SnapKindMask(std::uint16_t word);
