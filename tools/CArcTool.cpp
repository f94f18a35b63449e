/*
 * Builds an arc from three points, or rebuilds an existing one around a moved grip. Clicks and
 * typed points meet in OnPoint, which branches on m_nStep: 5 while the tool places an arc of its
 * own, 6 while it holds a grip of an arc in the drawing. The first two points wait in m_first and
 * m_second, and FileArc computes the geometry at the third. Ownership follows the step: an arc at
 * 5 must be filed or deleted, one at 6 is just let go. The rubber line runs from State().last to
 * State().tracking.
 */
#include "tools/CArcTool.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XLayer.h"
#include "entities/XArc.h"
#include "settings/ProgramFolders.h"
#include "settings/Texts.h"
#include "tools/XRubberLine.h"
#include "tools/XToolPoints.h"
#include "view/XCadView.h"

#include <algorithm>

namespace {
constexpr unsigned kMessageWarning = 48;
constexpr int kHintSnapModes = 39;
constexpr std::uint32_t kPromptPoint = 57396, kNoCurrentLayer = 61850;
} // namespace

CArcTool::CArcTool() : CDrawTool(kShape) {
    m_nTrackingShape = 1;
}

CArcTool::~CArcTool() {
    // An arc still in progress was never filed: it is the tool's.
    if (m_nStep == 5) delete Arc();
}

// A repeated call finds the tool already there and creates no second instance.
void CArcTool::RegisterInstance() {
    if (!dynamic_cast<CArcTool*>(FindTool(kShape))) Register(std::make_unique<CArcTool>());
}

// Null when nothing is held or the entity is of another kind, so callers test the result.
XArc* CArcTool::Arc() const {
    return dynamic_cast<XArc*>(m_pEntity);
}

void CArcTool::OnActivate() {
    CDrawTool::OnActivate();
    m_nClicks = 0;
    if (XCadView* view = GetCurrentView())
        view->CommandLine().SetPromptFormat("%s", ::GetString(kPromptPoint).c_str());
}

void CArcTool::OnLButtonDown(XCadView* view, unsigned flags, XDevicePoint p) {
    if (IsDeveloperMode()) {
        CDrawTool::OnLButtonDown(view, flags, p);
    } else if (m_nStep == 6) {
        // A grip handed over is let go untouched: the arc stays the drawing's.
        m_pEntity = nullptr;
        m_nStep = 0;
    }
}

void CArcTool::OnTypedInput(const std::string& text, XCadView* view) {
    // A typed point is a click: no more outside developer mode.
    if (!IsDeveloperMode()) return;
    double p[3];
    XDevicePoint q;
    // p and q are uninitialized until ReadTypedPoint returns true, so a failed read must leave
    // before they are used.
    if (!ReadTypedPoint(*this, text, view, p, q)) return;
    OnPoint(p, q, true);
}

// Replaces one of the arc's three points and lays a new circle through them, in x and y alone; the
// centre's z stays. With the half circle (5, 0), (0, 5), (-5, 0), dropping the middle grip at (0,
// 2.5) gives centre (0, -3.75) and radius 6.25.
bool CArcTool::Reshape(XArc& arc, const double p[3]) const {
    // The grips are the start (1), the middle (2) and the end (3).
    std::array<double, 3> points[3] = {arc.StartPoint(), arc.MiddlePoint(), arc.EndPoint()};
    // m_nVertex counts from 1. The clamp keeps the index inside the array: 0 is taken as the
    // start, 4 as the end.
    const int grip = std::clamp(m_nVertex, 1, 3) - 1;
    points[grip] = {p[0], p[1], p[2]};
    const double a[2] = {points[0][0], points[0][1]}, b[2] = {points[1][0], points[1][1]},
                 c[2] = {points[2][0], points[2][1]};
    const XArc made(a, b, c);
    // The result is built in a separate arc, so leaving here has changed nothing in the caller's.
    // Written as a negation, the test also refuses a radius that is NaN.
    if (!(made.m_radius > 0)) return false;
    arc.m_center[0] = made.m_center[0], arc.m_center[1] = made.m_center[1];
    arc.m_radius = made.m_radius;
    arc.m_startAngle = made.m_startAngle, arc.m_endAngle = made.m_endAngle;
    return true;
}

bool CArcTool::FileArc(const double end[3]) {
    XArc* pending = Arc();
    // The tool lets go before anything can fail: from here the arc is either deleted below or
    // handed to the layer. m_nStep is left to the caller.
    m_pEntity = nullptr;
    m_bActive = false;
    m_nClicks = 0;
    const double a[2] = {m_first[0], m_first[1]}, b[2] = {m_second[0], m_second[1]}, c[2] = {end[0], end[1]};
    const XArc made(a, b, c);
    XDocDrawing* doc = DrawingOf(GetCurrentDocument());
    XLayer* layer = doc ? doc->m_pCurLayer : nullptr;
    if (!pending || !(made.m_radius > 0) || !layer) {
        delete pending;
        return false;
    }
    pending->m_center[0] = made.m_center[0], pending->m_center[1] = made.m_center[1];
    // The circle is computed flat, so the whole arc takes the elevation of the first point; those
    // of the other two are dropped.
    pending->m_center[2] = m_first[2];
    pending->m_radius = made.m_radius;
    pending->m_startAngle = made.m_startAngle, pending->m_endAngle = made.m_endAngle;
    // Until now the extents covered just the first click, so they are renewed before the layer and
    // the view use them.
    pending->UpdateExtents();
    layer->AddEntity(pending, false, true);
    CDrawTool::InvalidateSnapIndex();
    doc->SetModifiedFlag(true);
    if (XCadView* view = GetCurrentView()) {
        view->InvalidateEntity(pending);
        view->UpdateWindow();
    }
    return true;
}

void CArcTool::OnPoint(const double p[3], XDevicePoint, bool) {
    ToolState& s = State();
    XDocDrawing* doc = DrawingOf(GetCurrentDocument());
    XCadView* view = GetCurrentView();
    // The old band has to be invalidated first: RubberEnds finds it through the step, the entity
    // and State().last, which the branches below change.
    InvalidateRubber();
    if (m_nStep == 6) {
        if (XArc* arc = Arc()) {
            // Invalidated before and after the change, so that both the old and the new outline
            // are repainted.
            if (view) view->InvalidateEntity(arc);
            if (Reshape(*arc, p)) {
                arc->UpdateExtents();
                CDrawTool::InvalidateSnapIndex();
                if (doc) doc->SetModifiedFlag(true);
            }
            if (view) view->InvalidateEntity(arc);
        }
        // The arc belongs to the drawing, so the pointer is dropped without a delete, whether or
        // not the reshape succeeded.
        m_pEntity = nullptr;
        m_bActive = false;
        m_nStep = 0;
    } else if (m_nStep == 5 && Arc()) {
        // The first point set the count to 1. The second makes it 2 and is stored, the third makes
        // it 3 and files the arc.
        ++m_nClicks;
        if (m_nClicks < 3) {
            std::copy(p, p + 3, m_second);
            std::copy(p, p + 3, s.last);
        } else {
            FileArc(p);
            // Also reset when FileArc refuses the points, so the next click begins a new arc.
            m_nStep = 0;
        }
    } else {
        m_pEntity = nullptr;
        if (!doc || !doc->m_pCurLayer) {
            if (doc) doc->ShowMessage(::GetString(kNoCurrentLayer), kMessageWarning);
        } else {
            m_nClicks = 1;
            std::copy(p, p + 3, m_first);
            // This arc has no real geometry yet: it marks the tool as busy and lets Arc() answer
            // until FileArc fills it in.
            BeginPlacing(new XArc(XEntityExtents{p[0], p[1], p[0], p[1], p[2], p[2]}), p);
        }
    }
    if (doc) {
        doc->SnapOverride = 0;
        doc->UpdateAllViews(nullptr, kHintSnapModes);
    }
    // The base's context: the tool has none and hides the others.
    CDrawTool::ShowRibbonContext();
}

void CArcTool::OnMouseMove(XCadView* view, unsigned, XDevicePoint p) {
    if (!IsDeveloperMode() || !view || !Arc() || m_nStep != 6) return;
    // The view moves the band of a current tool; a grip's comes from here.
    const std::array<double, 3> grip = Arc()->GetVertex(m_nVertex);
    // The band is anchored where the grip was, at elevation 0.
    State().last[0] = grip[0], State().last[1] = grip[1], State().last[2] = 0;
    TrackCursor(*this, *view, p);
}

void CArcTool::SetTrackingPoint(const double world[3], bool) {
    // A point whose x and y are both -1 is ignored, and the band stays where it was.
    if (!IsDeveloperMode() || !Arc() || (world[0] == -1 && world[1] == -1)) return;
    InvalidateRubber();
    std::copy(world, world + 3, State().tracking);
    InvalidateRubber();
}

void CArcTool::OnCancel() {
    Suspend(false);
    // Must come before the arc is let go: without Arc() the band's ends can no longer be found.
    InvalidateRubber();
    LetGoOfEntity(*this, Arc());
    m_nClicks = 0;
    CDrawTool::OnCancel();
}

// On false, a and b are left unset, so callers must test the result before using them.
bool CArcTool::RubberEnds(double a[3], double b[3]) const {
    if (!Arc() || (m_nStep != 5 && m_nStep != 6)) return false;
    std::copy(State().last, State().last + 3, a);
    std::copy(State().tracking, State().tracking + 3, b);
    return true;
}

void CArcTool::InvalidateRubber() const {
    XCadView* view = GetCurrentView();
    double a[3], b[3];
    if (view && RubberEnds(a, b)) InvalidateRubberLine(*view, a, b);
}

void CArcTool::PaintTracking(QPainter& painter, XCadView& view) {
    double a[3], b[3];
    if (&view == GetCurrentView() && RubberEnds(a, b)) PaintRubberLine(painter, view, a, b);
}
