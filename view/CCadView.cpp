/*
 * Runs the interactive drawing view: it turns mouse input, commands, document hints and messages
 * of the instrument links into camera moves, selection changes and tool calls. With a graphics
 * view present, the zooms and pans end in SetCamera, which sets the camera and then stores the
 * extents, while a separate history serves the way back to the previous zoom. Mouse presses go
 * first to a running capture, then to the grips of the selected entity, then to the current tool.
 * Commands pass through two command tables before the view's own switch, the other handlers or the
 * parts get them. Much of the surrounding interface is reached through function members that may
 * be unset, so they are tested before use.
 */
#include "view/CCadView.h"
#include "view/SketchCommands.h"

#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "document/XAppServices.h"
#include "document/XDocCodification.h"
#include "document/XDocDisplay.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "document/XDocSite.h"
#include "fieldbook/CVisee.h"
#include "instruments/GPSSection.h"
#include "instruments/LinkKinds.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "settings/XGeneralOptions.h"
#include "surfaces/entities/XPolyline.h"
#include "view/CCadViewCommandUpdate.h"
#include "view/CDrawTool.h"
#include "view/CodeVertexEdit.h"
#include "view/XPropertiesPane.h"

#include "platform/drawing/GsView.h"
#include "platform/text/Text.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMimeData>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

using platform::drawing::Extents3d;
using platform::drawing::GsView;
using platform::drawing::Point3d;
using platform::drawing::Vector3d;

bool CCadView::s_bDetectionAlignment = false;
std::function<void(int kind)> CCadView::s_applyLiaisonCommand;
const QImage* CCadView::s_pCaretBitmap = nullptr;
bool CCadView::s_bSelectionAddLatch = false;
double CCadView::s_dCompassHeading = 0;

CCadView::CCadView(CKestDoc* doc)
    : CKestScrollView(doc, kRibbonDrawing), m_sommetEdit(std::make_unique<CodeVertexEdit>()) {
    ReadAtConstruction();
    // Must come before the block below, which copies the antenna offset read here into the links
    // of the current document, or of this view's document when none is current.
    ReadKeyGPS(m_gpsParam);
    {
        XAppServices* app = GetAppServices();
        if (app) m_bAutoOrientation = app->GetOptions().m_bAutoOrientation != 0;
        XDocLinks* current = LinksOf(app && app->GetCurrentDocument() ? app->GetCurrentDocument() : doc);
        if (current) current->m_dCsteAntenne = m_gpsParam.AntennaOffset;
    }
    // Links post from their own threads: each message is brought to the
    // interface thread, where it finds the view or nothing.
    std::weak_ptr<bool> alive = m_linkAlive;
    // The callback holds a bare pointer to the view, so it also carries a weak reference to the
    // alive flag, which the destructor sets to false.
    m_hLinkWindow = platform::RegisterWindow(
        [this, alive](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
            // The flag is tested when the message is delivered, not when it is posted: one still
            // queued when the view goes is dropped.
            auto deliver = [this, alive, message, wParam, lParam] {
                if (auto a = alive.lock(); a && *a) OnLinkWindowMessage(message, wParam, lParam);
            };
            // The application object lives on the interface thread, so a queued call on it changes
            // threads. Without an application there is no queue, and the message is handled
            // directly in the caller's thread.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, deliver, Qt::QueuedConnection);
            else
                deliver();
        });
    m_overlay.m_viewportDraw = [this](platform::drawing::ViewportDrawer& drawer) {
        DrawFieldOverlay(drawer);
    };
    // A tap on the operator palette opens the keypad the drag handles open,
    // on the same operator: the cells follow the handles' order, the ring
    // is the height.
    m_operatorSelector.m_editOperator = [this](CCodeVertex& node, int cell) {
        static constexpr struct {
            int id, sign;
        } kCells[] = {{2282, 0}, {2282, 1}, {2205, 0}, {2205, 1}, {2204, 0},
                      {2204, 1}, {2636, 0}, {2295, 0}, {4963, 0}};
        // The cell indexes the table above: cell 3 opens entry 2205 with sign 1. A cell outside
        // the table or a missing entry function reports the tap as not taken.
        if (cell < 0 || cell >= static_cast<int>(std::size(kCells)) || !m_runOperatorEntry) return false;
        if (!m_runOperatorEntry(&node, kCells[cell].id, kCells[cell].sign)) return false;
        if (XCode* object = node.m_pObject) {
            // Invalidated before and after the regeneration, as the new operator may change the
            // area the object covers: the old place must be erased and the new one drawn.
            InvalidateEntityRect(object);
            object->Regenerate(true);
            object->RegenerateLinkedObjects();
            InvalidateEntityRect(object);
        }
        Invalidate(false);
        return true;
    };
    // A view without a document keeps the callbacks set above but joins no drawing and receives no
    // link notifications through it.
    if (!m_pDocument) return;
    DrawingOf(m_pDocument)->AddView(this);
    // The first view to come takes the notifications; a later one finds the window set and leaves
    // it alone.
    if (!LinksOf(m_pDocument)->m_hLinkNotifyWnd) LinksOf(m_pDocument)->m_hLinkNotifyWnd = m_hLinkWindow;
}

CCadView::~CCadView() {
    // The overlay's draw function captures this view, so it is dropped before the rest is taken
    // down.
    m_overlay.m_viewportDraw = {};
    WriteAtDestruction();
    *m_linkAlive = false;
    // The alive flag is already false here, so a message that slips in before the window is
    // unregistered finds no view.
    platform::UnregisterWindow(m_hLinkWindow);
    if (!m_pDocument) return;
    // No link of the document may go on naming a window that is gone.
    if (LinksOf(m_pDocument)->m_hLinkNotifyWnd == m_hLinkWindow) LinksOf(m_pDocument)->m_hLinkNotifyWnd = 0;
    // Each link keeps its own window to notify. Those that name another view's window are left as
    // they are, so that view goes on hearing them.
    for (CRecepThreadInfo* link :
         {&LinksOf(m_pDocument)->m_linkInstrument, &LinksOf(m_pDocument)->m_linkGpsAntenne,
          &LinksOf(m_pDocument)->m_linkDisto, &LinksOf(m_pDocument)->m_linkDetecteur})
        if (link->hNotifyWnd == m_hLinkWindow) link->hNotifyWnd = 0;
    DrawingOf(m_pDocument)->RemoveView(this);
}

// Keeps the visible box with the document so that TakeOpeningWindow can start from it. The order
// is x min, y min, x max, y max, z max, z min: the upper z comes before the lower one, as in the
// other six-value boxes here.
void CCadView::StoreViewWindow() {
    GsView* g = m_pDocument ? GetGsView() : nullptr;
    if (!g) return;
    const Extents3d box = g->VisibleWorldBox();
    // An invalid box leaves the window stored earlier in place.
    if (!box.IsValid()) return;
    DisplayOf(m_pDocument)->m_viewWindow =
        std::array<double, 6>{box.MinPoint().x(), box.MinPoint().y(), box.MaxPoint().x(),
                              box.MaxPoint().y(), box.MaxPoint().z(), box.MinPoint().z()};
}

void CCadView::OnLinkWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (message == platform::kWmCommand) {
        // The command id is the low 16 bits of wParam; what stands above them is cut off.
        OnCommand(static_cast<int>(wParam & 0xFFFF));
        return;
    }
    if (m_onLinkMessage) m_onLinkMessage(message, wParam, lParam);
}

void CCadView::OnConnexionCaster() {
    if (m_pDocument) LinksOf(m_pDocument)->ToggleCasterConnection();
}

bool CCadView::StoreExtents() {
    return XCadView::StoreExtents();
}

// The common end of the camera moves. The extents are stored after the view is set, so that they
// describe the new camera; repainting is left to the caller.
void CCadView::SetCamera(const Point3d& position, const Point3d& target, const Vector3d& up, double fw,
                         double fh) {
    GsView* g = GetGsView();
    if (!g) return;
    g->SetView(position, target, up, fw, fh);
    StoreExtents();
}

// Takes a box in eye coordinates and centres the camera on it. A box from (0, 0) to (40, 20) has
// its centre at (20, 10), which is converted to world coordinates, and gives a field of 40 by 20.
void CCadView::ApplyExtents(const Extents& e) {
    GsView* g = GetGsView();
    if (!g) return;
    double eyeCentre[3] = {(e[0] + e[2]) / 2, (e[1] + e[3]) / 2, 0}, world[3] = {0, 0, 0};
    m_transform.EyeToWorld(world, eyeCentre);
    // The offset from target to eye, carried over to the new target so that the viewing direction
    // and distance stay the same.
    const Vector3d z = (g->Position() - g->Target()).normalized() * (g->Position() - g->Target()).norm();
    const Point3d target(world[0], world[1], world[2]);
    // The floor of 1e-9 keeps a flat box from giving a field of zero width or height.
    SetCamera(target + z, target, g->UpVector(), std::max(e[2] - e[0], 1e-9), std::max(e[3] - e[1], 1e-9));
}

void CCadView::ZoomToDeviceRect(const XDeviceRect& r) {
    const XDeviceRect c = ClientRect();
    const int w = r.right - r.left, h = r.bottom - r.top, cw = c.right - c.left, ch = c.bottom - c.top;
    GsView* g = GetGsView();
    // Width and height must be positive, so the caller passes left below right and top below
    // bottom; other rectangles change nothing.
    if (w <= 0 || h <= 0 || cw <= 0 || ch <= 0 || !g) return;
    // The larger ratio wins, so the whole rectangle stays in view: 200 by 100 pixels in a client
    // area of 800 by 600 gives max(0.25, 0.17), and the field shrinks to a quarter.
    const double factor = std::max(double(w) / cw, double(h) / ch);
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    m_transform.ScreenToWorld(a, {r.left, r.top});
    m_transform.ScreenToWorld(b, {r.right, r.bottom});
    // Both corners are converted before the camera moves, and the middle between them becomes the
    // target. The z part stays 0, so the camera keeps its height.
    const Vector3d move((a[0] + b[0]) / 2 - g->Target().x(), (a[1] + b[1]) / 2 - g->Target().y(), 0);
    SetCamera(g->Position() + move, g->Target() + move, g->UpVector(), g->FieldWidth() * factor,
              g->FieldHeight() * factor);
    if (m_pWindow) m_pWindow->PostPaint();
}

void CCadView::ZoomToWorldRect(const double box[4]) {
    const XDeviceRect c = ClientRect();
    GsView* g = GetGsView();
    // A box flat in one direction is accepted, and its other side sets the scale. It is refused
    // when neither side has a positive length.
    if ((box[2] <= box[0] && box[3] <= box[1]) || c.right <= c.left || c.bottom <= c.top || !g) return;
    // A field too small to divide by counts as a ratio of 1, which leaves the scale to the other
    // direction or keeps it. A box 50 by 10 in a field of 100 by 100 gives max(0.5, 0.1), so half
    // the field.
    const double fx = g->FieldWidth() > 1e-5 ? std::abs((box[2] - box[0]) / g->FieldWidth()) : 1.0;
    const double fy = g->FieldHeight() > 1e-5 ? std::abs((box[3] - box[1]) / g->FieldHeight()) : 1.0;
    const double factor = std::max(fx, fy);
    const Vector3d move((box[0] + box[2]) / 2 - g->Target().x(), (box[1] + box[3]) / 2 - g->Target().y(), 0);
    SetCamera(g->Position() + move, g->Target() + move, g->UpVector(), g->FieldWidth() * factor,
              g->FieldHeight() * factor);
    if (m_pWindow) m_pWindow->PostPaint();
}

// Brings the point to the centre of the view and multiplies the field: a factor of 2 shows twice
// the width, 0.5 half of it, and 1 just moves the view. It adds nothing to the zoom history
// itself; callers that want an entry push it, as ZoomAtDevicePoint does.
void CCadView::ZoomAtWorldPoint(const double world[3], double factor) {
    GsView* g = GetGsView();
    if (!g) return XCadView::ZoomAtWorldPoint(world, factor);
    const Vector3d move(world[0] - g->Target().x(), world[1] - g->Target().y(), 0);
    SetCamera(g->Position() + move, g->Target() + move, g->UpVector(), g->FieldWidth() * factor,
              g->FieldHeight() * factor);
    if (m_pWindow) m_pWindow->PostPaint();
}

void CCadView::ZoomAtDevicePoint(XDevicePoint p, double factor) {
    if (!GetGsView()) return XCadView::ZoomAtDevicePoint(p, factor);
    double world[3] = {0, 0, 0};
    // Converted first, while the transform still matches what the user sees under the point.
    m_transform.ScreenToWorld(world, p);
    ZoomAtWorldPoint(world, factor);
    // The history keeps every zoom of the view so that zoom previous can go back.
    PushZoom(m_transform.m_extents);
}

Extents3d CCadView::ComputeExtents() const {
    Extents3d box;
    if (!m_pDocument) return box;
    const std::array<double, 6> e = DrawingOf(m_pDocument)->GetExtents(true);
    // An empty drawing or a single point has no width or height, so no corner is added and the
    // callers, which test IsValid, use their own fallback.
    if (e[2] > e[0] || e[3] > e[1]) {
        box.AddPoint(Point3d(e[0], e[1], e[5]));
        box.AddPoint(Point3d(e[2], e[3], e[4]));
    }
    return box;
}

// Chooses the first window of the view: the one stored with the document if there is one,
// otherwise the extents of the drawing. It just fills the transform's extents and moves no camera;
// false means there was nothing to show.
bool CCadView::TakeOpeningWindow() {
    if (!m_pDocument) return false;
    std::array<double, 6> e{};
    if (DisplayOf(m_pDocument)->m_viewWindow) {
        e = *DisplayOf(m_pDocument)->m_viewWindow;
    } else if (const Extents3d box = ComputeExtents(); box.IsValid()) {
        // Points along one line (a row of sightings) still need a
        // height, or a width, to be seen: half the other side. A twentieth
        // more on each side, as the zoom to the extents gives: the symbols
        // of the points at the edges stay whole.
        const Point3d &lo = box.MinPoint(), &hi = box.MaxPoint(), c = (lo + hi) / 2;
        // For a row of points 100 long and 0 high, side is 100, so w is 100 + 10 = 110 and h is 50
        // + 10 = 60, centred on the row.
        const double side = std::max(hi.x() - lo.x(), hi.y() - lo.y());
        const double w = std::max(hi.x() - lo.x(), side / 2) + side / 10,
                     h = std::max(hi.y() - lo.y(), side / 2) + side / 10;
        e = {c.x() - w / 2, c.y() - h / 2, c.x() + w / 2, c.y() + h / 2, hi.z(), lo.z()};
    }
    // Also catches the case where neither source filled the array, which is then still zero, and a
    // stored window without size.
    if (!(e[2] > e[0] || e[3] > e[1])) return false;
    m_transform.m_extents = {e[0], e[1], e[2], e[3], e[4], e[5]};
    return true;
}

void CCadView::ZoomExtents() {
    Extents3d box = ComputeExtents();
    // An empty drawing shows this square of 30 by 30 rather than a view without size.
    double world[6] = {1000, 5000, 1030, 5030, 0, 0};
    if (box.IsValid() &&
        (box.MaxPoint().x() > box.MinPoint().x() || box.MaxPoint().y() > box.MinPoint().y())) {
        world[0] = box.MinPoint().x(), world[1] = box.MinPoint().y();
        world[2] = box.MaxPoint().x(), world[3] = box.MaxPoint().y();
        world[4] = box.MaxPoint().z(), world[5] = box.MinPoint().z();
        // A twentieth on each side: the symbols and names drawn around the
        // points at the edges stay whole.
        const double mx = (world[2] - world[0]) * 0.05, my = (world[3] - world[1]) * 0.05;
        // The larger margin is used on both axes: a box of 200 by 20 gains 10 on each side and
        // becomes 220 by 40, so a narrow drawing does not get almost no margin across.
        const double m = std::max(mx, my);
        world[0] -= m, world[1] -= m, world[2] += m, world[3] += m;
    }
    double eye[6];
    // When the box cannot be converted to eye coordinates, the world values are used as they are.
    if (!m_transform.WorldBoxToEye(eye, world)) std::copy(world, world + 6, eye);
    Extents e;
    std::copy(eye, eye + 6, e.begin());
    m_transform.m_extents = e;
    // The history receives the box that was asked for, before the camera is set and the extents
    // are stored again.
    PushZoom(e);
    ApplyExtents(e);
    StoreExtents();
    Invalidate(false);
    UpdateWindow();
}

// The last history entry is the view now shown, so it is dropped and the one below is applied and
// stays on top: from A, B, C it goes back to B and leaves A, B. With a single entry there is
// nothing to go back to.
void CCadView::ZoomPrevious() {
    if (m_zoomHistory.size() <= 1) return;
    m_zoomHistory.pop_back();
    const Extents e = m_zoomHistory.back();
    m_transform.m_extents = e;
    ApplyExtents(e);
    StoreExtents();
    Invalidate(false);
    UpdateWindow();
}

void CCadView::PlanView() {
    GsView* g = GetGsView();
    if (!g) return;
    const double o[3] = {g->Target().x(), g->Target().y(), g->Target().z()};
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    // World axes with the origin at the target, so the centre of the view is kept while any
    // rotation is undone.
    m_transform.SetCoordinateSystem(o, x, y, z);
    // Then zoom out by 2 about the centre.
    const double centre[3] = {g->Target().x(), g->Target().y(), g->Target().z()};
    ZoomAtWorldPoint(centre, 2.0);
}

int CCadView::EdgeMargin() const {
    XAppServices* app = GetAppServices();
    // Without the application services the margin is 0, and the whole client area counts as
    // inside.
    return app ? app->GetOptions().m_wBordsActifs : 0;
}

bool CCadView::IsInsideMargin(XDevicePoint p) const {
    const XDeviceRect c = ClientRect();
    const int M = EdgeMargin(), W = c.right - c.left, H = c.bottom - c.top;
    // With a margin of 20 in a width of 800, x from 20 to 780 is inside, both ends included.
    return p.x >= M && p.x <= W - M && p.y >= M && p.y <= H - M;
}

// Starts dragging a grip when exactly one entity is selected and the tool of its kind accepts the
// point. That tool is found by the entity's kind and need not be the current one.
bool CCadView::TakeGripPress(XDevicePoint p) {
    // A press during a running drag is swallowed, so it reaches no other tool.
    if (m_pGripTool) return true;
    if (!m_pDocument || DrawingOf(m_pDocument)->GetSelection().GetCount() != 1) return false;
    XEntity* selected = DrawingOf(m_pDocument)->GetSelection().GetAt(0);
    CDrawTool* tool = selected ? CDrawTool::FindTool(selected->m_nKind) : nullptr;
    double world[3] = {0, 0, 0};
    m_transform.ScreenToWorld(world, p);
    if (!tool || !tool->BeginGripDrag(this, selected, world)) return false;
    // Set together, and not before BeginGripDrag has agreed: a non-null tool is what tells
    // TakeGripMove and TakeGripRelease that a drag runs.
    m_pGripTool = tool;
    m_pGripEntity = selected;
    return true;
}

bool CCadView::TakeGripMove(unsigned flags, XDevicePoint p) {
    if (!m_pGripTool) return false;
    m_pGripTool->OnMouseMove(this, flags, p);
    return true;
}

bool CCadView::TakeGripRelease() {
    // Both members are cleared before EndGripDrag runs, so code it calls back into finds no drag
    // in progress.
    CDrawTool* tool = std::exchange(m_pGripTool, nullptr);
    XEntity* entity = std::exchange(m_pGripEntity, nullptr);
    if (!tool) return false;
    tool->EndGripDrag(this, entity);
    return true;
}

void CCadView::OnLButtonDown(unsigned flags, XDevicePoint p) {
    if (!m_bReady) return;
    // The order matters: a capture takes the click before the grips, and the grips before the edge
    // strip, so a grip near the border can still be dragged.
    if (TakeCaptureClick(flags, p)) return;
    if (TakeGripPress(p)) {
        Invalidate(false);
        return;
    }
    if (IsInsideMargin(p)) {
        if (CDrawTool* tool = CDrawTool::Current()) tool->OnLButtonDown(this, flags, p);
    } else {
        // A click in the edge strip moves the view: the point clicked becomes the centre, and the
        // factor of 1 keeps the scale.
        ZoomAtDevicePoint(p, 1.0);
    }
}

void CCadView::OnLButtonUp(unsigned flags, XDevicePoint p) {
    if (!m_bReady || TakeCaptureRelease()) return;
    if (TakeGripRelease()) {
        Invalidate(false);
        return;
    }
    if (CDrawTool* tool = CDrawTool::Current()) tool->OnLButtonUp(this, flags, p);
}

void CCadView::OnRButtonDown(unsigned flags, XDevicePoint p) {
    if (!m_bReady) return;
    if (CDrawTool* tool = CDrawTool::Current()) tool->OnRButtonDown(this, flags, p);
}

void CCadView::OnMouseWheel(int delta, XDevicePoint cursor) {
    // One notch of 120 gives 0.9 and zooms in by a tenth; -120 gives 1.1 and zooms out.
    ZoomAtDevicePoint(cursor, 1 - delta * 0.1 / 120);
    const XDeviceRect c = ClientRect();
    // The zoom brought the point under the mouse to the centre, so the cursor follows it there and
    // the next notch works on the same point.
    if (m_pWindow) m_pWindow->MoveCursor({(c.left + c.right) / 2, (c.top + c.bottom) / 2});
}

void CCadView::OnMouseMove(unsigned flags, XDevicePoint p) {
    if (!m_bReady || TakeGripMove(flags, p)) return;
    CDrawTool* tool = CDrawTool::Current();
    // The selection tool works without snapping; other tools are told the snapped point and
    // whether one was found, so that an earlier mark can go.
    if (tool && CDrawTool::GetCurrentId() != CDrawTool::kSelection) {
        double snapped[3] = {0, 0, 0};
        const bool found = tool->SnapPoint(snapped, p, 0);
        tool->SetTrackingPoint(snapped, found);
    }
    double world[3] = {0, 0, 0};
    m_transform.ScreenToWorld(world, p);
    if (m_pWindow) {
        // The panes show the position under the mouse itself, not the snapped point, with two
        // decimals: 1234.567 reads 1234.57.
        m_pWindow->SetPaneText(1050, platform::text::Format("%10.2lf", world[0]));
        m_pWindow->SetPaneText(1051, platform::text::Format("%10.2lf", world[1]));
    }
    if (tool) tool->OnMouseMove(this, flags, p);
}

namespace {

// Hint 32: the drawing view of the back-end comes to the top, centred on
// the observation, its scale kept. Every drawing view hears the hint; only
// the one the back-end draws with moves.
void ShowVisee(CCadView& view, const CVisee* visee) {
    XDocSite* doc = SiteOf(view.GetDocument());
    if (!visee || !doc) return;
    XAppServices* app = GetAppServices();
    const std::string wanted = app && app->IsDwgMode() ? "CDwgViewer" : "CDgnViewer";
    // Views of the other class return here, so the hint moves just the views of the active
    // back-end.
    if (view.ViewClassName() != wanted) return;
    doc->ActivateViewOfClass(wanted);
    const double target[3] = {visee->m_dXpt, visee->m_dYpt, 0};
    view.ZoomAtWorldPoint(target, 1.0);
}

} // namespace

// The type behind object depends on the hint: a list of entities for 3, an observation for 32. The
// casts are unchecked, so a sender must pair them correctly. A hint from 0 to kMaxHint that passes
// the test for 13 ends in a repaint, whether or not it has a case here.
void CCadView::OnUpdate(const void* sender, int hint, const void* object) {
    if (hint < 0 || hint > kMaxHint) return;
    // The view that sent a redraw hint has redrawn itself already.
    if (hint == 13 && sender == this) return;
    switch (hint) {
    case 3:
        DeselectLeaving(object);
        break;
    case 5:
        HideSelectionList();
        break;
    case 37:
        AdaptTsmWindows();
        break;
    case 42:
        NotifyPaletteHint();
        break;
    case 44:
        UpdateLinkStatus();
        break;
    case 46:
        TurnToCompass();
        break;
    case 32:
        // Only the field book sends it, with the observation of its row.
        ShowVisee(*this, static_cast<const CVisee*>(object));
        break;
    default:
        break;
    }
    // Whatever the hint, the survey's marks may have moved.
    InvalidateOverlay();
    OnViewerHint(hint, object);
    Invalidate(false);
}

void CCadView::DeselectLeaving(const void* object) {
    if (!m_pDocument || !object) return;
    const auto* list = static_cast<const XRefArray<XEntity>*>(object);
    // When the sender passes the live selection itself nothing leaves it; deselecting from it
    // would also change the list during the walk.
    if (list == &DrawingOf(m_pDocument)->GetSelection()) return;
    for (XEntity* e : list->Items())
        DrawingOf(m_pDocument)->Deselect(e);
}

bool CCadView::IsMainLinkOpen() const {
    // The flag is read atomically, as links run on their own threads. No document counts as a
    // closed link.
    return m_pDocument && LinksOf(m_pDocument)->m_linkInstrument.m_bRunning.load();
}

void CCadView::TurnToCompass() {
    XAppServices* app = GetAppServices();
    // Follows the link of the current document, which need not be the one this view shows; the
    // view's own serves when there are no application services.
    XDocLinks* current = LinksOf(app ? app->GetCurrentDocument() : m_pDocument);
    if (!current || !current->m_linkInstrument.m_bRunning.load()) return;
    if (m_nMode == 5) return;
    // With the z axis lying flat the view looks from the side, and turning it by a compass heading
    // would have no meaning; a plan view has 1 here.
    if (std::abs(m_transform.m_zAxis[2]) <= 1e-5) return;
    m_transform.SetRotation(s_dCompassHeading);
    UpdateDisplayRotation();
    // The rotation and the device rectangle must be in place before the call below, which converts
    // the client centre through this transform.
    m_transform.SetDeviceRect(ClientRect(), GetGsView());
    const XDeviceRect c = ClientRect();
    ZoomAtDevicePoint({(c.right - c.left) / 2, (c.bottom - c.top) / 2}, 1.0);
}

// Works out where the position mark stands and returns true when the window must be repainted. It
// does not paint itself; UpdateCaret does that on a true answer.
bool CCadView::PlaceCaret() {
    // The pick shows its caret on the candidate under the mouse.
    if (m_pSnapMarkers) return false;
    // When the link closes, the exchange returns true once if the mark was shown, so one repaint
    // erases it; later calls return false.
    if (!IsMainLinkOpen()) return std::exchange(m_bCaretShown, false);
    double xy[2] = {0, 0};
    if (!m_currentPositionOfParts || !m_currentPositionOfParts(xy)) return false;
    const double world[3] = {xy[0], xy[1], 0};
    XDevicePoint p{0, 0};
    m_transform.WorldToScreen(world, p);
    // The mark is placed 1 pixel left of and 33 above the position: a position at (200, 150) gives
    // (199, 117).
    p.x -= 1;
    p.y -= 33;
    const XDeviceRect c = ClientRect();
    const bool inside = p.x >= 0 && p.y >= 0 && p.x <= c.right - c.left && p.y <= c.bottom - c.top;
    // A position outside the client area parks the mark in the top left corner instead of hiding
    // it.
    const XDevicePoint at = inside ? p : XDevicePoint{0, 0};
    // Compared in whole pixels, so new positions that fall on the same pixel cause no repaint.
    const bool changed = !m_bCaretShown || !(at == m_ptCaret);
    m_ptCaret = at;
    m_bCaretShown = true;
    return changed;
}

void CCadView::UpdateCaret() {
    if (PlaceCaret() && m_pWindow) m_pWindow->PostPaint();
}

void CCadView::DeleteSelection(unsigned, unsigned, unsigned) {
    constexpr std::int16_t kSight = 13, kStation = 14;
    if (!m_pDocument) return;
    if (DrawingOf(m_pDocument)->GetSelection().GetCount() == 0) {
        if (XAppServices* app = GetAppServices()) app->SetStatusText(::GetString(79773));
        return;
    }
    // Without a window the question cannot be asked, and nothing is deleted.
    if (!m_pWindow || !m_pWindow->AskYesNo(::GetString(54197))) return;
    // RemoveEntity erases the entity's drawing objects too.
    while (DrawingOf(m_pDocument)->GetSelection().GetCount() > 0) {
        // The first entity is taken out of the selection before it may be removed, so the loop
        // comes to its end and the selection holds no pointer to an erased entity. Sights and
        // stations are just deselected: of one sight and two polylines, the two polylines go.
        XEntity* e = DrawingOf(m_pDocument)->GetSelection().GetAt(0);
        DrawingOf(m_pDocument)->RemoveFromSelection(e);
        if (e->m_nKind != kSight && e->m_nKind != kStation) RemoveFromList(e);
    }
    DrawingOf(m_pDocument)->ClearSelection();
    // Hint 5 makes the views hide their selection list, as OnUpdate shows.
    DrawingOf(m_pDocument)->UpdateAllViews(nullptr, 5);
}

void CCadView::SelectInRect(const XDeviceRect& rect, bool add) {
    // The base class selects first; the sightings of the field book are then tested here against
    // the same rectangle.
    XCadView::SelectInRect(rect, add);
    if (!m_pDocument) return;
    // The corners are sorted, so the rectangle may be dragged in any direction.
    XDeviceRect r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                  std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
    // A rectangle without width or height grows by a pixel on each side, so a plain click at (50,
    // 60) searches from 49 to 51 and from 59 to 61.
    if (r.left == r.right || r.top == r.bottom) r = {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
    XEntityExtents w;
    m_transform.ScreenRectToWorld(w, r);
    // Screen y runs downwards and the view may be rotated, so the converted corners can come out
    // in the wrong order.
    NormalizeExtents(w);
    const double box[4] = {w.xmin, w.ymin, w.xmax, w.ymax};
    for (CVisee* v : FieldBookOf(m_pDocument)->m_arrVisees.Items())
        if (v->IntersectsRect(box)) Select(v, true, nullptr, false);
    DrawingOf(m_pDocument)->UpdateAllViews(nullptr, 11);
}

void CCadView::PanView(XDevicePoint from, XDevicePoint to) {
    GsView* g = GetGsView();
    if (!g) return XCadView::PanView(from, to);
    if (from.x == to.x && from.y == to.y) return;
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    m_transform.ScreenToWorld(a, from);
    m_transform.ScreenToWorld(b, to);
    // The centre moves by the opposite of the drag, so the point grabbed stays under the mouse:
    // dragging from x 10 to x 14 moves the centre by -4.
    const double centre[3] = {g->Target().x() + a[0] - b[0], g->Target().y() + a[1] - b[1], g->Target().z()};
    // A pan is no zoom: the history keeps nothing of it.
    ZoomAtWorldPoint(centre, 1.0);
    Invalidate(false);
}

void CCadView::SelectionMenu(unsigned, XDevicePoint p) {
    if (!m_runSelectionMenu) return;
    const int item = m_runSelectionMenu(p);
    // The three menu items 100 to 102 map to three consecutive commands starting at
    // kCmdPolygonExclusive; another result, such as a cancelled menu, does nothing.
    if (item >= 100 && item <= 102) OnCommand(kCmdPolygonExclusive + item - 100);
}

void CCadView::OnLButtonDblClk(unsigned flags, XDevicePoint p) {
    if (!m_bReady) return;
    if (CDrawTool* tool = CDrawTool::Current()) tool->OnLButtonDblClk(this, flags, p);
}

void CCadView::RemoveFromList(XEntity* entity) {
    // The vertex editor lets go of what it edits before the entity is removed, since that may be
    // the very object it points to.
    m_sommetEdit->Set(nullptr, nullptr);
    if (m_pDocument && entity) DrawingOf(m_pDocument)->RemoveEntity(entity);
}

void CCadView::SetMode(int mode) {
    // The same mode again is ignored, so the buttons and the ribbon are not refreshed for nothing.
    if (mode == m_nMode) return;
    m_nMode = mode;
    // The code-and-measure button serves the survey with the code asked
    // before the measure, unless the detector aligns the codes itself.
    XAppServices* app = GetAppServices();
    const bool detecting =
        m_pDocument && LinksOf(m_pDocument)->m_linkDetecteur.m_bRunning.load() && s_bDetectionAlignment;
    m_bCodeMeasureShown = mode == 6 && app && app->GetOptions().m_bInterpretGeocodif != 0 &&
                          app->GetOptions().m_bPreSaisieCode != 0 && !detecting;
    // Called once the flag above is settled, so the buttons can be laid out from its new value.
    if (m_onFloatingButtons) m_onFloatingButtons();
    ++m_nRibbonRefreshes;
    // The categories of the new mode, the context categories kept.
    if (app) app->UpdateRibbonCategories(app->GetCurrentDocument(), m_nRibbonContext, false, mode);
}

namespace {

// An id handled in the switch of OnCommand must also be listed here: one that the table passes on
// goes to the other handlers and never reaches that switch. The range at the end covers the nine
// liaison commands.
const XCommandTable kCadViewCommands(CCadView::kCommandScope, XCommandTable::kView,
                                     {CCadView::kCmdConnexionCaster,
                                      CDrawTool::kCmdRefreshButtons,
                                      824,
                                      6443,
                                      7085,
                                      912,
                                      CCadView::kCmdGlobalVariables,
                                      CCadView::kCmdCodeMeasure,
                                      CCadView::kCmdDelete,
                                      CCadView::kCmdLayerOff,
                                      CCadView::kCmdCopy,
                                      CCadView::kCmdPaste,
                                      CCadView::kCmdMove,
                                      CCadView::kCmdRotate,
                                      CCadView::kCmdCopySelection,
                                      CCadView::kCmdOffset,
                                      CCadView::kCmdAdjust,
                                      CCadView::kCmdCut,
                                      CCadView::kCmdMirror,
                                      CCadView::kCmdScale,
                                      CCadView::kCmdExtractVertices,
                                      CCadView::kCmdFlatten,
                                      CCadView::kCmdPolylinesToObjects,
                                      CCadView::kCmdCloseAlignments,
                                      CCadView::kCmdEscape,
                                      CCadView::kCmdOffsetZ,
                                      CCadView::kCmdSelectAll,
                                      CCadView::kCmdExplodeBlocks,
                                      CCadView::kCmdExplodePolylines,
                                      CCadView::kCmdExplodePolylinesArcs,
                                      CCadView::kCmdLayerCurrent,
                                      CCadView::kCmdCodePoint,
                                      CCadView::kCmdCodePonctuel,
                                      CCadView::kCmdCodeOriente,
                                      CCadView::kCmdCodeLigne},
                                     {{CCadView::kCmdLiaisonFirst, CCadView::kCmdLiaisonFirst + 8}});
// The tool a button of the tools' ribbon categories reaches: the current
// one; while the selection tool is current, the tool of the one selected
// entity's kind, or of the first of two when that is a polyline with
// vertices (the context it showed), and none for another selection.
CDrawTool* RibbonCommandTool(const XCadDoc* doc) {
    CDrawTool* current = CDrawTool::Current();
    if (!current || CDrawTool::GetCurrentId() != CDrawTool::kSelection || !doc) return current;
    const auto& selection = doc->GetSelection();
    const auto count = selection.GetCount();
    // With nothing selected the selection tool itself is the answer.
    if (count == 0) return current;
    XEntity* first = selection.GetAt(0);
    if (count == 1) return CDrawTool::FindTool(first->m_nKind);
    if (count == 2)
        if (auto* polyline = dynamic_cast<XPolyline*>(first); polyline && polyline->GetVertexCount() > 0)
            return CDrawTool::FindTool(first->m_nKind);
    return nullptr;
}

// The current tool's ribbon category, as the tool that gets it answers it.
const XCommandTable kToolCommands(CCadView::kCommandScope, XCommandTable::kView, {},
                                  {{CDrawTool::kRibbonCommandBase + 1, CDrawTool::kRibbonCommandBase + 255}},
                                  [](std::uint32_t id) {
                                      // The tool is looked up at each query, since both the
                                      // current tool and the selection change between queries. An
                                      // index the tool has declined before is no longer answered.
                                      const CDrawTool* tool =
                                          RibbonCommandTool(DrawingOf(CDrawTool::GetCurrentDocument()));
                                      const int index = static_cast<int>(id) - CDrawTool::kRibbonCommandBase;
                                      return tool && tool->AnswersIndex(index) && !tool->HasDeclined(index);
                                  });

} // namespace

std::vector<std::string> CCadView::CommandScopes() const {
    // The view's own scope comes first; a part with an empty scope adds none.
    std::vector<std::string> scopes{kCommandScope};
    for (const auto& part : m_parts)
        if (std::string scope = part->CommandScope(); !scope.empty()) scopes.push_back(std::move(scope));
    return scopes;
}

bool CCadView::IsCommandEnabled(int command) const {
    // The view and its parts must all agree: a single part that refuses disables the command, and
    // without parts the view's answer stands.
    if (!IsCadViewCommandEnabled(*this, static_cast<std::uint32_t>(command))) return false;
    return std::all_of(m_parts.begin(), m_parts.end(),
                       [command](const auto& part) { return part->IsCommandEnabled(command); });
}

// The first part with an opinion decides, 0 or 1; then the view's own update is asked. -1 means
// that the command has no check state.
int CCadView::CommandCheck(int command) const {
    for (const auto& part : m_parts)
        if (const int check = part->CommandCheck(command); check >= 0) return check;
    platform::CommandUpdate update(static_cast<std::uint32_t>(command));
    if (UpdateCadViewCommand(*this, update) && update.Check()) return *update.Check() != 0 ? 1 : 0;
    return -1;
}

bool CCadView::OnCommand(int command) {
    // The table decides the route: what it passes on is offered to the current tool and then to
    // the other handlers in turn, a probe is answered without running anything, and a run falls
    // through to the view's own commands below.
    switch (kCadViewCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kPass:
        if (const XCommandTake tool = kToolCommands.Take(static_cast<std::uint32_t>(command));
            tool != XCommandTake::kPass) {
            // A probe of a tool command counts as handled, but the tool is not called.
            if (tool != XCommandTake::kRun) return true;
            // The tool that answered it declines it for itself: the others
            // keep their button.
            const int index = command - CDrawTool::kRibbonCommandBase;
            CDrawTool* target = RibbonCommandTool(DrawingOf(CDrawTool::GetCurrentDocument()));
            if (target && target->HandleCommand(index, 0)) return true;
            // The refusal is noted in the tool, so the table's test above answers no for this
            // index from now on, and the command is withdrawn for this call.
            if (target) target->DeclineIndex(index);
            kToolCommands.Withdraw(static_cast<std::uint32_t>(command));
            return false;
        }
        // The first handler to return true ends the search, so the order decides who gets an id
        // that two of them know.
        if (OnGenerationCommand(command)) return true;
        if (OnSnapCommand(command) || OnToolCommand(command)) return true;
        if (RunSketchCommand(*this, command)) return true;
        if (OnDrawingCleanupCommand(command)) return true;
        if (OnDrawingCommand(command)) return true;
        if (OnOptionCommand(command)) return true;
        if (OnTerrainCommand(command)) return true;
        // The parts take theirs, each through its own table.
        for (const auto& part : m_parts)
            if (part->OnViewCommand(command)) return true;
        return false;
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    if (command == kCmdConnexionCaster) {
        OnConnexionCaster();
        return true;
    }
    if (command >= kCmdLiaisonFirst && command <= kCmdLiaisonFirst + 8) {
        OnLiaisonCommand(command - kCmdLiaisonFirst);
        return true;
    }
    switch (command) {
    // 34828 is also the ribbon's "Charger données SIG" (the GIS exchange
    // part's): it never deletes.
    case kCmdDelete:
        DeleteSelection(0, 0, 0);
        return true;
    case kCmdLayerOff:
        TurnSelectedLayerOff();
        return true;
    case kCmdCopy:
        // The clipboard takes ownership of the data, so it is released just when there is a
        // clipboard to receive it. A selection that yields nothing leaves the clipboard as it was.
        if (auto data = std::make_unique<QMimeData>(); CopySelection(*data))
            if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setMimeData(data.release());
        return true;
    case kCmdPaste:
        if (QClipboard* clipboard = QGuiApplication::clipboard()) Paste(clipboard->mimeData());
        return true;
    case CDrawTool::kCmdRefreshButtons:
        UpdateLinkStatus();
        return true;
    case 824:
        OnZoomButton();
        return true;
    case 6443: // "Zoom précédent"
        ZoomPrevious();
        return true;
    case 7085: // plan view
        PlanView();
        return true;
    case 912:
        OnLinkButton();
        return true;
    case kCmdGlobalVariables:
        if (m_pDocument) CodificationOf(m_pDocument)->EnterGlobalVariables();
        return true;
    case kCmdCodeMeasure:
        OnCodeMeasureButton();
        return true;
    case kCmdCodePoint:
    case kCmdCodePonctuel:
    case kCmdCodeOriente:
    case kCmdCodeLigne:
        // Relies on the four command ids being consecutive and in the same order as the values of
        // XCodeToolVariant.
        ChooseCodeForTool(static_cast<XCodeToolVariant>(command - kCmdCodePoint));
        return true;
    default:
        // What the table lists but the cases above do not name is an editing command.
        return OnEditCommand(command);
    }
}

// Translates the answer of the zoom pad into a command id. A result without a case, such as 2 or
// the -1 of a missing pad, gives 0, which OnZoomButton takes as nothing to run.
int CCadView::ZoomPadCommand(int result) {
    switch (result) {
    case 0:
        return 6057;
    case 1:
        return 6075;
    case 3:
        return 6053;
    case 4:
        return 6054;
    case 5:
        return 6073;
    case 6:
        return 6074;
    case 7:
        return 6050;
    case 8:
        return 6097;
    default:
        return 0;
    }
}

void CCadView::OnZoomButton() {
    if (CDrawTool::GetCurrentId() == CDrawTool::kZoom && CDrawTool::FindTool(CDrawTool::kZoom)) {
        const int option = CDrawTool::State().option;
        // A second press while one of these zooms is active switches it off and returns to
        // selection; with option 2 the pad opens again instead.
        if (option == 0 || option == 1 || (option >= 3 && option <= 6)) {
            CDrawTool::EndTool();
            CDrawTool::SelectTool(CDrawTool::kSelection);
            UpdateLinkStatus();
            return;
        }
    }
    const int result = m_runZoomPad ? m_runZoomPad() : -1;
    // Goes through OnCommand, so a choice on the pad takes the same route as the command sent from
    // elsewhere.
    if (const int command = ZoomPadCommand(result)) OnCommand(command);
    UpdateLinkStatus();
}

// One button with two meanings: with the main link closed it toggles the latch for adding to the
// selection, which the views share, and with the link open it toggles automatic centring in the
// options.
void CCadView::OnLinkButton() {
    XAppServices* app = GetAppServices();
    if (!IsMainLinkOpen()) {
        s_bSelectionAddLatch = !s_bSelectionAddLatch;
    } else if (app) {
        auto& on = app->GetOptions().m_bAutoCentrage;
        on = on ? 0 : 1;
    }
    UpdateLinkStatus();
}

void CCadView::OnLiaisonCommand(int kind) {
    if (!s_applyLiaisonCommand) return;
    // While the code tool is current it takes the command whatever is selected; otherwise the
    // single selected entity must be a code object.
    if (CDrawTool::GetCurrentId() == kCodeObjectKind) {
        s_applyLiaisonCommand(kind);
        return;
    }
    if (!m_pDocument || DrawingOf(m_pDocument)->GetSelection().GetCount() != 1) return;
    const XEntity* entity = DrawingOf(m_pDocument)->GetSelection().GetAt(0);
    if (entity && entity->m_nKind == kCodeObjectKind && CDrawTool::FindTool(kCodeObjectKind))
        s_applyLiaisonCommand(kind);
}

void CCadView::SetDrawingState(int state) {
    if (state == m_nDrawingState) return;
    XAppServices* app = GetAppServices();
    // The layout is saved before the state changes, while the windows still stand as they did in
    // the state being left.
    if (app && app->GetOptions().m_bAutoSaveBureau && m_saveFrameLayout) m_saveFrameLayout();
    m_nDrawingState = state;
    if (state == 2) {
        // A new review always gets a bar of its own, docked at the bottom.
        DockStepBar();
    } else if (state == 0 || state == 3) {
        // State 3 shows the ribbon of a connected drawing, state 0 the plain one. The context is
        // set before the refresh that reads it.
        m_nRibbonContext = state == 3 ? kRibbonDrawingConnected : kRibbonDrawing;
        RefreshRibbonContext();
        if (m_recalcFrameLayout) m_recalcFrameLayout();
    }
    // Reached after each real change of state, so a tool from the old state does not stay active.
    CDrawTool::SelectTool(CDrawTool::kSelection);
}

bool CCadView::DockStepBar() {
    m_stepBar.Close();
    if (!m_stepBar.Open()) return false;
    // Stepping back never undoes nodes made before the review began.
    const auto& created = CCodeVertex::GetCreatedVertices();
    // The newest vertex at this moment marks the limit; null means that none had been created yet.
    // If the bar does not open, the earlier mark is kept.
    m_pReviewStart = created.empty() ? nullptr : created.back();
    return true;
}

void CCadView::CheckLinkStatus() {
    if (!IsMainLinkOpen()) return;
    XAppServices* app = GetAppServices();
    std::int16_t* autoCentre = app ? &app->GetOptions().m_bAutoCentrage : nullptr;
    const bool companion = LinksOf(m_pDocument)->m_linkInstrument.FormatFichier == links::kFamilyPendrake;
    // For this one instrument family, centring that is switched off stays off; for the others it
    // is worked out again from the position at each check.
    if (autoCentre && !(companion && !*autoCentre)) {
        double xy[2] = {0, 0};
        platform::drawing::GsView* g = GetGsView();
        // Without a position to follow the choice stands.
        if (g && m_currentPositionOfParts && m_currentPositionOfParts(xy)) {
            const auto shown = g->VisibleWorldBox();
            const double x0 = shown.MinPoint().x(), y0 = shown.MinPoint().y();
            const double x1 = shown.MaxPoint().x(), y1 = shown.MaxPoint().y();
            // A margin of one sixth on each side: with x from 0 to 600 and y from 0 to 300 in
            // view, the position is central between 100 and 500 in x and between 50 and 250 in y.
            const double w = (x1 - x0) / 6, h = (y1 - y0) / 6;
            const bool central = xy[0] - x0 > w && x1 - xy[0] > w && xy[1] - y0 > h && y1 - xy[1] > h;
            *autoCentre = central ? 1 : 0;
        }
    }
    UpdateLinkStatus();
}

// Derives the images of the link and zoom buttons from the link, the options, the latch and the
// current tool. Code that changes one of these calls it afterwards, as OnLinkButton does.
void CCadView::UpdateLinkStatus() {
    ++m_nLinkStatusUpdates;
    XAppServices* app = GetAppServices();
    const bool autoCentre = app && app->GetOptions().m_bAutoCentrage != 0;
    const bool linkOpen = IsMainLinkOpen();
    const int idle = s_bSelectionAddLatch ? 911 : 824;
    // An open link shows 827 with automatic centring and 826 without; a closed one shows 911 while
    // the latch is on, else 824.
    m_nLinkButtonImage = linkOpen ? (autoCentre ? 827 : 826) : idle;
    m_nZoomButtonImage = idle;
    if (CDrawTool::GetCurrentId() == CDrawTool::kZoom) {
        // The zoom tool's option names the zoom kind its button shows.
        static constexpr int kByOption[] = {817, 825, 824, 818, 819, 820, 821};
        const int option = CDrawTool::State().option;
        // Option 3 gives image 818; an option outside 0 to 6 falls back to 824 rather than reading
        // past the table.
        m_nZoomButtonImage = option >= 0 && option <= 6 ? kByOption[option] : 824;
    }
    m_bZoomShortcutsShown = !app || app->GetOptions().m_bRaccourcisZoom != 0;
    // Comes last, when the images and the shortcut flag hold their new values.
    if (m_onFloatingButtons) m_onFloatingButtons();
}
