/*
 * Stores the common entity record and draws the entity's box as a closed frame at height zero,
 * using a default pen for the frame alone.
 */
#include "entities/CDrawOleObj.h"

#include "entities/XDeviceContext.h"
#include "entities/XEntityView.h"

KST_IMPLEMENT_SERIAL(CDrawOleObj, "CDrawOleObj", 0)

// The constructors set no kind: the base's stays.
CDrawOleObj::CDrawOleObj() = default;

CDrawOleObj::CDrawOleObj(const XEntityExtents& extents) : XEntity(extents) {}

void CDrawOleObj::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
}

void CDrawOleObj::Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) {
    const double corners[4][3] = {{m_extents.xmin, m_extents.ymin, 0},
                                  {m_extents.xmax, m_extents.ymin, 0},
                                  {m_extents.xmax, m_extents.ymax, 0},
                                  {m_extents.xmin, m_extents.ymax, 0}};
    // Four corners need five points: the last repeats the first to close the outline.
    std::vector<XDevicePoint> frame(5);
    for (int i = 0; i < 4; ++i)
        view.WorldToScreen(corners[i], frame[i]);
    frame[4] = frame[0];
    XPen thin;
    const XPen previous = dc.SelectPen(thin);
    dc.DrawPolyline(frame);
    // The pen found on entry goes back, so that later drawing keeps it.
    dc.SelectPen(previous);
}
