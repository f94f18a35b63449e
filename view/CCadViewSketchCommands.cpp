/*
 * Runs the sketch commands of the drawing view: choosing the constraint tool, managing the
 * networks, computing them and changing single constraints. RunSketchCommand first asks the
 * command table whether the command is its own, then handles tool commands, which need no
 * document, and only after that those that work on the document's current network. Dialogs and
 * frame controls are reached through hooks that may be empty, and each is tested before its call.
 * Changes to the list of networks or to the current one refill the network combo, except when the
 * choice came from the combo itself.
 */
#include "view/SketchCommands.h"

#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "document/CKestDoc.h"
#include "document/CKestDocTantiemes.h"
#include "document/XAppServices.h"
#include "platform/text/Text.h"
#include "settings/FloorPlanSections.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"

#include <algorithm>
#include <memory>

// Static, so one set of hooks serves all views. Without this one the position counts as -1, and
// choosing a network just beeps.
std::function<int()> XSketchCommandHooks::s_networkComboPosition;
std::function<void(CDrawTool&)> XSketchCommandHooks::s_switchAttachmentOn;
std::function<bool(std::string&)> XSketchCommandHooks::s_dimensionStyleChoice;
std::function<bool(const std::string&)> XSketchCommandHooks::s_applyToolDimensionStyle;

namespace {

constexpr int kConstraintTool = 11;
constexpr unsigned kIconStop = 0x10, kYesNoQuestion = 0x24;
constexpr int kYes = 6;
constexpr unsigned kLastSetMessage = 54202, kDeleteSetQuestion = 54203;
constexpr unsigned kIconInformation = 0x40;
// Said instead of computing or drawing nothing.
constexpr unsigned kNothingToCompute = 59892, kNoSetToCompute = 59893, kNoLinkToDraw = 59894;

// The commands that make the constraint tool current with a kind; links
// and attachments are drawn from the selected vertices, so they keep it.
constexpr struct {
    int command, kind;
    bool keepSelection;
} kToolKinds[] = {{1353, 0, false}, {6272, 1, true},  {6268, 2, false}, {6271, 3, false}, {6270, 4, false},
                  {6269, 5, false}, {6357, 6, false}, {6708, 7, false}, {6862, 8, true}};

enum : int {
    kCmdDimension = 6284,
    kCmdCreate = 6276,
    kCmdRename = 6277,
    kCmdDeleteSet = 6278,
    kCmdCompute = 6279,
    kCmdComputeAll = 6280,
    kCmdUndoCompute = 6891,
    kCmdMoveToSet = 6892,
    kCmdChooseSet = 6893,
    kCmdWriteLinks = 32897,
    kCmdSetCombo = 34195,
    kCmdOptions = 6275,
    kCmdLots = 7199,
    kCmdFirstEnd = 34313,
    kCmdSecondEnd = 34314,
    kCmdDimensionStyle = 34312,
    // The selection notifications of the network controls: only the
    // middle one chooses.
    kCmdSetControlA = 1275,
    kCmdSetControl = 1276,
    kCmdSetControlB = 1277,
    // This and the next value are options handed to the tools, not commands; this one must equal
    // the kind in the attachment row of kToolKinds.
    kAttachmentKind = 8,
    kDimensionOption = 12,
};

// Only commands listed here get as far as the handling in RunSketchCommand, so a new case there
// needs its number here as well.
const XCommandTable kSketchCommands(CCadView::kCommandScope, XCommandTable::kView,
                                    {1353,
                                     6272,
                                     6268,
                                     6271,
                                     6270,
                                     6269,
                                     6357,
                                     6708,
                                     6862,
                                     kCmdDimension,
                                     kCmdCreate,
                                     kCmdRename,
                                     kCmdDeleteSet,
                                     kCmdCompute,
                                     kCmdComputeAll,
                                     kCmdUndoCompute,
                                     kCmdMoveToSet,
                                     kCmdChooseSet,
                                     kCmdWriteLinks,
                                     kCmdSetCombo,
                                     kCmdOptions,
                                     kCmdLots,
                                     kCmdFirstEnd,
                                     kCmdSecondEnd,
                                     kCmdSetControlA,
                                     kCmdSetControl,
                                     kCmdSetControlB,
                                     kCmdDimensionStyle});

// Without application services nothing is shown and the result is 0, which is not kYes, so a
// question then counts as refused.
int Message(const std::string& text, unsigned type) {
    XAppServices* app = GetAppServices();
    return app ? app->ShowMessage(text, type) : 0;
}

void Beep() {
    if (XAppServices* app = GetAppServices()) app->Beep();
}

// The screen rectangle of a network with the room of its labels; false for
// a network without constraints.
bool ReseauRect(const CCadView& view, const CKestDoc& doc, const CReseau& network, XDeviceRect& r) {
    double e[6];
    if (!network.GetExtents(e)) return false;
    // WorldRectToScreen wants the extents in another order: e[2] moves to the last place, and e[3]
    // to e[5] each move up by one.
    const double box[6] = {e[0], e[1], e[3], e[4], e[5], e[2]};
    const_cast<CCadView&>(view).Transform().WorldRectToScreen(r, box);
    std::int32_t margins[4] = {0, 0, 0, 0};
    doc.GetLabelFontMargins(margins, nullptr);
    // The corners may come back swapped, so they are sorted before the margins widen the
    // rectangle: left 300 and right 100 with margins of 5 give 95 to 305.
    r = {std::min(r.left, r.right) - margins[0], std::min(r.top, r.bottom) - margins[1],
         std::max(r.left, r.right) + margins[2], std::max(r.top, r.bottom) + margins[3]};
    return true;
}

void InvalidateReseau(CCadView& view, const CKestDoc& doc, const CReseau* network) {
    XDeviceRect r{};
    if (!network || !view.GetWindow() || !ReseauRect(view, doc, *network, r)) return;
    view.GetWindow()->InvalidateRect(&r, false);
    view.UpdateWindow();
}

// Looks only at the first selected entity: a constraint selected behind something else is not
// found.
XContrainte* FirstSelectedConstraint(CKestDoc& doc) {
    const auto& selection = doc.GetSelection();
    if (selection.GetCount() == 0) return nullptr;
    XEntity* first = selection.GetAt(0);
    return first && first->m_nKind == XContrainte::kKind ? dynamic_cast<XContrainte*>(first) : nullptr;
}

// The network is filed only once a name has been given. On a cancelled dialog the unique_ptr
// deletes it and the document is unchanged.
void CreateReseau(CCadView& view, CKestDoc& doc) {
    auto network = std::make_unique<CReseau>();
    network->m_pDoc = &doc;
    std::string name;
    const auto& ask = view.m_optionDialogs.setName;
    if (!ask || !ask(true, name)) return;
    network->m_strName = name;
    // The list takes ownership and hands back the plain pointer, which becomes the current
    // network. The combo is refilled after this, as it also shows which network is current.
    doc.SetCurReseau(doc.m_arrReseaux.Add(std::move(network)));
    doc.SetModifiedFlag(true);
    view.FillNetworkCombo();
}

void RenameReseau(CCadView& view, CKestDoc& doc) {
    CReseau* network = doc.GetCurReseau();
    const auto& ask = view.m_optionDialogs.setName;
    if (!network || !ask) return;
    std::string name = network->m_strName;
    // Confirming the same name counts as no change, so the document is not marked as modified.
    if (!ask(false, name) || name == network->m_strName) return;
    network->m_strName = name;
    doc.SetModifiedFlag(true);
    view.FillNetworkCombo();
}

void DeleteReseau(CCadView& view, CKestDoc& doc) {
    CReseau* network = doc.GetCurReseau();
    const std::ptrdiff_t index = doc.FindReseauIndex(network);
    // The last network cannot be deleted, so the command always leaves at least one in the list.
    if (doc.m_arrReseaux.GetCount() < 2) {
        Message(GetString(kLastSetMessage), kIconStop);
        return;
    }
    if (index < 0) return;
    const std::string question =
        platform::text::Format(GetString(kDeleteSetQuestion).c_str(), network->m_strName.c_str());
    if (Message(question, kYesNoQuestion) != kYes) return;
    XDeviceRect r{};
    // The rectangle is measured while the constraints still exist; after DeleteAll the network has
    // no extents, and the old drawing could not be located for repainting.
    const bool shown = ReseauRect(view, doc, *network, r);
    network->DeleteAll(true);
    // The current network is cleared before the removal, so that the document does not keep
    // pointing at a network that has left the list.
    doc.SetCurReseau(nullptr);
    doc.m_arrReseaux.RemoveAt(index);
    // The first remaining network becomes current, whichever one was deleted.
    doc.SetCurReseau(doc.m_arrReseaux.GetCount() > 0 ? doc.m_arrReseaux[0] : nullptr);
    doc.SetModifiedFlag(true);
    view.FillNetworkCombo();
    if (shown && view.GetWindow()) view.GetWindow()->InvalidateRect(&r, false);
    view.UpdateWindow();
}

// Takes the position shown in the combo as an index into the document's networks. It runs without
// a document too, and then beeps as for a position out of range.
void ChooseReseauByPosition(CKestDoc* doc) {
    const int position =
        XSketchCommandHooks::s_networkComboPosition ? XSketchCommandHooks::s_networkComboPosition() : -1;
    if (!doc || position < 0 || position >= doc->m_arrReseaux.GetCount()) {
        Beep();
        return;
    }
    doc->SetCurReseau(doc->m_arrReseaux[position]);
}

void ExtractLots(CCadView& view, CKestDoc& doc) {
    XLotLayers layers;
    // The stored layer names are the dialog's starting values; the names used below are those it
    // leaves in the structure.
    ReadKeyExtractionLots(layers.lots, layers.lotNames, layers.rooms, layers.roomNames);
    const auto& ask = view.m_optionDialogs.lotLayers;
    if (!ask || !ask(layers)) return;
    // The rooms' outlines may be missing: the lots are then left empty.
    if (!doc.FindLayerByName(layers.lots) || !doc.FindLayerByName(layers.roomNames) ||
        !doc.FindLayerByName(layers.lotNames)) {
        // Reached if the layer of the lots, of the room names or of the lot names does not exist;
        // nothing is built then.
        Beep();
        return;
    }
    BuildTantiemesFromContours(doc, layers.lots, layers.lotNames, layers.rooms, layers.roomNames);
}

// Switches one end of the selected distance between fixed and free: end 0 is the first vertex, any
// other value the second. Both ends must exist, even though only one changes.
void ToggleEndVertex(CCadView& view, CKestDoc& doc, int end) {
    XContrainte* constraint = FirstSelectedConstraint(doc);
    XSommetReseau *a = nullptr, *b = nullptr;
    if (!constraint || !constraint->IsDistance() || !constraint->GetSommets(a, b) || !a || !b) return;
    XSommetReseau* vertex = end == 0 ? a : b;
    vertex->m_bFixed = vertex->m_bFixed ? 0 : 1;
    doc.SetModifiedFlag(true);
    if (view.GetWindow()) view.GetWindow()->PostPaint();
}

// The chosen style to the constraint tool's dimension, else to the one
// selected dimension; the choice becomes the default style.
void ApplyChosenStyle(CCadView& view, CKestDoc* doc) {
    std::string style;
    const auto& choice = XSketchCommandHooks::s_dimensionStyleChoice;
    if (!choice || !choice(style)) return;
    const auto& tool = XSketchCommandHooks::s_applyToolDimensionStyle;
    // If the constraint tool accepts the style, the selected dimension is left alone and only the
    // default is stored.
    if (!tool || !tool(style)) {
        XContrainte* selected =
            doc && doc->GetSelection().GetCount() == 1 ? FirstSelectedConstraint(*doc) : nullptr;
        // Leaving here also skips storing the default: with two dimensions selected and no tool to
        // take the style, the choice has no effect.
        if (!selected || selected->m_nType != XContrainte::kCotation) return;
        selected->SetDimensionStyle(style.c_str());
        view.InvalidateEntity(selected);
        // A mirror already made would keep the old style.
        XEntity::EraseDrawingObject(selected);
        // Adding the dimension again, after its old drawing object is erased, builds the mirror
        // with the new style.
        selected->AddToDatabase();
    }
    WriteKeyContrainte(style);
}

} // namespace

// Returns true when the command belongs here, even if it could do nothing, and false to let others
// handle it. A probe is answered without side effects.
bool RunSketchCommand(CCadView& view, int command) {
    switch (kSketchCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kPass:
        return false;
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    for (const auto& row : kToolKinds) {
        if (row.command != command) continue;
        // The other kinds start with an empty selection, so that the tool does not pick up
        // vertices selected earlier.
        if (!row.keepSelection) view.Select(nullptr, false, nullptr, true);
        CDrawTool* tool = CDrawTool::SelectTool(kConstraintTool, row.kind, false, true);
        // The attachment kind needs a further switch on the tool itself, possible only when
        // SelectTool has returned one.
        if (tool && row.kind == kAttachmentKind && XSketchCommandHooks::s_switchAttachmentOn)
            XSketchCommandHooks::s_switchAttachmentOn(*tool);
        return true;
    }
    if (command == kCmdDimension) {
        view.Select(nullptr, false, nullptr, true);
        CDrawTool::SelectTool(CDrawTool::kZoom, kDimensionOption, false, true);
        return true;
    }
    // Fetched only now because the tool commands above do without a document. The style and combo
    // commands below also accept a null one, so they come before the test that ends the rest.
    CKestDoc* doc = view.GetDocument();
    if (command == kCmdDimensionStyle) {
        ApplyChosenStyle(view, doc);
        return true;
    }
    if (command == kCmdSetControl || command == kCmdSetCombo) {
        ChooseReseauByPosition(doc);
        return true;
    }
    // Without a document the remaining commands count as handled and do nothing.
    if (!doc) return true;
    CReseau* current = doc->GetCurReseau();
    switch (command) {
    case kCmdCreate:
        CreateReseau(view, *doc);
        break;
    case kCmdRename:
        RenameReseau(view, *doc);
        break;
    case kCmdDeleteSet:
        DeleteReseau(view, *doc);
        break;
    case kCmdCompute:
        // The test for null comes first, so a missing network gets the same message as one without
        // constraints.
        if (!current || current->m_lstContraintes.empty()) {
            Message(GetString(kNothingToCompute), kIconInformation);
            break;
        }
        view.Invalidate(false);
        current->Compute();
        // The paint is forced after Compute, so that it shows the computed positions.
        view.UpdateWindow();
        break;
    case kCmdComputeAll: {
        const auto& all = doc->m_arrReseaux.Items();
        // One network with constraints is enough to go on; Compute is then called on all of them,
        // the empty ones included.
        if (std::none_of(all.begin(), all.end(),
                         [](const CReseau* n) { return !n->m_lstContraintes.empty(); })) {
            Message(GetString(kNoSetToCompute), kIconInformation);
            break;
        }
        for (CReseau* network : all)
            network->Compute();
        // The moved vertices show at once, as after the current set's.
        view.Invalidate(false);
        view.UpdateWindow();
        break;
    }
    case kCmdUndoCompute:
        if (!current) break;
        // The entities are refreshed even when nothing was computed.
        if (current->m_bSolved)
            current->UndoCompute();
        else
            current->UpdateGeometry();
        view.Invalidate(false);
        view.UpdateWindow();
        break;
    case kCmdMoveToSet:
        // The first selected entity must be a constraint, or nothing is moved; the move itself
        // covers the selection.
        if (XContrainte* constraint = FirstSelectedConstraint(*doc)) {
            doc->MoveSelectionToReseau(constraint, nullptr);
            view.Invalidate(false);
        }
        break;
    case kCmdChooseSet:
        if (doc->m_chooseReseau)
            if (CReseau* chosen = doc->m_chooseReseau(current)) {
                doc->SetCurReseau(chosen);
                view.FillNetworkCombo();
            }
        break;
    case kCmdWriteLinks: {
        const auto& all = doc->m_arrReseaux.Items();
        const bool links = std::any_of(all.begin(), all.end(), [](const CReseau* n) {
            return std::any_of(n->m_lstContraintes.begin(), n->m_lstContraintes.end(),
                               [](const XContrainte* c) {
                                   // A link needs two vertices to give a line. If all links have
                                   // fewer, the user gets the message instead of a conversion
                                   // without result.
                                   return c->m_nType == XContrainte::kLiaison && c->m_lstSommets.size() >= 2;
                               });
        });
        if (!links) {
            Message(GetString(kNoLinkToDraw), kIconInformation);
            break;
        }
        for (CReseau* network : all)
            network->ConvertLinksToLines();
        view.Invalidate(false);
        view.UpdateWindow();
        break;
    }
    case kCmdOptions:
        // Only confirmed options cause a repaint, and only of the current network's rectangle.
        if (view.m_optionDialogs.sketchOptions && view.m_optionDialogs.sketchOptions())
            InvalidateReseau(view, *doc, doc->GetCurReseau());
        break;
    case kCmdLots:
        ExtractLots(view, *doc);
        break;
    case kCmdFirstEnd:
    case kCmdSecondEnd:
        // The two command numbers follow each other, so the difference is the end: 34313 gives 0
        // and 34314 gives 1.
        ToggleEndVertex(view, *doc, command - kCmdFirstEnd);
        break;
    default:
        // The two network control notifications that choose nothing, 1275 and 1277, end here when
        // there is a document: the table lists them, but no case handles them.
        kSketchCommands.Decline(static_cast<std::uint32_t>(command));
        return false;
    }
    return true;
}
