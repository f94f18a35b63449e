// Plane and 3D geometry routines shared by the whole program: angle
// normalisation and bearings, rotations and scalings, intersections of lines,
// segments, circles, arcs, planes and cylinders, projections of points, small
// areas, a 3 x 3 solver and a dense linear solver with its normal matrix.
//
// Plane angles are radians counted anticlockwise from +X; bearings are gon
// counted clockwise from +Y. Routines that can fail return a boolean (or a
// count) and leave their outputs undefined on failure unless said otherwise.
// Nothing here allocates except the matrix record, the 4 x 4 system of
// DistanceXCoordToLine and the points appended by AddContourCrossings and
// CutEdgeAtLevels.
#pragma once

#include "geodesy/XCoord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct XMath {
    // Gon into [0, 400).
    static void Cadrer(double& gon);
    // Into [0, 2 pi).
    static double CadrerRadian(double a);
    // Into [-pi, pi].
    static double CadrerRadianEx(double a);
};
// Into [0, 2 pi]; 2 pi itself stays.
void CadrerRadianInPlace(double& a);
// Bearing in gon from point 1 to point 2: east 100, north 0; coincident points 100.
double CalculGisement(double x1, double y1, double x2, double y2);
// Whether a lies on the arc going anticlockwise from start to end.
bool IsAngleInArc(double a, double start, double end);
// Whether (x, y) lies ahead of (x0, y0) in direction a (within 1e-5 rad).
bool IsPointInDirection(double x0, double y0, double a, double x, double y);
// The same test under the name the curve entities know it by: false when q is
// within 1e-5 of p, true when the bearing from p to q is the given one.
inline bool IsPointAheadOnBearing(double px, double py, double bearing, double qx, double qy) {
    return IsPointInDirection(px, py, bearing, qx, qy);
}
// Half-way values go toward zero: 2.5 gives 2, -2.5 gives -2.
int RoundToInt(double v);

void RotatePoint(double cx, double cy, double a, double& x, double& y);
void RotatePointCosSin(double cx, double cy, double m11, double m12, double m21, double m22, double& x,
                       double& y);
void ScalePoint(double cx, double cy, double cz, double k, double& x, double& y, double& z);
void PointOnCircleToward(double cx, double cy, double distance, double tx, double ty, double& px, double& py);
void ProjectPointOnLine(double x0, double y0, double a, double qx, double qy, double& fx, double& fy);
// Moves both ends of a segment sideways by e1 and e2 (left of P1->P2 when
// positive): the line tangent to the circles of those radii. Impossible
// offsets fail, with message 54514 when asked.
bool ComputeExcentrement(double& x1, double& y1, double e1, double& x2, double& y2, double e2,
                         bool showMessage);
double InterpolateZOnSegment(double x1, double y1, double z1, double x2, double y2, double z2, double px,
                             double py);
double PolygonAreaXCoord(const std::vector<XCoord>& ring);
// Boxes as xmin, ymin, xmax, ymax: the smaller of the two axis gaps.
double BoxGap(const double a[4], const double b[4]);
bool ClipSegmentToRect(const double box[4], double& x1, double& y1, double& x2, double& y2);
void AddContourCrossings(const XCoord& a, const XCoord& b, double step, std::vector<XCoord>& list);
// The same at every level the edge spans: the caller bounds their number.
void CutEdgeAtLevels(const XCoord& p, const XCoord& q, double step, std::vector<XCoord>& points);

bool IntersectLinesEquations(double a1, double b1, double c1, double a2, double b2, double c2, double& x,
                             double& y);
bool IntersectLinesBearing(double x1, double y1, double a1, double x2, double y2, double a2, double& x,
                           double& y);
bool IntersectSegments(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                       double& x, double& y);
bool IntersectRaySegment(double x0, double y0, double a, double ax, double ay, double bx, double by, int mode,
                         double& x, double& y, double& segmentDirection);
bool IsPointInSegmentBox(double ax, double ay, double bx, double by, double px, double py);
bool CircleCentreFrom3Points(double x1, double y1, double x2, double y2, double x3, double y3, double& cx,
                             double& cy);
bool IntersectCircles(double c1x, double c1y, double r1, double c2x, double c2y, double r2, double& x1,
                      double& y1, double& x2, double& y2);
bool IntersectLineCircle(double x0, double y0, double a, double cx, double cy, double r, double& x1,
                         double& y1, double& x2, double& y2);
int IntersectLineArc(double x0, double y0, double a, double cx, double cy, double sx, double sy, double ex,
                     double ey, double& x1, double& y1, double& x2, double& y2);
int IntersectSegmentArc(double p1x, double p1y, double p2x, double p2y, double cx, double cy, double sx,
                        double sy, double ex, double ey, double& x1, double& y1, double& x2, double& y2);
bool IntersectRayArc(double x0, double y0, double a, double cx, double cy, double sx, double sy, double ex,
                     double ey, double& x, double& y, double& tangent);
int IntersectArcs(double s1x, double s1y, double e1x, double e1y, double c1x, double c1y, double s2x,
                  double s2y, double e2x, double e2y, double c2x, double c2y, double& x1, double& y1,
                  double& x2, double& y2);

bool NormalizeVector3d(XCoord& v);
XCoord ProjectPointOnLine3d(const XCoord& p0, XCoord d, const XCoord& q);
double DistancePointLine3d(const XCoord& p0, XCoord d, const XCoord& q, XCoord* foot = nullptr);
double DistanceXCoordToLine(const XCoord& a, const XCoord& b, const XCoord& p, XCoord* foot = nullptr);
double ClosestPointsLines3d(const XCoord& p1, const XCoord& d1, const XCoord& p2, const XCoord& d2,
                            XCoord* on1 = nullptr, XCoord* on2 = nullptr);
bool IntersectLines3d(const XCoord& p1, XCoord d1, const XCoord& p2, XCoord d2, XCoord& out);
bool IntersectLinesSlope3d(const XCoord& p1, double bearing1, double slope1, const XCoord& p2,
                           double bearing2, double slope2, XCoord& out);
bool IntersectLinePlane(const XCoord& p0, const XCoord& d, const XCoord& q, const XCoord& n, XCoord& out);
// -1 none, 0 no real crossing (closest point, its foot, distance in radius),
// 1 or 2 crossings with their feet on the axis.
int IntersectLineCylinder(const XCoord& p0, XCoord d, const XCoord& q, XCoord axis, double& radius,
                          XCoord points[2], XCoord feet[2]);
bool PlaneFrom3Points(const XCoord& p1, const XCoord& p2, const XCoord& p3, double& a, double& b, double& c,
                      double& d);
bool Solve3x3(const double m[9], const double rhs[3], double& x, double& y, double& z);
bool MoveToFootOnLine3d(const XCoord& a, XCoord& b, const XCoord& p);
double TriangleArea(const XCoord& p1, const XCoord& p2, const XCoord& p3, bool in3d);
// Distance from Q to an arc that climbs linearly along its sweep; -1 when Q is
// not beside the arc.
double DistanceToSlopedArc(const XCoord& c, XCoord axis, double radius, const XCoord& start,
                           const XCoord& end, double sweep, const XCoord& q, double tolerance,
                           XCoord* foot = nullptr);

// Dense matrix record of the solver, row-major.
struct XMatrix {
    std::vector<double> values;
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    double& At(int r, int c) { return values[size_t(r) * size_t(columns) + size_t(c)]; }
    double At(int r, int c) const { return values[size_t(r) * size_t(columns) + size_t(c)]; }
};
void AllocMatrix(XMatrix& m, int rows, int columns);
// r holds m rows of n + 1 values (coefficients, then the constant term).
void ComputeNormalMatrix(XMatrix& normal, const XMatrix& r, int n, int m, std::vector<double>& b);
// Gaussian elimination with row swaps on small pivots; m and b are modified.
bool SolveLinearSystem(XMatrix& m, std::vector<double>& b, std::vector<double>& x);
