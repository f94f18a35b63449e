// The code tool's ribbon context: the category that fits the tool's state
// (a node edit waiting for its click, offsets to associate, one coded object
// selected, a code being drawn, the tool idle) and its panels.
#include "tools/CCodeTool.h"

#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XCodePoint.h"
#include "codification/objects/XSymbole.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "view/CCadView.h"
#include "view/XCadView.h"

#include <cmath>

// Chooses the ribbon category that fits the tool's state and hands it to this hook.
// BuildRibbonContext tests the states in a fixed order and the first match fills the context;
// ShowRibbonContext then passes it on, or falls back to the base class when no state fits or the
// hook is empty. Building is not a pure query: with one coded object selected, it also makes that
// object the tool's entity and stores the node under the last click. Callers must therefore expect
// m_pEntity and m_nVertex to change.
std::function<void(const XRibbonContext&)> CCodeTool::s_showRibbonContext;

namespace {
using Button = XRibbonContext::Button;
using Panel = XRibbonContext::Panel;
constexpr std::uint32_t kSnapToolbar = 11206;
// The category whose profile holds the buttons of all the tool's contexts.
constexpr std::int32_t kProfile = 33156;

// Options 20 and 21 each add one button to the two common ones; other options get just those two.
Panel Vertex(int option) {
    Panel p{33160, {{32957}, {32956}}, {}};
    if (option == 20) p.buttons.push_back({33040});
    if (option == 21) p.buttons.push_back({33041});
    return p;
}
Panel Snaps() {
    return {33154, {{6266}, {kSnapToolbar}}, {}};
}
std::string CodeLabel(const XCode& object) {
    // The prefix appears only when the object's code is found; otherwise the bare code name is
    // shown.
    return object.GetCCode() ? ::GetString(1432) + " " + object.m_strCodeName : object.m_strCodeName;
}
} // namespace

// The order of the tests matters: a pending node edit comes before the offsets, then the single
// selection, then the drawing of a code. When it returns false, out has been reset and holds only
// the profile id.
bool CCodeTool::BuildRibbonContext(XRibbonContext& out) {
    out = XRibbonContext();
    out.profileId = kProfile;
    CKestDoc* doc = GetCurrentDocument();
    const int option = State().option;
    const int current = GetCurrentId();
    if (option == 1 || (option >= 23 && option <= 27)) {
        out.categoryId = 33160, out.captionId = 33161, out.contextId = 32953;
        out.panels = {Vertex(option), Snaps()};
        std::string text = ::GetString(33162);
        if (option == 27) {
            const auto* object = dynamic_cast<const XCode*>(m_pEntity);
            const CCodeVertex* node = object ? object->GetVertexAt(m_nVertex) : nullptr;
            // A missing object, node or sighting gives an empty name, so the placeholder is still
            // removed from the prompt.
            const std::string point = node && node->GetVisee() ? node->GetVisee()->m_strPoint : std::string();
            text = ::GetString(26051);
            // Replaces the first "%s" as plain text: "Point %s" with "12" becomes "Point 12". A
            // text without the placeholder passes unchanged.
            if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, point);
        }
        out.panels.push_back({33158, {}, text});
        return true;
    }
    // The range that commands 164 to 170 select in OnObjectCommand.
    if (option >= 6 && option <= 12) {
        out.categoryId = 33156, out.captionId = 33157, out.contextId = 32952, out.activate = true;
        out.panels = {{33157, {{32957}}, {}}, {33158, {}, ::GetString(33159)}};
        return true;
    }
    if (current == kSelection && m_nStep == 0 && doc && DrawingOf(doc)->GetSelection().GetCount() == 1) {
        auto* object = dynamic_cast<XCode*>(DrawingOf(doc)->GetSelection().GetAt(0));
        auto* alignment = dynamic_cast<XAlignement*>(object);
        auto* symbol = dynamic_cast<XSymbole*>(object);
        // Also catches a selected entity that is not a coded object at all, as every cast is then
        // null. It returns before m_pEntity is touched.
        if (!alignment && !symbol && !dynamic_cast<XCodePoint*>(object)) return false;
        m_pEntity = object;
        // The node under the last click.
        const double* at = State().tracking;
        XCadView* view = GetCurrentView();
        const double tolerance = view ? view->Transform().GetPickTolerance() : 0;
        // FindVertexAt gets a tiny positive tolerance when the view gives none, so a click exactly
        // on a node can still match.
        const int hit = object->FindVertexAt(at, tolerance > 0 ? tolerance : 1e-9);
        // Any result that is not a node becomes 0, which replaces the node of an earlier click.
        m_nVertex = hit > 0 ? hit : 0;
        CCodeVertex* node = hit > 0 ? object->GetVertexAt(hit) : nullptr;
        const CCode* code = object->GetCCode();
        out.categoryId = 26034, out.captionId = 33519, out.contextId = 32950, out.activate = true;

        Panel edition{33163, {}, {}};
        Button codeButton{33014, CodeLabel(*object), {}};
        // The side is offered only where the code has more than one offset.
        if (alignment && code && code->m_lstDeports.size() > 1) {
            // Comparing the two conditions with != acts as an exclusive or: bit 3 set with m_nSens
            // 1 gives left, and bit 3 set with m_nSens 2 gives right. Toggling either one swaps
            // the side in the label.
            const bool left = ((alignment->m_nGenerationFlags >> 3) & 1) != (code->m_nSens == 2);
            const std::string side = ::GetString(left ? 25392 : 25391);
            codeButton.subItems = {
                {33014,
                 platform::text::Format("Changer objet %s %s", object->m_strCodeName.c_str(), side.c_str()),
                 {}},
                {32979, {}, {}}};
        }
        edition.buttons.push_back(codeButton);
        if (node && (alignment || symbol)) edition.buttons.push_back({2211});
        // The unsigned literals matter: inside braces, a choice between signed values made at run
        // time would be a narrowing conversion to the 32-bit id and would not compile.
        edition.buttons.push_back({node && node->m_bGeneratedByAssociated ? 33045u : 33015u});
        edition.buttons.push_back({33016});
        edition.buttons.push_back({33017});
        if (symbol && !symbol->m_arrAttributes.empty()) edition.buttons.push_back({33018});
        out.panels.push_back(edition);
        out.panels.push_back({26164, {{33046}}, {}});
        if (object->GetNodeCount() > 1)
            out.panels.push_back({33164, {{33034}, {33035}, {33036}, {33037}}, {}});

        Panel modification{33165, {}, {}};
        // Both are false without a node, and both are true on the only node of an object.
        const bool first = node && object->GetVertexAt(1) == node;
        const bool last = node && object->GetVertexAt(object->GetNodeCount()) == node;
        const bool associated = node && node->m_bGeneratedByAssociated;
        const bool hasAssociated = code && !code->m_arrCodesAssocies.empty();
        if (alignment) {
            // A button with a list repeats its own id as the first sub-item, so its main command
            // is also found in the list; the extra entries follow according to the node.
            Button add{32989, {}, {{32989}}};
            if (first) add.subItems.push_back({32997});
            add.subItems.push_back({32996});
            add.subItems.push_back({32995});
            if (node && node->GetPivot()) add.subItems.push_back({33042});
            Button remove{32988, {}, {{32988}}};
            if (hasAssociated) remove.subItems.push_back({33044});
            modification.buttons = {add,
                                    remove,
                                    {32992, {}, {{32992}, {32994}}},
                                    {32998, {}, {{32998}}},
                                    {33008, {}, {{33008}, {33009}, {33011}, {32993}}}};
        } else if (symbol) {
            // A symbol node generated by an associated code gets no move button.
            if (!associated) {
                Button move{32996, {}, {{32996}, {32995}}};
                if (node && node->GetPivot()) move.subItems.push_back({33042});
                move.subItems.insert(move.subItems.end(), {{32998}, {33047}, {32993}});
                modification.buttons.push_back(move);
            }
            // As in the context menu, a symbol's nodes can be removed only from the end.
            if (last) {
                Button remove{32988, {}, {{32988}}};
                if (hasAssociated) remove.subItems.push_back({33044});
                modification.buttons.push_back(remove);
            }
            modification.buttons.insert(modification.buttons.end(), {{32985}, {32984}, {33038}, {33039}});
        }
        modification.buttons.push_back({32990});
        // Left out for a generated node whatever the object's type, while the button before it is
        // always there.
        if (!associated) modification.buttons.push_back({32991});
        out.panels.push_back(modification);

        if (alignment && code && !code->m_lstDeports.empty()) {
            Button offsets{33021, {}, {}};
            int k = 0;
            for (const auto& offset : code->m_lstDeports) {
                ++k;
                const std::string label =
                    offset && !offset->m_strNom.empty()
                        ? platform::text::Format("Associer %s...", offset->m_strNom.c_str())
                        : platform::text::Format("Associer Deport %d...", k);
                // The first six offsets take 33022 to 33027. The sum for a seventh would be 33028,
                // the button added below when offsets are associated, so later ones take 33022.
                // The cast is needed because the sum is a signed int inside braces.
                offsets.subItems.push_back(
                    {static_cast<std::uint32_t>(k <= 6 ? 33021 + k : 33022), label, {}});
            }
            Panel p{33166, {offsets}, {}};
            if (!alignment->GetAssociatedOffsets().empty()) p.buttons.push_back({33028});
            out.panels.push_back(p);
        }
        out.panels.push_back({33550, {{6764}}, {}});
        return true;
    }
    // Another tool, or a selection that did not match above, has no context here, and the base
    // class takes over.
    if (current != kCode) return false;
    if (m_nStep == 5) {
        out.categoryId = 26036, out.captionId = 33161, out.contextId = 32953;
        out.panels = {Vertex(option), Snaps()};
        XCode* object = GetCodeObject();
        if (!m_strCode.empty() && doc && CodificationOf(doc)->GetOpenCodeCount() > 0 && object &&
            object->GetNodeCount() > 0) {
            // The node count tested just above guarantees a last node, which is used below without
            // a null test.
            const CCodeVertex* last = object->GetVertexAt(object->GetNodeCount());
            Panel edition{
                33163, {{2211}, {last->m_bGeneratedByAssociated ? 33045u : 33015u}, {33016}, {33017}}, {}};
            if (auto* symbol = dynamic_cast<XSymbole*>(object); symbol && !symbol->m_arrAttributes.empty())
                edition.buttons.push_back({33018});
            out.panels.push_back(edition);
            out.panels.push_back({26164, {{33046}}, {}});
        }
        return true;
    }
    // Reached by the code tool at any step other than 5, when no option matched earlier.
    out.categoryId = 26035, out.captionId = 33161, out.contextId = 32953;
    out.panels = {
        Vertex(option), Snaps(), {6057, {{34161}, {34162}, {6097}, {6050}}, {}}, {33550, {{6764}}, {}}};
    return true;
}

void CCodeTool::ShowRibbonContext() {
    XRibbonContext context;
    // The context is built before the hook is tested, so the entity and node are updated even when
    // no hook is set.
    if (!BuildRibbonContext(context) || !s_showRibbonContext)
        CDrawTool::ShowRibbonContext();
    else
        s_showRibbonContext(context);
    // The view's links panel follows the node the tool now edits.
    if (auto* cad = dynamic_cast<CCadView*>(GetCurrentView()); cad && cad->m_showLinksPanel)
        cad->m_showLinksPanel(true);
}
