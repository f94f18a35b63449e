// The polyline tool's ribbon context: the category that fits what is
// selected (one polyline, one contour, two polylines or surfaces) and what
// the tool is doing (drawing, moving a grip, idle), with the commands that
// apply there.
#include "document/XDocCadastre.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XDMPC.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "tools/CPolyTool.h"
#include "view/CCadView.h"
#include "view/XCadView.h"

// Receives the finished context. While it is empty, ShowRibbonContext falls back on the one of
// CDrawTool.
std::function<void(const XRibbonContext&)> CPolyTool::s_showRibbonContext;

namespace {
using Button = XRibbonContext::Button;
using Panel = XRibbonContext::Panel;
// kProfile serves both as the profile id and as the category id of nearly every context here;
// kMeshCategory is a category id and also the id of the panel that holds the mesh commands.
constexpr std::int32_t kProfile = 33177, kMeshCategory = 24524;
constexpr std::uint32_t kAskContinue = 33180;
// Panel ids. kModification and kModificationPolyline are used as category captions too, so
// changing one changes both places.
constexpr std::int32_t kEdition = 33163, kSnaps = 33154, kModification = 33165, kModificationPolyline = 33153,
                       kStakeOut = 33178, kEditionPolyline = 33509, kCommande = 33181, kSketch = 33184,
                       kChaise = 57422, kCoding = 33544, kSelectionPanel = 33179, kAltimetry = 25008;
constexpr std::uint32_t kSnapToolbar = 11206;
constexpr std::uint32_t kAssistLabel = 57421, kNormalLabel = 57446;

// Returned by value, so each context owns its panel and may alter it without touching another's.
Panel Snaps() {
    return {kSnaps, {{6266}, {kSnapToolbar}}, {}};
}

// A missing document counts as a closed link, which lets PolylineContext call this before it has
// tested doc.
bool LinkOpen(CKestDoc* doc) {
    return doc && LinksOf(doc)->m_linkInstrument.m_bRunning.load();
}
} // namespace

// Fills the context for a polyline being drawn. The buttons appear in the order they are pushed:
// with a straight shape and two vertices that gives 32957, 32962, 32963, 32958, 32959, 32960,
// 32995, 32996. It changes nothing in the tool, and leaves profileId to BuildRibbonContext.
void CPolyTool::DrawingContext(XRibbonContext& out) const {
    out.categoryId = kProfile, out.captionId = kModification, out.contextId = 33085, out.activate = true;
    Panel edition{kEdition, {{32957}}, {}};
    // The tangent and arc-middle shapes get one button where the others get two, so the length of
    // the panel varies with the shape.
    if (m_nTrackingShape == kTrackTangent || m_nTrackingShape == kTrackArcMiddle) {
        edition.buttons.push_back({32961});
    } else {
        edition.buttons.push_back({32962});
        edition.buttons.push_back({32963});
    }
    const XPolyline* p = Polyline();
    // These three need two vertices, that is at least one segment already drawn. They are held
    // back during an arc middle, but a tangent keeps them.
    if (p && p->GetVertexList().size() >= 2 && m_nTrackingShape != kTrackArcMiddle)
        edition.buttons.insert(edition.buttons.end(), {{32958}, {32959}, {32960}});
    edition.buttons.push_back({32995});
    // The label is the opposite of the current state: with m_bAssist set the button reads
    // kNormalLabel, otherwise kAssistLabel.
    edition.buttons.push_back({32996, ::GetString(m_bAssist ? kNormalLabel : kAssistLabel)});
    out.panels = {edition, Snaps()};
}

// Two separate layouts: a mesh takes the first and returns, a plain polyline takes the second. It
// only reads the tool, so the caller must already have set m_pEntity and m_nVertex.
void CPolyTool::PolylineContext(XRibbonContext& out, const XPolyline& p) const {
    CKestDoc* doc = GetCurrentDocument();
    // Null without a view, and also when the view is of another kind; the tests on cad below cover
    // both cases.
    auto* cad = dynamic_cast<CCadView*>(GetCurrentView());
    const bool link = LinkOpen(doc);
    if (p.HasFaces()) {
        out.categoryId = kMeshCategory, out.captionId = kModification, out.contextId = 33102,
        out.activate = true;
        if (link) out.panels.push_back({kStakeOut, {{32982}}, {}});
        Panel mesh{kMeshCategory, {{32976}, {32978}, {32979}, {32988}, {32990}, {32992}}, {}};
        bool another = false;
        // Looks through the whole drawing for one other mesh on the same layer and stops at the
        // first. These are the conditions by which kCmdMergeMeshes gathers its meshes when a
        // single one is selected, so the two tests have to change together.
        for (std::ptrdiff_t i = 0; doc && !another && i < DrawingOf(doc)->GetEntityList().GetCount(); ++i) {
            const auto* other = dynamic_cast<const XPolyline*>(DrawingOf(doc)->GetEntityList().GetAt(i));
            another = other && other != &p && other->HasFaces() && other->m_pLayer == p.m_pLayer;
        }
        if (another) mesh.buttons.push_back({32989});
        out.panels.push_back(mesh);
        if (link && cad && cad->GetMode() == kModeStakeOut) out.panels.push_back({kAltimetry, {{33001}}, {}});
        out.panels.push_back({kCommande, {{32970}, {6980}}, {}});
        return;
    }
    out.categoryId = kProfile, out.captionId = kModificationPolyline, out.contextId = 33083,
    out.activate = true;
    out.commandsCaptionId = kModificationPolyline;
    if (link) out.panels.push_back({kStakeOut, {{32982}, {6963}}, {}});
    out.panels.push_back({kEditionPolyline, {{32965}, {32967}, {32966}}, {}});
    out.panels.push_back({kModificationPolyline, {{32997}, {32983}, {32985}, {32986}, {33000}}, {}});
    // Closed-only commands are slotted between the common ones, which is why the closed test is
    // made twice. An open polyline gets 32987, 32971, 32970, 32969; a closed one 32987, 32977,
    // 32980, 32971, 32981, 32970, 32969.
    Panel commande{kCommande, {{32987}}, {}};
    if (p.IsClosed()) commande.buttons.insert(commande.buttons.end(), {{32977}, {32980}});
    commande.buttons.push_back({32971});
    if (p.IsClosed()) commande.buttons.push_back({32981});
    commande.buttons.insert(commande.buttons.end(), {{32970}, {32969}});
    if (doc && !CadastreOf(doc)->GetDMPCs().empty()) {
        commande.buttons.push_back({32998});
        // Offered only when the parent is an XDMPC, the same test kCmdRemoveFromDmpc makes before
        // it removes anything.
        if (dynamic_cast<const XDMPC*>(p.m_pParent)) commande.buttons.push_back({32999});
    }
    out.panels.push_back(commande);
    if (m_nStep != 5 && m_nStep != 6) out.panels.push_back({kSketch, {{32968}}, {}});
    // A view that is not a CCadView gets these panels as well; drawing state 3 alone hides them.
    if (!cad || cad->GetDrawingState() != 3) {
        out.panels.push_back({kChaise, {{6963}}, {}});
        out.panels.push_back({kCoding, {{34730}}, {}});
    }
}

// Answers for a single selected contour. Step 6 gives the moving context; step 0 under another
// current tool gives the idle one, taking the contour as m_pEntity and setting m_nVertex.
// Otherwise it returns false with the captions already written, so out must not be used then.
bool CPolyTool::ContourContext(XRibbonContext& out, CContour& contour) {
    out.categoryName = contour.m_strName;
    out.categoryId = kProfile, out.captionId = kModification;
    if (m_nStep == 6) {
        out.contextId = 33101, out.activate = true;
        out.panels = {{kSelectionPanel, {{32957}, {32995}}, {}}, Snaps()};
        return true;
    }
    if (m_nStep != 0 || GetCurrentId() == kShape) return false;
    m_pEntity = &contour;
    out.contextId = 33082, out.activate = true;
    XCadView* view = GetCurrentView();
    // pick points into the tool's shared state: writing through it further down moves the tracked
    // point itself. The nearest vertex is sought from the separate copy, on.
    double* pick = State().tracking;
    double on[3] = {pick[0], pick[1], pick[2]};
    const int hit = contour.HitTest(pick, on, view ? view->Transform().GetPickTolerance() : 0, 1,
                                    view ? &view->Transform() : nullptr);
    // Both 0 and -1 mean no grip, so only indices from 1 up select a vertex; without a hit the
    // vertex search is not made at all.
    const int grip = hit > 0 ? contour.GetNearestVertexIndex(on, 1) : -1;
    if (grip <= 0) {
        m_nVertex = 0;
        out.panels = {{kSelectionPanel, {{32957}}, {}}};
        return true;
    }
    m_nVertex = grip;
    const auto at = contour.GetVertex(grip);
    // The tracked point jumps from the click to the exact vertex, so what follows starts from the
    // grip and not from somewhere near it.
    std::copy(at.begin(), at.end(), pick);
    out.panels = {{kModification, {{32965}, {32967}, {32966}, {32983}}, {}}};
    auto* cad = dynamic_cast<CCadView*>(view);
    if (cad && cad->GetDrawingState() == 3 && cad->GetMode() == kModeStakeOut && !contour.HasFaces())
        out.panels.push_back({kStakeOut, {{32982}, {6963}}, {}});
    return true;
}

// More than a query: it may ask the user a question, set m_pEntity, m_nStep and m_nVertex, move
// the tracked point and reorder the selection. The cases are tried in order: one contour, one
// polyline, two polylines, then the step alone. False means that nothing here fits.
bool CPolyTool::BuildRibbonContext(XRibbonContext& out) {
    out = XRibbonContext();
    out.profileId = kProfile;
    CKestDoc* doc = GetCurrentDocument();
    // A missing document gives a count of 0 and so null entities, which is what allows the
    // branches below to use doc without testing it again.
    const std::ptrdiff_t count = doc ? DrawingOf(doc)->GetSelection().GetCount() : 0;
    XEntity* first = count > 0 ? DrawingOf(doc)->GetSelection().GetAt(0) : nullptr;
    auto* onePolyline = count == 1 ? dynamic_cast<XPolyline*>(first) : nullptr;
    auto* oneContour = count == 1 ? dynamic_cast<CContour*>(first) : nullptr;
    XPolyline* second =
        count == 2 ? dynamic_cast<XPolyline*>(DrawingOf(doc)->GetSelection().GetAt(1)) : nullptr;
    const bool twoPolylines = second && dynamic_cast<XPolyline*>(first);
    const bool toolCurrent = GetCurrentId() == kShape;
    if (oneContour) return ContourContext(out, *oneContour);

    bool single = onePolyline && m_nStep == 0;
    // The tool is current and a polyline is selected: ask whether to carry on with it. No clears
    // single, so the switch ends on the idle context 33084. Yes while Polyline() already exists
    // keeps single set, and case 0 then shows the drawing context.
    if (single && toolCurrent) {
        if (DrawingOf(doc)->ShowMessage(::GetString(kAskContinue), kMbYesNo | kMbIconQuestion) == kIdYes) {
            if (!Polyline() && onePolyline->LastVertex()) {
                // Drawing goes on from the end of the selected polyline.
                m_pEntity = onePolyline;
                // Step 5 is the drawing step, and State().last takes the end vertex so that the
                // next segment starts there.
                m_nStep = 5;
                m_nVertex = 1;
                const XVertex& last = *onePolyline->LastVertex();
                State().last[0] = last.m_x, State().last[1] = last.m_y, State().last[2] = last.m_z;
                DrawingContext(out);
                return true;
            }
        } else {
            single = false;
        }
    } else if (single) {
        m_pEntity = onePolyline;
        double* pick = State().tracking;
        const int grip = onePolyline->GetNearestVertexIndex(pick, 1);
        // A plain polyline clicked away from its vertices gets a short context. A mesh goes on
        // without a grip, because its commands work on the surface as a whole or on the pick.
        if (grip <= 0 && !onePolyline->HasFaces()) {
            m_nVertex = 0;
            out.categoryId = kProfile, out.captionId = kModification, out.contextId = 33106,
            out.activate = true;
            out.panels = {{kEdition, {{32957}}, {}}};
            return true;
        }
        m_nVertex = grip;
        if (grip > 0) {
            const auto at = onePolyline->GetVertex(grip);
            std::copy(at.begin(), at.end(), pick);
        }
        PolylineContext(out, *onePolyline);
        return true;
    }
    if (twoPolylines) {
        auto* a = static_cast<XPolyline*>(first);
        // m_pEntity becomes the entity that does not lead. With a line then a mesh selected, the
        // selection is rebuilt as mesh, line and m_pEntity is the line; with a mesh then a line
        // the order stands and m_pEntity is again the line. FirstTwoPolylines reads its pair in
        // this order.
        m_pEntity = second;
        if (second->HasFaces()) {
            // The surface leads: the other one is what is projected, cut or merged.
            DrawingOf(doc)->ClearSelection();
            DrawingOf(doc)->Select(second);
            DrawingOf(doc)->Select(a);
            m_pEntity = a;
        }
        out.categoryId = kProfile, out.captionId = kModification, out.activate = true;
        // One surface at most gives the projection and cutting commands; two surfaces give those
        // that combine meshes.
        if (!a->HasFaces() || !second->HasFaces()) {
            out.contextId = 33095;
            Panel edition{kEdition, {{32972}}, {}};
            if (Polyline() && (Polyline()->m_flags & kThresholdFlag)) edition.buttons.push_back({32974});
            edition.buttons.push_back({32975});
            out.panels = {edition};
        } else {
            out.contextId = 33103;
            out.panels = {{kEdition, {{32989}, {32991}, {32993}}, {}}};
        }
        return true;
    }
    switch (m_nStep) {
    case 0:
        if (!toolCurrent) return false;
        // Reached with single still set only after a yes that could not start from the last
        // vertex, so the polyline already in hand is shown as being drawn.
        if (single && Polyline()) {
            DrawingContext(out);
            return true;
        }
        out.categoryId = kProfile, out.captionId = kModification, out.contextId = 33084, out.activate = true;
        out.panels = {{kEdition, {{32957}, {32995}}, {}}, Snaps()};
        return true;
    case 5:
        DrawingContext(out);
        return true;
    case 6:
        out.categoryId = kProfile, out.captionId = kModification, out.contextId = 32951, out.activate = true;
        out.panels = {{kEdition, {{32957}, {32995}}, {}}, Snaps()};
        return true;
    default:
        return false;
    }
}

void CPolyTool::ShowRibbonContext() {
    XRibbonContext context;
    // The context is built before the hook is tested, so the tool's state is brought up to date
    // even when no ribbon listens.
    if (!BuildRibbonContext(context) || !s_showRibbonContext) {
        CDrawTool::ShowRibbonContext();
        return;
    }
    s_showRibbonContext(context);
}
