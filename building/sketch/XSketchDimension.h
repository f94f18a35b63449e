// What the zoom tool asks of a floor-plan sketch: the closed zone under a
// point, the link under a point, and the dimension of one link written
// into the drawing.
#pragma once

#include <string>
#include <vector>

class CReseau;
class XContrainte;
class XEntityLayer;
class XEntityStyle;
class XPolyline;
class XSommetReseau;

// The closed zone of the network that holds the point: its outline (closed)
// and its vertices in order, the first repeated last. False when the walk
// around the point does not close, when what it closed leaves the point
// outside (a point outside every room), or when a link is malformed.
bool AddConstraintsFromEntities(CReseau& network, const double point[2],
                                std::vector<XSommetReseau*>& vertices, XPolyline& outline);

// The link constraint (kind 1, two vertices or more) nearest the point
// within the tolerance, with the point on it; null when none.
XContrainte* FindLinkAt(const CReseau& network, const double point[2], double out[2], double tolerance);

// How a link is dimensioned: its value as a "%.2lf" text in the style on
// the distance layer, offset (drawing units) to the chosen side, and with
// arrows the right and left arrow blocks at its ends on the arrows layer;
// the text is kept readable from the drawing angle (radians). constrained
// writes the imposed value, else the compensated length.
struct XLinkDimension {
    XEntityLayer* distanceLayer = nullptr;
    XEntityLayer* arrowLayer = nullptr;
    XEntityStyle* style = nullptr;
    std::string rightArrow, leftArrow;
    double offset = 0;
    bool arrows = false;
    double drawingAngle = 0;
    bool constrained = true;
};

// left: the text goes on the left of the link's direction (first vertex to
// second), else on its right. Nothing for a link of fewer than two vertices.
void DimensionLink(XContrainte& link, const XLinkDimension& settings, bool left);
