// The object-snap points of the standard entities.
//
// Kinds 1 to 10: end, middle, centre, node, quadrant, intersection,
// insertion, perpendicular and tangent (both from the previous point, when
// there is one) and nearest (to the picked point). Quadrant and intersection
// give no candidates.
#pragma once

#include "platform/drawing/Geometry.h"

#include <vector>

namespace platform::drawing {

class DbEntity;

enum class OsnapKind {
    kEnd = 1,
    kMiddle = 2,
    kCenter = 3,
    kNode = 4,
    kQuadrant = 5,
    kIntersection = 6,
    kInsertion = 7,
    kPerpendicular = 8,
    kTangent = 9,
    kNearest = 10,
};

// One straight or circular segment of a curve (circular ones run
// counter-clockwise about the normal from a to b).
struct OsnapSegment {
    Point3d a{0, 0, 0}, b{0, 0, 0};
    bool arc = false;
    Point3d center{0, 0, 0};
    Vector3d normal = Vector3d::UnitZ();
    double radius = 0;
};

// The candidates of a kind along a chain of segments: their ends, middles,
// centres, the nearest and perpendicular feet and the tangent points.
void GetCurveOsnapPoints(const std::vector<OsnapSegment>& segments, OsnapKind kind, const Point3d& pick,
                         const Point3d* last, std::vector<Point3d>& out);

// Appends the candidates of the kind; pick and last are world points (last
// null when there is no previous point). The contents of block references
// snap too, placed by their references.
void GetOsnapPoints(const DbEntity& entity, OsnapKind kind, const Point3d& pick, const Point3d* last,
                    std::vector<Point3d>& points);

} // namespace platform::drawing
