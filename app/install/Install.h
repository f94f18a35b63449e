// What start-up installs, subsystem by subsystem: each function fills the
// hooks and services of one folder with the program's windows, so that what
// fills a hook is found in the file named after the hook's subsystem.
//
// CKestApp::InitInstance calls them in the order of its steps; that order
// is the program's (a later installation may read what an earlier one set).
#pragma once

#include <functional>

class CKestApp;
class CKestDoc;
class CMainFrame;
class CCadView;
class QWidget;
class XAppRuntime;
class XCadView;
struct XGeneralOptions;
struct XRibbonContext;

// The dialog kit's message box.
void InstallDialogKit();
// The grids' data-source dialog and text-format field parser; a grid's edits
// reach the site's views.
void InstallGrids();
// The geodesy engine's messages and reports, shown by the program; undone at
// the exit.
void InstallGeodesy();
void UninstallGeodesy();
// The checker's commands of the DGN window, its error list and the sheet
// boxes' dialogs.
void InstallChecker();
// The drawing windows' exports, the GIS exchange questions and the drawing
// recovery's audit window.
void InstallDrawingExchange();
// The coordinate table's insertion point, picked in the site's drawing.
void InstallSurfaces();
// The field book's geodesy dialogs.
void InstallCompute();
// The decoders of the lines the instruments send.
void InstallFieldData();
// The instrument links: the drivers' dialogs, the links' host (messages,
// progress, report) and the waits of the interface thread; undone at the
// exit.
void InstallInstruments(XAppRuntime& runtime);
void UninstallInstruments();
// Cancel in a progress dialog signals the current site's operations; undone
// at the exit.
void InstallSiteCancel();
void UninstallSiteCancel();

// Once the main window exists: its status pane, its file and recent-file
// commands, the routing of its commands, its closing.
void InstallMainFrame(CKestApp& app);
// The field book's and the station view's ribbon readers, its import
// entries and its filter button.
void InstallFieldBook(CKestApp& app);
// The document's drawing-format commands: layers, colours, line types,
// line weights, multiline styles.
void InstallDrawingFormat(CKestApp& app);
// Previews as children of the main window, the print queue's idle work.
void InstallReports(CKestApp& app);
// The street directory, opened at start when its option says so.
void InstallGis(CKestApp& app);
void UninstallGis();
// The curves' chord, the polyline maker and the polylines' surface
// operations, computed by the surface models.
void InstallPolylines(const XGeneralOptions& options);
// Selection criteria select in the drawing of the current document.
void InstallSelectionCriteria();
// The quantities' name pickers and folders.
void InstallBuilding();
// The codification's windows: the code table, the code dialogs, the
// associated codes, the GIS tables and import rules, the palette, the
// formula words.
void InstallCodification(CKestApp& app);
// The media windows, over the main window.
void InstallMedia(XAppRuntime& runtime);
// A double click in an entry field: the formula editor or the keypad.
void InstallEntryFields();

// The drawing tools, their dialogs, and what joins them to the main window
// (called as the view templates are registered).
void InstallDrawingTools(XAppRuntime& runtime);
// The tools' hooks no longer reach that runtime's frame (it goes).
void UninstallDrawingTools(const XAppRuntime& runtime);
// The tools' ribbon contexts and the palette panes (a part of
// InstallDrawingTools); the frame is asked for at each use (none: nothing
// shown).
void InstallCodeToolHooks(std::function<CMainFrame*()> frame);
// The rule books' windows and the rule view's results.
void InstallRuleBooks();
// Shows a tool's context category with its panels on the frame's ribbon; the
// context categories are only hidden when the user profile lacks the
// context's category profile.
void ShowToolRibbonContext(CMainFrame& frame, const XRibbonContext& context);
// The palette panes act on a drawing view from its making until its window
// goes: their lists load the document's palette and open codes.
void AttachPalettes(CMainFrame& frame, QWidget* window, XCadView& view, CKestDoc* doc);
// A view showing its selection: the "Objets" palette drives it again (the
// hook the views call, set by InstallCodeToolHooks).
void ShowSelectionInPalette(CMainFrame& frame, XCadView* view);

// What a new site asks through its hooks, in windows over parent: the
// codification file to import, the creation, selection, observation and
// code dialogs; frame is asked for at each use.
void InstallSite(CKestDoc& doc, QWidget* parent, std::function<CMainFrame*()> frame);
