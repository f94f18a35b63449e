// The geometry of a polyline drawn and reshaped by hand: the arc tangent to
// the chain at its last vertex, the arc through three clicked points, and
// the grips of the drawing (an arc vertex carries two: its position and the
// middle of its arc) walked to the vertex they belong to.
//
// They work on the polyline alone, so that the polyline tool only turns
// clicks into these calls.
#pragma once

class XPolyline;
class XVertex;

// The vertex that owns a grip (1-based over the grips of the polyline),
// with its neighbours (wrapping on a closed polyline), and whether the grip
// is the middle of the vertex's arc rather than its position. A grip past
// the last one stands for the arc middle of the last vertex. All null on a
// polyline without vertices or for a grip below 1.
struct XGripWalk {
    XVertex* vertex = nullptr;
    XVertex* previous = nullptr;
    XVertex* next = nullptr;
    bool arcMiddle = false;
};
XGripWalk WalkToGrip(const XPolyline& polyline, int grip);

// Stores on last (the polyline's last vertex) the arc that leaves it in the
// direction the chain arrives at it (along the x axis for a first vertex)
// and ends at the point. False, last left straight, when the point lies on
// that direction's line (no circle is tangent there).
bool SetTangentArc(const XPolyline& polyline, XVertex& last, const double to[3]);

// Stores on start the arc from it through the middle point to the end
// point: centre (height 0), radius and the bulge of the sweep that holds the
// middle. Collinear points leave start straight (false).
bool SetThreePointArc(XVertex& start, const double middle[2], const double end[2]);

// The middle grip of the vertex's arc moved to the point: the arc becomes
// the one from the vertex through the point to next, in the sense that
// holds the point. A point on the chord's line makes the edge straight.
bool ReshapeArc(XVertex& vertex, const double through[2], const XVertex& next);

// The vertex of the walk moved to the point (x, y and height), each arc
// about it keeping its middle point: its own arc ends on the next vertex
// (without one it becomes straight), the arc of the previous vertex ends on
// the moved vertex.
void MoveWalkedVertex(const XGripWalk& walk, const double to[3]);

// Removes the vertex nearest the point on the edge under it (within the
// tolerance): the nearer end, the edge's start on a tie. Nothing on a
// surface, on a polyline of fewer than three vertices, off every edge or for
// a point within 0.00001 of an end. Whether a vertex was removed.
bool DeleteNearestVertex(XPolyline& polyline, const double point[3], double tolerance);

// The straight edge from a to b given the horizontal length: b and every
// vertex after it in the list move by the same vector. False, nothing
// changed, for an arc edge or a zero length.
bool SetSegmentLength(XPolyline& polyline, const XVertex& a, XVertex& b, double length);
