// Points, vectors, transforms and boxes of the drawing database.
//
// The database works in 3D doubles; Eigen carries the arithmetic. A transform
// is an affine 3D map (block placement, insert transform); a box is the
// geometric extents of an entity or of a whole drawing.
#pragma once

#include <Eigen/Geometry>

namespace platform::drawing {

using Point3d = Eigen::Vector3d;
using Vector3d = Eigen::Vector3d;
using Point2d = Eigen::Vector2d;
using Matrix3d = Eigen::Affine3d;

// Axis-aligned box; empty until a point is added.
class Extents3d {
public:
    Extents3d() = default;
    Extents3d(const Point3d& a, const Point3d& b);

    bool IsValid() const { return m_valid; }
    const Point3d& MinPoint() const { return m_min; }
    const Point3d& MaxPoint() const { return m_max; }

    void AddPoint(const Point3d& p);
    void AddExtents(const Extents3d& e);
    // The box of the eight transformed corners.
    void TransformBy(const Matrix3d& m);
    // Widens the box by d on every side.
    void Expand(double d);

private:
    Point3d m_min{0, 0, 0};
    Point3d m_max{0, 0, 0};
    bool m_valid = false;
};

// The box of the elliptic arc center + u cos t + v sin t, t running from start
// over sweep (either sign; a whole turn or more is the whole curve): its ends
// and the points where a coordinate turns back, not a tessellation.
Extents3d EllipticArcExtents(const Point3d& center, const Vector3d& u, const Vector3d& v, double start,
                             double sweep);

// The counter-clockwise sweep from angle start to angle end (radians), in
// ]0, 2pi]: a whole turn when they meet. Bounded for any input, however far
// the angles are from zero (a whole turn for non-finite ones).
double SweepBetween(double start, double end);
// An angle brought within [-pi, pi], without a loop.
double ReducedAngle(double a);
// The number of chords that draw an arc of that sweep (either sign): from two
// to the count of a whole turn.
int ChordCount(double sweep);

// The arbitrary-axis frame of DXF: the object coordinate system of a normal.
Matrix3d OcsToWorld(const Vector3d& normal);

// Placement of block content: scale, then rotation about the normal, then
// translation to the position; all of it in the frame of the normal.
Matrix3d PlacementMatrix(const Point3d& position, const Vector3d& scale, double rotation,
                         const Vector3d& normal = Vector3d::UnitZ());

} // namespace platform::drawing
