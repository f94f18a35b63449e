/*
 * Gives the point-picking tools one way to follow the cursor, read a typed point and end a run.
 * The tracking point links the first two: TrackCursor stores it in the tool, and ReadTypedPoint
 * starts from it.
 */
#include "tools/XToolPoints.h"

#include "view/CDrawTool.h"
#include "entities/XEntity.h"
#include "view/XCadView.h"

void TrackCursor(CDrawTool& tool, XCadView& view, XDevicePoint p) {
    double w[3] = {0, 0, 0};
    const bool snapped = tool.SnapPoint(w, p, false);
    if (!snapped) view.Transform().ScreenToWorld(w, p);
    tool.SetTrackingPoint(w, snapped);
}

bool ReadTypedPoint(CDrawTool& tool, const std::string& text, XCadView* view, double p[3], XDevicePoint& q) {
    const CDrawTool::ToolState& s = CDrawTool::State();
    // ParseTypedPoint receives the tracking point in p as its starting value, so this copy must
    // come first.
    p[0] = s.tracking[0], p[1] = s.tracking[1], p[2] = s.tracking[2];
    if (!tool.ParseTypedPoint(text, p)) return false;
    if (view) view->CommandLine().Clear();
    // Without a view q stays at 0,0 and only p is meaningful.
    q = XDevicePoint{0, 0};
    if (view) view->Transform().WorldToScreen(p, q);
    return true;
}

// At step 5 the entity is deleted here, so the caller must not use inProgress afterwards; a null
// one is harmless.
void LetGoOfEntity(CDrawTool& tool, XEntity* inProgress) {
    if (tool.GetStep() == 5) {
        delete inProgress;
    } else if (tool.m_pEntity) {
        if (XCadView* view = CDrawTool::GetCurrentView()) view->InvalidateEntity(tool.m_pEntity);
    }
    tool.m_pEntity = nullptr;
    if (XCadView* view = CDrawTool::GetCurrentView()) view->CommandLine().Clear();
}
