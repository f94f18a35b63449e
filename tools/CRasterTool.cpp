/*
 * Places a new image with one click and, when m_nStep is 6, reshapes an existing one by a corner;
 * OnPoint chooses between the two, and typed coordinates arrive there as well as clicks. During a
 * reshape OnMouseMove only records the cursor and PaintTracking draws the outline on a copy, so
 * the raster's corners change when the point is given and not before. The commands work on
 * whatever Target returns. Changes to the drawing follow one pattern: invalidate the old area,
 * alter the raster, set the modified flag, drop the snap index and redraw.
 */
#include "tools/CRasterTool.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "entities/XRaster.h"
#include "settings/Texts.h"
#include "tools/XToolMenus.h"
#include "ui/XPopupMenu.h"
#include "view/XCadView.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <cmath>
#include <cstring>

std::function<void(const XRibbonContext&)> CRasterTool::s_showRibbonContext;

namespace {
constexpr unsigned kMessageWarning = 48;
constexpr std::uint32_t kPromptPoint = 57393, kNoCurrentLayer = 61850;
constexpr int kViewSnapSettings = 6266;
// The "Image" category and its context.
constexpr std::int32_t kCategory = 33195, kCaption = 33165;
constexpr std::uint32_t kContext = 33092;
constexpr double kShortest = 1e-5;

// One line of the context menu. An id of 0 marks a separator, so no command in the table may use
// that id.
struct MenuRow {
    int id;
    std::uint32_t text; // 0: a separator
};
constexpr MenuRow kMenu[] = {{CRasterTool::kCmdQuit, 55003},
                             {0, 0},
                             {CRasterTool::kCmdProportions, 55125},
                             {CRasterTool::kCmdHomologous, 55126},
                             {CRasterTool::kCmdCalibration, 52050},
                             {CRasterTool::kCmdImage, 55127},
                             {0, 0},
                             {CRasterTool::kCmdFront, 55128},
                             {CRasterTool::kCmdBack, 55129},
                             {0, 0}};
} // namespace

CRasterTool::CRasterTool() : CContextTool(kShape) {
    m_nTrackingShape = 1;
}

// May be called repeatedly: once a CRasterTool answers for the shape id, nothing more is
// registered. The cast also rejects a tool of another class found under that id.
void CRasterTool::RegisterInstance() {
    if (!dynamic_cast<CRasterTool*>(FindTool(kShape))) Register(std::make_unique<CRasterTool>());
}

XRaster* CRasterTool::Raster() const {
    return dynamic_cast<XRaster*>(m_pEntity);
}

// The edited raster wins over the selection. Without one, the selection must hold exactly one
// entity and that entity must be a raster; otherwise the result is null, which the commands treat
// as nothing to do.
XRaster* CRasterTool::Target() const {
    if (XRaster* raster = Raster()) return raster;
    CKestDoc* doc = GetCurrentDocument();
    if (!doc || DrawingOf(doc)->GetSelection().GetCount() != 1) return nullptr;
    return dynamic_cast<XRaster*>(DrawingOf(doc)->GetSelection().GetAt(0));
}

void CRasterTool::OnActivate() {
    CDrawTool::OnActivate();
    if (XCadView* view = GetCurrentView()) {
        view->CommandLine().Clear();
        view->CommandLine().SetPromptFormat("%s", ::GetString(kPromptPoint).c_str());
    }
}

// The held entity is tested before it is cleared, so the view is repainted only if there was one
// and the dashed outline disappears. It is cleared before the base class cancels, which therefore
// finds no entity held.
void CRasterTool::OnCancel() {
    Suspend(false);
    if (m_pEntity)
        if (XCadView* view = GetCurrentView()) view->Invalidate(false);
    // A raster being placed is never the tool's past the click that makes
    // it: nothing of its own is left to delete.
    m_pEntity = nullptr;
    if (XCadView* view = GetCurrentView()) view->CommandLine().Clear();
    CDrawTool::OnCancel();
}

// Covers the raster's present area only. A caller that moves or resizes it must invalidate the old
// area first, or the former picture stays on screen. With a null raster just the pending repaint
// is carried out.
void CRasterTool::Redraw(const XRaster* raster) const {
    if (XCadView* view = GetCurrentView()) {
        if (raster) view->InvalidateEntity(raster);
        view->UpdateWindow();
    }
}

// Corners run in order round the outline, so the opposite one is two places on. Example: corners
// (0,0), (10,0), (10,20), (0,20), grip 1 taken to (-5,-4). Corner 0 is grabbed and corner 2,
// (10,20), stays. Corner 1 lies along (0,-1) from it, t is 24, and it goes to (10,-4); corner 3
// lies along (-1,0), t is 15, and it goes to (-5,20).
void CRasterTool::ReshapeCorners(double corners[4][3], int grip, const double p[3]) {
    const int grabbed = grip >= 1 && grip <= 3 ? grip - 1 : 3;
    const int opposite = (grabbed + 2) % 4;
    const int neighbours[2] = {(grabbed + 1) % 4, (grabbed + 3) % 4};
    double before[4][3];
    std::memcpy(before, corners, sizeof before);
    const double* o = before[opposite];
    for (int n : neighbours) {
        double u[3] = {before[n][0] - o[0], before[n][1] - o[1], before[n][2] - o[2]};
        const double length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        // A side of no length has no direction to project on, and normalising it would divide by
        // zero.
        if (length <= 0) continue;
        for (double& c : u)
            c /= length;
        const double t = (p[0] - o[0]) * u[0] + (p[1] - o[1]) * u[1] + (p[2] - o[2]) * u[2];
        // The test is on the absolute value: a negative t is accepted and carries the neighbour to
        // the other side of the fixed corner, which turns the image over. A projection near zero
        // would flatten the side and lose the direction the next reshape needs.
        if (std::fabs(t) <= kShortest) continue;
        for (int j = 0; j < 3; ++j)
            corners[n][j] = o[j] + t * u[j];
    }
    for (int j = 0; j < 3; ++j)
        corners[grabbed][j] = p[j];
}

void CRasterTool::OnPoint(const double p[3], XDevicePoint q, bool fromClick) {
    if (m_nStep != 6) {
        Place(p, q, fromClick);
        return;
    }
    if (XRaster* raster = Raster()) {
        // Must come before the corners change, while the raster still describes the area it is
        // about to leave.
        if (XCadView* view = GetCurrentView()) view->InvalidateEntity(raster);
        ReshapeCorners(raster->m_corners, m_nVertex, p);
        raster->UpdateExtents();
        XEntityExtents& e = raster->m_extents;
        // A corner dragged across the opposite one can reverse an axis; the swaps guarantee
        // minimum before maximum whatever order the extents came in.
        if (e.xmin > e.xmax) std::swap(e.xmin, e.xmax);
        if (e.ymin > e.ymax) std::swap(e.ymin, e.ymax);
        if (e.zmin > e.zmax) std::swap(e.zmin, e.zmax);
        Redraw(raster);
        CDrawTool::InvalidateSnapIndex();
        if (CKestDoc* doc = GetCurrentDocument()) DrawingOf(doc)->SetModifiedFlag(true);
        // The edit is closed before the tool changes: IsBusy turns false, and with the step back
        // at 0 a later point would place an image instead of reshaping.
        m_pEntity = nullptr;
        m_bActive = false;
        m_nStep = 0;
        SelectTool(kSelection);
    }
    CDrawTool::OnPoint(p, q, fromClick);
}

// Without a current layer the tool is not switched to selection, unlike the two other outcomes. A
// click at (100, 50) starts from a box reaching to (110, 70), whose height is provisional.
void CRasterTool::Place(const double p[3], XDevicePoint q, bool fromClick) {
    CKestDoc* doc = GetCurrentDocument();
    m_pEntity = nullptr;
    if (!doc) return;
    XLayer* layer = DrawingOf(doc)->m_pCurLayer;
    if (!layer) {
        // An image chosen for nowhere would be lost: say so before the choice.
        DrawingOf(doc)->ShowMessage(::GetString(kNoCurrentLayer), kMessageWarning);
        CDrawTool::OnPoint(p, q, fromClick);
        return;
    }
    // The image is asked for as the raster is made; its height follows the
    // image's proportions.
    auto* raster = new XRaster(XEntityExtents{p[0], p[1], p[0] + kNewWidth, p[1] + 2 * kNewWidth, 0, 0}, {});
    // The raster belongs to this function until AddEntity hands it to the layer, so the branch
    // that does not add it has to delete it.
    if (raster->GetFileName().empty()) {
        // No image chosen: nothing is placed, and the tool ends all the same.
        delete raster;
    } else {
        layer->AddEntity(raster, false, true);
        DrawingOf(doc)->SetModifiedFlag(true);
        CDrawTool::InvalidateSnapIndex();
        Redraw(raster);
    }
    m_bActive = false;
    SelectTool(kSelection);
    CDrawTool::OnPoint(p, q, fromClick);
}

// Text that does not parse leaves the command line as it is, for correction. Without a view the
// device point stays at (0, 0), and the drawing point alone carries the position.
void CRasterTool::OnTypedInput(const std::string& text, XCadView* view) {
    double p[3] = {State().tracking[0], State().tracking[1], 0};
    if (!ParseTypedPoint(text, p)) return;
    if (view) view->CommandLine().Clear();
    XDevicePoint q{0, 0};
    if (view) view->Transform().WorldToScreen(p, q);
    OnPoint(p, q, false);
}

void CRasterTool::BuildContextMenu(XPopupMenu& menu) const {
    for (const MenuRow& row : kMenu)
        if (row.id)
            menu.AppendItem(row.id, ::GetString(row.text));
        else
            menu.AppendSeparator();
    AppendSnapMenu(menu);
}

// Ids 1 to 12 are the snap choices and higher ones are commands, so a new command must be numbered
// from 13 up. Zero and negative ids do nothing.
void CRasterTool::OnMenuChoice(int id) {
    if (id >= 1 && id <= 12)
        ApplySnapMenuChoice(id);
    else if (id >= 13)
        OnCommand(id, 0);
}

// The range test relies on the command values running without a gap from kCmdFront to
// kCmdCalibration. Quitting is answered first because it needs no raster.
bool CRasterTool::AnswersIndex(int index) const {
    if (index == kCmdQuit) return true;
    if (index < kCmdFront || index > kCmdCalibration) return false;
    const XRaster* raster = Target();
    if (!raster) return false;
    if (index == kCmdProportions) return raster->GetImage() != nullptr;
    return true;
}

void CRasterTool::OnCommand(int index, int) {
    XCadView* view = GetCurrentView();
    if (index == kCmdSnapSettings) {
        if (view) view->OnCommand(kViewSnapSettings);
        return;
    }
    if (index == kCmdQuit) {
        OnCancel();
        return;
    }
    CKestDoc* doc = GetCurrentDocument();
    // Taken before any case clears the selection, since Target may have found the raster there and
    // would return null afterwards.
    XRaster* raster = Target();
    if (!doc || !raster) return;
    switch (index) {
    case kCmdFront:
    case kCmdBack:
        // The selection goes first: the mirrors are made again.
        if (view)
            view->Select(nullptr, false, nullptr, true);
        else
            DrawingOf(doc)->ClearSelection();
        if (index == kCmdFront)
            DrawingOf(doc)->MoveEntityToTop(raster);
        else
            DrawingOf(doc)->MoveEntityInDrawOrder(raster);
        DrawingOf(doc)->SetModifiedFlag(true);
        CDrawTool::InvalidateSnapIndex();
        Redraw(raster);
        break;
    case kCmdProportions:
        // Tested again here because the context menu calls OnCommand without asking AnswersIndex.
        if (!raster->GetImage()) return;
        if (view) view->InvalidateEntity(raster);
        raster->FitImageAspect();
        DrawingOf(doc)->SetModifiedFlag(true);
        CDrawTool::InvalidateSnapIndex();
        Redraw(raster);
        break;
    case kCmdHomologous:
        // The raster may be the edited one and not selected, so it is made the sole selection
        // before the tool lets go of it and the command tool takes over.
        DrawingOf(doc)->ClearSelection();
        DrawingOf(doc)->AddToSelection(raster, nullptr, true, 0);
        m_pEntity = nullptr;
        SelectTool(kCommand, 10);
        break;
    case kCmdImage:
        if (view) view->InvalidateEntity(raster);
        // The drawing counts as modified only when an image was loaded; the redraw is done either
        // way, as the area was already invalidated.
        if (raster->LoadImage(nullptr, nullptr)) DrawingOf(doc)->SetModifiedFlag(true);
        CDrawTool::InvalidateSnapIndex();
        Redraw(raster);
        break;
    case kCmdCalibration:
        raster->EditCalibration();
        break;
    default:
        break;
    }
}

// The context is emptied first, so a false return leaves nothing from an earlier call in it.
bool CRasterTool::BuildRibbonContext(XRibbonContext& out) const {
    out = XRibbonContext();
    CKestDoc* doc = GetCurrentDocument();
    if (!doc || DrawingOf(doc)->GetSelection().GetCount() != 1) return false;
    out.profileId = kCategory, out.categoryId = kCategory, out.captionId = kCaption, out.contextId = kContext;
    out.activate = true;
    out.panels.push_back({kCategory, {{32960}, {32961}, {32963}, {32962}, {32958}, {32959}}, {}});
    return true;
}

void CRasterTool::OnMouseMove(XCadView* view, unsigned, XDevicePoint p) {
    if (!view || m_nStep != 6 || !Raster()) return;
    view->Transform().ScreenToWorld(State().tracking, p);
    view->Invalidate(false);
}

// Uses the same ReshapeCorners as the click, so the preview obeys the same rules, including the
// sides left alone when too short.
void CRasterTool::PaintTracking(QPainter& painter, XCadView& view) {
    XRaster* raster = Raster();
    if (&view != GetCurrentView() || !raster || m_nStep != 6) return;
    double corners[4][3];
    std::memcpy(corners, raster->m_corners, sizeof corners);
    ReshapeCorners(corners, m_nVertex, State().tracking);
    QPolygon outline;
    for (const auto& c : corners) {
        XDevicePoint d{0, 0};
        view.Transform().WorldToScreen(c, d);
        outline << QPoint(d.x, d.y);
    }
    // The pen and brush are restored afterwards so that later drawing with this painter does not
    // inherit the dashes.
    painter.save();
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(outline);
    painter.restore();
}
