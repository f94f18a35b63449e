// What the drawing asks of a coded object as a whole: the outline of its
// graphics, the graphics met at a point, the nearest point of its lines,
// the closing lines of an alignment's ends and its labelled arrow.
#include "codification/objects/XCode.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/XCodeDocument.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XSymbole.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityView.h"
#include "entities/XLine.h"
#include "geodesy/XCoord.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>

namespace {

// Outline points closer than this in plan count as one.
constexpr double kSamePoint = 1e-4;
constexpr int kOutlineColour = 10;
// Code option: a symbol's graphics stand at their own heights.
constexpr int kOwnHeights = 3;

bool IsNodeGraphic(const XCode& object, const XEntity* entity) {
    // Tells the labels, inserts and markers of the nodes from the object's own lines. The entity
    // must not be null, since it would match any label or marker a node lacks.
    for (const auto& node : object.m_vertices)
        if (entity == node->GetLabelText(1) || entity == node->GetLabelText(2) ||
            entity == node->GetLabelText(3) || entity == node->GetSymbolInsert() ||
            entity == node->GetPointMarker())
            return true;
    return false;
}

double Cross(const XCoord& o, const XCoord& a, const XCoord& b) {
    // Positive when o, a, b turn left, zero when they are in line: (0,0), (1,0), (0,1) gives 1.
    // Heights play no part.
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of the points, counter-clockwise; fewer than three points
// when they lie on one line.
std::vector<XCoord> Hull(std::vector<XCoord> points) {
    // The hull is built in two passes over the points sorted by x, then y: the lower side from
    // left to right, then the upper side back. The list must not be empty; BuildOutline passes at
    // least four points.
    std::sort(points.begin(), points.end(),
              [](const XCoord& a, const XCoord& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<XCoord> hull(2 * points.size());
    std::size_t k = 0;
    for (const XCoord& p : points) {
        // Testing <= 0 drops points in line with their neighbours as well as right turns, so only
        // true corners remain.
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    // The last point is skipped, being already on the lower side. The limit low keeps this pass
    // from removing points of the first.
    for (std::size_t i = points.size() - 1, low = k + 1; i-- > 0;) {
        while (k >= low && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The second pass ends on the starting point again, so the last entry is dropped: a square
    // fills five entries and keeps four.
    hull.resize(k > 0 ? k - 1 : 0);
    return hull;
}

// The view a symbol's graphics are picked in: raised by the symbol's
// height, everything else as the caller's view.
class RaisedView : public XEntityView {
public:
    // Only a reference to the caller's view is kept, so this view must not outlive it.
    RaisedView(const XEntityView& view, double dz) : m_view(view), m_dz(dz) {}
    bool WorldToEye(const double world[3], double eye[3]) const override {
        // Raising the world point is enough: what follows works on eye coordinates that already
        // include it.
        const double raised[3] = {world[0], world[1], world[2] + m_dz};
        return m_view.WorldToEye(raised, eye);
    }
    void EyeToScreen(const double eye[3], XDevicePoint& out) const override { m_view.EyeToScreen(eye, out); }
    double GetScaleX() const override { return m_view.GetScaleX(); }
    double GetScaleY() const override { return m_view.GetScaleY(); }
    double GetTwistAngle() const override { return m_view.GetTwistAngle(); }
    std::array<double, 3> GetViewDirection() const override { return m_view.GetViewDirection(); }
    std::array<double, 4> GetEyeClipRect() const override { return m_view.GetEyeClipRect(); }
    double GetPickTolerance() const override { return m_view.GetPickTolerance(); }
    // The same list as the caller's, so hits found through this view are recorded there.
    XHitList* GetHitList() const override { return m_view.GetHitList(); }

private:
    const XEntityView& m_view;
    double m_dz;
};

// Keeps the answer nearest in plan to (px, py); a later one replaces an
// earlier only when strictly nearer.
struct Nearest {
    double px, py;
    bool found = false;
    double x = 0, y = 0, bearing = 0, distance = 0;
    void Ask(const XEntity& graphic, double b, int mode) {
        double gx = 0, gy = 0, gb = 0;
        // A graphic without an answer leaves the best one so far untouched.
        if (!graphic.GetNearestPoint(px, py, b, &gx, &gy, &gb, mode)) return;
        const double d = std::hypot(gx - px, gy - py);
        if (found && d >= distance) return;
        found = true;
        x = gx, y = gy, bearing = gb, distance = d;
    }
    bool Give(double* outX, double* outY, double* outBearing) const {
        // Without an answer the outputs are not written. Each of them may be null if the caller
        // does not need it.
        if (!found) return false;
        if (outX) *outX = x;
        if (outY) *outY = y;
        if (outBearing) *outBearing = bearing;
        return true;
    }
};

} // namespace

// --- gathering --------------------------------------------------------------

bool XCode::GatherRelated(const double pick[3], double point[3], double tolerance, const XEntityView* view,
                          std::vector<XEntity*>* list) {
    // The length on entry tells later whether the graphics added anything, since the list may
    // already hold other objects' entities.
    const std::size_t listed = list ? list->size() : 0;
    std::unique_ptr<RaisedView> raised;
    // Such a symbol's graphics are drawn without their height, so the first node's height is added
    // for the test. With option kOwnHeights it would be counted twice.
    if (view && dynamic_cast<const XSymbole*>(this) && !m_vertices.empty())
        if (const CCode* code = GetCCode(); code && !code->TestOption(kOwnHeights))
            raised = std::make_unique<RaisedView>(*view, m_vertices.front()->m_dZ);
    const XEntityView* asked = raised ? raised.get() : view;
    // A graphic that returns true ends the search at once, and the object is then not added to the
    // list.
    for (XEntity* graphic : m_graphics)
        if (graphic && graphic->GatherRelated(pick, point, tolerance, asked, list)) return true;
    // The object comes after its graphics, and only if at least one of them was listed.
    if (list && list->size() > listed) list->push_back(this);
    return false;
}

// --- nearest point ------------------------------------------------------------

bool XAlignement::GetNearestPoint(double px, double py, double bearing, double* outX, double* outY,
                                  double* outBearing, int mode) const {
    Nearest nearest{px, py};
    // Only polylines and the two closing lines of the ends are asked; node labels, inserts and
    // markers would attract the point away from the line.
    for (const XEntity* graphic : m_graphics)
        if (graphic && (dynamic_cast<const XPolyline*>(graphic) || graphic == m_pStartGraphic ||
                        graphic == m_pEndGraphic))
            nearest.Ask(*graphic, bearing, mode);
    return nearest.Give(outX, outY, outBearing);
}

bool XSymbole::GetNearestPoint(double px, double py, double bearing, double* outX, double* outY,
                               double* outBearing, int mode) const {
    Nearest nearest{px, py};
    // All graphics are asked with mode 0 first. The caller's mode serves only if none answered, so
    // a farther answer in mode 0 is preferred to a nearer one in the other mode.
    for (const XEntity* graphic : m_graphics)
        if (graphic) nearest.Ask(*graphic, bearing, 0);
    if (!nearest.found && mode != 0)
        for (const XEntity* graphic : m_graphics)
            if (graphic) nearest.Ask(*graphic, bearing, mode);
    return nearest.Give(outX, outY, outBearing);
}

// --- outlines -------------------------------------------------------------------

std::unique_ptr<XPolyline> XCode::BuildOutline() const {
    std::vector<XCoord> all;
    for (const XEntity* graphic : m_graphics)
        if (graphic && !IsNodeGraphic(*this, graphic)) graphic->GetVertices(all);
    std::vector<XCoord> points;
    // The first point met at a spot is kept, with its height; later ones within the tolerance are
    // dropped.
    for (const XCoord& p : all)
        if (std::none_of(points.begin(), points.end(),
                         [&p](const XCoord& q) { return std::hypot(p.x - q.x, p.y - q.y) < kSamePoint; }))
            points.push_back(p);
    // Four distinct points are required, so a symbol drawn as a bare triangle has no outline.
    if (points.size() < 4) return nullptr;
    const std::vector<XCoord> hull = Hull(std::move(points));
    // All points in line leave only two corners, which enclose nothing.
    if (hull.size() < 3) return nullptr;
    auto outline = std::make_unique<XPolyline>();
    // The document and layer are set but the outline is not filed in them: it belongs to the
    // caller.
    outline->m_pDoc = m_pDoc;
    outline->m_pLayer = m_pLayer;
    for (const XCoord& p : hull)
        outline->AddVertex(std::make_unique<XVertex>(p.x, p.y, p.z));
    outline->SetClosed(true);
    outline->UpdateExtents();
    return outline;
}

XPolyline* XCode::BuildClosedPolyline(bool add) {
    const std::unique_ptr<XPolyline> outline = BuildOutline();
    if (!outline || outline->GetVertexList().size() < 3) return nullptr;
    auto closed = std::make_unique<XPolyline>();
    closed->m_pDoc = m_pDoc;
    closed->m_pLayer = m_pLayer;
    // The corners are copied at height 0, so the result is flat whatever the heights of the
    // graphics.
    for (const auto& v : outline->GetVertexList())
        closed->AddVertex(std::make_unique<XVertex>(v->m_x, v->m_y, 0.0));
    closed->SetClosed(true);
    closed->UpdateExtents();
    closed->SetColorIndex(kOutlineColour);
    XPolyline* made = closed.release();
    // When add is false nothing else holds the polyline, and the caller must take care of it.
    if (add) {
        AddOutline(made);
        AddGraphic(made);
    }
    return made;
}

bool XCode::ContainsPoint(const double point[3]) const {
    // The outline is rebuilt for each call, so the test follows the current graphics. It covers
    // the convex hull, including hollows between the lines, and is false without an outline.
    const std::unique_ptr<XPolyline> outline = BuildOutline();
    return outline && outline->IsPointInside(point) != 0;
}

// --- the ends of an alignment ------------------------------------------------------

void XAlignement::CloseEnds(bool atStart) {
    // A reference to the member itself, so that the assignment at the end records the line. An end
    // already closed is left alone.
    XEntity*& slot = atStart ? m_pStartGraphic : m_pEndGraphic;
    if (slot) return;
    const CCode* code = GetCCode();
    if (!code || code->m_nType != CCode::kAlignment) {
        if (m_pDoc) m_pDoc->WarningBeep();
        return;
    }
    const CDeport* main = code->GetDeport(0);
    if (!main || !m_pDoc) return;
    XEntityLayer* layer = m_pDoc->FindLayerByName(main->m_strPlan);
    if (!layer) return;
    XEntityLineType* lineType = nullptr;
    // No name, or "DUPLAN": the layer's line type.
    const std::string& named = main->m_strTypeDeLigne;
    // A line type that is named but not found cancels the closing; it is not replaced by the
    // layer's.
    if (!named.empty() && named != "DUPLAN" && !(lineType = m_pDoc->FindLineType(named))) return;
    std::vector<const XVertex*> ends;
    for (const XEntity* graphic : m_graphics) {
        const auto* line = dynamic_cast<const XPolyline*>(graphic);
        // Closed polylines have no end, and those with faces are left out.
        if (!line || line->IsClosed() || line->HasFaces() || line->GetVertexList().empty()) continue;
        ends.push_back(atStart ? line->FirstVertex() : line->LastVertex());
    }
    if (ends.size() < 2) return;
    std::size_t a = 0, b = 1;
    // Starting below zero lets a pair be chosen even when all the ends coincide.
    double farthest = -1;
    for (std::size_t i = 0; i < ends.size(); ++i)
        for (std::size_t j = i + 1; j < ends.size(); ++j)
            if (const double d = std::hypot(ends[j]->m_x - ends[i]->m_x, ends[j]->m_y - ends[i]->m_y);
                d > farthest) {
                // The line joins the two ends farthest apart, so it spans the others: ends at 0,
                // 1.5 and -2 across the axis give the pair 1.5 and -2, 3.5 apart.
                farthest = d;
                a = i, b = j;
            }
    auto* line = new XLine(
        XEntityExtents{ends[a]->m_x, ends[a]->m_y, ends[b]->m_x, ends[b]->m_y, ends[b]->m_z, ends[a]->m_z},
        1);
    line->m_pDoc = m_pDoc;
    // -1 stands for no colour of its own, and the line keeps the one it was created with.
    if (main->m_nCouleur != -1) line->SetColorIndex(main->m_nCouleur);
    if (lineType) line->SetLinetype(lineType);
    m_pDoc->AddEntityToLayer(layer, line, false, false);
    // Listed among the graphics as well as in the slot: the slot lets GetNearestPoint recognise a
    // line that is not a polyline.
    AddGraphic(line);
    slot = line;
}

bool XAlignement::DrawArrowWithCode(XDeviceContext& dc, const XEntityView& view) {
    double point[3], direction[3];
    // Nothing is drawn for an alignment without an arrow.
    if (!GetArrow(point, direction)) return false;
    std::string label;
    if (auto* doc = dynamic_cast<XCodeDocument*>(m_pDoc); doc && doc->GetGenerationSettings().showOpenCode)
        for (std::size_t i = 0; i < doc->GetOpenCodeCount(); ++i)
            if (const CCode* open = doc->GetOpenCodeAt(i); open && open->m_pCode == this) {
                label = open->m_strCode;
                break;
            }
    DrawDirectionAxes(dc, point, direction, view, label);
    return true;
}
