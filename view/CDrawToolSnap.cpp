// The object snap of the tools: the survey objects first, then the points of
// the drawing entities near the cursor by kind, and the snap marker.
#include "view/CDrawTool.h"

#include "document/CKestDoc.h"
#include "view/XCadView.h"

bool CDrawTool::SnapPoint(double out[3], XDevicePoint p, bool collect) {
    out[2] = 0;
    XCadView* view = GetCurrentView();
    std::int32_t kind = 0;
    if (view && s_surveySnap && s_surveySnap(view, p, collect, out, kind)) {
        m_nLastSnapKind = 4;
        m_snapMarker = XSnapPoint{out[0], out[1], out[2], 5};
        return true;
    }
    return false;
}
