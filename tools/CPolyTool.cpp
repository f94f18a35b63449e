/*
 * Polylines are drawn vertex by vertex and their grips moved, with the step telling the two apart:
 * 5 while drawing, 6 while a grip waits for its new place, 0 with a finished polyline held. The
 * polyline goes on the current layer at its first point, so giving up early means taking a lone
 * vertex out of the drawing again. The tracking shape says what edge the next point makes;
 * PlaceVertex builds that edge and RubberPoints previews it, so a change to one needs the same
 * change in the other. The shared last, second and tracking points link the clicks to the rubber
 * line.
 */
#include "tools/CPolyTool.h"

#include "tools/CContextTool.h"

#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XLayer.h"
#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "tools/XToolMenus.h"
#include "tools/XToolPoints.h"
#include "ui/XPopupMenu.h"
#include "view/XCadView.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {
constexpr unsigned kMessageWarning = 48;
constexpr std::uint32_t kPromptFrom = 53997, kPromptTo = 54077, kPromptSecond = 54063;
constexpr std::uint32_t kNoCurrentLayer = 61850, kAskMoveLinkedPoint = 33176;
constexpr std::uint32_t kTitleFit = 33185, kTitleExtend = 33186;
constexpr std::uint32_t kTextQuit = 55003, kTextClose = 55036, kTextFit = 55095, kTextExtend = 55096,
                        kTextStraight = 55043, kTextTangent = 55093, kTextThreePoint = 55094;
// ScaleLastEdge divides by the edge's length, so an edge this short or shorter is refused, and so
// is a fitted length this small.
constexpr double kTiny = 0.00001;

void Beep() {
    if (XAppServices* app = GetAppServices()) app->Beep();
}

// The device box of a world box, a few pixels wider for the pen.
XDeviceRect DeviceBox(XCadView& view, double x0, double y0, double x1, double y1) {
    XDevicePoint a{0, 0}, b{0, 0};
    const double wa[3] = {x0, y0, 0}, wb[3] = {x1, y1, 0};
    view.Transform().WorldToScreen(wa, a);
    view.Transform().WorldToScreen(wb, b);
    // The smaller and larger values are taken after the transform, because Y may run the other way
    // on screen. Corners at (10, 50) and (20, 30) give the box 7, 27 to 24, 54.
    return {std::min(a.x, b.x) - 3, std::min(a.y, b.y) - 3, std::max(a.x, b.x) + 4, std::max(a.y, b.y) + 4};
}
} // namespace

// While this is empty, the assist has no effect and a vertex lands where it was clicked.
std::function<bool(const CPolyTool::ValueRequest&, double&, double&)> CPolyTool::s_askValue;
// While this is empty, a linked vertex cannot be parted from its point: answering no in MoveGrip
// then ends the move.
std::function<bool(std::string&, std::string&)> CPolyTool::s_askKnownPoint;

CPolyTool::CPolyTool() : CPolyTool(kShape) {}

// Takes the shape id, so the same drawing behaviour can run under another one.
CPolyTool::CPolyTool(int shape) : CDrawTool(shape) {
    m_nTrackingShape = kTrackStraight;
}

void CPolyTool::RegisterInstance() {
    // A tool of a derived class under this id passes the cast as well and is kept.
    if (!dynamic_cast<CPolyTool*>(FindTool(kShape))) Register(std::make_unique<CPolyTool>());
}

XPolyline* CPolyTool::Polyline() const {
    return dynamic_cast<XPolyline*>(m_pEntity);
}

bool CPolyTool::AnswersIndex(int index) const {
    // The first test is a range, so an id put between quit and the three-point arc is answered
    // too.
    return (index >= kCmdQuit && index <= kCmdThreePointArc) || index == kCmdAssist ||
           index == kCmdStakeOutPoint || IsSelectedCommandBuilt(index);
}

void CPolyTool::OnActivate() {
    CDrawTool::OnActivate();
    if (XCadView* view = GetCurrentView()) {
        view->CommandLine().Clear();
        view->CommandLine().SetPromptFormat("%s", ::GetString(kPromptFrom).c_str());
    }
    // Neither the arc mode nor the assist outlives an activation: a new polyline starts with
    // straight edges at the clicked points.
    m_nTrackingShape = kTrackStraight;
    m_bAssist = false;
}

void CPolyTool::OnTypedInput(const std::string& text, XCadView* view) {
    // The text is read over the tracked point, so a coordinate the parser leaves alone keeps the
    // cursor's value.
    double p[3] = {State().tracking[0], State().tracking[1], State().tracking[2]};
    if (!ParseTypedPoint(text, p)) return;
    XDevicePoint q{0, 0};
    if (view) view->Transform().WorldToScreen(p, q);
    OnPoint(p, q, false);
}

void CPolyTool::OnPoint(const double p[3], XDevicePoint q, bool fromClick) {
    if (m_nStep == 6) {
        // A refused move returns with step 6 still set, so the grip goes on waiting and the next
        // point tries again.
        if (!MoveGrip(p)) return;
        m_nStep = 0;
        CDrawTool::OnPoint(p, q, fromClick);
        return;
    }
    CKestDoc* doc = GetCurrentDocument();
    // A polyline held at another step is a finished one: it is let go and the point starts a new
    // one.
    if (!Polyline() || m_nStep != 5) {
        m_pEntity = nullptr;
        if (!doc || !DrawingOf(doc)->m_pCurLayer) {
            // Nothing drawn could be kept: said before the first point, as
            // the other drawing tools say it.
            if (doc) DrawingOf(doc)->ShowMessage(::GetString(kNoCurrentLayer), kMessageWarning);
            if (XCadView* view = GetCurrentView()) view->Select(nullptr, false, nullptr, true);
            m_bActive = false;
            SelectTool(kSelection);
            return;
        }
        XEntityExtents at{p[0], p[1], p[0], p[1], p[2], p[2]};
        auto* polyline = new XPolyline(at);
        polyline->AddVertex(std::make_unique<XVertex>(p[0], p[1], p[2]));
        polyline->UpdateExtents();
        // From here on the polyline is in the drawing and m_pEntity only refers to it. That is why
        // Quit and OnCancel use RemoveEntity for a lone vertex.
        DrawingOf(doc)->m_pCurLayer->AddEntity(polyline, false, true);
        m_pEntity = polyline;
        std::copy(p, p + 3, State().start);
        DrawingOf(doc)->m_fondsDePlan.SetModified(0);
        DrawingOf(doc)->SetModifiedFlag(true);
        if (XCadView* view = GetCurrentView()) view->InvalidateEntity(polyline);
    } else {
        PlaceVertex(p, q);
    }
    m_nStep = 5;
    m_nVertex = 1;
    // Copied before last is overwritten below; the other way round, both would hold the new point.
    // After A and B, placing C leaves second at B and last at C.
    std::copy(State().last, State().last + 3, State().second);
    const double* placed = p;
    double moved[3];
    // The assist can put the vertex elsewhere than the click, so the following steps use the
    // vertex itself. With a click at (10, 0) and an edge set to 7 from (0, 0) along X, last
    // becomes (7, 0).
    if (const XVertex* last = Polyline() ? Polyline()->LastVertex() : nullptr) {
        moved[0] = last->m_x, moved[1] = last->m_y, moved[2] = last->m_z;
        placed = moved;
    }
    std::copy(placed, placed + 3, State().last);
    std::copy(placed, placed + 3, State().tracking);
    m_bActive = true;
    CDrawTool::InvalidateSnapIndex();
    CDrawTool::OnPoint(placed, q, fromClick);
    ShowRibbonContext();
}

// Needs a polyline in progress, which OnPoint has checked. An arc is stored on the vertex where
// its edge starts, so arcs are written to a vertex already in the list, before the new one is
// appended.
void CPolyTool::PlaceVertex(const double p[3], XDevicePoint) {
    XPolyline* polyline = Polyline();
    auto vertex = std::make_unique<XVertex>(p[0], p[1], p[2]);
    XVertex* last = polyline->LastVertex();
    const auto& list = polyline->GetVertexList();
    // Must precede the changes below: the rubber's box is worked out from the present last vertex
    // and mode, and could not be found again afterwards.
    InvalidateRubber();
    if (m_nTrackingShape == kTrackTangent && last) {
        SetTangentArc(*polyline, *last, p);
    } else if (m_nTrackingShape == kTrackArcEnd && list.size() >= 2) {
        // The last vertex is the arc's middle point, placed by the click before. It only shapes
        // the arc and then leaves the list: (0, 0), (5, 5) and a click at (10, 0) end as two
        // vertices, the first carrying the arc. The mode then turns to tangent, so the next edge
        // carries on from the arc.
        XVertex* middle = last;
        XVertex* start = polyline->GetPreviousVertex(middle);
        // Copied because RemoveVertex below takes the middle vertex away.
        const double m[2] = {middle->m_x, middle->m_y};
        SetThreePointArc(*start, m, p);
        polyline->RemoveVertex(middle);
        m_nTrackingShape = kTrackTangent;
    } else if (m_bAssist && last && s_askValue) {
        const XVertex* before = list.size() >= 2 ? polyline->GetPreviousVertex(last) : nullptr;
        ValueRequest request;
        request.distance = std::hypot(p[0] - last->m_x, p[1] - last->m_y);
        request.last[0] = last->m_x, request.last[1] = last->m_y;
        if (before) {
            request.hasPrevious = true;
            request.previous[0] = before->m_x, request.previous[1] = before->m_y;
        }
        request.click[0] = p[0], request.click[1] = p[1];
        double d = 0, a = 0;
        if (s_askValue(request, d, a)) {
            // The angle, in radians, counts from the direction of the edge before, or from the
            // direction of the click when there is only one vertex. After an edge from (0, 0) to
            // (10, 0), distance 5 and a quarter turn give (10, 5). If the question is not
            // answered, the vertex stays at the click; the height is the click's either way.
            const double reference = before ? std::atan2(last->m_y - before->m_y, last->m_x - before->m_x)
                                            : std::atan2(p[1] - last->m_y, p[0] - last->m_x);
            const double b = reference + a;
            vertex->m_x = last->m_x + d * std::cos(b);
            vertex->m_y = last->m_y + d * std::sin(b);
        }
    }
    polyline->AddVertex(std::move(vertex));
    // Done after the append: the vertex just added is the arc's middle, and the next point will be
    // its end.
    if (m_nTrackingShape == kTrackArcMiddle) m_nTrackingShape = kTrackArcEnd;
    RepaintLastEdge();
    if (CKestDoc* doc = GetCurrentDocument()) DrawingOf(doc)->SetModifiedFlag(true);
    if (XCadView* view = GetCurrentView()) {
        view->CommandLine().Clear();
        view->CommandLine().SetPromptFormat("%s", ::GetString(kPromptTo).c_str());
    }
}

void CPolyTool::RepaintLastEdge() {
    XPolyline* polyline = Polyline();
    if (!polyline) return;
    // A null id means the polyline is not in the database yet, so it is added once, however many
    // vertices follow.
    if (polyline->GetDbObjectId().IsNull()) polyline->AddToDatabase();
    polyline->UpdateExtents();
    XCadView* view = GetCurrentView();
    if (!view) return;
    // Only the area of the new edge changes: repainting the whole polyline
    // at each vertex would grow with its length.
    const XVertex* last = polyline->LastVertex();
    const XVertex* start = last ? polyline->GetPreviousVertex(last) : nullptr;
    if (view->GetWindow() && start && last) {
        // The edge's box: an arc's whole circle bounds it.
        double x0 = std::min(start->m_x, last->m_x), x1 = std::max(start->m_x, last->m_x);
        double y0 = std::min(start->m_y, last->m_y), y1 = std::max(start->m_y, last->m_y);
        // For a half circle from (0, 0) to (10, 0) about (5, 0), the ends alone give a box of no
        // height; the circle widens Y to -5 and 5.
        if (start->IsArc()) {
            x0 = std::min(x0, start->m_arcCentre[0] - start->m_radius);
            x1 = std::max(x1, start->m_arcCentre[0] + start->m_radius);
            y0 = std::min(y0, start->m_arcCentre[1] - start->m_radius);
            y1 = std::max(y1, start->m_arcCentre[1] + start->m_radius);
        }
        const XDeviceRect r = DeviceBox(*view, x0, y0, x1, y1);
        view->GetWindow()->InvalidateRect(&r, false);
    } else {
        view->InvalidateEntity(polyline);
    }
    // Drawn as a finished entity while the view repaints.
    XEntity* kept = m_pEntity;
    m_pEntity = nullptr;
    view->UpdateWindow();
    // Without this the next point would find no polyline and start a new one.
    m_pEntity = kept;
}

// False means the grip did not move: no polyline, one with faces, no vertex at the grip, or a
// question about a linked point that was not carried through. Those returns come before any vertex
// is changed.
bool CPolyTool::MoveGrip(const double p[3]) {
    XPolyline* polyline = Polyline();
    if (!polyline || polyline->HasFaces()) return false;
    const XGripWalk walk = WalkToGrip(*polyline, m_nVertex);
    if (!walk.vertex) return false;
    CKestDoc* doc = GetCurrentDocument();
    XCadView* view = GetCurrentView();
    if (view) view->InvalidateEntity(polyline);
    // A grip in the middle of an arc belongs to the edge, not to a vertex, so only the arc changes
    // and linked points play no part.
    if (walk.arcMiddle) {
        if (walk.next) ReshapeArc(*walk.vertex, p, *walk.next);
    } else {
        auto* contour = dynamic_cast<CContour*>(polyline);
        // Only a CContour has links to points; a vertex of another polyline just moves.
        CContourLiaison* link = contour ? contour->FindLink(walk.vertex) : nullptr;
        if (link) {
            if (!link->m_pVisee) {
                Beep();
                return false;
            }
            // Yes moves the shared point, and with it the boundaries that stand on it. No makes a
            // new point at the click and links only this vertex to it. Without a document there is
            // nobody to ask, and the answer counts as yes.
            const int answer = doc ? DrawingOf(doc)->ShowMessage(FillMessage(::GetString(kAskMoveLinkedPoint),
                                                                             {link->m_pVisee->m_strPoint}),
                                                                 kMbYesNo | kMbIconQuestion)
                                   : kIdYes;
            if (answer == kIdNo) {
                std::string name, code;
                if (doc) FieldBookOf(doc)->GetNextFreePointName(name, true);
                if (!s_askKnownPoint || !s_askKnownPoint(name, code) || !doc) return false;
                CVisee* made =
                    FieldBookOf(doc)->AddViseeFromCoord(p[0], p[1], p[2], "", name, code, false, true);
                if (!made) return false;
                made->m_nFlags |= 1;
                // The link is changed before the move, so the code below works on the new point,
                // while the old one and the boundaries on it stay where they are.
                link->m_pVisee = made;
                contour->UpdatePointsDescription();
            }
        }
        MoveWalkedVertex(walk, p);
        if (link && link->m_pVisee) {
            CVisee& point = *link->m_pVisee;
            // A known point is where it is said to be: SetCoord keeps it.
            if (point.IsKnownXY())
                point.m_dXpt = p[0], point.m_dYpt = p[1], point.m_dZpt = p[2];
            else
                point.SetCoord(p[0], p[1], p[2]);
            // Every boundary standing on the point follows it.
            if (doc) {
                const auto& entities = DrawingOf(doc)->GetEntityList();
                for (std::ptrdiff_t i = 0, n = entities.GetCount(); i < n; ++i) {
                    auto* other = dynamic_cast<CContour*>(entities.GetAt(i));
                    // This contour is passed over because its vertex has already been moved.
                    if (!other || other == contour) continue;
                    for (const auto& each : other->Links()) {
                        if (each->m_pVisee != link->m_pVisee || !each->m_pVertex) continue;
                        if (view) view->InvalidateEntity(other);
                        // The neighbours are looked up in the other boundary: the same point can
                        // have different vertices on either side there.
                        XGripWalk moved;
                        moved.vertex = each->m_pVertex;
                        moved.previous = other->GetPreviousVertex(each->m_pVertex);
                        moved.next = other->GetFollowingVertex(each->m_pVertex, true);
                        MoveWalkedVertex(moved, p);
                        other->UpdateExtents();
                        if (view) view->InvalidateEntity(other);
                    }
                }
            }
        }
    }
    polyline->UpdateExtents();
    CDrawTool::InvalidateSnapIndex();
    if (view) {
        view->InvalidateEntity(polyline);
        view->UpdateWindow();
    }
    if (doc) {
        DrawingOf(doc)->m_fondsDePlan.SetModified(0);
        DrawingOf(doc)->SetModifiedFlag(true);
    }
    return true;
}

// Step 6 prepares the rubber line for a dragged grip by storing its fixed ends in last and second.
// With faces, or with no vertex found, the shape stays 0.
void CPolyTool::SetStep(int step) {
    CDrawTool::SetStep(step);
    if (step != 6) return;
    ToolState& s = State();
    XPolyline* polyline = Polyline();
    if (!polyline || polyline->HasFaces()) {
        m_nTrackingShape = 0;
        return;
    }
    const XGripWalk walk = WalkToGrip(*polyline, m_nVertex);
    auto put = [](double out[3], const XVertex* v) { out[0] = v->m_x, out[1] = v->m_y, out[2] = 0; };
    m_nTrackingShape = 0;
    if (!walk.vertex) return;
    // For the middle of an arc the two fixed ends are those of the arc itself.
    if (walk.arcMiddle) {
        if (!walk.next) return;
        m_nTrackingShape = kTrackGrip;
        put(s.last, walk.vertex);
        put(s.second, walk.next);
    } else if (walk.previous && walk.next) {
        m_nTrackingShape = kTrackGrip;
        put(s.last, walk.previous);
        put(s.second, walk.next);
    } else if (walk.previous || walk.next) {
        m_nTrackingShape = kTrackStraight;
        put(s.last, walk.previous ? walk.previous : walk.next);
    }
}

int CPolyTool::GetCurrentGrip() const {
    const XPolyline* polyline = Polyline();
    if (!polyline || m_nVertex < 0) return 0;
    // Two conversions are needed because an arc has a grip in its middle, so grips and vertices do
    // not count alike. With no polyline or a negative vertex the result is 0.
    return polyline->VertexToGripIndex(polyline->MapVertexIndex(m_nVertex));
}

// The type of an edge is read from its start vertex. The two pointers are meant for use only when
// the result is true: end may already be set when an arc gives false.
bool CPolyTool::LastStraightEdge(XVertex*& start, XVertex*& end) const {
    const XPolyline* polyline = Polyline();
    if (!polyline || polyline->GetVertexList().size() < 2) return false;
    end = polyline->LastVertex();
    start = polyline->GetPreviousVertex(end);
    return start && !start->IsArc();
}

void CPolyTool::ScaleLastEdge(bool extend) {
    XVertex *s = nullptr, *l = nullptr;
    if (!LastStraightEdge(s, l)) return;
    const double l0 = std::hypot(l->m_x - s->m_x, l->m_y - s->m_y);
    CKestDoc* doc = GetCurrentDocument();
    double v = 0;
    const std::string title =
        platform::text::Format(::GetString(extend ? kTitleExtend : kTitleFit).c_str(), l0);
    if (!doc || !DrawingOf(doc)->SaisieGenerique(title, v)) return;
    // An edge without length has no direction to scale along. Extending accepts a negative value,
    // which shortens the edge.
    if (l0 <= kTiny || (!extend && v <= kTiny)) return;
    // Fit takes the new length, extend the length to add: on an edge of 10, the value 4 gives the
    // factor 0.4 or 1.4. The start stays, and the end moves along the same direction.
    const double f = extend ? (v + l0) / l0 : v / l0;
    InvalidateRubber();
    XCadView* view = GetCurrentView();
    if (view) view->InvalidateEntity(Polyline());
    l->m_x = s->m_x + (l->m_x - s->m_x) * f;
    l->m_y = s->m_y + (l->m_y - s->m_y) * f;
    // The shared last point follows the moved end, because OnPoint copies it to second at the next
    // click.
    State().last[0] = l->m_x, State().last[1] = l->m_y;
    Polyline()->UpdateExtents();
    CDrawTool::InvalidateSnapIndex();
    if (view) {
        view->InvalidateEntity(Polyline());
        view->UpdateWindow();
    }
    DrawingOf(doc)->SetModifiedFlag(true);
}

// While a grip is dragged, only the drag is given up. While drawing, a polyline of one vertex is
// taken out of the drawing and a longer one stays as drawn.
void CPolyTool::Quit() {
    if (m_nStep == 6) {
        OnCancel();
    } else {
        if (XPolyline* polyline = Polyline()) {
            InvalidateRubber();
            if (m_nStep == 5 && polyline->GetVertexList().size() == 1) {
                if (XCadView* view = GetCurrentView()) view->InvalidateEntity(polyline);
                if (CKestDoc* doc = GetCurrentDocument()) DrawingOf(doc)->RemoveEntity(polyline);
            }
            // Cleared before OnCancel, which would otherwise act again on a polyline that may just
            // have been removed.
            m_pEntity = nullptr;
        }
        OnCancel();
        if (XCadView* view = GetCurrentView()) view->Select(nullptr, false, nullptr, true);
    }
    SelectTool(kSelection);
}

// A refusal beeps and leaves the drawing in progress unchanged, so the user can go on with it.
void CPolyTool::Close() {
    XPolyline* polyline = Polyline();
    if (!polyline || m_nStep != 5 || polyline->GetVertexList().size() < 3 ||
        m_nTrackingShape == kTrackArcMiddle) {
        Beep();
        return;
    }
    // Erased first, while the step, the mode and the last vertex still give the rubber's box.
    InvalidateRubber();
    if (m_nTrackingShape == kTrackArcEnd) {
        // The middle point of an unfinished arc goes: the closing edge is
        // straight from the vertex before it.
        polyline->RemoveVertex(polyline->LastVertex());
        polyline->LastVertex()->m_bulge = 0;
    } else if (m_nTrackingShape == kTrackTangent) {
        // Ends as drawn: the last vertex's edge is the closing one, straight.
        polyline->LastVertex()->m_bulge = 0;
    }
    // Closing adds the edge from the last vertex back to the first; no vertex is repeated. That
    // edge starts at the last vertex, which is why its bulge was set to 0 above.
    polyline->SetClosed(true);
    polyline->UpdateExtents();
    CDrawTool::InvalidateSnapIndex();
    XCadView* view = GetCurrentView();
    if (view) {
        view->Select(nullptr, false, nullptr, true);
        view->InvalidateEntity(polyline);
    }
    m_pEntity = nullptr;
    m_nStep = 0;
    if (view) view->UpdateWindow();
    if (CKestDoc* doc = GetCurrentDocument()) DrawingOf(doc)->SetModifiedFlag(true);
    SelectTool(kSelection);
}

void CPolyTool::OnCommand(int index, int) {
    // Ids at or above the base are brought down to the plain ones, so ribbon and menu share the
    // switch below.
    if (index >= kRibbonCommandBase) index -= kRibbonCommandBase;
    switch (index) {
    case kCmdQuit:
        Quit();
        break;
    case kCmdClose:
        Close();
        break;
    case kCmdFit:
    case kCmdExtend:
        if (m_nStep == 5) ScaleLastEdge(index == kCmdExtend);
        break;
    case kCmdStraight:
        m_nTrackingShape = kTrackStraight;
        break;
    case kCmdTangentArc:
        m_nTrackingShape = kTrackTangent;
        break;
    case kCmdThreePointArc:
        // This mode takes two points: the next is the arc's middle, the one after it the arc's
        // end.
        m_nTrackingShape = kTrackArcMiddle;
        if (XCadView* view = GetCurrentView()) {
            view->CommandLine().Clear();
            view->CommandLine().SetPromptFormat("%s", ::GetString(kPromptSecond).c_str());
        }
        break;
    case kCmdAssist:
        m_bAssist = !m_bAssist;
        break;
    case kCmdStakeOutPoint: {
        // A point of the stake-out list, placed as a typed point is.
        double p[3] = {State().tracking[0], State().tracking[1], State().tracking[2]};
        // Nothing is placed when the chooser is missing or gives no point.
        if (!s_choosePoint || !s_choosePoint(p)) return;
        XDevicePoint q{0, 0};
        if (XCadView* view = GetCurrentView()) view->Transform().WorldToScreen(p, q);
        if (m_nStep == 0 && Polyline()) m_pEntity = nullptr;
        OnPoint(p, q, false);
        return;
    }
    default:
        // What is not a drawing command goes to the commands of a selected polyline, and the
        // return passes over the refresh below.
        OnSelectedCommand(index);
        return;
    }
    // The buttons follow the segment mode and the assist label.
    if (m_nStep == 5 && index != kCmdQuit && index != kCmdClose) ShowRibbonContext();
}

void CPolyTool::BuildContextMenu(XPopupMenu& menu) const {
    const XPolyline* polyline = Polyline();
    if (m_nStep == 0 && polyline) {
        BuildSelectedMenu(menu);
        return;
    }
    menu.AppendItem(kCmdQuit, ::GetString(kTextQuit));
    if (m_nStep == 5 && polyline) {
        // Tangent and arc-middle modes offer the way back to straight edges; in the other modes
        // the two arcs are offered.
        if (m_nTrackingShape == kTrackTangent || m_nTrackingShape == kTrackArcMiddle) {
            menu.AppendItem(kCmdStraight, ::GetString(kTextStraight));
        } else {
            menu.AppendItem(kCmdTangentArc, ::GetString(kTextTangent));
            menu.AppendItem(kCmdThreePointArc, ::GetString(kTextThreePoint));
        }
        if (polyline->GetVertexList().size() >= 2 && m_nTrackingShape != kTrackArcMiddle) {
            menu.AppendItem(kCmdClose, ::GetString(kTextClose));
            menu.AppendItem(kCmdFit, ::GetString(kTextFit));
            menu.AppendItem(kCmdExtend, ::GetString(kTextExtend));
        }
    }
    // The menus have no submenus here: the snap items follow a separator.
    menu.AppendSeparator();
    AppendSnapMenu(menu);
}

// The prompt's options are read from the context menu itself, so an item added there shows in
// both.
std::vector<XPromptOption> CPolyTool::PromptOptions() const {
    XPopupMenu menu;
    BuildContextMenu(menu);
    return PromptOptionsOfMenu(menu);
}

void CPolyTool::OnMenuChoice(int id) {
    // Snap items are tried first, so an id they take does not reach OnCommand; 0 is the menu
    // closed without a choice.
    if (id == 0 || ApplySnapMenuChoice(id)) return;
    OnCommand(id, 0);
}

void CPolyTool::OnRButtonDown(XCadView*, unsigned, XDevicePoint p) {
    XPopupMenu menu;
    BuildContextMenu(menu);
    OnMenuChoice(menu.TrackCommand(nullptr, QPoint(p.x, p.y), false));
}

void CPolyTool::OnCancel() {
    Suspend(false);
    // Must run while the entity and the step are still set: without them RubberPoints gives no
    // points and the old line would stay on screen.
    InvalidateRubber();
    if (XPolyline* polyline = Polyline()) {
        const std::size_t count = polyline->GetVertexList().size();
        // With fewer than two vertices there is no edge to keep, so the polyline leaves the
        // drawing. From two on it stays as drawn and the tool only lets go of it.
        if (m_nStep == 5 && count < 2) {
            if (XCadView* view = GetCurrentView()) view->InvalidateEntity(polyline);
            if (CKestDoc* doc = GetCurrentDocument()) DrawingOf(doc)->RemoveEntity(polyline);
            m_pEntity = nullptr;
        } else if (m_nStep == 5) {
            m_pEntity = nullptr;
            if (XCadView* view = GetCurrentView()) view->Select(nullptr, false, nullptr, true);
        } else if (XCadView* view = GetCurrentView()) {
            view->InvalidateEntity(polyline);
        }
    }
    m_pEntity = nullptr;
    m_nStep = 0;
    if (XCadView* view = GetCurrentView()) view->CommandLine().Clear();
    State().option = 0;
    CDrawTool::OnCancel();
}

void CPolyTool::OnMouseMove(XCadView* view, unsigned, XDevicePoint p) {
    if (!view || (m_nStep != 5 && m_nStep != 6) || !Polyline()) return;
    TrackCursor(*this, *view, p);
}

void CPolyTool::SetTrackingPoint(const double world[3], bool) {
    if (!Polyline()) return;
    // Called on both sides of the copy: first for the line to the old cursor position, then for
    // the line to the new one. Either call alone would leave part of the picture stale.
    InvalidateRubber();
    std::copy(world, world + 3, State().tracking);
    InvalidateRubber();
}

// False comes with an empty list and true with at least one point; InvalidateRubber relies on this
// when it reads points[0].
bool CPolyTool::RubberPoints(std::vector<std::array<double, 2>>& points) const {
    points.clear();
    const ToolState& s = State();
    const XPolyline* polyline = Polyline();
    if (!polyline || (m_nStep != 5 && m_nStep != 6)) return false;
    const std::array<double, 2> last{s.last[0], s.last[1]}, cursor{s.tracking[0], s.tracking[1]};
    if (m_nStep == 6) {
        if (m_nTrackingShape == kTrackGrip)
            points = {last, cursor, {s.second[0], s.second[1]}};
        else if (m_nTrackingShape == kTrackStraight)
            points = {last, cursor};
        return !points.empty();
    }
    const XVertex* end = polyline->LastVertex();
    if (!end) return false;
    if (m_nTrackingShape == kTrackTangent || m_nTrackingShape == kTrackArcEnd) {
        // The arc the next click would make, as chords.
        bool arc = false;
        // A tangent arc starts at the last vertex. A three-point arc starts one vertex earlier,
        // since the last one is its middle.
        const XVertex* from = m_nTrackingShape == kTrackTangent ? end : polyline->GetPreviousVertex(end);
        // The arc is worked out on a copy, so the preview leaves the polyline's own vertices
        // alone.
        XVertex probe(from ? from->m_x : end->m_x, from ? from->m_y : end->m_y, 0);
        if (m_nTrackingShape == kTrackTangent) {
            // The arrival direction is the real last vertex's.
            const double theta = polyline->GetBearingAtVertex(end);
            // SetTangentArc writes its arc into a vertex of the line it is given, so it gets a
            // scratch line of two vertices: one a unit back along the arrival direction, then the
            // end. An end at (10, 0) reached along X gives (9, 0) and (10, 0).
            XPolyline line;
            line.AddVertex(
                std::make_unique<XVertex>(end->m_x - std::cos(theta), end->m_y - std::sin(theta), 0));
            auto ahead = std::make_unique<XVertex>(end->m_x, end->m_y, 0);
            XVertex* tip = ahead.get();
            line.AddVertex(std::move(ahead));
            arc = SetTangentArc(line, *tip, s.tracking);
            // The results are copied out here because tip belongs to the scratch line and goes
            // with it at the end of this block.
            probe.m_arcCentre[0] = tip->m_arcCentre[0], probe.m_arcCentre[1] = tip->m_arcCentre[1];
            probe.m_radius = tip->m_radius, probe.m_bulge = tip->m_bulge;
        } else if (from) {
            const double m[2] = {end->m_x, end->m_y};
            arc = SetThreePointArc(probe, m, s.tracking);
        }
        if (arc) {
            const double a0 = std::atan2(probe.m_y - probe.m_arcCentre[1], probe.m_x - probe.m_arcCentre[0]);
            // The bulge is the tangent of a quarter of the arc's angle, and its sign gives the
            // turning direction. A bulge of 1 gives 4 * atan(1), a half turn: from (0, 0) about
            // (5, 0) the arc ends at (10, 0).
            const double sweep = 4 * std::atan(probe.m_bulge);
            constexpr int kChords = 32;
            // The count includes both ends, so 32 chords take 33 points and the last lies on the
            // arc's end.
            for (int i = 0; i <= kChords; ++i) {
                const double a = a0 + sweep * i / kChords;
                points.push_back({probe.m_arcCentre[0] + probe.m_radius * std::cos(a),
                                  probe.m_arcCentre[1] + probe.m_radius * std::sin(a)});
            }
            return true;
        }
    }
    // Reached for a straight edge, for an arc's middle, and when no arc could be made through the
    // points.
    points = {{end->m_x, end->m_y}, cursor};
    return true;
}

// The box is built from the same points that PaintTracking draws, so the repainted area covers the
// line in any mode. Nothing is painted here; the area is only marked.
void CPolyTool::InvalidateRubber() const {
    XCadView* view = GetCurrentView();
    std::vector<std::array<double, 2>> points;
    if (!view || !view->GetWindow() || !RubberPoints(points)) return;
    double x0 = points[0][0], x1 = x0, y0 = points[0][1], y1 = y0;
    for (const auto& p : points) {
        x0 = std::min(x0, p[0]), x1 = std::max(x1, p[0]);
        y0 = std::min(y0, p[1]), y1 = std::max(y1, p[1]);
    }
    const XDeviceRect r = DeviceBox(*view, x0, y0, x1, y1);
    view->GetWindow()->InvalidateRect(&r, false);
}

void CPolyTool::PaintTracking(QPainter& painter, XCadView& view) {
    std::vector<std::array<double, 2>> points;
    // Other views draw no rubber: InvalidateRubber marks only the current view, so a line drawn
    // elsewhere would not be erased.
    if (&view != GetCurrentView() || !RubberPoints(points)) return;
    QPolygon line;
    for (const auto& p : points) {
        XDevicePoint d{0, 0};
        const double w[3] = {p[0], p[1], 0};
        view.Transform().WorldToScreen(w, d);
        line << QPoint(d.x, d.y);
    }
    // Saved and restored so that the pen set here does not reach what is painted next with the
    // same painter.
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.drawPolyline(line);
    painter.restore();
}
