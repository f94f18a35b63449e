// The geometry the constraint tool applies to a floor-plan network, kept
// apart from the tool so that it runs without a view: walking a room back
// to its first vertex, placing the next vertex by a direction code, the
// right angle of a corner click, the drops of angle and parallel grips and
// the completion of a rectangle.
#pragma once

class CReseau;
class XContrainte;
class XSommetReseau;

namespace sketch {

// Points typed or read from the distance meter match vertices this close.
inline constexpr double kExactTolerance = 1e-5;

// The codes of the value dialog's direction buttons and of the distance
// meter's keys.
enum DirectionCode : int {
    kDirectionNone = 0,
    kDirectionClose = 1, // close the room, or down
    kDirectionAhead = 2, // ahead, or up
    kDirectionLeft = 3,
    kDirectionRight = 6,
};
bool IsDirectionCode(int code);

// The walk back along a room's links from a vertex.
struct RoomWalk {
    XSommetReseau* first = nullptr;    // the vertex reached
    int links = 0;                     // the links walked
    XSommetReseau* previous = nullptr; // the other end of the link ending at the start, if any
    bool tooLong = false;              // stopped after 100 links
};
// The only link ending at the start leads the walk, then each next single
// link; a room longer than 100 links (or a closed one walked round) stops
// with an information box and the vertex reached.
RoomWalk WalkRoomBack(const CReseau& network, XSommetReseau* start);

// The bearing (radians, 0 along +x, pi/2 along +y) of a code after a link
// of bearing previousBearing, or absolute when there is no previous link.
double DirectionBearing(int code, bool hasPrevious, double previousBearing);

// Places the next vertex of a chain by a code: at the room's first vertex
// for a close code after two links or more, else at value from the last
// point in the code's direction. False, point untouched, for a value below
// 1e-5, another code, or no vertex at the last point.
bool PlaceByDirection(const CReseau& network, int code, double value, const double last[2], double point[2]);

// A click inside a corner: the right angle between the two links of the
// nearest vertex that lie nearest the click, added to the network. Null
// when the vertex has fewer than two links; both arms ending on the same
// vertex is refused with an information box.
XContrainte* MakeCornerAngle(CReseau& network, const double point[2]);

// The drop of an angle's arc grip: the arc's radius follows the point, but
// never beyond the shorter arm.
void DropAngleGrip(XContrainte& angle, const double point[2]);
// Where a drop at the point would put the angle's two arc ends and their
// ratios, the constraint unchanged; false when an arm is too short.
bool AngleGripPoints(const XContrainte& angle, const double point[2], double first[2], double second[2],
                     double ratios[2]);
// The drop of a parallel's grip (1 the first link's foot, any other the
// second's): the foot of the point on its link, kept between the link's ends.
void DropParallelGrip(XContrainte& parallel, int grip, const double point[2]);
// Where a drop at the point would put that foot and its ratio, the
// constraint unchanged; false for another kind.
bool ParallelGripFoot(const XContrainte& parallel, int grip, const double point[2], double foot[2],
                      double& ratio);

// The chain ending at the last point is an open L of exactly two links:
// lastLink ends at the last point, earlier before it. The pending
// constraint (target) is no part of it.
bool FindRectangleChain(const CReseau& network, const XContrainte* target, const double last[2],
                        XContrainte*& earlier, XContrainte*& lastLink);
// Closes the L into a parallelogram: the fourth corner and two links
// valued as the opposite sides. False when the chain is no L.
bool CompleteRectangle(CReseau& network, const XContrainte* target, const double last[2]);

} // namespace sketch
