// The code tool's context menu: the commands that apply to the object and
// the node under the cursor.
#include "tools/CCodeTool.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XSymbole.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "tools/XCodePalette.h"
#include "tools/XToolMenus.h"
#include "ui/XPopupMenu.h"
#include "view/XCadView.h"

#include <QPoint>

#include <cmath>
#include <numbers>
#include <vector>

namespace {
// Builds the right-click popup for the coded object the tool holds, tracks it and sends the choice
// on. OnRButtonDown has BuildContextMenu fill the menu, which also stores the node hit in
// m_nVertex, and GreyUnanswered then disables the entries the tool would not act on. The chosen id
// goes first to ApplySnapMenuChoice, and only an id it refuses reaches OnCommand, so ids 1 to 14
// belong to the snaps. Without a coded object, the menu holds just the quit entry and the snaps.
constexpr int kCmdSnapSettings = 6266;
constexpr int kHintSnapModes = 39;
constexpr int kIndicator = 193; // no command handles it: shown greyed
// Bit of m_nGenerationFlags that command 123 toggles; the menu only reads it to tick the entry.
constexpr std::uint16_t kStartPerpendicular = 1;

// The block points the symbol puts on its nodes are no longer the code's.
bool ReferencePointsDiffer(const XSymbole& symbol) {
    const CCode* code = symbol.GetCCode();
    // With no main offset there is nothing to compare, so the points count as unchanged and
    // command 191 is not offered.
    if (!code || code->m_lstDeports.empty() || !code->m_lstDeports.front()) return false;
    // The same pair of options makes WriteReferencePoints return early, so the menu does not offer
    // an update that would write nothing.
    if (code->TestOption(CCode::kPonctuel) && code->TestOption(30)) return false;
    const CDeport& main = *code->m_lstDeports.front();
    // The code's three points match the symbol's points 0, 1 and 3: main.m_ptRef[2] is compared
    // with symbol.m_ref[3], and m_ref[2] is left out. WriteReferencePoints uses the same table,
    // and the two must stay alike or the entry would still show after an update.
    static constexpr int kFrom[3] = {0, 1, 3};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            if (std::fabs(main.m_ptRef[i][j] - symbol.m_ref[kFrom[i]][j]) > 0.00001) return true;
    return false;
}

// The operators of a node's line (a popup of their own where menus nest).
void AppendLineOperators(XPopupMenu& menu, bool perpendiculars) {
    menu.AppendSeparator();
    menu.AppendItem(143, "&Prolongement...");
    menu.AppendItem(144, "&Excentrement...");
    menu.AppendItem(142, "&Symétrie...");
    // The alignment branch asks for the perpendiculars, the symbol branch does not.
    if (!perpendiculars) return;
    menu.AppendItem(145, "Perp &Droite...");
    menu.AppendItem(146, "Perp &Gauche...");
}
} // namespace

void AppendSnapMenu(XPopupMenu& menu) {
    // The ids are not free to change: ApplySnapMenuChoice uses each one as a bit position in the
    // snap mask. Their order here is only the order shown, which is why 14 stands between 4 and 5.
    static const std::pair<int, std::uint32_t> kItems[] = {
        {1, 55081}, {2, 55082}, {3, 55083}, {4, 55084},  {14, 24469}, {5, 55085},
        {6, 55086}, {7, 55087}, {8, 55088}, {10, 55089}, {11, 55090}, {12, 55091}};
    for (const auto& [id, text] : kItems)
        menu.AppendItem(id, ::GetString(text));
    menu.AppendSeparator();
    menu.AppendItem(13, ::GetString(55152));
}

// Returns true for any id of the snap group, even when no view or document is there to receive it,
// so the caller does not hand it to OnCommand as well.
bool ApplySnapMenuChoice(int id) {
    XCadView* view = CDrawTool::GetCurrentView();
    if (id == 13) {
        if (view) view->OnCommand(kCmdSnapSettings);
        return true;
    }
    if ((id < 1 || id > 12) && id != 14) return false;
    if (XDocDrawing* doc = DrawingOf(CDrawTool::GetCurrentDocument())) {
        // The mask is replaced, not added to, so one choice leaves a single mode: id 5 gives 32
        // and id 14 gives 16384. A 16-bit mask has no room for an id above 15.
        doc->SnapOverride = static_cast<std::uint16_t>(1u << id);
        doc->UpdateAllViews(nullptr, kHintSnapModes);
    }
    return true;
}

void CCodeTool::GreyUnanswered(XPopupMenu& menu) const {
    // The loop walks a copy of the items, so EnableItem can alter the menu without disturbing the
    // iteration.
    for (const XPopupMenu::Item& item : std::vector<XPopupMenu::Item>(menu.Items())) {
        // Snap entries stay enabled because ApplySnapMenuChoice handles them before the tool's own
        // commands are consulted.
        const bool snap = (item.command >= 1 && item.command <= 14);
        if (item.command && !snap && (!AnswersIndex(item.command) || HasDeclined(item.command)))
            menu.EnableItem(item.command, false);
    }
}

void CCodeTool::BuildContextMenu(XPopupMenu& menu, XDevicePoint q) {
    auto* object = dynamic_cast<XCode*>(m_pEntity);
    if (!object) {
        menu.AppendItem(100, "&Quitter...");
        menu.AppendSeparator();
        AppendSnapMenu(menu);
        GreyUnanswered(menu);
        return;
    }
    XCadView* view = GetCurrentView();
    XDocFieldBook* doc = FieldBookOf(GetCurrentDocument());
    // Without a view, the search runs at the origin with a zero tolerance.
    double p[3] = {0, 0, 0};
    double tolerance = 0;
    if (view) {
        view->Transform().ScreenToWorld(p, q);
        tolerance = view->Transform().GetPickTolerance();
    }
    // The node under the click, else -2 on a segment between nodes.
    int hit = object->FindVertexAt(p, tolerance);
    // Nodes win over segments: the segment test runs only when no node was found. With a tolerance
    // of 0.5, a segment 0.3 away gives -2 and one 0.8 away gives 0.
    if (hit <= 0) {
        double distance = 0;
        hit = NearestSegment(*object, p, distance) > 0 && distance <= tolerance ? -2 : 0;
    }
    CCodeVertex* node = hit > 0 ? object->GetVertexAt(hit) : nullptr;
    // A click off the nodes leaves the earlier m_nVertex in place.
    if (node) m_nVertex = hit;
    auto* alignment = dynamic_cast<XAlignement*>(object);
    auto* symbol = dynamic_cast<XSymbole*>(object);
    // Nodes count from 1, so the last one is at GetNodeCount(). On an object with one node, first
    // and last are both true and both groups of entries can appear.
    const bool first = node && object->GetVertexAt(1) == node;
    const bool last = node && object->GetVertexAt(object->GetNodeCount()) == node;
    const int kind = node ? node->m_nLiaison : 0;

    if (alignment && node) {
        menu.AppendItem(101, "&Droit...", true, kind == 1);
        menu.AppendItem(102, "&Courbe...", true, kind == 2);
        menu.AppendItem(103, "&Droit ss tgte...", true, kind == 5);
        menu.AppendItem(104, "&Courbe ss tgte...", true, kind == 6);
        if (first && node->m_distances.perpendiculaire != 0) {
            menu.AppendSeparator();
            menu.AppendItem(123, "&Début perpendiculaire", true,
                            (alignment->m_nGenerationFlags & kStartPerpendicular) != 0);
        }
        // Commands 155 and 156 write exactly this value back, so the exact comparison holds and
        // the entry disappears after a reset.
        if (first && alignment->m_dStartTangent != std::numbers::pi / 2) {
            menu.AppendSeparator();
            menu.AppendItem(155, "&Annuler ajustement");
        }
        if (last) {
            menu.AppendItem(107, "&Fin ligne...", true, kind == 0);
            menu.AppendItem(105, "&Clore droit...", true, kind == 3);
            menu.AppendItem(106, "&Clore courbe...", true, kind == 4);
            menu.AppendItem(109, "&Clore raccord...", true, kind == 8);
            // With two nodes, the kinds 9 and -9 are separate choices; with more, one entry stands
            // for both signs. A single node gets neither.
            if (object->GetNodeCount() == 2) {
                menu.AppendItem(110, "Clore carré...", true, kind == 9);
                menu.AppendItem(111, "Clore carré...", true, kind == -9);
            } else if (object->GetNodeCount() > 2) {
                menu.AppendItem(112, "Clore rectangle", true, kind == 9 || kind == -9);
            }
            if (alignment->m_dEndTangent != std::numbers::pi / 2) {
                menu.AppendSeparator();
                menu.AppendItem(156, "&Annuler ajustement");
            }
        }
        menu.AppendSeparator();
        menu.AppendItem(131, "&Supprimer...");
        AppendLineOperators(menu, true);
    } else if (symbol && node) {
        static const std::pair<int, const char*> kIndicators[] = {{0, "&Point d'insertion"},
                                                                  {2, "&Échelle en X"},
                                                                  {3, "&Échelle en Y clos"},
                                                                  {4, "&Ech X et Y clos"},
                                                                  {6, "&Échelle en X clos"}};
        // At most one indicator matches, and it is added disabled and ticked, since it only tells
        // the node's kind.
        for (const auto& [k, text] : kIndicators)
            if (kind == k) menu.AppendItem(kIndicator, text, false, true);
        if (kind == 7 || kind == -7) {
            menu.AppendItem(124, "&Projection...", true, kind == 7);
            menu.AppendItem(125, "&Projection Inverse...", true, kind == -7);
        } else if (kind == 5 || kind == -5) {
            menu.AppendItem(129, "&Parallèle...", true, kind == 5);
            menu.AppendItem(130, "P&arallèle Inverse...", true, kind == -5);
        }
        menu.AppendSeparator();
        menu.AppendItem(126, "&Projecter sur...");
        menu.AppendItem(127, "&Parallèle à...");
        // A symbol loses nodes only from its end, whereas an alignment offers removal on any node.
        if (last) {
            menu.AppendSeparator();
            menu.AppendItem(131, "&Supprimer...");
        }
        AppendLineOperators(menu, false);
    }
    if (node) {
        const CVisee* visee = node->GetVisee();
        // These entries need the station of the node's sighting to be found by name in the field
        // book; without a field book they are left out.
        if (visee && doc && doc->FindStationByName(visee->m_strStation)) {
            menu.AppendSeparator();
            menu.AppendItem(149, "&Ajout Dist...");
            menu.AppendItem(147, "Déport &Droit...");
            menu.AppendItem(148, "Déport &Gauche...");
        }
        menu.AppendSeparator();
        menu.AppendItem(158, "Paramètres...");
    }
    if (m_nStep == 3 || m_nStep == 2) {
        menu.AppendItem(100, "&Quitter...");
        // The id depends on the step being cancelled: 183 for step 3, 184 for step 2.
        menu.AppendItem(m_nStep == 3 ? 183 : 184, "Annuler");
    }
    menu.AppendItem(133, "Régénérer...");
    menu.AppendItem(134, "Décomposer...");
    if (alignment) {
        if (const CCode* code = object->GetCCode(); code && !code->m_lstDeports.empty()) {
            menu.AppendSeparator();
            int k = 0;
            for (const auto& offset : code->m_lstDeports) {
                ++k;
                // The first six offsets take 165 to 170, which OnObjectCommand turns into tool
                // options 7 to 12. The sum for a seventh would be 171, the dissociate command
                // below, so later offsets take 165.
                const int command = k <= 6 ? 164 + k : 165;
                const std::string text =
                    offset && !offset->m_strNom.empty()
                        ? platform::text::Format("Associer %s...", offset->m_strNom.c_str())
                        : platform::text::Format("Associer Deport %d...", k);
                menu.AppendItem(command, text);
            }
            if (!alignment->GetAssociatedOffsets().empty()) menu.AppendItem(171, "Dissocier déport(s)");
        }
        // Inserting a node needs a segment hit, which excludes a node hit, so this entry never
        // appears together with the node entries.
        if (hit == -2) {
            menu.AppendSeparator();
            menu.AppendItem(132, "Ajouter un noeud...");
        }
        if (first) menu.AppendItem(140, "Ajouter début...");
        menu.AppendItem(139, "Déplacer...");
        menu.AppendItem(138, "Associer...");
        menu.AppendItem(137, "Diviser...");
        menu.AppendItem(141, "Copier...");
        menu.AppendItem(131, "&Supprimer un noeud...");
    }
    if (symbol && ReferencePointsDiffer(*symbol)) {
        menu.AppendSeparator();
        menu.AppendItem(191, "Mise à jour points terrain");
    }
    if (s_pPalette && s_pPalette->IsPaletteShown()) {
        menu.AppendSeparator();
        menu.AppendItem(192, "Ajout à la palette courante...");
    }
    menu.AppendItem(163, "&Propriété...");
    // Must come last, as it greys only the entries already in the menu.
    GreyUnanswered(menu);
}

void CCodeTool::OnRButtonDown(XCadView* view, unsigned, XDevicePoint p) {
    XPopupMenu menu;
    BuildContextMenu(menu, p);
    const int id = menu.TrackCommand(nullptr, QPoint(p.x, p.y), false);
    // Zero means that nothing was chosen.
    if (id == 0) return;
    if (!ApplySnapMenuChoice(id)) OnCommand(id, 0);
    (void)view;
}
