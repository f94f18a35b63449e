/*
 * Finds the surveyed point, coded node or network vertex near the cursor, lets the user choose
 * among several, and builds the outline of a handle arrow. CDrawTool reaches the search and the
 * choice through two static hooks that know the view only as XCadView. A search either answers one
 * hit at once or fills a list, which PickSnapCandidate reduces to one point, if need be by zooming
 * in and tracking the mouse. That choice borrows the view's camera, prompt, markers and caret, and
 * gives them back unless the view was closed meanwhile.
 */
#include "view/CCadView.h"

#include "building/CReseau.h"
#include "building/sketch/CReseauDocument.h"
#include "building/sketch/XSommetReseau.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "compute/CStationVavo.h"
#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "settings/XGeneralOptions.h"
#include "surfaces/entities/XPolyline.h"
#include "view/CDrawTool.h"

#include <algorithm>
#include <cmath>
#include <memory>

using platform::drawing::GsView;
using platform::drawing::Point3d;
using platform::drawing::Vector3d;

// Two points within 1e-5 on all three axes count as one, and the first keeps its kind: a coded
// node lying on a station already listed is offered once, as a survey point. Points at altitudes
// 10.0 and 10.2 over the same spot stay two entries.
void AddSnapPoint(XSnapPointList& list, double x, double y, double z, int kind) {
    for (const XSnapPoint& s : list)
        if (std::abs(s.x - x) < 1e-5 && std::abs(s.y - y) < 1e-5 && std::abs(s.z - z) < 1e-5) return;
    list.push_back({x, y, z, kind});
}

// Distance is measured in plan, without the altitude. The strict comparison keeps the earlier
// entry on a tie, and an empty list leaves out as it was.
bool NearestSnapCandidate(const double world[2], const XSnapPointList& list, XSnapPoint& out) {
    if (list.empty()) return false;
    double best = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const double d = std::hypot(list[i].x - world[0], list[i].y - world[1]);
        if (i == 0 || d < best) {
            best = d;
            out = list[i];
        }
    }
    return true;
}

namespace {

// A node tied to its pivot as one of its sub-nodes stands for the pivot.
// The walk is bounded, so that a damaged cycle of pivots ends.
const CCodeVertex* PivotOfSubNode(const CCodeVertex* node) {
    for (int steps = 0; node && node->m_nSubNodeOfPivot && node->GetPivot() && steps < 1000; ++steps)
        node = node->GetPivot();
    // A node that is no sub-node comes back unchanged, and null comes back null. After 1000 steps
    // the node then reached is the answer.
    return node;
}

} // namespace

// Without a list the search stops at a hit, stores its kind and moves both world and p onto it.
// With a list it appends what it finds, leaves p and the stored kind alone and returns false even
// when points were found, so the caller must look at the list.
bool CCadView::SnapToSurveyObjects(double world[3], XDevicePoint& p, XSnapPointList* list) {
    // Done before the early returns: world holds the cursor's position even when nothing is found,
    // and callers rely on that.
    m_transform.ScreenToWorld(world, p);
    if (!m_pDocument) return false;
    const std::uint16_t modes = DrawingOf(m_pDocument)->EffectiveSnapMode();
    // Bit 0x1 stops the search whatever other bits are set, and so does a zero m_nSnapMode,
    // whatever the effective word holds.
    if ((modes & 0x1) || DrawingOf(m_pDocument)->m_nSnapMode == 0) return false;
    const double tol = m_transform.GetPickTolerance();

    // Reached in the single-hit search only. The screen point is recomputed from the snapped
    // position, so p and world keep describing the same place.
    auto answer = [&](double x, double y, double z, int kind) {
        world[0] = x, world[1] = y, world[2] = z;
        m_transform.WorldToScreen(world, p);
        m_nSurveySnapKind = kind;
        return true;
    };

    // The order of the blocks is a priority when no list is given: stations, then observations,
    // then coded nodes, then network vertices.
    if (modes & 0x10) {
        // Compared in the plane of the view: a square window about the cursor.
        double at[2] = {0, 0};
        m_transform.ScreenToWorld2d(at, p);
        // One matrix for the whole walk of the arrays.
        const GsView* g = m_transform.GetGsView();
        const GsView::Matrix4d toEye = g ? g->ViewingMatrix() : GsView::Matrix4d::Identity();
        // The point is brought into eye coordinates, so its height counts as the view shows it.
        // With a tolerance of 0.5, offsets of 0.4 and 0.4 match although the true distance is
        // 0.57. Without a GsView nothing matches here, and the later blocks still run.
        auto near = [&](double x, double y, double z) {
            if (!g) return false;
            const Point3d eye = GsView::Transform(toEye, Point3d(x, y, z));
            return std::abs(eye.x() - at[0]) < tol && std::abs(eye.y() - at[1]) < tol;
        };
        for (std::size_t i = 0; i < FieldBookOf(m_pDocument)->GetStationCount(); ++i) {
            const CStationVavo* s = FieldBookOf(m_pDocument)->GetStationAt(i);
            if (!s || !near(s->m_dXst, s->m_dYst, s->m_dZst)) continue;
            if (!list) return answer(s->m_dXst, s->m_dYst, s->m_dZst, XSnapPoint::kSurveyPoint);
            AddSnapPoint(*list, s->m_dXst, s->m_dYst, s->m_dZst, XSnapPoint::kSurveyPoint);
        }
        for (std::size_t i = 0; i < FieldBookOf(m_pDocument)->GetViseeCount(); ++i) {
            const CVisee* v = FieldBookOf(m_pDocument)->GetViseeAt(i);
            if (!v || !near(v->m_dXpt, v->m_dYpt, v->m_dZpt)) continue;
            if (!list) return answer(v->m_dXpt, v->m_dYpt, v->m_dZpt, XSnapPoint::kSurveyPoint);
            AddSnapPoint(*list, v->m_dXpt, v->m_dYpt, v->m_dZpt, XSnapPoint::kSurveyPoint);
        }
    }

    if (modes & 0x4000) {
        // Unlike the block above, coded nodes are sought at the cursor's ground position, not in
        // eye coordinates.
        const double at[2] = {world[0], world[1]};
        for (XEntity* e : DrawingOf(m_pDocument)->GetEntityList().Items()) {
            if (!e || e->m_nKind != XCode::kKind) continue;
            const auto* code = dynamic_cast<const XCode*>(e);
            if (!code) continue;
            const int n = code->FindVertexAt(at, tol);
            // Vertex numbers count from 1 here; anything lower means no vertex within the
            // tolerance.
            if (n < 1) continue;
            // The pivot's own position is answered, which may lie farther from the cursor than the
            // tolerance that found its sub-node.
            const CCodeVertex* node = PivotOfSubNode(code->GetVertexAt(n));
            if (!node) continue;
            if (!list) return answer(node->m_dX, node->m_dY, node->m_dZ, XSnapPoint::kCodeNode);
            AddSnapPoint(*list, node->m_dX, node->m_dY, node->m_dZ, XSnapPoint::kCodeNode);
        }
    }

    if (modes & 0x200) {
        if (const CReseau* network = NetworksOf(m_pDocument)->GetCurReseau()) {
            const XSommetReseau* best = nullptr;
            // The start value only has to exceed any distance the window test lets through, which
            // stays below 1.42 times tol. Lowering it under that would lose vertices in the
            // corners of the window.
            double bestDistance = 4 * tol;
            const double x = world[0], y = world[1];
            for (const XSommetReseau* s : network->m_lstSommets) {
                if (!s || std::abs(s->m_x - x) >= tol || std::abs(s->m_y - y) >= tol) continue;
                if (list) {
                    // A collected vertex is offered at the position and altitude of its
                    // observation; one without an observation is not listed.
                    if (const CVisee* v = s->m_pVisee)
                        AddSnapPoint(*list, v->m_dXpt, v->m_dYpt, v->m_dZpt, XSnapPoint::kNetworkVertex);
                    continue;
                }
                const double d = std::hypot(s->m_x - x, s->m_y - y);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = s;
                }
            }
            if (best) return answer(best->m_x, best->m_y, 0, XSnapPoint::kNetworkVertex);
        }
    }
    return false;
}

// Uses the same square window in eye coordinates as the survey point snap. Without a list the
// first match in field book order is returned; with one, every match is appended to what the list
// already holds and the result is null.
CVisee* CCadView::FindViseeAt(XDevicePoint p, std::vector<CVisee*>* list) const {
    if (!m_pDocument) return nullptr;
    const double tol = m_transform.GetPickTolerance();
    const GsView* g = m_transform.GetGsView();
    if (!g) return nullptr;
    double at[2] = {0, 0};
    m_transform.ScreenToWorld2d(at, p);
    const GsView::Matrix4d toEye = g->ViewingMatrix();
    for (std::size_t i = 0; i < FieldBookOf(m_pDocument)->GetViseeCount(); ++i) {
        CVisee* v = FieldBookOf(m_pDocument)->GetViseeAt(i);
        if (!v) continue;
        const Point3d eye = GsView::Transform(toEye, Point3d(v->m_dXpt, v->m_dYpt, v->m_dZpt));
        if (std::abs(eye.x() - at[0]) >= tol || std::abs(eye.y() - at[1]) >= tol) continue;
        if (!list) return v;
        list->push_back(v);
    }
    return nullptr;
}

// The drawing view asks the user among the candidates about the cursor.
CDrawTool::SnapChoice CDrawTool::s_pickSnapCandidate =
    [](XCadView* view, const std::vector<XSnapPoint>& candidates, double out[3]) {
        // A view of another class has no such choice to offer, and the hook then reports that
        // nothing was picked.
        auto* cad = dynamic_cast<CCadView*>(view);
        if (!cad) return false;
        XSnapPointList list(candidates);
        return cad->PickSnapCandidate(out, list);
    };

// On entry out must hold the cursor's ground position, because the choice without zoom measures
// from it. It is overwritten only when true is returned.
bool CCadView::PickSnapCandidate(double out[3], XSnapPointList& list) {
    if (list.empty()) return false;
    auto take = [&](const XSnapPoint& s) {
        out[0] = s.x, out[1] = s.y, out[2] = s.z;
        return true;
    };
    if (list.size() == 1) return take(list.front());
    XAppServices* app = GetAppServices();
    // Without application services the zoom counts as switched on.
    const bool zoomFlash = !app || app->GetOptions().m_bZoomFlash != 0;
    XSnapPoint chosen;
    if (!zoomFlash) {
        NearestSnapCandidate(out, list, chosen);
        return take(chosen);
    }
    double box[4] = {list[0].x, list[0].y, list[0].x, list[0].y};
    for (const XSnapPoint& s : list) {
        box[0] = std::min(box[0], s.x), box[1] = std::min(box[1], s.y);
        box[2] = std::max(box[2], s.x), box[3] = std::max(box[3], s.y);
    }
    // Candidates that differ in altitude alone cannot be told apart by a click in plan, and their
    // box would give a field of almost no size, so the first is taken.
    if (box[2] - box[0] < 0.0001 && box[3] - box[1] < 0.0001) return take(list.front());

    // The instrument must not re-centre the view while the user chooses.
    std::int16_t* autoCentre = app ? &app->GetOptions().m_bAutoCentrage : nullptr;
    const std::int16_t savedAutoCentre = autoCentre ? *autoCentre : 0;
    if (autoCentre) *autoCentre = 0;
    GsView* g = GetGsView();
    struct Camera {
        Point3d position, target;
        Vector3d up;
        double width = 0, height = 0;
    } saved;
    if (g) {
        saved = {g->Position(), g->Target(), g->UpVector(), g->FieldWidth(), g->FieldHeight()};
        // Both ways 3 times the larger side: candidates on a line would
        // leave the smaller side, and the field, empty.
        const double side = 3 * std::max(box[2] - box[0], box[3] - box[1]);
        // Position and target move by the same vector, which keeps the viewing direction. For a
        // box from (10, 20) to (14, 21) the camera centres on (12, 20.5) with a field of 12 by 12.
        const Vector3d move((box[0] + box[2]) / 2 - saved.position.x(),
                            (box[1] + box[3]) / 2 - saved.position.y(), 0);
        SetCamera(saved.position + move, saved.target + move, saved.up, side, side);
    }
    // The view points at the caller's list and does not own it, so the pointer has to be cleared
    // before this method returns to that caller.
    m_pSnapMarkers = &list;
    if (m_pWindow) m_pWindow->PostPaint();
    const std::string savedPrompt = m_commandWnd.GetPrompt();
    m_commandWnd.SetPromptFormat("%s", "Cliquer à proximité du point à désigner");

    // Copied to the stack before the wait, since a member could not be read once the view is gone.
    std::weak_ptr<bool> alive = m_linkAlive;
    XDevicePoint release{0, 0};
    // Without a window there is no tracking, and the choice ends unanswered. The handler moves the
    // caret to the candidate nearest the mouse, which shows what a release there would take.
    const bool released = m_pWindow && m_pWindow->TrackPick(
                                           [this, &list](XDevicePoint at) {
                                               double w[3] = {0, 0, 0};
                                               m_transform.ScreenToWorld(w, at);
                                               XSnapPoint nearest;
                                               if (!NearestSnapCandidate(w, list, nearest)) return;
                                               const double xyz[3] = {nearest.x, nearest.y, nearest.z};
                                               XDevicePoint s{0, 0};
                                               m_transform.WorldToScreen(xyz, s);
                                               const XDeviceRect c = ClientRect();
                                               const bool inside = s.x >= c.left && s.x < c.right &&
                                                                   s.y >= c.top && s.y < c.bottom;
                                               m_ptCaret = inside ? s : XDevicePoint{0, 0};
                                               m_bCaretShown = true;
                                               if (m_pWindow) m_pWindow->PostPaint();
                                           },
                                           release);
    // Put back before the test of the view's life: the word belongs to the application options, so
    // a closed view must not leave it at 0.
    if (autoCentre) *autoCentre = savedAutoCentre;
    // A view closed while the user chose is gone: nothing of it is touched.
    if (const auto a = alive.lock(); !a || !*a) return false;

    bool answered = false;
    if (released) {
        double w[3] = {0, 0, 0};
        // The release point is in pixels of the zoomed view, so it must be converted before the
        // camera is restored.
        m_transform.ScreenToWorld(w, release);
        answered = NearestSnapCandidate(w, list, chosen);
    }
    if (g) {
        SetCamera(saved.position, saved.target, saved.up, saved.width, saved.height);
    }
    m_commandWnd.SetPrompt(savedPrompt);
    m_pSnapMarkers = nullptr;
    m_bCaretShown = false;
    if (m_pWindow) m_pWindow->PostPaint();
    // The selection tool's marker starts again empty.
    if (CDrawTool* selection = CDrawTool::FindTool(CDrawTool::kSelection)) {
        const double nowhere[3] = {XSnapPoint::kNowhere, XSnapPoint::kNowhere, XSnapPoint::kNowhere};
        selection->SetTrackingPoint(nowhere, false);
    }
    return answered && take(chosen);
}

// The hook is static and gets the view as an argument, so one installation serves all drawing
// views.
void CCadView::InstallSurveySnap() {
    CDrawTool::s_surveySnap = [](XCadView* view, XDevicePoint p, bool collect, double out[3],
                                 std::int32_t& kind) {
        auto* cad = dynamic_cast<CCadView*>(view);
        if (!cad) return false;
        XAppServices* app = GetAppServices();
        if (collect && (!app || app->GetOptions().m_bZoomFlash)) {
            XSnapPointList list;
            // The result is ignored because a collecting search returns false anyway. Afterwards
            // out holds the cursor position, from which the choice starts.
            cad->SnapToSurveyObjects(out, p, &list);
            double chosen[3] = {out[0], out[1], out[2]};
            if (!cad->PickSnapCandidate(chosen, list)) return false;
            kind = XSnapPoint::kSurveyPoint;
            // Exact comparison works because the choice copies a candidate's coordinates
            // unchanged.
            for (const XSnapPoint& s : list)
                if (s.x == chosen[0] && s.y == chosen[1] && s.z == chosen[2]) kind = s.kind;
            std::copy(chosen, chosen + 3, out);
            return true;
        }
        if (!cad->SnapToSurveyObjects(out, p, nullptr)) return false;
        kind = cad->SurveySnapKind();
        return true;
    };
}

// The angle a is in radians and s is the arrow's length. With P at the origin, a = 0 and s = 4 the
// outline is (4,1), (7,1), (8,0), (7,-1), (4,-1). When doubled, it starts at 8 and its tip lies at
// 12, beyond the place of a single arrow.
void CCadView::BuildHandleArrow(const double P[3], double a, double s, bool doubled, XPolyline& out) {
    // The polyline is emptied first, so the same object can be rebuilt for each new position.
    while (XVertex* v = out.FirstVertex())
        out.RemoveVertex(v);
    const double c = std::cos(a), n = std::sin(a), d = doubled ? 2 * s : s, w = s / 4, m = d + 0.75 * s;
    const double points[5][2] = {{P[0] + c * d - n * w, P[1] + n * d + c * w},
                                 {P[0] + c * m - n * w, P[1] + n * m + c * w},
                                 {P[0] + c * (d + s), P[1] + n * (d + s)},
                                 {P[0] + c * m + n * w, P[1] + n * m - c * w},
                                 {P[0] + c * d + n * w, P[1] + n * d - c * w}};
    for (const auto& q : points)
        out.AddVertex(std::make_unique<XVertex>(q[0], q[1], P[2]));
    out.SetClosed(true);
}
