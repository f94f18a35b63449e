/*
 * Decides which of the view's commands appear checked or enabled, from a fixed table instead of a
 * handler per command. GatherCadCommandState copies what the conditions need out of the view, the
 * tools, the options and the document into one plain state. UpdateCadViewCommand then runs through
 * the rows that cover the command's id and applies each condition to it. The conditions read
 * nothing but that state, so they can be evaluated without a view. A new condition needs a state
 * field filled in the gathering, a case in CadViewUpdateCondition and a row.
 */
#include "view/CCadViewCommandUpdate.h"

#include "building/CReseau.h"
#include "building/sketch/CReseauDocument.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "codification/objects/CCodeVertex.h"
#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/CTsmLink.h"
#include "settings/XGeneralOptions.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"

#include <algorithm>
#include <array>

// Empty until someone sets it; the gathering tests it first and takes an empty hook as no
// attachment.
std::function<bool(const CDrawTool& tool)> XCadCommandHooks::s_constraintAttachment;

namespace {

using Row = XCadUpdateRow;

// A row for a single id, its first and last being equal. The argument stays 0 for conditions that
// don't read it.
constexpr Row One(std::uint32_t id, Row::Operation op, Row::Condition c, int arg = 0) {
    return {id, id, op, c, arg};
}

// All the rows covering an id are applied, in table order, so one command can have both a check
// and an enable row, as 6704 does. Both ends of a range belong to it: 32957 to 33057 covers 101
// ids. A kLeave row changes nothing but still makes its command count as handled.
constexpr Row kRows[] = {
    // Object snap: a bit of the document's snap word.
    One(6829, Row::kCheck, Row::kSnapBit, 12),
    One(6825, Row::kCheck, Row::kSnapBit, 1),
    One(6826, Row::kCheck, Row::kSnapBit, 2),
    One(6827, Row::kCheck, Row::kSnapBit, 3),
    One(6823, Row::kCheck, Row::kSnapBit, 4),
    One(6824, Row::kCheck, Row::kSnapBit, 5),
    One(6831, Row::kCheck, Row::kSnapBit, 6),
    One(6833, Row::kCheck, Row::kSnapBit, 7),
    One(6830, Row::kCheck, Row::kSnapBit, 8),
    One(6828, Row::kCheck, Row::kSnapBit, 10),
    One(6832, Row::kCheck, Row::kSnapBit, 11),
    One(35236, Row::kCheck, Row::kSnapBit, 14),
    // The current tool.
    One(6042, Row::kCheck, Row::kShape, 0),
    One(6802, Row::kCheck, Row::kShape, 1),
    One(6058, Row::kCheck, Row::kShape, 4),
    One(6045, Row::kCheck, Row::kShape, 5),
    One(6868, Row::kCheck, Row::kShape, 18),
    One(34664, Row::kCheck, Row::kShape, 29),
    One(6048, Row::kCheck, Row::kShape, CDrawTool::kSelection),
    One(6704, Row::kCheck, Row::kShape, CDrawTool::kCode),
    One(6704, Row::kEnable, Row::kNotConnectedSetUp),
    // The kinds of the constraint tool.
    One(1353, Row::kCheck, Row::kConstraintKind, 0),
    One(6272, Row::kCheck, Row::kConstraintLink, 1),
    One(6862, Row::kCheck, Row::kConstraintAttachment, 1),
    One(6268, Row::kCheck, Row::kConstraintKind, 2),
    One(6271, Row::kCheck, Row::kConstraintKind, 3),
    One(6270, Row::kCheck, Row::kConstraintKind, 4),
    One(6269, Row::kCheck, Row::kConstraintKind, 5),
    // The kinds of the zoom tool.
    One(6057, Row::kCheck, Row::kZoomKind, 0),
    One(6075, Row::kCheck, Row::kZoomKind, 1),
    One(825, Row::kCheck, Row::kZoomKind, 1),
    One(6053, Row::kCheck, Row::kZoomKind, 3),
    One(818, Row::kCheck, Row::kZoomKind, 3),
    One(6054, Row::kCheck, Row::kZoomKind, 4),
    One(6073, Row::kCheck, Row::kZoomKind, 5),
    One(820, Row::kCheck, Row::kZoomKind, 5),
    One(6074, Row::kCheck, Row::kZoomKind, 6),
    One(6274, Row::kCheck, Row::kZoomKind, 9),
    One(6281, Row::kCheck, Row::kZoomKind, 10),
    // Display switches and toggles.
    One(6197, Row::kCheck, Row::kShowObservations),
    One(6198, Row::kCheck, Row::kShowKnownPoints),
    One(6199, Row::kCheck, Row::kShowStations),
    One(7151, Row::kCheck, Row::kShowContours),
    One(6133, Row::kCheck, Row::kTraverseLegs),
    One(956, Row::kCheck, Row::kCodeEntry),
    One(7154, Row::kCheck, Row::kCollectorWindow, 0),
    One(7155, Row::kCheck, Row::kCollectorWindow, 1),
    One(7156, Row::kCheck, Row::kCollectorWindow, 2),
    One(7157, Row::kCheck, Row::kCollectorWindow, 3),
    One(7158, Row::kCheck, Row::kCollectorWindow, 4),
    One(34313, Row::kCheck, Row::kEndVertexFixed, 0),
    One(34314, Row::kCheck, Row::kEndVertexFixed, 1),
    // The drawing's transformations need a drawing.
    One(6112, Row::kEnable, Row::kHasLayers),
    One(6099, Row::kEnable, Row::kHasLayers),
    One(6114, Row::kEnable, Row::kHasLayers),
    One(6115, Row::kEnable, Row::kHasLayers),
    One(6127, Row::kEnable, Row::kHasLayers),
    One(6107, Row::kEnable, Row::kHasLayers),
    One(6063, Row::kEnable, Row::kHasLayers),
    One(6105, Row::kEnable, Row::kHasLayers),
    One(6103, Row::kEnable, Row::kHasLayers),
    One(6126, Row::kEnable, Row::kHasLayers),
    One(6128, Row::kEnable, Row::kHasLayers),
    One(6078, Row::kEnable, Row::kHasLayersNotGenerating),
    One(6055, Row::kEnable, Row::kNotStepping),
    One(6431, Row::kEnable, Row::kNotConnectedSetUp),
    One(6941, Row::kEnable, Row::kRecordingMode),
    One(7075, Row::kEnable, Row::kSelection),
    One(1377, Row::kEnable, Row::kSelection),
    One(6892, Row::kEnable, Row::kFirstSelectedConstraint),
    One(6893, Row::kEnable, Row::kNetwork),
    One(6891, Row::kEnable, Row::kNetworkAdjusted),
    One(6764, Row::kEnable, Row::kCreatedNodes),
    One(4059, Row::kEnable, Row::kCreatedNodesWhenInterpreting),
    One(34176, Row::kEnable, Row::kNoLinkOnCurrentDocument),
    // Always enabled.
    One(6790, Row::kEnable, Row::kAlways),
    One(6791, Row::kEnable, Row::kAlways),
    One(6792, Row::kEnable, Row::kAlways),
    One(6793, Row::kEnable, Row::kAlways),
    One(6794, Row::kEnable, Row::kAlways),
    One(1608, Row::kEnable, Row::kAlways),
    One(34294, Row::kEnable, Row::kAlways),
    One(6265, Row::kEnable, Row::kAlways),
    One(1275, Row::kEnable, Row::kAlways),
    One(1276, Row::kEnable, Row::kAlways),
    One(1277, Row::kEnable, Row::kAlways),
    One(2211, Row::kEnable, Row::kAlways),
    One(34152, Row::kEnable, Row::kAlways),
    One(847, Row::kEnable, Row::kAlways),
    One(34053, Row::kEnable, Row::kAlways),
    {32957, 33057, Row::kEnable, Row::kAlways, 0},
    One(34194, Row::kEnable, Row::kAlways),
    // Handled, and left as they are.
    One(6795, Row::kLeave, Row::kNone),
    One(6797, Row::kLeave, Row::kNone),
    One(6796, Row::kLeave, Row::kNone),
    One(7159, Row::kLeave, Row::kNone),
    One(7160, Row::kLeave, Row::kNone),
};

// The option number is shared by the tools, and the zoom kinds use the same values, so it means a
// constraint kind only while the constraint tool is current.
bool ConstraintOption(const XCadCommandState& s, int option) {
    return s.shape == CCadView::kConstraintTool && s.option == option;
}

// False only when both values match: drawing state 3 with instrument mode 5 still gives true.
bool NotConnectedSetUp(const XCadCommandState& s) {
    return !(s.drawingState == 3 && s.instrumentMode == 4);
}

} // namespace

// The span refers to the static table and stays valid for the whole run.
std::span<const XCadUpdateRow> CadViewUpdateRows() {
    return kRows;
}

// Answers for one row without looking at its operation: the caller turns the result into a check
// mark or an enabled state.
bool CadViewUpdateCondition(const XCadUpdateRow& row, const XCadCommandState& s) {
    switch (row.condition) {
    case Row::kNone:
        return false;
    case Row::kAlways:
        return true;
    case Row::kSnapBit:
        // With a snap word of 4098, bits 1 and 12 are set: a row with argument 12 shifts it down
        // to 1 and is checked, one with argument 2 is not.
        return ((s.snapMode >> row.arg) & 1) != 0;
    case Row::kShape:
        return s.shape == row.arg;
    case Row::kConstraintKind:
        return ConstraintOption(s, row.arg);
    case Row::kConstraintLink:
        // The link and the attachment share option 1, and the attachment flag tells them apart.
        // When no constraint tool was found the flag says nothing, and the option alone decides
        // for both.
        return ConstraintOption(s, row.arg) && (!s.hasConstraintTool || !s.constraintAttachment);
    case Row::kConstraintAttachment:
        return ConstraintOption(s, row.arg) && (!s.hasConstraintTool || s.constraintAttachment);
    case Row::kZoomKind:
        return s.shape == CDrawTool::kZoom && s.option == row.arg;
    case Row::kShowObservations:
        return s.showObservations;
    case Row::kShowKnownPoints:
        return s.showKnownPoints;
    case Row::kShowStations:
        return s.showStations;
    case Row::kShowContours:
        return s.showContours;
    case Row::kTraverseLegs:
        return s.drawTraverseLegs;
    case Row::kCodeEntry:
        return s.codeEntry;
    case Row::kCollectorWindow:
        // The range is tested before the array is read, so a row with an argument outside 0 to 4
        // is simply unchecked.
        return row.arg >= 0 && row.arg < 5 && s.collectorWindows[row.arg];
    case Row::kEndVertexFixed:
        // The two flags have a meaning only when the gathering found both ends of a distance
        // constraint, which constraintEnds records.
        return s.constraintEnds && row.arg >= 0 && row.arg < 2 && s.endFixed[row.arg];
    case Row::kHasLayers:
        return s.layerCount > 0;
    case Row::kHasLayersNotGenerating:
        return s.layerCount > 0 && s.drawingState != 2 && s.drawingState != 3;
    case Row::kNotStepping:
        return s.drawingState != 2;
    case Row::kNotConnectedSetUp:
        return NotConnectedSetUp(s);
    case Row::kRecordingMode:
        return s.instrumentMode == 4 || s.instrumentMode == 5;
    case Row::kSelection:
        return s.selection;
    case Row::kFirstSelectedConstraint:
        return s.selection && s.firstIsConstraint;
    case Row::kNetwork:
        return s.network;
    case Row::kNetworkAdjusted:
        return s.network && s.networkAdjusted;
    case Row::kCreatedNodes:
        return s.createdNodes;
    case Row::kCreatedNodesWhenInterpreting:
        // Nodes are required only while the interpretation option is on; with it off the command
        // is enabled whatever was created.
        return !s.interpretGeocodif || s.createdNodes;
    case Row::kNoLinkOnCurrentDocument:
        return !s.linkOpenOnCurrentDocument;
    }
    // Reached only by a condition value without a case, which counts as not met.
    return false;
}

namespace {

// Uses the same inclusive range test as the update loop, so an id accepted here is also handled
// there, kLeave rows included.
bool HasRow(std::uint32_t id) {
    return std::any_of(std::begin(kRows), std::end(kRows),
                       [id](const Row& r) { return id >= r.first && id <= r.last; });
}

} // namespace

bool UpdateCadViewCommand(const XCadCommandState& state, platform::CommandUpdate& command) {
    const std::uint32_t id = command.Id();
    bool handled = false;
    // The loop doesn't stop at the first match, since a later row may set the other property of
    // the same command.
    for (const Row& row : kRows) {
        if (id < row.first || id > row.last) continue;
        handled = true;
        // A kLeave row takes neither branch, so the command keeps the state it came with.
        if (row.operation == Row::kCheck)
            command.SetCheck(CadViewUpdateCondition(row, state) ? 1 : 0);
        else if (row.operation == Row::kEnable)
            command.Enable(CadViewUpdateCondition(row, state));
    }
    return handled;
}

// What doesn't depend on the view's document is read first, so a view without one still gives
// tool, display and option states. The rest then keeps its default values.
XCadCommandState GatherCadCommandState(const CCadView& view) {
    XCadCommandState s;
    s.shape = CDrawTool::GetCurrentId();
    s.option = CDrawTool::State().option;
    // The tool is looked up whether or not it is current; the conditions check the current tool
    // themselves.
    if (const CDrawTool* constraint = CDrawTool::FindTool(CCadView::kConstraintTool)) {
        s.hasConstraintTool = true;
        s.constraintAttachment =
            XCadCommandHooks::s_constraintAttachment && XCadCommandHooks::s_constraintAttachment(*constraint);
    }
    s.showObservations = view.m_bNumptVisee != 0;
    s.showKnownPoints = view.m_bNumptPoint != 0;
    s.showStations = view.m_bNumptStation != 0;
    s.showContours = view.m_bContours != 0;
    s.drawingState = view.GetDrawingState();
    s.instrumentMode = view.GetMode();
    s.codeEntry = view.IsCodeKeyboardOn();
    s.createdNodes = !CCodeVertex::GetCreatedVertices().empty();

    XAppServices* app = GetAppServices();
    // Stands in for the options when there is no application. It is a local of the whole function
    // because the reference below may be bound to it.
    const XGeneralOptions defaults;
    const XGeneralOptions& options = app ? app->GetOptions() : defaults;
    s.interpretGeocodif = options.m_bInterpretGeocodif != 0;
    s.drawTraverseLegs = options.m_bDrawPolygonalDiagram != 0;

    CKestDoc* doc = view.GetDocument();
    // The link is looked up on the application's current document, which may differ from this
    // view's. The view's own document is used only when there is no application.
    XDocLinks* current = LinksOf(app ? app->GetCurrentDocument() : doc);
    s.linkOpenOnCurrentDocument = current && current->m_linkInstrument.m_bRunning.load();
    if (!doc) return s;
    s.snapMode = DrawingOf(doc)->EffectiveSnapMode();
    s.layerCount = DrawingOf(doc)->GetLayerCount();
    const auto& selection = DrawingOf(doc)->GetSelection();
    s.selection = selection.GetCount() > 0;
    if (s.selection) {
        // Only the first selected entity is examined, however many are selected.
        const XEntity* first = selection.GetAt(0);
        const auto* constraint =
            first && first->m_nKind == XContrainte::kKind ? dynamic_cast<const XContrainte*>(first) : nullptr;
        s.firstIsConstraint = constraint != nullptr;
        XSommetReseau* a = nullptr;
        XSommetReseau* b = nullptr;
        // Both ends must be there before their fixed flags are copied. For any other kind of
        // constraint constraintEnds keeps its default, and the two end commands follow it.
        if (constraint && constraint->IsDistance() && constraint->GetSommets(a, b) && a && b) {
            s.constraintEnds = true;
            s.endFixed[0] = a->m_bFixed != 0;
            s.endFixed[1] = b->m_bFixed != 0;
        }
    }
    if (const CReseau* network = NetworksOf(doc)->GetCurReseau()) {
        s.network = true;
        s.networkAdjusted = network->m_bSolved;
    }
    const CTsmLink& tsm = LinksOf(doc)->m_linkInstrument.Tsm;
    // The order is a contract with the table: position 0 to 4 is the argument of the
    // kCollectorWindow rows, 7154 to 7158. Moving an entry would check the wrong command.
    const std::uint64_t windows[5] = {tsm.ToolboxDevicesWnd, tsm.TacStatusWnd, tsm.GpsStatusWnd, tsm.NtripWnd,
                                      tsm.PhoneWnd};
    for (int i = 0; i < 5; ++i)
        s.collectorWindows[i] = windows[i] != 0;
    return s;
}

// The table is searched first, so an id without a row returns without the cost of gathering the
// state.
bool UpdateCadViewCommand(const CCadView& view, platform::CommandUpdate& command) {
    if (!HasRow(command.Id())) return false;
    return UpdateCadViewCommand(GatherCadCommandState(view), command);
}

// A command counts as enabled unless a row disables it. An id without a row gives true, and so
// does 6829, whose only row sets a check mark and leaves the enabled state unset.
bool IsCadViewCommandEnabled(const CCadView& view, std::uint32_t id) {
    platform::CommandUpdate update(id);
    return !UpdateCadViewCommand(view, update) || update.Enabled().value_or(true);
}
