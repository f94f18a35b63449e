#include "building/sketch/XSketchDimension.h"

#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <cmath>
#include <stdexcept>

bool AddConstraintsFromEntities(CReseau& network, const double point[2],
                                std::vector<XSommetReseau*>& vertices, XPolyline& outline) {
    vertices.clear();
    outline.DeleteVertices();
    int closed = 0;
    try {
        closed = network.TraceContour(point, vertices, outline);
    } catch (const std::invalid_argument&) {
        closed = 0;
    }
    // The walk repeats its start at its end: the outline is closed instead.
    if (const XVertex* first = outline.FirstVertex(), *last = outline.LastVertex();
        closed == 1 && first && last != first && last->m_x == first->m_x && last->m_y == first->m_y)
        outline.RemoveVertex(last);
    outline.SetClosed(true);
    // The walk keeps the point on its right, so it also closes around the
    // outside of the plan when the point is beyond every room.
    const double at[3] = {point[0], point[1], 0};
    if (closed != 1 || vertices.size() < 4 || outline.IsPointInside(at) == 0) {
        vertices.clear();
        outline.DeleteVertices();
        return false;
    }
    return true;
}

XContrainte* FindLinkAt(const CReseau& network, const double point[2], double out[2], double tolerance) {
    // Where walls meet, the nearest of the links within the tolerance.
    XContrainte* best = nullptr;
    double bestDistance = 0;
    for (XContrainte* c : network.m_lstContraintes) {
        double on[2] = {0, 0};
        if (c->m_nType != XContrainte::kLiaison || c->m_lstSommets.size() < 2 ||
            !c->HitTestSegment(point[0], point[1], tolerance, on))
            continue;
        const double d = std::hypot(on[0] - point[0], on[1] - point[1]);
        if (!best || d < bestDistance) best = c, bestDistance = d, out[0] = on[0], out[1] = on[1];
    }
    return best;
}

void DimensionLink(XContrainte& link, const XLinkDimension& s, bool left) {
    // Written from the first vertex to the second, the text lies on the
    // left; written backwards, on the right.
    link.WriteAsDrawing(s.distanceLayer, s.arrowLayer, s.style, s.rightArrow, s.leftArrow, s.offset, s.arrows,
                        s.drawingAngle, left, s.constrained);
}
