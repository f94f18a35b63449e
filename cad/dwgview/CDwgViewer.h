// The drawing window of the survey document in DWG mode: it shows the
// document's drawing database through the screen device, and it is the
// drawing view of the program (camera, hints, input of CCadView).
//
// Repaint requests are coalesced: any number of them before the next turn
// of the event loop give one device update (OnRedraw).
//
// The view is also the console of the drawing commands (UserIO): typed
// characters build command-line entries, and a point or text request waits
// in a local event loop until a click, an entry or Escape answers it. While
// a command waits, the program's own commands that could disturb it are
// held back by CanRunCommand, which cancels the wait and posts them again.
#pragma once

#include "view/CCadView.h"

#include "cad/OSnapManager.h"
#include "cad/XLayerDialogHooks.h"
#include "cad/XViewerConsole.h"
#include "cad/dwgview/OdExClickSelection.h"
#include "cad/dwgview/OdExGripManager.h"

#include "platform/drawing/Editor.h"
#include "platform/drawing/GsDevice.h"
#include "platform/drawing/Layout.h"
#include "platform/drawing/NamedViews.h"
#include "platform/drawing/UserInput.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QRect;
class XEntity;

namespace platform::print {
struct PageMetrics;
struct PrinterChoice;
} // namespace platform::print

// The contextual ribbon tab of point input: context "Saisie", its category
// and its panels (name string, key tip, commands; 11206 is the snap toolbar).
struct XRibbonPanelDesc {
    std::uint32_t nameId = 0;
    std::string keyTip;
    std::vector<int> commands;
};
struct XRibbonContextDesc {
    std::uint32_t contextNameId = 0;
    int categoryId = 0;
    std::vector<XRibbonPanelDesc> panels;
};

// What the named-views dialog works on: the drawing's named views, the one
// to show when it closes (-1 none) and what the view shows now (a new view
// takes it).
class XPageSetup;

struct XNamedViewsChoice {
    std::vector<platform::drawing::NamedView> views;
    int current = -1;
    platform::drawing::NamedView shown;
};

// The application's display settings the viewer reads (set by the
// application, which lives above it).
struct XDwgDisplaySettings {
    bool doubleBuffer = true;
    bool softwareHlr = false;
    bool discardBackFaces = true;
    bool blocksCache = false;
    std::uint32_t background = 0; // 0x00BBGGRR
    bool blackAndWhite = false;   // "Affichage noir et blanc"
    bool blackBackground = false; // "Fond d'écran noir"
    // The graphics module named by the settings; any name gives the built-in device.
    std::string gsModule;
    // "Print/Preview via bitmap device": plots are rendered in tiles.
    bool printViaBitmap = true;
};

class CDwgViewer : public CCadView, public platform::drawing::UserIO, public XViewerConsole {
public:
    // Mouse flags of the window messages.
    static constexpr unsigned kLButton = 0x1, kShift = 0x4, kControl = 0x8, kAlt = 0x20;
    static constexpr std::int64_t kLongPressMs = 1500;

    explicit CDwgViewer(CKestDoc* doc, XDwgDisplaySettings settings = {});
    ~CDwgViewer() override;
    // The layer dialog goes with the window, then the drawing view's panes.
    void OnDestroy() override;

    // The run-time class name the frame and the ribbon know the view by.
    static constexpr const char* kClassName = "CDwgViewer";

    // Creates the graphics (the empty database a new site gets when the
    // document has none); false when no device could be made.
    bool InitGraphics();
    void OnInitialUpdate();
    // Aims again at the window the view opened on, once the opening of its
    // site has drawn what that window is measured on (the mirrors of the
    // observations and stations, the coded objects).
    void AimAtOpeningWindow();
    void CreateDevice();
    void ApplyPalette();
    void UpdateViewportBorders();
    void OnColorsChanged();

    // The device's active view: on a sheet, the active viewport's when the
    // database has one, else the sheet's (the view transform follows it).
    platform::drawing::GsView* GetGsView() override;
    platform::drawing::GsView* getActiveTopView() { return GetGsView(); }
    platform::drawing::GsDevice* GetDevice() const { return m_pDevice.get(); }
    platform::drawing::Extents3d ComputeExtents() const override;

    void OnSize(int width, int height) override;
    void OnPaint(QPainter& painter) override { OnRedraw(painter); }
    std::string ViewClassName() const override { return kClassName; }
    std::vector<std::string> CommandScopes() const override;
    // A paint request: one redraw is posted however many requests come.
    void RequestRedraw();
    bool IsRedrawPending() const { return m_bRedrawPending; }
    // Paints the device into the window's painter, then the survey overlay.
    void OnRedraw(QPainter& painter);
    std::uint32_t OverlayBackground() const override { return m_settings.background; }

    void OnViewerHint(int hint, const void* object) override;

    // Printing: the window opens Qt's print or preview dialog (m_print)
    // once OnPreparePrinting has found the active layout's printer and set
    // its paper into the choice (false, with the message shown, when the
    // layout has none), and has each page painted by PrintPlot: the layout
    // plotted by its settings, by a printing device of its own on white
    // with the light palette. PrintToDevice prints one page without a
    // dialog on the printer of the choice (PDF output when it says so).
    // False when there is nothing to print. EndPrinting releases the
    // printing device.
    void Print(bool preview) override;
    bool OnPreparePrinting(platform::print::PrinterChoice& choice);
    bool PrintPlot(QPainter& painter, const platform::print::PageMetrics& page, bool preview);
    bool PrintToDevice(platform::print::PrinterChoice choice);
    // What the view shows, fitted and centred in a rectangle of the painter.
    bool PrintPage(QPainter& painter, const QRect& printable, bool preview);
    // Renders the device over rect of the painter in tiles of at most that
    // size (plus their overlaps), through one picture.
    static void PrintBitmapInTiles(QPainter& dest, const QRect& rect, platform::drawing::GsDevice& device,
                                   int tileWidth, int tileHeight);
    platform::drawing::PlotSettings ActivePlotSettings() const;
    bool IsMonochromePrinter() const { return m_bMonochromePrinter; }
    bool IsPrintingViaBitmap() const { return m_bPrintBitmap; }
    void EndPrinting();
    // The folder of the ".ctb" and ".stb" tables: the configuration
    // folder's "PlotStyles/".
    static std::string PlotStyleFolder();
    // Puts the layout's plot-style table into the print palette when the
    // layout plots with styles; a table that cannot be read is named in a
    // message and leaves the palette as it was (false).
    bool LoadPlotStyles(const platform::drawing::PlotSettings& plot,
                        platform::drawing::GsDevice::Palette& palette);
    std::function<void(bool preview)> m_print;
    platform::drawing::GsDevice* GetPrintDevice() const { return m_pPrintDevice.get(); }

    const XDwgDisplaySettings& Settings() const { return m_settings; }
    XDwgDisplaySettings& Settings() { return m_settings; }

    // The window posts the redraw; set by the widget.
    std::function<void()> m_postRedraw;

    // The editor object (selection, snap, wheel, view commands).
    platform::drawing::Editor& editorObject() { return m_editor; }
    platform::drawing::Editor* WorkingSetEditor() override { return &m_editor; }
    void WorkingSetChanged() override;
    // The tools' clicked points snap through the editor here.
    bool EditorSnapPoint(XDevicePoint p, double converted[3], double snapped[3]) override;
    OSnapManager& SnapManager() { return m_snapManager; }
    OdExGripManager& GripManager() { return m_grips; }
    OdExClickSelection& ClickSelection() { return m_click; }

    // The console.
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
    void SetTracker(platform::drawing::PointTracker* tracker);
    static XRibbonContextDesc PointInputRibbon();
    void ShowPointInputRibbon(const std::string& prompt);
    // Set by a drawing tool while it collects points through the console.
    bool m_bToolPointInput = false;
    // The main frame shows and hides the tab (no ribbon: nothing).
    std::function<void(const XRibbonContextDesc&, const std::string& prompt)> m_showRibbon;
    std::function<void()> m_hideRibbon;
    void CancelInput(bool unselect);
    bool CancelPendingInput() override;
    int GetInputMode() const { return m_nInputMode; }
    const std::string& GetInputBuffer() const { return m_strBuffer; }
    int GetBracketDepth() const { return m_nBracketDepth; }
    // The entry of the buffer: "^C" raises the cancel, "^J" and "^M" are an
    // empty entry, anything else is the buffer.
    std::string EntryText() const;

    // Keyboard and mouse.
    void OnChar(unsigned ch, unsigned repeat, unsigned flags);
    void OnKeyDown(unsigned key, unsigned repeat, unsigned flags);
    // The time of a press or release in milliseconds (a clock of the view
    // when negative).
    void OnLButtonDown(unsigned flags, XDevicePoint p, std::int64_t timeMs = -1);
    void OnLButtonUp(unsigned flags, XDevicePoint p, std::int64_t timeMs = -1);
    void SendLButtonUp(unsigned flags, XDevicePoint p) override { OnLButtonUp(flags, p, -1); }
    bool IsAwaitingPoint() const override { return m_nInputMode == kModePoint; }
    // Through m_postCommand, else once the event loop is back.
    void PostCommand(int command) override;
    void OnRButtonDown(unsigned flags, XDevicePoint p);
    void OnMouseMove(unsigned flags, XDevicePoint p);
    bool OnMouseWheel(unsigned flags, int delta, XDevicePoint p);
    bool OnGesturePan(XDevicePoint from, XDevicePoint to);
    int OnPinchZoom(XDevicePoint p, int change);
    // A handler body that must never end the program on a platform error:
    // the error becomes a status text and a log line.
    void Guarded(const char* what, const std::function<void()>& body);

    // The view commands.
    bool CanRunCommand(int command);
    // The view's command table; false for an id it does not answer.
    bool OnCommand(int command) override;
    void OnToolReset() override;
    void Regenerate();
    void SyncViewportFromView(bool force);
    bool IsRegenNeeded() const;
    void ZoomExtentsOrBlocks();
    void SetRenderMode(int command);
    int GetRenderMode() const { return m_nRenderMode; }
    int CommandCheck(int command) const override;
    // A command text run by the document, or by the view's own commands
    // when the document has no command stack (the words after the name
    // answer the first prompts).
    void RunCommandText(const std::string& text, bool echo);
    // REGEN and the editor's view commands; false for other names.
    bool RunViewCommand(const std::string& name, platform::drawing::UserIO& io);
    static bool IsViewCommand(const std::string& name);
    // False once the view is destroyed: a command that waited on it must
    // not touch it again.
    std::weak_ptr<const bool> AliveToken() const { return m_alive; }

    // SELECT: the document's selection is cleared, then objects are picked
    // through the console from the working set as it stands, until an
    // empty answer: a point picks the object under it, or starts a window
    // (left to right) or crossing (right to left) when it is on nothing;
    // the keywords choose a window, a crossing, a fence, a window or
    // crossing polygon, and whether the next objects are added or taken
    // out. The result becomes the working set, with its grips and the
    // document's selection. False without a drawing; a cancel (Escape)
    // leaves the working set as it was and ends the command.
    bool SelectObjects(platform::drawing::UserIO& io);
    static constexpr const char* kSelectPrompt = "Choix des objets:";
    static constexpr const char* kRemovePrompt = "Objets à supprimer:";
    static constexpr const char* kSelectKeywords =
        "Fenêtre Capture Trajet FPolygone CPolygone Ajouter Supprimer";
    static constexpr const char* kPointExpected = "Point ou option attendu.";
    // VIEW: the named-views dialog over the drawing's named views; on OK
    // its views become the drawing's and the chosen one is shown. False for
    // any other answer, and without a drawing or a dialog.
    bool ShowNamedViews();
    // The dialog, set by the window: true on OK.
    std::function<bool(XNamedViewsChoice& choice)> m_namedViewsDialog;
    // PageSetup: "Page Setup" over the active layout's plot settings; on OK
    // they stay as the dialog left them, on any other answer the copy taken
    // before comes back. A plot window is picked through io. False without
    // a drawing, a layout or a dialog, and on Cancel.
    bool SetUpPage(platform::drawing::UserIO& io);
    // The page set-up dialog, set by the window: true on OK.
    std::function<bool(XPageSetup& setup)> m_pageSetupDialog;
    // A drawing point in the plane of the active view: x along the view's
    // right, y along its up vector.
    platform::drawing::Point2d ToEyePlane(const platform::drawing::Point3d& point) const;

    // --- exports and imports (cad/exchange) -------------------------------
    // 34615: the PDF export dialog over the drawing, on 297 x 210 mm.
    void ExportPdf();
    // 35274: "svgout" run on the document's command stack with its answers
    // given ("~" first while FILEDIA is off).
    void ExportSvg();
    static std::string SvgOutInput(bool fileDialog);
    void RunSvgOutCommand(platform::drawing::UserIO& io);
    // 6949: the document's DGN import, which asks the file. No DWF reader
    // (34747) exists here: that command stays greyed.
    void ImportDgn();
    // 35215 "Charger IFC...": the document's IFC import, which asks the file.
    void ImportIfc();
    // "Importer PDF": a page of a PDF file placed as a raster plan.
    void ImportPdf();

    // Polygon and path selection (modes 5, 6 and 4).
    void SelectByPolygon(int mode);
    void CollectPolygon(platform::drawing::UserIO& io, std::vector<platform::drawing::Point3d>& points);
    void CollectPath(platform::drawing::UserIO& io, std::vector<platform::drawing::Point3d>& points);
    // The program entity a drawing object mirrors, its parent taking its
    // place (a cadastral modification document's member excepted); child
    // receives the entity replaced.
    XEntity* EntityOf(platform::drawing::ObjectId id, XEntity** child = nullptr) const;
    // After the question: sights and stations stay, a profile among other
    // entities stays, the rest leaves the drawing and the document.
    void DeleteSelection(unsigned key, unsigned repeat, unsigned flags) override;
    // Adds to (or, without add, replaces) the document's selection.
    void SelectEntity(XEntity* entity, bool add, const double pick[3], int flag, XEntity* child);

    // What the view shows and asks outside itself; set by the window and
    // the application (the defaults go through the application services).
    std::function<void(int command)> m_postCommand;
    // The layer dialog beside the view (command 32853 toggles it).
    using LayerDialogHooks = XLayerDialogHooks;
    LayerDialogHooks m_layerDialog;
    static std::function<LayerDialogHooks(CDwgViewer&)> s_makeLayerDialog;
    std::function<std::int64_t()> m_clock;
    // The application's command-window output: every text the console puts.
    std::function<void(const std::string&)> m_echo;
    // The command window's line, the prompt or the entry.
    std::string m_strCommandLine;
    // Counters shared by every DWG view of the run.
    static std::uint16_t s_nZoomCycle;
    static int s_nHitCycle;
    bool m_bLayerDialogShown = false;
    bool m_bAdditiveSelection = false;
    // The main frame's right-click mode: the next left press is a right one.
    bool m_bRightClickMode = false;
    int m_nSelectionListShows = 0;
    int m_nRegenerations = 0;
    XDevicePoint m_lastMouse{-1, -1};
    // The cursor resource shown (0 the view's own; the pan cursors by zone).
    int GetCursorResource() const { return m_nCursor; }
    static int PanCursorOf(XDevicePoint p, int width, int height, int margin);
    double m_lastClick[3] = {0, 0, 0};

private:
    void LookAtExtents();
    // Shared by the point and text requests.
    template <class Answer>
    Answer Request(int mode, const std::string& prompt, std::uint32_t options,
                   platform::drawing::PointTracker* tracker, platform::drawing::StringTracker* stringTracker,
                   const std::function<Answer()>& take);
    bool RunCommand(int command);
    void CompleteEntry(const std::string& entry);
    void ShowCommandLine();
    // The command line back to its idle prompt once a command is done.
    void ShowIdlePrompt();
    void AfterEntryChange();
    bool AcceptClickedPoint(platform::drawing::Point3d& point);
    void IdleClick(unsigned flags, XDevicePoint p, std::int64_t pressMs, std::int64_t releaseMs);
    // The ribbon context of the selection a click left.
    void ShowSelectionContext();
    // The set becomes the working set and the document's selection.
    void AdoptWorkingSet(const platform::drawing::SelectionSet& set, const platform::drawing::Point3d& pick);
    std::int64_t Now() const;
    int ShowMessage(const std::string& text, unsigned type) const;

    platform::drawing::Editor m_editor;
    OSnapManager m_snapManager;
    OdExGripManager m_grips;
    OdExClickSelection m_click;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // The console's entry as typed (the request's state is the
    // XViewerConsole's).
    std::string m_strBuffer;
    int m_nBracketDepth = 0;
    bool m_bInQuotes = false;
    std::string m_strLastEntry;
    std::int64_t m_nPressMs = 0;
    int m_nRenderMode = 0;
    int m_nFingerDistance = 0, m_nPrevFingerDistance = 0;
    int m_nCommandDepth = 0;
    int m_nCursor = 0;

private:
    platform::drawing::GsDevice& PreparePrintDevice(bool preview);
    bool PlotWith(QPainter& painter, const platform::drawing::PlotSettings& plot,
                  const platform::print::PageMetrics& page, bool preview, bool layoutRoute);

    XDwgDisplaySettings m_settings;
    std::unique_ptr<platform::drawing::GsDevice> m_pDevice;
    std::unique_ptr<platform::drawing::GsDevice> m_pPrintDevice;
    bool m_bMonochromePrinter = false;
    int m_nLandscapeAngle = 90;
    bool m_bPrintBitmap = true;
    bool m_bRedrawPending = false;
};
