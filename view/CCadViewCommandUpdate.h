// The enable and check state of the drawing view's commands: before a ribbon
// element or a menu item shows, and at idle, the frame asks the active view
// about each command; the view answers through one table of rows (command,
// operation, condition), read against a snapshot of the state the
// conditions look at. The snapshot is plain data, so that the rules can be
// tried without a window.
#pragma once

#include "platform/gui/CommandUpdate.h"

#include <cstdint>
#include <functional>
#include <span>

class CCadView;
class CDrawTool;

// What the view cannot read of a tool above it.
struct XCadCommandHooks {
    // The constraint tool's attachment mode (set by the tools; without it
    // the mode reads as off).
    static std::function<bool(const CDrawTool& tool)> s_constraintAttachment;
};

// What the conditions read, taken from the view, its document, the tool
// registry, the main link and the options at the moment of the query.
struct XCadCommandState {
    int shape = 0;  // the current tool's shape id
    int option = 0; // the option the current tool was selected with
    // The constraint tool's attachment mode; unknown without a registered
    // constraint tool, in which case both link kinds tick.
    bool hasConstraintTool = false;
    bool constraintAttachment = false;
    std::uint16_t snapMode = 0; // the document's object-snap word
    int layerCount = 0;
    bool selection = false;         // something is selected
    bool firstIsConstraint = false; // the first selected entity is a constraint
    // The first selected constraint is a distance (kinds 0, 1, 8) with two
    // end vertices, and each end vertex's fixed flag.
    bool constraintEnds = false;
    bool endFixed[2] = {false, false};
    bool network = false;         // a current sketch network
    bool networkAdjusted = false; // ... whose vertices hold saved positions
    bool linkOpenOnCurrentDocument = false;
    // The data collector's windows of the main link (sensors, total
    // station, GNSS, NTRIP, phone), known to the program.
    bool collectorWindows[5] = {false, false, false, false, false};
    bool createdNodes = false; // the created-node list is not empty
    bool showObservations = false, showKnownPoints = false, showStations = false, showContours = false;
    int drawingState = 0;
    int instrumentMode = 0;
    bool codeEntry = false;
    bool interpretGeocodif = true;
    bool drawTraverseLegs = false;
};

// One row of the table: ids first to last, what the handler calls, and the
// condition with its argument (a bit, a shape id, a tool option, an index).
struct XCadUpdateRow {
    enum Operation {
        kCheck,  // SetCheck(condition ? 1 : 0)
        kEnable, // Enable(condition)
        kLeave,  // the handler calls neither
    };
    enum Condition {
        kNone,
        kAlways,
        kSnapBit,
        kShape,
        kConstraintKind,       // the constraint tool with option arg
        kConstraintLink,       // ... with option arg and attachment off
        kConstraintAttachment, // ... with option arg and attachment on
        kZoomKind,
        kShowObservations,
        kShowKnownPoints,
        kShowStations,
        kShowContours,
        kTraverseLegs,
        kCodeEntry,
        kCollectorWindow,
        kEndVertexFixed,
        kHasLayers,
        kHasLayersNotGenerating, // and the drawing state is neither 2 nor 3
        kNotStepping,            // the drawing state is not 2
        kNotConnectedSetUp,      // not (drawing state 3 and instrument mode 4)
        kRecordingMode,          // instrument mode 4 or 5
        kSelection,
        kFirstSelectedConstraint,
        kNetwork,
        kNetworkAdjusted,
        kCreatedNodes,
        kCreatedNodesWhenInterpreting,
        kNoLinkOnCurrentDocument,
    };
    std::uint32_t first, last;
    Operation operation;
    Condition condition;
    int arg;
};

// The rows in table order; an id may have several (6704: check, then enable).
std::span<const XCadUpdateRow> CadViewUpdateRows();
// Whether the condition of a row holds in the state.
bool CadViewUpdateCondition(const XCadUpdateRow& row, const XCadCommandState& state);
// The view's update handler of the command: its rows applied in order.
// False when the view has no handler for it (the command keeps the
// default: enabled when a handler answers it).
bool UpdateCadViewCommand(const XCadCommandState& state, platform::CommandUpdate& command);

// The state of a drawing view now.
XCadCommandState GatherCadCommandState(const CCadView& view);
// The view's handler run on the view's state now.
bool UpdateCadViewCommand(const CCadView& view, platform::CommandUpdate& command);
// False when the view's handler disables the command now: the view then
// does not run it, whatever sent it.
bool IsCadViewCommandEnabled(const CCadView& view, std::uint32_t id);
