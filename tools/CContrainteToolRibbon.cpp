// The constraint tool's ribbon context, rebuilt after every point and after
// the commands that change the constraint: the target's commands idle, the
// placing commands and the snaps otherwise.
#include "tools/CContrainteTool.h"

#include "building/CReseau.h"
#include "building/sketch/CReseauDocument.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSketchPlacement.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocSketch.h"
#include "settings/FloorPlanSections.h"
#include "settings/Texts.h"

// As long as this hook is empty, ShowRibbonContext falls back on the base class.
std::function<void(const XRibbonContext&)> CContrainteTool::s_showRibbonContext;

namespace {
using Button = XRibbonContext::Button;
using Panel = XRibbonContext::Panel;
constexpr std::int32_t kProfile = 33559;
constexpr std::int32_t kCaption = 33165;    // "Modification"
constexpr std::int32_t kShortNames = 54054; // then one a kind, 0 to 8
constexpr std::int32_t kVertices = 54030, kStyleLabel = 54031, kSnaps = 33154, kNone = 33270;
constexpr std::uint32_t kSnapToolbar = 11206, kSnapSettings = 6266, kStyleCombo = 34312;
// The tool's own indices go to the ribbon shifted by this base. Commands of the view, such as the
// snap buttons and the end marks, are given without it, so the two kinds of id must not be mixed
// up.
constexpr std::uint32_t kBase = CDrawTool::kRibbonCommandBase;
constexpr std::uint32_t kFirstEnd = 54023, kSecondEnd = 54028; // "Sommet 1 connu", "Sommet 2 connu"

// The view's toggle of an end vertex's known mark, as a check box.
Button EndMark(std::uint32_t command, std::uint32_t text) {
    Button box(command, ::GetString(text));
    box.check = true;
    return box;
}

// The styles of the document and "Aucun", the chosen one as the label.
Button StyleCombo(CKestDoc* doc, const std::string& chosen) {
    std::vector<std::string> names;
    if (doc) DrawingOf(doc)->ListDimensionStyles(names);
    // Each entry carries the combo's own command, so its text is what tells one style from
    // another.
    std::vector<Button> items;
    for (const std::string& name : names)
        items.emplace_back(kStyleCombo, name);
    // The entry for no style is added last and even without a document, so the list is never
    // empty.
    items.emplace_back(kStyleCombo, ::GetString(kNone));
    Button combo(kStyleCombo, chosen, std::move(items));
    combo.comboWidth = 94;
    return combo;
}
} // namespace

// The result takes one of three shapes: the target's commands and, for some kinds, the end marks;
// the placing commands with the snaps; or the bare title panel. The output is reset first, so
// nothing of an earlier context stays in it. Each path returns true.
bool CContrainteTool::BuildRibbonContext(XRibbonContext& out) {
    out = XRibbonContext();
    out.profileId = kProfile;
    out.captionId = kCaption;
    out.activate = true;
    CKestDoc* doc = GetCurrentDocument();
    XContrainte* target = Target();
    const bool placing = m_nStep == 5 || m_nStep == 6;
    // A pending constraint does not count as idle even at step 0, since commands such as deletion
    // and moving are not for one the tool still holds.
    const bool idleTarget = m_nStep == 0 && target && !IsPending(target);
    // Two ids taken in turn, so that the ribbon builds the category anew.
    m_nRibbonCalls = m_nRibbonCalls % 2 + 1;
    const bool odd = m_nRibbonCalls == 1;
    // The counter runs 1, 2, 1, 2. For an idle target, successive calls give 34102, 34218, 34102;
    // otherwise they give 34217, 34219, 34217. The two pairs share no id, so going from one state
    // to the other changes the category too.
    out.categoryId = idleTarget ? (odd ? 34102 : 34218) : (odd ? 34217 : 34219);
    out.contextId = static_cast<std::uint32_t>(out.categoryId);

    const int kind = target ? static_cast<int>(target->m_nType) : m_kind;
    // Kind 4 gives the title text 54050 + 4 + 4 = 54058. A kind outside 0 to 8 has no short name
    // and gets 0.
    Panel title(kind >= 0 && kind <= 8 ? kShortNames + kind : 0);
    const CReseau* network = target && target->m_pReseau ? target->m_pReseau
                             : doc                       ? NetworksOf(doc)->GetCurReseau()
                                                         : nullptr;
    // The network's name is set as the panel's text; without a network the panel has just the
    // kind's title.
    if (network) title.text = network->m_strName;

    if (idleTarget) {
        auto& b = title.buttons;
        switch (target->m_nType) {
        case XContrainte::kDistance:
        case XContrainte::kLiaison:
        case XContrainte::kCotation:
            b.emplace_back(kBase + kCmdValue);
            if (target->m_nType == XContrainte::kLiaison) b.emplace_back(kBase + kCmdToDistance);
            if (target->m_nType == XContrainte::kDistance) b.emplace_back(kBase + kCmdToLink);
            if (target->m_nType == XContrainte::kCotation) {
                // Command 0 makes this a plain label in front of the style list.
                b.emplace_back(0, ::GetString(kStyleLabel));
                b.push_back(StyleCombo(doc, target->m_strDimStyle));
                b.emplace_back(kBase + 121);
            }
            break;
        case XContrainte::kPointIntermediaire:
            b.emplace_back(kBase + (target->m_lstSymboles.empty() ? kCmdAddSymbol : kCmdEditSymbol));
            break;
        case XContrainte::kAngle:
            // The text is given here because kCmdValue also serves the distances, whose buttons
            // pass none.
            b.emplace_back(kBase + kCmdValue, "&Angle imposé...");
            break;
        case XContrainte::kDistancePerpendiculaire:
        case XContrainte::kParallele:
            b.emplace_back(kBase + kCmdValue);
            break;
        case XContrainte::kAlignement:
            b.emplace_back(kBase + kCmdValue, "&Poids...");
            break;
        default:
            break;
        }
        b.emplace_back(kBase + kCmdCompute);
        // Same test as in the context menu: there must be a solution to undo.
        if (network && network->m_bSolved) b.emplace_back(kBase + kCmdUndoCompute);
        b.emplace_back(kBase + kCmdDelete);
        if (doc && SketchOf(doc)->m_arrReseaux.GetCount() > 1) b.emplace_back(kBase + kCmdMove);
        out.panels.push_back(std::move(title));
        if (target->m_nType == XContrainte::kDistance || target->m_nType == XContrainte::kLiaison ||
            target->m_nType == XContrainte::kCotation)
            out.panels.push_back(Panel(kVertices, {EndMark(34313, kFirstEnd), EndMark(34314, kSecondEnd)}));
        return true;
    }
    if (placing || (m_nStep == 0 && !target)) {
        auto& b = title.buttons;
        b.emplace_back(kBase + kCmdQuit);
        // While a dimension is being placed, the list shows the style from ReadKeyContrainte. Once
        // it is idle, the branch above shows the style held by the dimension itself.
        if (target && target->m_nType == XContrainte::kCotation) {
            std::string style;
            ReadKeyContrainte(style);
            b.push_back(StyleCombo(doc, style));
        } else if (target) {
            // More than two vertices, as in OnRButtonDown: an alignment can be ended from its
            // third vertex on.
            if (target->m_nType == XContrainte::kAlignement && target->m_lstSommets.size() > 2)
                b.emplace_back(kBase + kCmdEndAlignment);
            XContrainte *earlier = nullptr, *last = nullptr;
            // The search runs again at each rebuild, so the button comes and goes with the last
            // point placed. The constraints found are not used here.
            if (doc && NetworksOf(doc)->GetCurReseau() &&
                sketch::FindRectangleChain(*NetworksOf(doc)->GetCurReseau(), target, State().last, earlier,
                                           last))
                b.emplace_back(kBase + kCmdRectangle);
        }
        out.panels.push_back(std::move(title));
        out.panels.push_back(Panel(kSnaps, {Button(kSnapSettings), Button(kSnapToolbar)}));
        return true;
    }
    // What is left, for instance a pending target at step 0 or a step other than 0, 5 and 6, gets
    // the title without buttons.
    out.panels.push_back(std::move(title));
    return true;
}

void CContrainteTool::ShowRibbonContext() {
    XRibbonContext context;
    // BuildRibbonContext is called before the hook is tested, so its counter advances even when
    // the base class ends up showing the context.
    if (!BuildRibbonContext(context) || !s_showRibbonContext) {
        CDrawTool::ShowRibbonContext();
        return;
    }
    s_showRibbonContext(context);
}
