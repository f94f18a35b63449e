// The drawing view: the camera operations on the viewer's graphics view,
// the zoom commands, the update hints, and the mouse routed to the current
// tool (with the edge margin that pans and the X/Y read-outs).
#pragma once

#include "view/CKestScrollView.h"

#include "document/XCodeEntryView.h"
#include "document/XDocumentView.h"
#include "instruments/CGPSParam.h"
#include "platform/drawing/Geometry.h"
#include "platform/system/WindowPost.h"
#include "settings/XCadViewFields.h"
#include "view/COperatorSelector.h"
#include "view/OdEdKestManager.h"
#include "view/TraverseRecompute.h"
#include "view/XGenerationBar.h"
#include "view/XOptionDialogs.h"

#include <QPointF>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCalculVavo;
class CCodeVertex;
class CStationVavo;
class CVisee;
struct XOverlayInputs;
struct CodeVertexEdit;
class QImage;
class QMimeData;
class QTimer;
class QPainter;
class CDrawTool;
class XEntity;
class XPolyline;

// A part that a higher layer gives the drawing view (the field work on the
// instrument links): it lives as long as the view and is asked first about
// each of the view's commands.
class XViewPart {
public:
    virtual ~XViewPart() = default;
    // True when the part took the command.
    virtual bool OnViewCommand(int command) = 0;
    // The view's stake-out of a clicked point, and of an entity picked at a
    // point with a stake-out kind: false when the part keeps none.
    virtual bool StakeOutPoint(const double point[3]) { return false; }
    virtual bool StakeOutEntity(XEntity* entity, const double picked[3], int kind) { return false; }
    // A new stake-out begins: the target the part keeps is forgotten.
    virtual void ResetStakeOutTarget() {}
    // A key of the view's command line with the text typed so far: true
    // when the part acted on it (the key then does nothing else).
    virtual bool OnCommandLineKey(unsigned key, const std::string& commandText) { return false; }
    // What the coding of a point asks of the field work: none, off and
    // nothing for a part that keeps no station, switch or prism height.
    virtual bool HasCurrentStation() const { return false; }
    virtual const CStationVavo* CurrentStation() const { return nullptr; }
    virtual bool IsCodeKeyboardOn() const { return false; }
    virtual void SetPrismHeight(double height) {}
    // The scope of the command table the part takes the view's commands
    // through (empty: none).
    virtual std::string CommandScope() const { return {}; }
    // The part's own rule for a command its table holds (greyed when false).
    virtual bool IsCommandEnabled(int command) const { return true; }
    // The tick of a check command its table holds: 1, 0, or -1 for none.
    virtual int CommandCheck(int command) const { return -1; }
};

// The name after a taken one: its trailing number (0 when none) plus one,
// of any length and without leading zeros (P09 gives P10, A gives A1).
std::string NextPointName(const std::string& name);

// What the known-point dialog (417) and the sighting dialog (418) answer.
struct XKnownPointAnswer {
    std::string point, code;
    bool update = true;
    bool knownZ = true;
};
struct XSightingAnswer {
    std::string station, point, code;
    bool update = true;
    bool knownZ = true;
};

// The display switches, the target height (m_dHt) and the point-name seed
// (m_strNumpt) are the view's own: read when it is built (the seed and the
// height at its first update) and stored when it goes.
class CCadView : public CKestScrollView, public XDocumentView, public XCadViewFields, public XCodeEntryView {
public:
    static constexpr int kRibbonDrawing = 523;
    static constexpr int kMaxHint = 47;

    explicit CCadView(CKestDoc* doc);
    ~CCadView() override;

    // Camera
    void ZoomToDeviceRect(const XDeviceRect& r) override;
    bool StoreExtents() override;
    void ZoomAtWorldPoint(const double world[3], double factor) override;
    void ZoomAtDevicePoint(XDevicePoint p, double factor) override;
    virtual void ZoomToWorldRect(const double box[4]);
    virtual void SetCamera(const platform::drawing::Point3d& position,
                           const platform::drawing::Point3d& target, const platform::drawing::Vector3d& up,
                           double fieldWidth, double fieldHeight);
    // The box the zoom extents shows: the document's entities.
    virtual platform::drawing::Extents3d ComputeExtents() const;
    // The window to open on into the view transform's extents: the one the
    // site's last view showed, else what ComputeExtents gives; false when the
    // site gives neither (the view then opens on (0, 0)-(100, 100)).
    bool TakeOpeningWindow();
    void ZoomExtents();
    void ZoomPrevious();
    void PlanView();

    // Input
    void OnLButtonDown(unsigned flags, XDevicePoint p);
    void OnLButtonUp(unsigned flags, XDevicePoint p);
    void OnRButtonDown(unsigned flags, XDevicePoint p);
    void OnMButtonDown(unsigned flags, XDevicePoint p) { ZoomAtDevicePoint(p, 1.0); }
    void OnMouseWheel(int delta, XDevicePoint cursor);
    void OnMouseMove(unsigned flags, XDevicePoint p);
    bool IsInsideMargin(XDevicePoint p) const;
    int EdgeMargin() const;

    // The document's update hints; hints above 47 do nothing.
    void OnUpdate(const void* sender, int hint, const void* object) override;
    // The box's screen rectangle, with the room of the axes about it, when
    // it meets the window.
    void RepaintExtents(const XEntityExtents& extents) override;
    // The viewer's own part of a hint (empty here).
    virtual void OnViewerHint(int hint, const void* object) {}
    // Hint 3: the entities of the list (an XRefArray<XEntity>) leave the
    // selection, unless the list is the selection itself.
    void DeselectLeaving(const void* list);
    // Hint 46: a plan view outside stake-out, with the main link open,
    // turns to the compass heading.
    void TurnToCompass();
    // While the main link is open, the caret just above the current
    // position (X, Y with Z 0): 1 pixel left and 33 up, or at (0, 0) when
    // that falls off the view; shown. Once the link is closed it is gone.
    void UpdateCaret();
    // The current position, the last measured one, is the field work's:
    // false while it has none to give.
    std::function<bool(double xy[2])> m_currentPositionOfParts;
    // The main frame's last compass heading, radians.
    static double s_dCompassHeading;
    // The main instrument link of the view's document is running.
    bool IsMainLinkOpen() const;

    // Asks once, then deletes the selected drawing entities; observations
    // and stations, the field book's, only leave the selection.
    void DeleteSelection(unsigned key, unsigned repeat, unsigned flags) override;
    // The base's window, then the observations it meets (a click: within a
    // pixel), and hint 11 again.
    void SelectInRect(const XDeviceRect& rect, bool add) override;
    void InvalidateEntity(const XEntity* entity) override { InvalidateEntityRect(entity); }
    void PanView(XDevicePoint from, XDevicePoint to) override;
    void SendLButtonUp(unsigned flags, XDevicePoint p) override { OnLButtonUp(flags, p); }
    // The menu of polygon and trajectory selections (items 100 to 102) run
    // by the window at a device point; its choice is sent as command 35238
    // to 35240. Without it nothing is shown.
    void SelectionMenu(unsigned flags, XDevicePoint p) override;
    std::function<int(XDevicePoint p)> m_runSelectionMenu;
    static constexpr int kCmdPolygonExclusive = 35238;

    // --- clipboard, layer switch and panes (CCadViewSelection.cpp) ----------
    static constexpr int kCmdDelete = 6265, kCmdDeleteSelection = 34828, kCmdLayerOff = 34458;
    static constexpr int kCmdCopy = 57634, kCmdPaste = 57637;
    // The selected drawing entities (not the observations and stations,
    // which are the field book's) under the native format; false when there
    // are none.
    bool CopySelection(QMimeData& out) const;
    // The paste command on clipboard data: the native entities, else the
    // embedded-object paste; the pasted entities become the selection.
    void Paste(const QMimeData* data);
    // The native entities of the data, read whole and filed; a refused read
    // tells the user and files nothing. False when the data has no native
    // entities.
    bool PasteNativeData(const QMimeData& data);
    // No object server can be started here: the paste fails with 1346 and
    // leaves the drawing as it was.
    void PasteOleItem(const QMimeData& data);
    // No object is ever active in place here.
    void UpdateInPlaceItemRects() {}
    // The single selected entity's layer turned off (hint 8).
    void TurnSelectedLayerOff();
    // The list shown in the selection manager, and the manager hidden (set
    // by the window that owns it). Hint 5 hides it: the entities it lists
    // may be gone.
    void ShowSelectionList(const std::vector<XEntity*>& list);
    void HideSelectionList();
    std::function<void(const std::vector<XEntity*>& list)> m_showSelectionList;
    std::function<void()> m_hideSelectionList;
    // The ribbon's network selector (34195) refilled with the names of the
    // document's sketch networks, the current one chosen (0 without one);
    // set by the main frame, which owns the combo box.
    void FillNetworkCombo();
    // An activated view fills the network selector for its document, starts
    // its caret at the corner and shows its command line again; outside
    // field work (mode 5) it also refreshes the ribbon for its document. A
    // view left drops its caret and hides its links panel (see
    // KeepsLinksPanelInactive).
    void OnActivateView(bool activate) override;
    // The palette message, with the window whose palette changed (none:
    // nothing happens): the document's palette is realised on the screen,
    // behind the foreground one unless that window is this view's own; when
    // entries changed every view of the document redraws (hint 8). The
    // answer is always 0.
    int OnPaletteMessage(const XViewWindow* source);
    // The window goes: the panes the view owns (the selection manager here,
    // the layer dialog in the viewers) are hidden and deleted while the view
    // is still whole, and the view no longer reaches them.
    virtual void OnDestroy();
    static std::function<void(const std::vector<std::string>& names, int current)> s_fillNetworkCombo;
    // The drawing check's results in a pane under the view, replacing the
    // last ones (set by the window); false when the pane cannot be made,
    // after message 33949.
    bool ShowVerificationResults();
    std::function<bool()> m_showVerificationResults;
    void OnLButtonDblClk(unsigned flags, XDevicePoint p);
    // The view's mode (4 orientation, 5 field work); setting the mode it has
    // changes nothing.
    void SetMode(int mode);
    int GetMode() const { return m_nMode; }

    // 6952 toggles the caster connection, the view's parts take theirs,
    // 34179 refreshes the floating buttons, 824 and 912 are the zoom and
    // link buttons, 35219 enters the codification's global variables;
    // false for other ids.
    bool OnCommand(int command) override;
    static constexpr int kCmdConnexionCaster = 6952, kCmdGlobalVariables = 35219;

    // --- edit commands (CCadViewEdits.cpp) ---------------------------------
    // The command tool's commands, each with its selection check, the vertex
    // extraction, the flattening, the polylines turned into coded objects,
    // the closing of the open alignments and Escape; false for other ids.
    bool OnEditCommand(int command);

    // --- tool commands (CCadViewToolCommands.cpp) -------------------------
    // The commands that only make a tool current (the zoom steps keeping
    // the old tool), the centred zoom toggle, the stake-out commands of the
    // field view and the stake-out of the one selected object. False for
    // other ids.
    bool OnToolCommand(int command);
    static constexpr int kCmdCentredZoom = 6075, kCmdStakeOutSelection = 34895, kCmdDisplayAngle = 1253;
    // "Angle affichage...": the view's rotation asked, proposed from the
    // segment of the selected entity at its tool's current vertex.
    // Turns the plan view to the angle (radians) about the middle of what it
    // shows, which stays where it is; the view stops following the
    // instrument's orientation.
    void RotateView(double angle);
    void OnDisplayAngle();
    // The document's display rotation, which texts kept upright are written
    // for, follows the view's rotation: the drawing turns on the screen the
    // opposite way to the view's x axis.
    void UpdateDisplayRotation();
    // One measurement asked of the connected instrument through the field
    // work's measure command (its own rule deciding); false when no part
    // of the view takes it now.
    bool StartMeasure();
    static constexpr int kCmdStartMeasure = 6517;
    // The rotation that shows the segment at vertex i of entity upright
    // (the last segment for its last vertex); false outside 1..n.
    static bool SegmentDisplayRotation(const XEntity& entity, int vertex, double& radians);
    // The view's kind: 3 is the field view, where the stake-out commands
    // run.
    int m_nGenreVue = 0;
    // The point 34895 stakes out for an entity: a block reference's
    // insertion (its "ALT" attribute as Z when the Z is 0), a line's start;
    // false for other kinds.
    static bool StakeOutPointOf(const XEntity& entity, double point[3]);

    // --- operator handles of the edited node (CCadViewToolCommands.cpp) ---
    // The operator a click at world opens on the node under edit: Z (4963)
    // in the ring above the node, X (2282), P (2205), A (2204) with sign 0
    // or 1, G (2636) or D (2295) on a handle; -1 for a click in the ring
    // below (taken, nothing opens), 0 for a click on nothing.
    static int OperatorHandleAt(const CodeVertexEdit& edit, const double world[3], double rotation,
                                int& sign);
    // The viewers' left button: true when the click is the handles'. On OK
    // of the operator entry the node's object and its linked objects are
    // regenerated and the handles follow the node.
    bool OnOperatorHandle(const double world[3]);
    // Runs the code tool's operator entry on the node; true on OK. Set by
    // the tools; without it nothing opens.
    std::function<bool(CCodeVertex* node, int operatorId, int sign)> m_runOperatorEntry;

    // --- drawing clean-up commands (CCadViewDrawingCleanup.cpp) -----------
    // 6847 removes the topographic objects generated twice, after 54223;
    // 7200 cross-checks coordinate tables, vertex labels, side dimensions
    // and the field book. False for other ids.
    bool OnDrawingCleanupCommand(int command);
    static constexpr int kCmdRemoveDuplicateObjects = 6847, kCmdVerifyCoordinateTables = 7200;
    void RemoveDuplicateObjects();
    void VerifyCoordinateTables();

    // --- snap commands (CCadViewSnapCommands.cpp) -------------------------
    // 6266 edits the document's standing snap kinds in dialog 9282; the
    // one-shot commands each store one kind for the next point. Hint 39
    // tells the views. False for other ids.
    bool OnSnapCommand(int command);
    static constexpr int kCmdSnapDialog = 6266, kHintSnapChanged = 39;
    // The one-shot value of a snap command (0x1000 for "aucun"), -1 for
    // another id.
    static int SnapOverrideOfCommand(int command);
    // What dialog 9282 edits: the standing kinds, exclusive and 3D bits.
    struct XSnapSettings {
        std::int16_t modes = 0, exclusive = 0, snap3D = 0;
    };
    // Runs dialog 9282 on the settings; true on OK. Set by the window;
    // without it the dialog answers Cancel.
    std::function<bool(XSnapSettings&)> m_runSnapDialog;
    // The option dialogs, run by the window (none: Cancel).
    XOptionDialogs m_optionDialogs;
    // 34738 the observation labels (repaints on OK), 34176 the theme and
    // date filter of the coded objects (then the frame refreshes with
    // 32851), 7091 the direction sliders. False for other ids.
    bool OnOptionCommand(int command);
    static constexpr int kCmdObservationLabels = 34738, kCmdObjectFilter = 34176, kCmdViewDirection = 7091,
                         kCmdFrameRefresh = 32851;
    // What the coded-object filter starts from: today from 05:00 to now,
    // the time limit on.
    static XObjectFilterChoice ObjectFilterStart(const platform::DateTime& now);

    // --- terrain and distance-meter commands (CCadViewTerrainCommands.cpp)
    // 6771 places the altitude texts (dialog 380), 6108 the dimensioned
    // perimeter of the selection, 6274 the distance measure (the zoom tool in
    // step 5, the tool at work suspended), 6904 the field-book observations
    // of the selected objects' nodes after 54220, 6772 the distance-meter
    // link as a toggle. False for other ids.
    bool OnTerrainCommand(int command);
    static constexpr int kCmdAltitudeTexts = 6771, kCmdDimensionedPerimeter = 6108, kCmdDistance = 6274,
                         kCmdNodesToObservations = 6904, kCmdDistoLink = 6772;
    // The altitude text of the first node of every observation tied to a
    // coded object, in field-book order, made with mode; the further nodes
    // get theirs too when bit 4 of the generation flags is set, else lose
    // it. A first node that cannot be placed stops the pass; what was placed
    // stays.
    void PlaceAltitudeTexts(int mode);
    // What 6108 hands over: one selected polyline as the entity, one
    // selected cadastral outline alone in the list, anything else neither.
    static void DimensionedPerimeterInputs(const std::vector<XEntity*>& selection, std::vector<XPolyline*>& contours,
                                           XPolyline*& polyline);
    // The document's dimensioned-polyline command (dialog 475), installed by
    // the program; 6108 is greyed while it is not.
    static std::function<void(CKestDoc& doc, const std::vector<XPolyline*>* contours, XPolyline* polyline)>
        s_generatePolyligneCotee;
    // Dialog 9288 on the distance-meter link ("DISTO"); false on Cancel.
    std::function<bool()> m_runDistoConnectionDialog;
    void ToggleDistoLink();
    static constexpr int kCmdMove = 6790, kCmdRotate = 6791, kCmdCopySelection = 6792, kCmdOffset = 6793;
    static constexpr int kCmdAdjust = 6794, kCmdCut = 6795, kCmdMirror = 6796, kCmdScale = 6797;
    static constexpr int kCmdExtractVertices = 7075, kCmdFlatten = 6258, kCmdPolylinesToObjects = 1377;
    static constexpr int kCmdCloseAlignments = 34810, kCmdEscape = 1344;
    static constexpr int kCmdOffsetZ = 6980, kCmdSelectAll = 57642, kCmdExplodeBlocks = 6115;
    static constexpr int kCmdExplodePolylines = 6127, kCmdExplodePolylinesArcs = 6346,
                         kCmdLayerCurrent = 34459;
    // The selection raised by a height asked for (nothing without one).
    void OffsetSelectionZ();
    // The selection tool, then every entity of the drawing selected.
    void SelectAll();
    // Asks first; then every block reference of the drawing is exploded.
    void ExplodeAllBlocks();
    // Asks first, then whether the coded objects go too; every polyline is
    // exploded into lines and arcs (mode 0) or polylines and arcs (1).
    void ExplodeAllPolylines(int mode);
    // The single selected entity's layer made current (hint 8).
    void MakeSelectedLayerCurrent();
    // Every selected polyline, in selection order, with one code text.
    void ConvertSelectedPolylines();
    // Asks first; then the alignments of two nodes or more whose last link
    // leaves them open end there, and every such alignment regenerates,
    // those with linked objects first.
    void CloseOpenAlignments();
    // The scopes of the command tables the view answers: its own, its
    // base's and its parts'.
    virtual std::vector<std::string> CommandScopes() const;
    // False when one of its parts greys the command now.
    bool IsCommandEnabled(int command) const;
    // The first part's tick of a check command; -1 when no part has one.
    virtual int CommandCheck(int command) const;
    static constexpr const char* kCommandScope = "CCadView";
    void OnConnexionCaster();

    // The window the document's links post to (the first drawing view of a
    // document is their target): commands run as OnCommand, the other
    // messages go to the field work's handler, always on the view's thread.
    platform::WindowHandle GetLinkWindow() const { return m_hLinkWindow; }
    using LinkMessageHandler =
        std::function<void(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)>;
    LinkMessageHandler m_onLinkMessage;
    void OnLinkWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    // The view owns the part from now on.
    void AttachPart(std::unique_ptr<XViewPart> part) { m_parts.push_back(std::move(part)); }
    const std::vector<std::unique_ptr<XViewPart>>& Parts() const { return m_parts; }
    // The stake-out of a clicked point or a picked entity, by the first part
    // that keeps one; false when none does.
    bool FindPointAt(const double point[3]);
    bool Implanter(XEntity* entity, const double picked[3], int kind);
    // A key of the command line, offered to the parts in turn (Enter on an
    // empty line measures while an instrument is connected); true when one
    // took it.
    bool OnCommandLineKey(unsigned key, const std::string& commandText);
    // The floating zoom button: ends a zoom tool that waits for its
    // window or centre, otherwise runs the zoom pad and sends the command
    // of its answer to the view.
    void OnZoomButton();
    // The link button: the selection-add latch without a link, the
    // auto-centring with one.
    void OnLinkButton();
    // The zoom pad's answer to the command it sends (0 for none).
    static int ZoomPadCommand(int result);
    // Runs the zoom pad modally and returns its answer (-1 nothing, 0 to 8
    // a zoom kind); set by the window. Without it the pad answers -1.
    std::function<int()> m_runZoomPad;
    // The images of the link and zoom buttons (the window shows them
    // through m_onFloatingButtons).
    void UpdateLinkStatus();
    int m_nLinkButtonImage = 824;
    int m_nZoomButtonImage = 824;
    // The zoom-out, zoom-in and link buttons are shown (".\Initialisation\Affichage\raccourcisZoom").
    bool m_bZoomShortcutsShown = true;
    // The code-and-measure button is shown (survey mode with the code entry before the measure).
    bool m_bCodeMeasureShown = false;
    int m_nLinkStatusUpdates = 0;
    std::function<void()> m_onFloatingButtons;
    // The next pick adds to the selection (button 911 of the zoom pad).
    static bool s_bSelectionAddLatch;
    // The detector's codes follow the alignment (the field work's switch).
    static bool s_bDetectionAlignment;

    bool m_bReady = true;
    // The last redraw's duration, for the field work's spacing of redraws.
    int m_nLastRedrawMs = 0;
    bool m_bRedrawing = false;
    // How many ribbon refreshes a mode change has asked for.
    int m_nRibbonRefreshes = 0;

    // --- survey snapping and point picking ---------------------------------
    // The stations, observations, nodes of coded objects and vertices of
    // the current network under the screen point, by the document's snap
    // modes. Without a list: true for the first target found, world and p
    // then being on it (SurveySnapKind tells its kind). With one: every
    // candidate is added to it and the answer is false.
    bool SnapToSurveyObjects(double world[3], XDevicePoint& p, XSnapPointList* list);
    int SurveySnapKind() const { return m_nSurveySnapKind; }
    // The candidate the user chooses: one at once, the nearest to out
    // without "ZoomFlash", else a click near the wanted one in a zoom on
    // them. False for an empty list, or when the view closes meanwhile.
    bool PickSnapCandidate(double out[3], XSnapPointList& list);
    bool SnapSpecialPoints(double out[3], XDevicePoint& p, XSnapPointList* list) override {
        return SnapToSurveyObjects(out, p, list);
    }
    bool ChooseSnapCandidate(double out[3], XSnapPointList& list) override {
        return PickSnapCandidate(out, list);
    }
    // The first observation under the screen point; with a list, every one
    // is collected there and the answer is none.
    CVisee* FindViseeAt(XDevicePoint p, std::vector<CVisee*>* list) const;
    // The tools' survey snap (CDrawTool::s_surveySnap) goes to the drawing view.
    static void InstallSurveySnap();
    // The list whose markers the view shows (the pick's candidates while
    // the user chooses), and the caret on the candidate under the mouse.
    const XSnapPointList* m_pSnapMarkers = nullptr;
    XDevicePoint m_ptCaret{0, 0};
    bool m_bCaretShown = false;
    // The caret's picture (bitmap 34072), loaded once by the windows for the
    // whole run; without it the caret is a plain bar.
    static const QImage* s_pCaretBitmap;
    // Shows or hides the view's links panel (none: the view has no panel).
    std::function<void(bool shown)> m_showLinksPanel;
    // The panel stays while the view is inactive only in field work with a
    // companion map link (driver kind 18 in state 16) on the main link.
    bool KeepsLinksPanelInactive() const;
    bool IsCaretShown() const { return m_bCaretShown; }
    XDevicePoint CaretPosition() const { return m_ptCaret; }
    // UpdateCaret without the repaint, for the drawing itself: true when
    // the caret moved, showed or went.
    bool PlaceCaret();
    // --- points and observations made from the drawing ---------------------
    // The seed m_strNumpt, counted up past every name a station or an
    // observation of the document bears; the seed keeps the answer.
    void GetNextPointName(std::string& out) override;
    // A known point at a clicked position, through the known-point dialog;
    // an observation of the name is updated when the dialog says so. Either
    // way the selection tool is current afterwards. None on Cancel.
    CVisee* CreerPointConnu(double x, double y, double z);
    // A sighting towards a clicked position from a station of the document,
    // through the sighting dialog; none on Cancel.
    CVisee* CreerVisee(const double world[3]);
    // The sighting the local tool makes from the current station: the same
    // dialog, the station and the next free point name proposed.
    CVisee* CreerViseeDepuisStation(const double world[3]) { return CreerVisee(world); }
    // A traverse computation record recomputed after a new observation
    // joined it (TraverseRecompute.h), through the passes its owner gave.
    int RecomputeTraverse(CCalculVavo& record, bool& regenerate);
    static XTraversePasses s_traversePasses;
    // The dialogs, run modally by the window (no window: Cancel).
    std::function<bool(XKnownPointAnswer&)> m_runKnownPointDialog;
    std::function<bool(XSightingAnswer&)> m_runSightingDialog;

    // --- observation stepping and new observations --------------------------
    // The observations still to generate step by step (not owned), the index
    // of the next one to visit (the list's size at its end), and the last one
    // visited, passed-over ones included.
    std::vector<CVisee*> m_lstGeneration;
    std::size_t m_nGenerationPos = 0;
    CVisee* m_pCurrentVisee = nullptr;
    XGenerationBar m_stepBar;
    // Set only while the view applies an observation's codes.
    bool m_bCoding = false;
    // A new observation turns the plan view ("AutoOrientation").
    bool m_bAutoOrientation = true;
    // One generation step: sightings with angles only are passed over, the
    // next observation's codes applied, the bar told of it; with show the
    // open codes are listed again and the view centred on it. 1 after a step
    // or at the end of the list, 0 when the document refused the codes.
    int StepObservation(int show);
    // List 1169 of the bar, the newest open code first.
    void FillOpenCodeList();
    // --- the drawing generated with the review bar (CCadViewGeneration.cpp)
    static constexpr int kCmdGenerateDrawing = 6055;
    static constexpr unsigned kStrGoToUnknown = 54205;
    bool OnGenerationCommand(int command);
    // The codes interpreted (dialog 432); observations left to review open
    // the bar in drawing state 2, none refreshes the drawing.
    void GenerateDrawing();
    // "Aller jusqu'à >>": the interpretation taken back when the named
    // observation lies behind, then stepped to it, the last step shown.
    void GoToObservation(const std::string& pointName);
    // The bar closed, the generation list forgotten, drawing state 0.
    void CloseDialogBar();
    // The view centred on the observation of row 1169 (-1: nothing).
    void CentreOnOpenCodeRow(int row);
    // "&Ok": with Enter held a step as "&Suiv"; otherwise the rest of the
    // list interpreted with the bar's options (what the review drew stays
    // as it is), the generation flags set from them, the bar closed.
    void FinishGeneration();
    // Button 30: the nodes the current observation made taken back and the
    // previous observation shown; a beep without a current observation or
    // at the end of the list.
    void TakeStepBack();
    // The last created node when the bar opened (none: the created list
    // was empty); the interpretation is taken back down to it.
    const CCodeVertex* m_pReviewStart = nullptr;
    // The document's generation options as the bar's run took them:
    // numbers, altitudes, codes ignored, comments.
    int m_nGenerationOptions[4] = {0, 0, 0, 0};
    // The owner of the parsed list (its temporary observations) while the
    // generation list points into it.
    std::shared_ptr<void> m_generationKeep;
    // An observation filed or completed while measuring: computed from its
    // station, then a traverse run or the station re-oriented, its codes
    // applied, the view turned and centred on it, the other views told.
    // coded: the field work's code step has coded it already; its codes
    // are not applied a second time, only rebuilt when it moved.
    void AfterNewObservation(CVisee* visee, bool coded = false);
    // A new observation's codes made drawing, when the code text is
    // interpreted, and the view repainted.
    void ApplyNewObservationCodes(CVisee& visee);
    // The traverse computation record a new observation runs: every station
    // of the document, a least-squares batch with angular compensation.
    void BuildTraverseRecord(CCalculVavo& record) const;
    // The data collector's measurement windows while linked to it.
    void AdaptTsmWindows();
    // The field work's current station (none without one).
    const CStationVavo* CurrentStation() const;

    // --- coding a point ----------------------------------------------------
    // The command line's typed text, the constraint tool (11) as the current
    // one, the coded observation redrawn and handed to its kind's tool; the
    // station, keypad switch and prism height are the field work's (the
    // view's parts), the prism height the view's own too.
    std::string TakeCommandLineText() override;
    bool IsCodeKeyboardOn() const override;
    bool IsConstraintToolCurrent() const override;
    void OnViseeCoded(CVisee& visee) override;
    void SetPrismHeight(double height) override;
    bool HasCurrentStation() const override;
    static constexpr int kConstraintTool = 11;
    // The code tool's entry of an observation's code (CCodeTool's hook): the
    // ordinary entry, with the view as its context when it is a drawing view.
    static bool EnterViseeCode(CKestDoc& doc, CVisee& visee, XCadView* view);
    // The code-and-measure button (975): a code asked for a new observation;
    // when one is given, the code tool goes on with it from the command line
    // ("code*") and the field work records (2268, the link's recording flag
    // set) or asks for a measure (6517).
    void OnCodeMeasureButton();
    static constexpr int kCmdCodeMeasure = 975, kCmdRecord = 2268, kCmdMeasure = 6517;
    // A link kind (0 to 8) from the field program for the code tool: the
    // current one, else the one of the one selected coded object.
    static constexpr int kCmdLiaisonFirst = 34411;
    void OnLiaisonCommand(int kind);
    // The code tool's handling of it (set with the tools).
    static std::function<void(int kind)> s_applyLiaisonCommand;

    // --- code choosers ---------------------------------------------------------
    // The code tool made current, then the picker of point codes, of point
    // symbols, of oriented symbols or of alignments. On OK the tool draws
    // with the code chosen (for a line or an oriented symbol, after asking
    // whether an object of that code already open goes on) and the answer is
    // true; on Cancel the selection tool is current with its ribbon context.
    // The four ways the code tool is given its code (commands 34318 to
    // 34321 and the command bar's entries): all run ChooseCodeForTool.
    enum class XCodeToolVariant { kPoint, kPonctuel, kOriente, kLigne };
    bool ChooseCodeForTool(XCodeToolVariant variant);
    static constexpr int kCmdCodePoint = 34318, kCmdCodePonctuel = 34319, kCmdCodeOriente = 34320,
                         kCmdCodeLigne = 34321;
    bool ChoosePointCode();
    bool ChooseSymbolCode();
    bool ChooseOrientedSymbolCode();
    bool ChooseLineCode();
    // Runs modally the symbol picker or the code picker of a kind over the
    // view's document; true with the name chosen. Set by the window; without
    // it a chooser answers Cancel.
    std::function<bool(bool symbols, int kind, std::string& name)> m_runCodePicker;

    // --- generation, clean-up and bulk edits of the drawing -------------------
    // (CCadViewRegeneration.cpp, CCadViewBulkEdits.cpp) The regeneration,
    // the erase commands, the undo of the last coded object, the code
    // statistics, the stepping of the generation bar and the bulk edits of
    // coded objects and texts; false for other ids.
    bool OnDrawingCommand(int command);
    bool OnBulkEditCommand(int command);
    static constexpr int kCmdRegenerate = 6247, kCmdAfterOpening = 34731, kCmdEraseAll = 6078,
                         kCmdEraseCoded = 6766, kCmdEraseDrawing = 6767, kCmdUndoLastObject = 6764,
                         kCmdCodeStatistics = 6852, kCmdStepToEnd = 29, kCmdNullLinesToPoints = 6851,
                         kCmdTranslateAltitudes = 6844, kCmdChangePriority = 34754, kCmdReplaceCodes = 35175,
                         kCmdTextOverlap = 6099, kCmdInvertDeltaZ = 34834, kCmdNotLevelled = 35173,
                         kCmdSurface = 6281, kCmdPropertiesPane = 6380;
    // Dialog 484 (m_optionDialogs.regeneration, which stores the two
    // regeneration settings on OK), then the coded drawing rebuilt by them.
    void Regenerate();
    // Posted once a site is open: the coded drawing rebuilt, then, on the
    // touch layout without the automatic connection, the connection file
    // dialog (585; its end code 3946 posts 6183), and the automatic
    // connection (6962) posted.
    void AfterOpening();
    // The touch layout is on, and dialog 585 run (its end code); set by the
    // application. Without them neither is asked.
    std::function<bool()> m_isLargeFontLayout;
    std::function<int()> m_runConnectionFileDialog;
    // 6078, 6766, 6767 after their question.
    void EraseGenerated(int command);
    // The newest nodes of the last coded observation taken back; with an
    // instrument linked, its code asked again and the observation handled
    // as a new one.
    void UndoLastCodedObject();
    // One report line per code of the codification that has coded objects:
    // name, label, count and the length of its alignments' polylines. The
    // number of lines written.
    static int WriteCodeStatistics(CKestDoc& doc);
    // "&>": steps to the end of the generation list; a refused step asks
    // whether to go on (No stops).
    void StepToEnd();
    // Every text of the layer (top level, in block references, in coded
    // objects) that is one number takes the translation; the count changed.
    static int TranslateAltitudes(CKestDoc& doc, const std::string& layer, double translation);
    // Every alignment and symbol of exactly that code name takes the
    // priority (its draw order); the count changed.
    static int ChangePriority(CKestDoc& doc, const std::string& code, int priority);
    // 6844, 34754 and 35175 ask m_optionDialogs (altitudeShift, priority,
    // codeReplacement); an unset one answers Cancel.
    // 6133 turns the traverse-leg drawing on or off (the legs rebuilt when
    // it comes on); 6769 and 15057 set up the codification's labels with
    // their dialog.
    static constexpr int kCmdStationLinks = 6133, kCmdLabelSetup = 6769, kCmdLabelFormats = 15057;
    // 32956: an observation point chosen for the command in progress, which
    // receives it as a typed entry "X,Y,Z". The chooser (true with the point)
    // and the view's own entry building are set by the application and the
    // DWG viewer; without them the command is greyed.
    static constexpr int kCmdObservationPoint = 32956;
    std::function<bool(double point[3])> m_chooseObservationPoint;
    std::function<void(const std::string& text)> m_typeEntry;
    void EnterObservationPoint();
    // The replacement entries applied to the document's objects, the
    // entries whose new code does not exist reported; the count replaced.
    static int ReplaceCodeEntries(CKestDoc& doc, const std::vector<std::string>& entries);

    // The world box the view shows goes to the document, for the next view
    // to open on: the viewers call it while their graphics view still lives.
    void StoreViewWindow();

    // --- first update and timers ---------------------------------------------
    // The viewers' initial update: the target height and point-name seed,
    // and the background-map backup armed.
    void InitialUpdate();
    // Timer 333: every ".\Initialisation\Dessin\backupFDPTimer" hours (0
    // is off) the modified background maps are saved, then it is armed again.
    static constexpr int kTimerBackup = 333;
    void ArmBackupTimer();
    void OnBackupTimer();
    bool IsBackupTimerArmed() const;
    int BackupTimerPeriod() const;
    // Timer 351: the detection delay (100 ms for a delay of 0), one shot;
    // m_nTimerMesure names it while it runs, and at its end the field work
    // records the measurement (m_onMeasureTimer).
    static constexpr int kTimerMesure = 351;
    void ArmMeasureTimer();
    void OnMeasureTimer();
    int MeasureTimerPeriod() const;
    std::uint32_t m_nTimerMesure = 0;
    std::function<void()> m_onMeasureTimer;

    // --- the code vertex under edit -------------------------------------------
    CodeVertexEdit& SommetEdit() { return *m_sommetEdit; }
    // Takes the entity out of the document (which deletes it); any removal
    // from the view lets go of the vertex under edit first.
    virtual void RemoveFromList(XEntity* entity);

    // --- code icons --------------------------------------------------------
    // The view's picture, a block of that size centred on the point.
    QImage Capture(XDevicePoint centre, int width, int height);
    // Saves the block about the click as the icon (the small, palette-sized
    // one or the large 115 x 95 one, symbol codes only) of each code of the
    // coded objects near it, in the codification's icon folder; an existing
    // file is replaced only when the user says so. The count saved.
    int CaptureCodeIcon(XDevicePoint p, bool smallIcon);
    // Ctrl+Shift or Ctrl+Alt with the left button: a capture, and true; the
    // release of that press then belongs to it (TakeCaptureRelease).
    bool TakeCaptureClick(unsigned flags, XDevicePoint p);
    bool TakeCaptureRelease();
    // A left press offered to the tool of the lone selected entity's kind
    // for a grip drag of its own (CDrawTool::BeginGripDrag): true when the
    // press belongs to a drag, running or started; the moves until the
    // release then go to that tool alone, and the release ends the drag.
    bool TakeGripPress(XDevicePoint p);
    bool TakeGripMove(unsigned flags, XDevicePoint p);
    bool TakeGripRelease();

    // --- overlay ---------------------------------------------------------------
    // The survey state over the drawing, in the paint pass: the observation
    // labels, the stations, the snap markers of the pick.
    // The marks of observations and stations are laid out into a picture of
    // their own, kept while the view, the switches and the survey stay as
    // they are, and found through an index of what is in view.
    void DrawOverlay(QPainter& painter);
    virtual void DrawViseeLabels(QPainter& painter);
    void DrawStations(QPainter& painter);
    // The survey changed in a way its arrays do not tell (a point moved, a
    // name changed): the marks are laid out again at the next paint.
    void InvalidateOverlay();
    void DrawSnapMarkers(QPainter& painter);
    // One marker of a snap kind about c, d pixels.
    static void DrawSnapMarker(QPainter& painter, int kind, QPointF c, double d);
    // Repaints the screen rectangle of the entity, with the room of its
    // label and of the axes (".\Initialisation\Axes\Taille" pixels) about it.
    void InvalidateEntityRect(const XEntity* entity);
    void InvalidateWorldBox(const XEntityExtents& extents, int margin);
    // The drawing's background behind the labels (0x00BBGGRR).
    virtual std::uint32_t OverlayBackground() const { return 0xFFFFFF; }
    // The document's observation and station mirrors draw the labels this
    // view's display switches ask for (they draw nothing without a view):
    // the view of the back-end serves them from its set-up until it goes.
    void ServeMirrorLabels();
    void WithdrawMirrorLabels();
    // Draw the document's contours.
    int m_bContours = 1;
    // The GNSS receiver's parameters of the field work, read when the view
    // is built (their antenna constant goes to the current document).
    CGPSParam m_gpsParam;
    // The overlay the viewers give their device (it lives with the view):
    // its viewport draw is the live field state over the drawing.
    OdEdKestManager m_overlay;
    void DrawFieldOverlay(platform::drawing::ViewportDrawer& drawer);
    // What the overlay reads of the view, its document and the settings.
    virtual void GatherOverlayInputs(XOverlayInputs& in);
    // The current node of the one selected coded object (the code tool's
    // current node, the first without the tool); none otherwise.
    static constexpr int kCodeObjectKind = 15;
    CCodeVertex* SelectedCodeVertex() const;
    // The field work adds what it owns (the measure dialog's place).
    std::function<void(XOverlayInputs& in)> m_overlayInputsOfParts;
    // 0 normal, 2 step-by-step generation, 3 an instrument connected to
    // the view. The ribbon context follows 0 and 3; every switch ends the
    // current tool for the selection tool.
    void SetDrawingState(int state);
    int GetDrawingState() const { return m_nDrawingState; }
    static constexpr int kRibbonDrawingConnected = 524;
    // The main frame's part of a switch (set by the window): its layout
    // saved for the view before, and laid out again after.
    std::function<void()> m_saveFrameLayout;
    std::function<void()> m_recalcFrameLayout;
    // After the user moved the view: with the main link open, the view
    // follows the instrument exactly while its position stays in the
    // central zone (a sixth of the width and height from every edge); a
    // companion program's link, not followed, is left so. The buttons are
    // refreshed then.
    void CheckLinkStatus();
    // The step bar (re)opened in the frame, the review starting after the
    // newest node made so far; false when the frame could not take it.
    bool DockStepBar();

    // The outline of a handle of the code vertex under edit: an arrow from
    // distance size (2 size when doubled) to 2 size (3 size) from the point,
    // size/2 wide, closed, at the point's Z.
    static void BuildHandleArrow(const double point[3], double angle, double size, bool doubled,
                                 XPolyline& out);

protected:
    // Sets the camera from eye extents (x min, y min, x max, y max).
    void ApplyExtents(const Extents& e);

    int m_nMode = 0;
    int m_nDrawingState = 0;
    // The overlay's distance stood above its limit at the last draw.
    bool m_bDistanceAlertRaised = false;
    // The code-operator palette about the selected coded object's node.
    COperatorSelector m_operatorSelector;
    // The stake-out offsets the overlay shows: longitudinal, lateral, vertical.
    double m_dImplantationOffsets[3] = {0, 0, 0};

private:
    bool ChooseCode(bool symbols, int kind, bool confirmNewObject);
    CDrawTool* m_pGripTool = nullptr;
    XEntity* m_pGripEntity = nullptr;
    struct OverlayCache;
    OverlayCache& Overlay();
    // Calls mark(index) for each observation (or station) whose mark may
    // show in the window, in array order.
    void VisitMarksInView(bool stations, const std::function<void(std::size_t)>& mark);
    // pixels: the picture the painter draws into, whose crosses are then
    // written pixel for pixel.
    void DrawMarks(QPainter& painter, QImage* pixels, bool visees, bool stations);
    // Whether the observation's mark shows with the switches, and the name
    // it carries (empty when the drawing writes it).
    const CVisee* ViseeMark(std::size_t index, const std::string*& name) const;
    // The marks of the observations appended since the picture was laid
    // out, onto it; false when one of them changes what it holds.
    bool DrawAppendedMarks(QPainter& painter, QImage& pixels);

    std::shared_ptr<OverlayCache> m_overlayCache;

    std::unique_ptr<CodeVertexEdit> m_sommetEdit;
    std::unique_ptr<QTimer> m_backupTimer, m_measureTimer;
    int m_nSurveySnapKind = 0;
    bool m_bCaptureRelease = false;
    platform::WindowHandle m_hLinkWindow = 0;
    // Cleared by the destructor, so that a message queued before it finds
    // the view gone.
    std::shared_ptr<bool> m_linkAlive = std::make_shared<bool>(true);
    std::vector<std::unique_ptr<XViewPart>> m_parts;
};
