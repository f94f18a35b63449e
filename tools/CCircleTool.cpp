/*
 * Drives a circle through m_nStep: 0 is idle, 5 a new circle waiting for its second point, 6 a
 * grip of an existing circle on the move. Clicks, typed points and the typed radius of a circle in
 * progress all end in OnPoint, which starts, changes or files the circle; TypedRadius edits a
 * merely selected circle by itself. The rubber band is not the entity: RubberCircle works it out
 * from the circle, the step and State().tracking. InvalidateRubber must therefore run while the
 * step and the entity are still set, before a change or a reset, or the old band stays on screen.
 */
#include "tools/CCircleTool.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "entities/XCircle.h"
#include "settings/Texts.h"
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
constexpr int kCmdSnapSettings = 6266;
constexpr int kHintSnapModes = 39;
constexpr std::uint32_t kPromptCentre = 57395, kPromptSecond = 54063, kNoCurrentLayer = 61850;
constexpr std::uint32_t kTextRadius = 55037, kTextQuit = 55003, kTitleRadius = 54064;
// The "Cercle" category and its contexts.
constexpr std::int32_t kCategory = 33152, kCaption = 33153, kSnapPanel = 33154;
constexpr std::uint32_t kContextSelected = 33086, kContextTool = 33070, kContextEditing = 33087,
                        kContextOther = 33088;
constexpr std::uint32_t kBtnRadius = 32957, kBtnQuit = 32958, kSnapToolbar = 11206;
// Below this a dragged radius grip is taken to have stayed on the centre.
constexpr double kMinRadius = 1e-5;
} // namespace

std::function<void(const XRibbonContext&)> CCircleTool::s_showRibbonContext;
std::function<bool(const std::string&, double&, bool)> CCircleTool::s_askRadius;

CCircleTool::CCircleTool() : CContextTool(kShape) {
    m_nTrackingShape = kTrackRadius;
}

CCircleTool::~CCircleTool() {
    // A circle still in progress was never filed: it is the tool's.
    if (m_nStep == 5) delete Circle();
}

// The test is on the class registered under the id, not only on the id being taken, so a tool of
// another class found there does not stop the registration.
void CCircleTool::RegisterInstance() {
    if (!dynamic_cast<CCircleTool*>(FindTool(kShape))) Register(std::make_unique<CCircleTool>());
}

// Null both when no entity is held and when the one held is of another kind, so callers test the
// result and not m_pEntity.
XCircle* CCircleTool::Circle() const {
    return dynamic_cast<XCircle*>(m_pEntity);
}

void CCircleTool::OnActivate() {
    CDrawTool::OnActivate();
    m_nTrackingShape = kTrackRadius;
    if (XCadView* view = GetCurrentView())
        view->CommandLine().SetPromptFormat("%s", ::GetString(kPromptCentre).c_str());
}

// m_nVertex must be set before step 6 is entered: it is read here, once, to choose the band's
// shape. Grip 1 is the centre, any other value the radius.
void CCircleTool::SetStep(int step) {
    m_nStep = step;
    if (step == 6) m_nTrackingShape = m_nVertex == 1 ? kTrackCentre : kTrackRadius;
}

void CCircleTool::BuildContextMenu(XPopupMenu& menu) const {
    if (m_pEntity) menu.AppendItem(kCmdRadius, ::GetString(kTextRadius));
    menu.AppendItem(kCmdQuit, ::GetString(kTextQuit));
    menu.AppendSeparator();
    AppendSnapMenu(menu);
}

// The snap entries get the first say; what ApplySnapMenuChoice does not take is passed on as a
// command index, which is how kCmdRadius and kCmdQuit reach OnCommand.
void CCircleTool::OnMenuChoice(int id) {
    // "&Noeud" (14) means nothing here.
    if (id == 0 || id == 14 || ApplySnapMenuChoice(id)) return;
    OnCommand(id, 0);
}

void CCircleTool::OnTypedInput(const std::string& text, XCadView* view) {
    double p[3];
    XDevicePoint q;
    if (!ReadTypedPoint(*this, text, view, p, q)) return;
    // The rubber band goes to the typed point as the cursor would take it.
    SetTrackingPoint(p, false);
    OnPoint(p, q, true);
}

void CCircleTool::OnPoint(const double p[3], XDevicePoint q, bool fromClick) {
    CKestDoc* doc = GetCurrentDocument();
    XCadView* view = GetCurrentView();
    if (m_nStep == 6) {
        if (XCircle* circle = Circle()) {
            // The old band and the old outline are invalidated before the geometry changes, as
            // both are worked out from the circle's present centre and radius.
            InvalidateRubber();
            if (view) view->InvalidateEntity(circle);
            if (m_nVertex == 1) {
                circle->m_center[0] = p[0], circle->m_center[1] = p[1];
            } else {
                // With the centre at (10, 20), a point at (13, 24) gives hypot(3, 4) = 5. A point
                // on the centre leaves the former radius.
                const double r = std::hypot(p[0] - circle->m_center[0], p[1] - circle->m_center[1]);
                if (r > kMinRadius) circle->m_radius = r;
            }
            circle->UpdateExtents();
            CDrawTool::InvalidateSnapIndex();
            if (view) view->InvalidateEntity(circle);
            if (doc) DrawingOf(doc)->SetModifiedFlag(true);
        }
        // The circle belongs to the document in this step, so the pointer is dropped and nothing
        // is deleted.
        m_pEntity = nullptr;
        m_bActive = false;
        m_nStep = 0;
        CDrawTool::OnPoint(p, q, fromClick);
        return;
    }
    // Only a circle of step 5 is the tool's own: another edited entity is
    // the document's (a circle whose context is shown).
    XCircle* pending = m_nStep == 5 ? Circle() : nullptr;
    if (!pending) {
        m_pEntity = nullptr;
        if (!doc || !DrawingOf(doc)->m_pCurLayer) {
            if (doc) DrawingOf(doc)->ShowMessage(::GetString(kNoCurrentLayer), kMessageWarning);
            CDrawTool::OnPoint(p, q, fromClick);
            return;
        }
        // A circle about the click, 0.01 in radius until the second point.
        XEntityExtents box{p[0] - 0.01, p[1] - 0.01, p[0] + 0.01, p[1] + 0.01, p[2], p[2]};
        // A click at (100, 50) gives a box from (99.99, 49.99) to (100.01, 50.01), flat at the
        // click's height.
        BeginPlacing(new XCircle(box), p);
        m_nTrackingShape = kTrackRadius;
        if (view) {
            view->CommandLine().Clear();
            view->CommandLine().SetPromptFormat("%s", ::GetString(kPromptSecond).c_str());
        }
        CDrawTool::OnPoint(p, q, fromClick);
        return;
    }
    // This has to come before the reset of m_pEntity and m_nStep below: after it RubberCircle
    // answers false and the band would not be erased.
    InvalidateRubber();
    pending->m_radius = std::hypot(p[0] - pending->m_center[0], p[1] - pending->m_center[1]);
    pending->UpdateExtents();
    // From here until AddEntity or the delete, the local pointer is the only hold on the circle.
    // With m_nStep back at 0 the destructor no longer deletes it, which would be a second owner
    // once the layer has it.
    m_pEntity = nullptr;
    m_bActive = false;
    m_nStep = 0;
    // The layer is read again because the current one may have changed, or gone, since the first
    // click. Without a layer the circle is deleted below.
    XLayer* layer = doc ? DrawingOf(doc)->m_pCurLayer : nullptr;
    if (layer) {
        layer->AddEntity(pending, false, true);
        DrawingOf(doc)->m_fondsDePlan.SetModified(0);
        DrawingOf(doc)->SetModifiedFlag(true);
        CDrawTool::InvalidateSnapIndex();
        if (view) {
            view->Select(nullptr, false, nullptr, true);
            view->InvalidateEntity(pending);
            view->UpdateWindow();
        }
    } else {
        delete pending;
    }
    SelectTool(kSelection);
    if (doc) {
        DrawingOf(doc)->SnapOverride = 0;
        DrawingOf(doc)->UpdateAllViews(nullptr, kHintSnapModes);
    }
}

void CCircleTool::OnCommand(int index, int) {
    XCadView* view = GetCurrentView();
    if (index == 13) {
        if (view) view->OnCommand(kCmdSnapSettings);
    } else if (index == kCmdRadius) {
        TypedRadius();
    } else if (index == kCmdQuit) {
        OnCancel();
        SelectTool(kSelection);
    }
}

// For a circle in progress the typed radius is turned into a point at that distance and handed to
// OnPoint, so that it ends exactly as a click would. Otherwise the single selected circle is
// changed in place.
void CCircleTool::TypedRadius() {
    XCircle* circle = Circle();
    // The radius of a circle of the drawing is offered; a new one's is not.
    const bool known = circle && m_nStep != 5 && circle->m_radius != 0;
    double value = known ? circle->m_radius : 0;
    // Nothing has changed yet when this returns: no hook set, a cancelled entry, or a value that
    // is zero, negative or not a number, which the negated comparison also catches.
    if (!s_askRadius || !s_askRadius(::GetString(kTitleRadius), value, !known) || !(value > 0)) return;
    XCadView* view = GetCurrentView();
    CKestDoc* doc = GetCurrentDocument();
    if ((m_nStep == 5 || m_nStep == 6) && circle) {
        // A dragged centre stays: the typed value is the radius about it.
        if (m_nStep == 6) m_nVertex = 2;
        const double* from = m_nStep == 5 ? State().last : circle->m_center;
        // The point lies straight to the right of the centre: from (10, 20), a typed 3 gives (13,
        // 20), and OnPoint measures 3 again.
        const double p[3] = {from[0] + value, from[1], 0};
        XDevicePoint q{0, 0};
        if (view) view->Transform().WorldToScreen(p, q);
        SetTrackingPoint(p, false);
        OnPoint(p, q, true);
    } else if (doc && DrawingOf(doc)->GetSelection().GetCount() == 1) {
        auto* selected = dynamic_cast<XCircle*>(DrawingOf(doc)->GetSelection().Items().front());
        if (!selected) return;
        if (view) view->Select(nullptr, false, nullptr, true);
        if (view) view->InvalidateEntity(selected);
        selected->m_radius = value;
        selected->UpdateExtents();
        CDrawTool::InvalidateSnapIndex();
        DrawingOf(doc)->SetModifiedFlag(true);
        if (view) {
            view->InvalidateEntity(selected);
            view->UpdateWindow();
        }
    } else {
        return;
    }
    SelectTool(kSelection);
}

// The band is invalidated before the entity is let go, since without a circle there is no band
// left to compute.
void CCircleTool::OnCancel() {
    Suspend(false);
    InvalidateRubber();
    LetGoOfEntity(*this, Circle());
    CDrawTool::OnCancel();
}

bool CCircleTool::BuildRibbonContext(XRibbonContext& out) const {
    out = XRibbonContext();
    CKestDoc* doc = GetCurrentDocument();
    if (!doc) return false;
    out.profileId = kCategory, out.categoryId = kCategory, out.captionId = kCaption;
    out.activate = true;
    const XRibbonContext::Panel snap{kSnapPanel, {{kCmdSnapSettings}, {kSnapToolbar}}, {}};
    const auto& selection = DrawingOf(doc)->GetSelection();
    const bool oneCircle =
        selection.GetCount() == 1 && dynamic_cast<const XCircle*>(selection.Items().front()) != nullptr;
    // The current tool's id matters because this context is meant for another tool being active
    // while one circle is selected. With the circle tool itself current and idle, the next branch
    // applies even if a circle is selected.
    if (m_nStep == 0 && oneCircle && GetCurrentId() != kShape) {
        out.contextId = kContextSelected;
        out.panels = {{kCategory, {{kBtnRadius}}, {}}, snap};
        // The editing commands of the circle picked with the selection tool.
        out.commandsCaptionId = kCaption;
    } else if (m_nStep == 0 && GetCurrentId() == kShape) {
        out.contextId = kContextTool;
        out.panels = {{kCategory, {{kBtnQuit}}, {}}, snap};
    } else if (m_nStep == 5 || m_nStep == 6) {
        out.contextId = kContextEditing;
        out.panels = {{kCategory, {{kBtnQuit}, {kBtnRadius}}, {}}, snap};
    } else {
        out.contextId = kContextOther;
        out.panels = {{kCategory, {{kBtnQuit}}, {}}};
    }
    return true;
}

void CCircleTool::OnMouseMove(XCadView* view, unsigned, XDevicePoint p) {
    // A grip handed by the selection tool follows the cursor.
    if (m_nStep != 6 || !view || !Circle()) return;
    TrackCursor(*this, *view, p);
}

void CCircleTool::SetTrackingPoint(const double world[3], bool) {
    // The pair (-1, -1) is taken as no position at all; a point with only one coordinate at -1 is
    // accepted.
    if (!Circle() || (world[0] == -1 && world[1] == -1)) return;
    // Invalidated twice on purpose: first where the band was, then, with the new tracking point
    // stored, where it goes.
    InvalidateRubber();
    std::copy(world, world + 3, State().tracking);
    InvalidateRubber();
}

bool CCircleTool::RubberCircle(double centre[2], double& radius) const {
    const XCircle* circle = Circle();
    if (!circle || (m_nStep != 5 && m_nStep != 6)) return false;
    const double* t = State().tracking;
    if (m_nStep == 6 && m_nTrackingShape == kTrackCentre) {
        centre[0] = t[0], centre[1] = t[1];
        radius = circle->m_radius;
    } else {
        centre[0] = circle->m_center[0], centre[1] = circle->m_center[1];
        radius = std::hypot(t[0] - centre[0], t[1] - centre[1]);
    }
    return true;
}

namespace {
// The device box of a world circle: its centre and its radius in pixels.
bool DeviceCircle(XCadView& view, const double centre[2], double radius, XDevicePoint& c, int& r) {
    // The radius in pixels is measured between the images of the centre and of a point one radius
    // to its right. Taking the distance in both axes keeps it right when the view is turned.
    const double a[3] = {centre[0], centre[1], 0}, b[3] = {centre[0] + radius, centre[1], 0};
    XDevicePoint pb{0, 0};
    view.Transform().WorldToScreen(a, c);
    view.Transform().WorldToScreen(b, pb);
    const double pixels = std::hypot(double(pb.x - c.x), double(pb.y - c.y));
    // A band far larger than any screen is not drawn.
    if (!std::isfinite(pixels) || pixels > 1e6) return false;
    r = static_cast<int>(std::lround(pixels));
    return true;
}
} // namespace

void CCircleTool::InvalidateRubber() const {
    XCadView* view = GetCurrentView();
    double centre[2];
    double radius = 0;
    XDevicePoint c{0, 0};
    int r = 0;
    if (!view || !view->GetWindow() || !RubberCircle(centre, radius) ||
        !DeviceCircle(*view, centre, radius, c, r)) {
        // With a circle in step 5 or 6, getting here means the device box could not be used, so
        // the whole view is repainted instead of a rectangle.
        if (view && view->GetWindow() && Circle() && (m_nStep == 5 || m_nStep == 6)) view->Invalidate(false);
        return;
    }
    // The margin covers the pen and the rounding: centre (100, 100) with r = 50 gives 48 to 153 on
    // both axes.
    const XDeviceRect rect{c.x - r - 2, c.y - r - 2, c.x + r + 3, c.y + r + 3};
    view->GetWindow()->InvalidateRect(&rect, false);
}

void CCircleTool::PaintTracking(QPainter& painter, XCadView& view) {
    double centre[2];
    double radius = 0;
    XDevicePoint c{0, 0};
    int r = 0;
    // Only the current view shows the band, which matches InvalidateRubber: it erases in that view
    // alone.
    if (&view != GetCurrentView() || !RubberCircle(centre, radius) ||
        !DeviceCircle(view, centre, radius, c, r))
        return;
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPoint(c.x, c.y), r, r);
    painter.restore();
}
