// The commands of a selected polyline or surface (step 0): its context menu
// and the edits that only ask, then hand the work to the polyline, the
// document or the constraint network.
#include "building/CReseau.h"
#include "building/sketch/CReseauDocument.h"
#include "building/sketch/XContrainte.h"
#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "tools/CPolyTool.h"
#include "tools/XToolMenus.h"
#include "ui/XPopupMenu.h"
#include "view/CCadView.h"
#include "view/XCadView.h"

#include <cmath>

namespace {
// Ids of texts fetched with GetString: the kAsk ones are the questions put by Confirm,
// kTitleLength is the title handed to the length entry of kCmdSegmentLength.
constexpr std::uint32_t kAskAddVertex = 54089, kAskDeleteVertex = 54090, kAskSmooth = 54091,
                        kAskConstrain = 54092, kAskExtract = 54098, kAskReverse = 57843, kTitleLength = 57461;

// Without a current document no question is shown and the result is false, which the callers treat
// as a refusal and return before editing.
bool Confirm(std::uint32_t id) {
    CKestDoc* doc = CDrawTool::GetCurrentDocument();
    return doc && DrawingOf(doc)->ShowMessage(::GetString(id), kMbYesNo | kMbIconQuestion) == kIdYes;
}

void Beep() {
    if (XAppServices* app = GetAppServices()) app->Beep();
}

// The menu of a selected polyline or surface: the texts as the menu shows
// them, the commands not yet wired greyed.
struct MenuEntry {
    int id;
    const char* text;
};
} // namespace

// Decides whether BuildSelectedMenu shows an entry enabled or grey. A command newly handled in
// OnSelectedCommand has to be listed here too, or its entry stays grey. The default branch mirrors
// the one there: an index not listed is left to the surface commands.
bool CPolyTool::IsSelectedCommandBuilt(int index) {
    switch (index) {
    case kCmdAddVertex:
    case kCmdDeleteVertex:
    case kCmdConstrain:
    case kCmdExtract:
    case kCmdSmooth:
    case kCmdMoveVertex:
    case kCmdSegmentLength:
    case kCmdReverse:
        return true;
    default:
        return IsSurfaceCommandBuilt(index);
    }
}

// The ids are written as numbers here but must stay equal to the kCmd constants of the header,
// since OnSelectedCommand switches on those: 108 is kCmdAddVertex, for instance.
void CPolyTool::BuildSelectedMenu(XPopupMenu& menu) const {
    const XPolyline* p = Polyline();
    if (!p) return;
    CKestDoc* doc = GetCurrentDocument();
    auto* cad = dynamic_cast<CCadView*>(GetCurrentView());
    auto add = [&](int id, const char* text) { menu.AppendItem(id, text, IsSelectedCommandBuilt(id)); };
    const bool mesh = p->HasFaces();
    // The cast gives null for a selected entity of another class, so a mixed selection is simply
    // answered with false.
    const auto selectedMesh = [&](std::ptrdiff_t i) {
        const auto* e =
            doc ? dynamic_cast<const XPolyline*>(DrawingOf(doc)->GetSelection().GetAt(i)) : nullptr;
        return e && e->HasFaces();
    };
    const std::ptrdiff_t selected = doc ? DrawingOf(doc)->GetSelection().GetCount() : 0;
    const bool linkOpen = doc && LinksOf(doc)->m_linkInstrument.m_bRunning.load();
    const bool stakeOutMode = cad && cad->GetMode() == kModeStakeOut;
    if (!mesh) {
        add(108, "&Ajouter vertex...");
        add(110, "&Déplacer vertex...");
        add(109, "&Supprimer vertex...");
        add(127, "&Lisser...");
        menu.AppendSeparator();
        add(126, "&Décaler...");
        add(143, "Inverser");
        add(130, "&Transformer en objet...");
        menu.AppendSeparator();
        if (p->IsClosed()) {
            add(120, "&Division...");
            add(123, "&Mailler la zone...");
        }
        add(114, "&Profil en long...");
        if (p->IsClosed()) add(124, "&Mailler La Polyligne...");
    } else {
        add(119, "&Courbes de niveaux...");
        add(121, "&Supprimer liaison...");
        add(122, "&inverser liaison...");
        add(131, "&Dissocier le maillage...");
        add(133, "&Cubature sur seuil...");
        add(135, "Cubature du tas");
        add(137, "&Niveaux de gris...");
        // Only the second selected entity is tested, as these three entries take a pair of
        // surfaces. A single selected surface does not get them.
        if (selected > 1 && selectedMesh(1)) {
            add(132, "&Fusionner les maillages...");
            add(134, "&Cubature 2 MNT...");
            add(136, "&Intersections des MNT...");
        }
        if (linkOpen && stakeOutMode) add(144, "Sur MNT");
    }
    if (!mesh) {
        add(113, "&Extraire sommets...");
        add(112, "&Créer un contour...");
        // Here p itself has no faces, so the surface to work on must be another selected entity;
        // its place in the selection does not matter, hence the scan of the whole list.
        bool meshSelected = false;
        for (std::ptrdiff_t i = 0; i < selected; ++i)
            meshSelected = meshSelected || selectedMesh(i);
        if (meshSelected) {
            menu.AppendSeparator();
            add(115, "&Projeter sur le maillage...");
            // Tests one bit among the flags: a value of 12 contains 8 and offers the entry, a
            // value of 4 does not.
            if (p->m_flags & kThresholdFlag) add(117, "&Appliquer un seuil au maillage...");
            add(118, "&Découper le maillage...");
            menu.AppendSeparator();
        }
        add(116, "&Propriété...");
        add(111, "&Contraindre...");
    }
    if (cad && cad->GetDrawingState() == 3 && stakeOutMode) add(125, "&Implanter...");
}

// Runs only at step 0, with a polyline and a document at hand. The edits that change the polyline
// in place go through the repaint lambda; those that give it up clear m_pEntity and go back to the
// selection tool.
void CPolyTool::OnSelectedCommand(int index) {
    XPolyline* p = Polyline();
    CKestDoc* doc = GetCurrentDocument();
    XCadView* view = GetCurrentView();
    if (!p || !doc || m_nStep != 0) return;
    const double* pick = State().tracking;
    const double tolerance = view ? view->Transform().GetPickTolerance() : 0;
    // Invalidates the polyline before the change for its old outline and again after it for the
    // new one, so the extents must be updated in between. When the change reports false, the
    // extents, the snap index and the modified flag are left alone.
    auto repaint = [&](auto&& change) {
        if (view) view->InvalidateEntity(p);
        const bool changed = change();
        if (changed) {
            p->UpdateExtents();
            CDrawTool::InvalidateSnapIndex();
            DrawingOf(doc)->SetModifiedFlag(true);
        }
        if (view) {
            view->InvalidateEntity(p);
            view->UpdateWindow();
        }
    };
    switch (index) {
    case kCmdAddVertex:
        if (!Confirm(kAskAddVertex)) return;
        repaint([&] { return p->InsertVertexAt(pick, tolerance) != nullptr; });
        break;
    case kCmdDeleteVertex:
        if (!Confirm(kAskDeleteVertex)) return;
        repaint([&] { return DeleteNearestVertex(*p, pick, tolerance); });
        break;
    case kCmdSmooth:
        if (!Confirm(kAskSmooth)) return;
        // Smoothing amounts to dropping duplicate vertices. The result is always true, so the
        // drawing is marked modified even if no vertex went.
        repaint([&] {
            p->RemoveDuplicateVertices();
            return true;
        });
        break;
    case kCmdReverse:
        if (!Confirm(kAskReverse)) return;
        repaint([&] {
            p->Reverse();
            return true;
        });
        break;
    case kCmdExtract:
        // A refusal or a failed extraction leaves the polyline selected and this tool current.
        if (!Confirm(kAskExtract) || !FieldBookOf(doc)->ExtractSommets(p)) return;
        if (view) view->UpdateWindow();
        m_pEntity = nullptr;
        SelectTool(kSelection);
        break;
    case kCmdSegmentLength: {
        XVertex *a = nullptr, *b = nullptr;
        double foot[3] = {0, 0, 0};
        // An arc is turned away because the length below is the straight distance between the two
        // vertices.
        if (!p->FindSegmentAt(&a, &b, pick, foot, tolerance, view ? &view->Transform() : nullptr) || !a ||
            !b || a->IsArc())
            return;
        double v = std::hypot(b->m_x - a->m_x, b->m_y - a->m_y);
        // Keeps the length from before the entry, which overwrites v. A cancelled entry, a typed
        // zero or an edge of zero length, which has no direction to stretch along, only beeps.
        const double l = v;
        if (!DrawingOf(doc)->SaisieGenerique(::GetString(kTitleLength), v) || v == 0 || l == 0) {
            Beep();
            return;
        }
        repaint([&] { return SetSegmentLength(*p, *a, *b, v); });
        break;
    }
    case kCmdMoveVertex: {
        XVertex *a = nullptr, *b = nullptr;
        double foot[3] = {0, 0, 0};
        if (!view || !p->FindSegmentAt(&a, &b, pick, foot, tolerance, &view->Transform()) || !a || !b) return;
        // Picks the end nearer to the foot of the pick, in plan. On an edge from (0,0) to (10,0) a
        // foot at (3,0) gives a, since 3 < 7; at the exact middle the strict comparison gives b.
        const XVertex* end =
            std::hypot(foot[0] - a->m_x, foot[1] - a->m_y) < std::hypot(foot[0] - b->m_x, foot[1] - b->m_y)
                ? a
                : b;
        const double at[3] = {end->m_x, end->m_y, end->m_z};
        XDevicePoint q{0, 0};
        // The simulated click has to land on the vertex itself, not where the user picked, so the
        // vertex is converted to screen coordinates.
        view->Transform().WorldToScreen(at, q);
        // The selection tool takes the grip there and hands it back in step
        // 6, with grips on whatever the user's switch says.
        XAppServices* app = GetAppServices();
        const std::int16_t kept = app ? app->GetOptions().m_bAccrochageActif : 1;
        if (app) app->GetOptions().m_bAccrochageActif = 1;
        CDrawTool* selection = SelectTool(kSelection);
        if (selection) selection->OnLButtonDown(view, 0, q);
        if (app) app->GetOptions().m_bAccrochageActif = kept;
        break;
    }
    case kCmdConstrain:
        if (!Confirm(kAskConstrain)) return;
        // The constraints take the polyline's place in the drawing. It is kept when none could be
        // built. Repainting and the Select call come before RemoveEntity, after which p is no
        // longer used.
        if (BuildConstraints(*p)) {
            if (view) {
                view->InvalidateEntity(p);
                view->Select(nullptr, false, nullptr, true);
            }
            DrawingOf(doc)->RemoveEntity(p);
            m_pEntity = nullptr;
            if (view) view->UpdateWindow();
            SelectTool(kSelection);
        }
        break;
    default:
        OnSurfaceCommand(index);
        break;
    }
}

// Walks the vertices once, adding a length constraint for the edge that leaves each one and an
// angle constraint where an edge also arrives. Four vertices give 3 lengths and 2 angles when
// open, 4 and 4 when closed. Returns false, with nothing added, without a current network or with
// fewer than two vertices.
bool CPolyTool::BuildConstraints(const XPolyline& polyline) {
    CKestDoc* doc = GetCurrentDocument();
    CReseau* network = doc ? NetworksOf(doc)->GetCurReseau() : nullptr;
    const auto& list = polyline.GetVertexList();
    if (!network || list.size() < 2) return false;
    auto sommet = [&](const XVertex& v) {
        double at[2] = {v.m_x, v.m_y};
        // Looks for an existing sommet within 0.00001 first, so that edges meeting at a vertex are
        // tied to the same one.
        XSommetReseau* found = network->FindSommet(at, 0.00001);
        return found ? found : network->GetOrCreateSommet(at);
    };
    XCadView* view = GetCurrentView();
    const bool closed = polyline.IsClosed();
    for (auto it = list.begin(); it != list.end(); ++it) {
        auto next = std::next(it);
        if (next == list.end()) {
            if (!closed) break;
            next = list.begin();
        }
        const XVertex& a = **it;
        const XVertex& b = **next;
        std::vector<XSommetReseau*> ends{sommet(a), sommet(b)};
        auto* link = new XContrainte(XContrainte::kLiaison, &ends, network);
        // Length in plan: heights play no part, and an arc counts by its chord.
        link->m_dValeur = std::hypot(b.m_x - a.m_x, b.m_y - a.m_y);
        link->UpdateExtents();
        network->AddContrainte(link);
        if (view) view->InvalidateEntity(link);
        // The first vertex of a closed polyline takes the last one as its predecessor; that of an
        // open polyline has none and gets no angle.
        const XVertex* previous =
            it != list.begin() ? std::prev(it)->get() : (closed ? list.back().get() : nullptr);
        if (!previous) continue;
        // The corner comes first, then the next vertex, then the previous one; the angle below is
        // measured in that same sense, from next to previous.
        std::vector<XSommetReseau*> corner{ends[0], ends[1], sommet(*previous)};
        auto* angle = new XContrainte(XContrainte::kAngle, &corner, network);
        // Counter-clockwise angle at a from the next edge to the previous one. With a at (0,0),
        // next at (1,0) and previous at (0,-1), the difference is -π/2, brought to 3π/2 by the
        // added turn.
        double value = std::atan2(previous->m_y - a.m_y, previous->m_x - a.m_x) -
                       std::atan2(b.m_y - a.m_y, b.m_x - a.m_x);
        if (value < 0) value += 2 * M_PI;
        if (value > 2 * M_PI) value -= 2 * M_PI;
        angle->m_dValeur = value;
        angle->m_dRatio1 = 0.1;
        angle->UpdateExtents();
        network->AddContrainte(angle);
        if (view) view->InvalidateEntity(angle);
    }
    DrawingOf(doc)->SetModifiedFlag(true);
    return true;
}
