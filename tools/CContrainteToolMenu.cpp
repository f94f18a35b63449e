// The constraint tool's context menu and the commands its menu and ribbon
// send: editing, solving and removing one constraint, and the view's
// constraint kinds.
#include "tools/CContrainteTool.h"

#include "building/CReseau.h"
#include "building/sketch/CReseauDocument.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSketchPlacement.h"
#include "building/sketch/XSommetReseau.h"
#include "building/sketch/XSymboleAssocie.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocSketch.h"
#include "platform/text/Text.h"
#include "settings/FloorPlanSections.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "tools/XToolMenus.h"
#include "ui/XPopupMenu.h"
#include "view/XCadView.h"

#include <QPoint>

namespace {
constexpr int kHintSnapModes = 39;
constexpr int kCmdSnapSettings = 6266;
constexpr std::uint32_t kMsgDelete = 54053, kMsgStyleToAll = 54022;

// The view commands that select this tool with each kind, by tool command.
constexpr struct {
    // This table feeds both BuildContextMenu, which lists its rows in this order, and
    // RunViewCommand, which looks the tool command up in it. A new row therefore shows in the menu
    // and is dispatched without further code here. AnswersIndex does not read the table: its upper
    // bound kCmdLastKind has to cover the row's command as well.
    int command, viewCommand;
    const char* text;
} kKindCommands[] = {{108, 6272, "&Liaison..."},    {109, 1353, "&Distance..."},
                     {110, 6268, "&Angle..."},      {111, 6269, "&Parallèle..."},
                     {112, 6270, "&Alignement..."}, {113, 6271, "D&istance perpendiculaire..."},
                     {114, 6357, "&Arc..."}};
constexpr int kCmdOptions = 107, kViewOptions = 6275;

// A constraint that carries no network of its own is taken to belong to the document's current
// one. The result is null when there is no document or no current network, so callers test it
// before use.
CReseau* NetworkOf(const XContrainte& c) {
    if (c.m_pReseau) return c.m_pReseau;
    CKestDoc* doc = CDrawTool::GetCurrentDocument();
    return doc ? NetworksOf(doc)->GetCurReseau() : nullptr;
}
} // namespace

// This looks at the number alone and not at the state of the tool. Whether there is a constraint
// to act on is found later, by Target in RunTargetCommand.
bool CContrainteTool::AnswersIndex(int index) const {
    return (index >= kCmdValue && index <= kCmdLastKind) || index == kCmdQuit || index == kCmdRectangle ||
           index == kCmdMove || index == kCmdEditSymbol || index == kCmdAddSymbol ||
           index == kCmdEndAlignment || index == kCmdStyleToAll;
}

void CContrainteTool::ApplyStyleToAllDimensions() {
    CKestDoc* doc = GetCurrentDocument();
    if (!doc) return;
    std::string style;
    // The style given to the dimensions is the one ReadKeyContrainte returns, not that of a
    // selected dimension. It is read before the question because the question names it.
    ReadKeyContrainte(style);
    const std::string question = platform::text::Format(::GetString(kMsgStyleToAll).c_str(), style.c_str());
    if (XShowMessage(kMbYesNo | kMbIconQuestion, question) != kIdYes) return;
    for (XEntity* entity : DrawingOf(doc)->GetEntityList().Items()) {
        // The kind is compared before the cast, so null entries and entities of other kinds give a
        // null dimension and are passed over by the next test.
        auto* dimension =
            entity && entity->m_nKind == XContrainte::kKind ? dynamic_cast<XContrainte*>(entity) : nullptr;
        if (!dimension || dimension->m_nType != XContrainte::kCotation) continue;
        // The style has to be set before the mirror is erased and added, since AddToDatabase
        // builds the new mirror from the dimension as it then stands.
        dimension->SetDimensionStyle(style.c_str());
        // The mirror is made again with the new style.
        XEntity::EraseDrawingObject(dimension);
        dimension->AddToDatabase();
    }
    // One repaint after the loop serves all the dimensions changed.
    if (XCadView* view = GetCurrentView()) view->Invalidate(false);
}

// The pending constraint comes before the edited entity, and it is not skipped when its kind is
// wrong: a pending angle gives false even if m_pEntity is a dimension. The mirror is updated in
// place here, whereas ApplyStyleToAllDimensions erases and adds it. No repaint is asked for, so
// that is left to the caller.
bool CContrainteTool::ApplyDimensionStyle(const std::string& style) {
    XContrainte* current = m_clicker ? m_clicker->Pending() : nullptr;
    if (!current) current = dynamic_cast<XContrainte*>(m_pEntity);
    if (!current || current->m_nType != XContrainte::kCotation) return false;
    current->SetDimensionStyle(style.c_str());
    current->UpdateOdaObject();
    return true;
}

// The order of the tests decides which constraint the menu, the ribbon and the commands act on.
// During steps 5 and 6 it is the pending one, then the entity handed to the tool at any step, and
// last the selection, which counts at step 0 alone. The selection must hold exactly one entity:
// with two constraints selected the result is null, as it is when the single entity is not a
// constraint.
XContrainte* CContrainteTool::Target() const {
    if ((m_nStep == 5 || m_nStep == 6) && m_clicker && m_clicker->Pending()) return m_clicker->Pending();
    if (auto* handed = dynamic_cast<XContrainte*>(m_pEntity)) return handed;
    if (m_nStep != 0) return nullptr;
    CKestDoc* doc = GetCurrentDocument();
    if (!doc || DrawingOf(doc)->GetSelection().GetCount() != 1) return nullptr;
    return dynamic_cast<XContrainte*>(DrawingOf(doc)->GetSelection()[0]);
}

// A null argument gives false, so that "no constraint" is never mistaken for a tool with nothing
// pending.
bool CContrainteTool::IsPending(const XContrainte* c) const {
    return c && m_clicker && m_clicker->Pending() == c;
}

// Two different menus come out of this. While placing, the entries end or complete the constraint;
// otherwise they edit the target according to its kind, then act on its network, then offer the
// other kinds. The snap entries close both.
void CContrainteTool::BuildContextMenu(XPopupMenu& menu, XContrainte& target) {
    CKestDoc* doc = GetCurrentDocument();
    if (m_nStep == 5 || m_nStep == 6) {
        if (target.m_nType == XContrainte::kLiaison && doc && NetworksOf(doc)->GetCurReseau()) {
            XContrainte *earlier = nullptr, *last = nullptr;
            // The search is run just to learn whether a rectangle can be completed from the last
            // point. The two constraints it finds are dropped here.
            if (sketch::FindRectangleChain(*NetworksOf(doc)->GetCurReseau(), &target, State().last, earlier,
                                           last))
                menu.AppendItem(kCmdRectangle, "&Rectangle");
        }
        menu.AppendItem(kCmdQuit, "&Quitter");
    } else {
        // One command, kCmdValue, stands behind several labels: a distance, an angle or a weight.
        // RunTargetCommand treats them alike and passes the target to s_askValue, so the label is
        // the only difference made here.
        switch (target.m_nType) {
        case XContrainte::kDistance:
        case XContrainte::kLiaison:
        case XContrainte::kCotation:
            menu.AppendItem(kCmdValue, "&Distance imposée...");
            if (target.m_nType == XContrainte::kLiaison)
                menu.AppendItem(kCmdToDistance, "&Transformer en contrainte");
            if (target.m_nType == XContrainte::kDistance)
                menu.AppendItem(kCmdToLink, "&Transformer en liaison");
            break;
        case XContrainte::kPointIntermediaire:
            if (target.m_lstSymboles.empty())
                menu.AppendItem(kCmdAddSymbol, "&Associer symbole...");
            else
                menu.AppendItem(kCmdEditSymbol, "&Modifier symbole associé...");
            break;
        case XContrainte::kAngle:
            menu.AppendItem(kCmdValue, "&Angle imposé...");
            break;
        case XContrainte::kDistancePerpendiculaire:
        case XContrainte::kParallele:
            menu.AppendItem(kCmdValue, "&Distance imposée...");
            break;
        case XContrainte::kAlignement:
            menu.AppendItem(kCmdValue, "&Poids...");
            break;
        default:
            break;
        }
        menu.AppendSeparator();
        menu.AppendItem(kCmdCompute, "&Calculer l'ensemble...");
        const CReseau* network = NetworkOf(target);
        // Undo is offered only for a network marked as solved. The ribbon makes the same test, and
        // the two should stay in step.
        if (network && network->m_bSolved) menu.AppendItem(kCmdUndoCompute, "&Annuler dernier calcul");
        menu.AppendItem(kCmdOptions, "&Options...");
        menu.AppendItem(kCmdDelete, "&Supprimer...");
        menu.AppendSeparator();
        // With a single network there is nowhere to move the constraint to, so the entry needs at
        // least two.
        if (doc && SketchOf(doc)->m_arrReseaux.GetCount() > 1)
            menu.AppendItem(kCmdMove, "&Changer d'ensemble...");
        // The kinds the view selects the tool with ("&Contraintes").
        for (const auto& k : kKindCommands)
            menu.AppendItem(k.command, k.text);
    }
    menu.AppendSeparator();
    AppendSnapMenu(menu);
}

void CContrainteTool::OnRButtonDown(XCadView* view, unsigned, XDevicePoint p) {
    XContrainte* target = Target();
    if (!target) return;
    // The tool takes over the kind of the constraint under the menu, in its own field and in the
    // shared state, before any command runs. A right click can thus change the kind the tool had.
    m_kind = static_cast<int>(target->m_nType);
    State().option = m_kind;
    // An alignment can take more points than two, so a right click ends it at once instead of
    // opening the menu. With three vertices the command is sent and the method returns; with two,
    // the menu opens as usual.
    if ((m_nStep == 5 || m_nStep == 6) && target->m_nType == XContrainte::kAlignement &&
        target->m_lstSommets.size() > 2) {
        OnCommand(kCmdEndAlignment, 0);
        return;
    }
    XPopupMenu menu;
    BuildContextMenu(menu, *target);
    const int id = menu.TrackCommand(nullptr, QPoint(p.x, p.y), false);
    if (id == 13) {
        // "&Général..." opens the snap settings, as every tool's snap menu does.
        if (view) view->OnCommand(kCmdSnapSettings);
    } else if (id < 13) {
        if (CKestDoc* doc = GetCurrentDocument()) {
            // The id is the number of the snap mode's bit, and the choice replaces the modes set
            // before instead of adding to them. Id 3 gives 1 << 3 = 8; the highest id that gets
            // here, 12, gives 4096, which fits the 16 bits.
            DrawingOf(doc)->m_nSnapMode = static_cast<std::uint16_t>(1u << id);
            DrawingOf(doc)->UpdateAllViews(nullptr, kHintSnapModes);
        }
    } else {
        // Ids above 13 are the tool's own command indices and take the same way as a ribbon
        // command. The tool's commands must therefore stay clear of the numbers 0 to 13.
        OnCommand(id, 0);
    }
}

bool CContrainteTool::AttachNewSymbol(XContrainte& target) {
    CKestDoc* doc = GetCurrentDocument();
    if (!doc || !s_editSymbol) return false;
    auto symbol = std::make_unique<XSymboleAssocie>();
    // Owner and document are filled in before the editor runs, because the editor is handed this
    // very symbol. If it returns false, the unique_ptr destroys the symbol and neither the layer
    // nor the constraint has seen it.
    symbol->m_pOwner = &target;
    symbol->m_pDoc = DrawingOf(doc);
    if (!s_editSymbol(*symbol)) return false;
    // The constraint owns its symbols: the layer only takes it in.
    if (XLayer* layer = DrawingOf(doc)->GetCurrentLayer()) layer->AddEntity(symbol.get(), false, false);
    // Moving the unique_ptr leaves the symbol at the same address, so the pointer given to the
    // layer just before stays good for as long as the constraint keeps the symbol.
    target.m_lstSymboles.push_back(std::move(symbol));
    target.UpdateExtents();
    return true;
}

// True means that the index was one of the target's commands, even if nothing was changed, as
// after a refused question. False means no target or an index not known here, and leaves the
// caller free to try something else.
bool CContrainteTool::RunTargetCommand(int index) {
    XContrainte* target = Target();
    if (!target) return false;
    XCadView* view = GetCurrentView();
    CKestDoc* doc = GetCurrentDocument();
    // Commands that change the look of the target call this before and after the change, so that
    // both the old and the new place are repainted.
    const auto redraw = [view, target] {
        if (view) view->InvalidateEntity(target);
    };
    switch (index) {
    case kCmdValue: {
        int code = 0;
        // A false answer from the hook ends the command with the target left alone. When no hook
        // is set, the command still refreshes extents, picture and ribbon. The code it fills in is
        // not used here.
        if (s_askValue && !s_askValue(*target, code)) return true;
        target->UpdateExtents();
        redraw();
        ShowRibbonContext();
        return true;
    }
    case kCmdToDistance:
    case kCmdToLink:
        redraw();
        // Link and distance are the same object under another kind, so its vertices and its place
        // in the network are kept. The ribbon is rebuilt because the conversion offered is now the
        // opposite one.
        target->m_nType = index == kCmdToDistance ? XContrainte::kDistance : XContrainte::kLiaison;
        target->UpdateExtents();
        redraw();
        ShowRibbonContext();
        return true;
    case kCmdDelete: {
        // The pending constraint is the tool's own: Quitter drops it.
        CReseau* network = NetworkOf(*target);
        if (IsPending(target) || !network || !network->HoldsContrainte(target)) return true;
        if (XShowMessage(kMbYesNo | kMbIconQuestion, ::GetString(kMsgDelete)) != kIdYes) return true;
        // The tool's pointer and the selection are let go before the network deletes the
        // constraint, so that neither is left pointing at it. From the deletion on, target must
        // not be used, which is why the whole view is invalidated and not the entity.
        m_pEntity = nullptr;
        if (doc) DrawingOf(doc)->ClearSelection();
        network->DeleteContrainte(target);
        if (view) view->Invalidate(false);
        SelectTool(kSelection, 0, false, true);
        return true;
    }
    case kCmdCompute:
        if (CReseau* network = NetworkOf(*target)) {
            if (view) view->Invalidate(false);
            // Solving may move any part of the network, not just this constraint, hence the
            // repaint of the whole view on both sides.
            network->Compute();
            if (view) view->Invalidate(false);
        }
        return true;
    case kCmdUndoCompute:
        if (CReseau* network = NetworkOf(*target)) {
            if (view) view->Invalidate(false);
            network->UndoCompute();
            // The geometry is brought up to date after the undo and before the second repaint,
            // which would otherwise show the solved positions.
            network->UpdateGeometry();
            if (view) view->Invalidate(false);
            SelectTool(kSelection, 0, false, true);
        }
        return true;
    case kCmdToggleFixed: {
        // Vertex 2 means index 1; each other value of m_nVertex means index 0. A constraint with
        // too few vertices, or a null one at that index, is left as it is.
        const std::size_t at = m_nVertex == 2 ? 1 : 0;
        if (target->m_lstSommets.size() > at && target->m_lstSommets[at]) {
            XSommetReseau* v = target->m_lstSommets[at];
            v->m_bFixed = v->m_bFixed ? 0 : 1;
            redraw();
        }
        return true;
    }
    case kCmdMove:
        // A pending constraint is not moved, as it is still the tool's. The ribbon is rebuilt in
        // either case.
        if (doc && !IsPending(target)) SketchOf(doc)->MoveSelectionToReseau(target, nullptr);
        ShowRibbonContext();
        return true;
    case kCmdEditSymbol:
        // The first symbol of the list is the one edited, even if the constraint carries more.
        if (!target->m_lstSymboles.empty() && target->m_lstSymboles[0] && s_editSymbol) {
            redraw();
            if (s_editSymbol(*target->m_lstSymboles[0])) target->UpdateExtents();
            redraw();
        }
        return true;
    case kCmdAddSymbol:
        redraw();
        if (AttachNewSymbol(*target)) {
            redraw();
            ShowRibbonContext();
        }
        return true;
    default:
        return false;
    }
}

// Tool commands are translated here to the view's: 111 is sent on as 6269. An index found neither
// in the table nor as the options command does nothing, as does a call without a current view.
void CContrainteTool::RunViewCommand(int index) {
    XCadView* view = GetCurrentView();
    if (!view) return;
    if (index == kCmdOptions) {
        view->OnCommand(kViewOptions);
        return;
    }
    for (const auto& k : kKindCommands)
        if (k.command == index) view->OnCommand(k.viewCommand);
}
