/*
 * Solves plane and space geometry on doubles, mostly by free functions that report a missing
 * result through their return value. Angles are radians counterclockwise from the x axis, except
 * in Cadrer and CalculGisement, which work in gons. Crossings are built in layers: whole lines or
 * circles are crossed first, then the points are filtered by segment box, direction or arc. The
 * matrix functions at the end serve the distance to a line in space, and ComputeNormalMatrix
 * prepares least-squares systems in the form SolveLinearSystem takes.
 */
#include "geodesy/XMath.h"

#include "geodesy/GeodesyServices.h"
#include "settings/Texts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
// This one tolerance is compared with lengths, radians, products of lengths and determinants
// alike, so a change to it moves all those tests at once.
constexpr double kEps = 1e-5;

XCoord Sub(const XCoord& a, const XCoord& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
XCoord Add(const XCoord& a, const XCoord& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
XCoord Mul(const XCoord& a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}
double Dot(const XCoord& a, const XCoord& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
XCoord Cross(const XCoord& a, const XCoord& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Norm(const XCoord& a) {
    return std::sqrt(Dot(a, a));
}

// Divides an equation by 100 when one of its terms exceeds 10000.
void ScaleEquation(double& p, double& q, double& r) {
    // Dividing the three terms together leaves the equation's solutions as they are, but it
    // shrinks the determinant that the callers compare with 1e-6.
    if (p > 10000 || q > 10000 || r > 10000) {
        p /= 100;
        q /= 100;
        r /= 100;
    }
}

// The arc runs counterclockwise from (sx, sy) to (ex, ey). Its radius comes from the start point
// alone; the end point gives only an angle. The two points are those of the whole circle, and on
// tells which of them lie on the arc.
bool CircleIntersectionsOnArc(double x0, double y0, double a, double cx, double cy, double sx, double sy,
                              double ex, double ey, double px[2], double py[2], bool on[2]) {
    const double r = std::hypot(sx - cx, sy - cy);
    if (!IntersectLineCircle(x0, y0, a, cx, cy, r, px[0], py[0], px[1], py[1])) return false;
    const double start = std::atan2(sy - cy, sx - cx), end = std::atan2(ey - cy, ex - cx);
    for (int k = 0; k < 2; ++k)
        on[k] = IsAngleInArc(std::atan2(py[k] - cy, px[k] - cx), start, end);
    return true;
}

// Packs the kept points to the front. A single point is copied into both outputs, so the second is
// then a duplicate; with none kept, the outputs stay untouched.
int Gather(const double px[2], const double py[2], const bool keep[2], double& x1, double& y1, double& x2,
           double& y2) {
    int count = 0;
    double ox[2], oy[2];
    for (int k = 0; k < 2; ++k)
        if (keep[k]) {
            ox[count] = px[k];
            oy[count] = py[k];
            ++count;
        }
    if (count == 1) {
        ox[1] = ox[0];
        oy[1] = oy[0];
    }
    if (count > 0) {
        x1 = ox[0];
        y1 = oy[0];
        x2 = ox[1];
        y2 = oy[1];
    }
    return count;
}
} // namespace

void XMath::Cadrer(double& gon) {
    if (!std::isfinite(gon)) return;
    gon = std::fmod(gon, 400.0);
    // fmod keeps the sign, so -50 becomes 350 here. A tiny negative angle plus 400 can round to
    // 400 itself, which the next test brings to 0.
    if (gon < 0) gon += 400.0;
    if (gon >= 400.0) gon -= 400.0;
}

double XMath::CadrerRadian(double a) {
    if (!std::isfinite(a)) return a;
    a = std::fmod(a, kTwoPi);
    if (a < 0) a += kTwoPi;
    if (a >= kTwoPi) a -= kTwoPi;
    return a;
}

namespace {
// Beyond a few turns the folding loops below would take as many steps as the
// angle has turns (without end when a turn is below the angle's precision):
// such an angle is brought near the range in one step first. Angles within
// it fold turn by turn as always, so their results do not move.
constexpr double kStepwiseTurns = 64 * kTwoPi;
} // namespace

// Folds to -pi..pi with both ends allowed, the form needed for differences between angles.
double XMath::CadrerRadianEx(double a) {
    if (!std::isfinite(a)) return a;
    if (std::fabs(a) > kStepwiseTurns) a = std::remainder(a, kTwoPi);
    while (a < -kPi)
        a += kTwoPi;
    while (a > kPi)
        a -= kTwoPi;
    return a;
}

// Unlike CadrerRadian, this leaves an angle of exactly one turn as it is. IsAngleInArc needs that:
// an arc from 0 to 2 pi holds every angle, while an end folded to 0 would leave it only the angle
// 0.
void CadrerRadianInPlace(double& a) {
    if (!std::isfinite(a)) return;
    if (std::fabs(a) > kStepwiseTurns) a = std::fmod(a, kTwoPi);
    while (a < 0)
        a += kTwoPi;
    while (a > kTwoPi)
        a -= kTwoPi;
}

// Turns the counterclockwise angle from the x axis into a clockwise one from the y axis. Along +x,
// atan2 gives 0, then -100, folded to 300, and 400 - 300 = 100. Along +y the subtraction gives
// 400, which the second Cadrer folds to 0.
double CalculGisement(double x1, double y1, double x2, double y2) {
    double g = std::atan2(y2 - y1, x2 - x1) * 200 / kPi - 100;
    XMath::Cadrer(g);
    g = 400 - g;
    XMath::Cadrer(g);
    return g;
}

bool IsAngleInArc(double a, double start, double end) {
    CadrerRadianInPlace(a);
    CadrerRadianInPlace(start);
    CadrerRadianInPlace(end);
    // The arc passes through angle 0. From 350 to 10 degrees, the end becomes 370: an angle of 5
    // becomes 365 and passes, 355 passes unchanged, and 20 becomes 380 and fails.
    if (start > end) {
        end += kTwoPi;
        if (start > a) a += kTwoPi;
    }
    return start <= a && a <= end;
}

// The start point itself has no direction and is refused. The tolerance is an angle, so the
// sideways slack grows with the distance: about 0.01 at 1000 units. The difference is folded
// because two close directions on either side of pi differ by nearly a full turn.
bool IsPointInDirection(double x0, double y0, double a, double x, double y) {
    if (std::hypot(x - x0, y - y0) < kEps) return false;
    // Only directions that agree pass: a point behind the start differs by pi.
    const double diff = XMath::CadrerRadianEx(std::atan2(y - y0, x - x0) - a);
    return std::fabs(diff) < kEps;
}

// An exact half goes toward zero: 2.5 gives 2, -2.5 gives -2 and 2.6 gives 3. The value must fit
// an int, as the cast is undefined beyond it.
int RoundToInt(double v) {
    const double t = std::trunc(v), f = v - t;
    int r = static_cast<int>(t);
    if (f > 0.5)
        ++r;
    else if (f < -0.5)
        --r;
    return r;
}

void RotatePoint(double cx, double cy, double a, double& x, double& y) {
    RotatePointCosSin(cx, cy, std::cos(a), -std::sin(a), std::sin(a), std::cos(a), x, y);
}

void RotatePointCosSin(double cx, double cy, double m11, double m12, double m21, double m22, double& x,
                       double& y) {
    // Both offsets are taken before x is overwritten, since y's new value needs the old x.
    const double dx = x - cx, dy = y - cy;
    x = cx + m11 * dx + m12 * dy;
    y = cy + m21 * dx + m22 * dy;
}

void ScalePoint(double cx, double cy, double cz, double k, double& x, double& y, double& z) {
    x = cx + (x - cx) * k;
    y = cy + (y - cy) * k;
    z = cz + (z - cz) * k;
}

void PointOnCircleToward(double cx, double cy, double distance, double tx, double ty, double& px,
                         double& py) {
    const double a = std::atan2(ty - cy, tx - cx);
    px = cx + distance * std::cos(a);
    py = cy + distance * std::sin(a);
}

void ProjectPointOnLine(double x0, double y0, double a, double qx, double qy, double& fx, double& fy) {
    if (qx == x0 && qy == y0) {
        fx = x0;
        fy = y0;
        return;
    }
    // (ux, uy) has length 1, so t is the signed distance along the line; it may be negative, as
    // the line has no ends.
    const double ux = std::cos(a), uy = std::sin(a), t = (qx - x0) * ux + (qy - y0) * uy;
    fx = x0 + t * ux;
    fy = y0 + t * uy;
}

// Moves both points along one common normal so that the new line passes at distance e1 from the
// old first point and e2 from the old second one. Positive offsets go to the left of the direction
// from 1 to 2: with points along +x and both offsets 1, theta is pi / 2 and both y values grow by
// 1.
bool ComputeExcentrement(double& x1, double& y1, double e1, double& x2, double& y2, double e2,
                         bool showMessage) {
    const double d = std::hypot(x2 - x1, y2 - y1);
    if (d < kEps) return false;
    const double q = (e2 - e1) / d;
    // The offsets differ by more than the points are apart, so no line satisfies both, and asin
    // would have no value.
    if (std::fabs(q) > 1) {
        if (showMessage) ReportGeodesyMessage(54514, kGeoStyleWarning, GetString(54514));
        return false;
    }
    const double theta = std::atan2(y2 - y1, x2 - x1) + std::asin(q) + kPi / 2;
    x1 += e1 * std::cos(theta);
    y1 += e1 * std::sin(theta);
    x2 += e2 * std::cos(theta);
    y2 += e2 * std::sin(theta);
    return true;
}

// The height follows the distance from the first point, not a projection, so (px, py) is expected
// to lie on the segment. Past the second end it extrapolates. Ends closer than kEps in plan give
// z1, which avoids a division by zero.
double InterpolateZOnSegment(double x1, double y1, double z1, double x2, double y2, double z2, double px,
                             double py) {
    const double len = std::hypot(x2 - x1, y2 - y1);
    if (len < kEps) return z1;
    return z1 + (z2 - z1) * std::hypot(px - x1, py - y1) / len;
}

double PolygonAreaXCoord(const std::vector<XCoord>& ring) {
    const size_t n = ring.size();
    if (n < 3) return 0.0;
    double s = 0;
    for (size_t i = 0; i < n; ++i) {
        const XCoord& p = ring[i];
        // The point before the first is the last one, so the ring closes itself and need not
        // repeat its first point. The sum's sign depends on the direction of travel, which is why
        // the absolute value is returned.
        const XCoord& q = ring[(i + n - 1) % n];
        s += (p.x - q.x) * (p.y + q.y) / 2;
    }
    return std::fabs(s);
}

double BoxGap(const double a[4], const double b[4]) {
    const double gx = std::fabs((a[0] + a[2]) / 2 - (b[0] + b[2]) / 2) - ((a[2] - a[0]) + (b[2] - b[0])) / 2;
    const double gy = std::fabs((a[1] + a[3]) / 2 - (b[1] + b[3]) / 2) - ((a[3] - a[1]) + (b[3] - b[1])) / 2;
    return std::min(gx, gy);
}

// Collects the two ends of the visible part: first the ends already inside, then crossings with
// the sides. The segment's values are replaced only when two points are found.
bool ClipSegmentToRect(const double box[4], double& x1, double& y1, double& x2, double& y2) {
    auto inside = [&](double x, double y) {
        return x >= box[0] && x <= box[2] && y >= box[1] && y <= box[3];
    };
    const bool in1 = inside(x1, y1), in2 = inside(x2, y2);
    if (in1 && in2) return true;
    double px[2], py[2];
    int count = 0;
    if (in1) {
        px[count] = x1;
        py[count++] = y1;
    }
    if (in2) {
        px[count] = x2;
        py[count++] = y2;
    }
    const double sides[4][4] = {{box[0], box[1], box[0], box[3]},
                                {box[0], box[1], box[2], box[1]},
                                {box[2], box[3], box[2], box[1]},
                                {box[2], box[3], box[0], box[3]}};
    // IntersectSegments takes a crossing within sqrt(kEps) of both boxes on
    // each axis: a side further than twice that from the segment's box has
    // none, and a segment cut at one edge (most are) skips the bearings and
    // turns of the others. Only for moderate values, whose crossings are
    // finite and whose products round far under that margin.
    constexpr double kApart = 0.01, kModerate = 1e12;
    const double low[2] = {std::min(x1, x2), std::min(y1, y2)},
                 high[2] = {std::max(x1, x2), std::max(y1, y2)};
    const bool moderate = std::fabs(low[0]) < kModerate && std::fabs(low[1]) < kModerate &&
                          std::fabs(high[0]) < kModerate && std::fabs(high[1]) < kModerate &&
                          std::fabs(box[0]) < kModerate && std::fabs(box[1]) < kModerate &&
                          std::fabs(box[2]) < kModerate && std::fabs(box[3]) < kModerate;
    auto apart = [&](const double side[4]) {
        for (int axis = 0; axis < 2; ++axis) {
            const double a = side[axis], b = side[axis + 2];
            if (std::min(a, b) - high[axis] > kApart || low[axis] - std::max(a, b) > kApart) return true;
        }
        return false;
    };
    // The count test also guards the arrays, which hold two points: a line through a corner can
    // meet more than two sides.
    for (int s = 0; s < 4 && count < 2; ++s) {
        if (moderate && apart(sides[s])) continue;
        double x, y;
        if (IntersectSegments(x1, y1, x2, y2, sides[s][0], sides[s][1], sides[s][2], sides[s][3], x, y)) {
            px[count] = x;
            py[count++] = y;
        }
    }
    if (count < 2) return false;
    // Sides are met in a fixed order, so the points are put back in the segment's direction along
    // x: when x1 > x2, the one with the larger x comes first.
    const int larger = px[0] > px[1] ? 0 : 1;
    const int first = x1 > x2 ? larger : 1 - larger;
    const double nx1 = px[first], ny1 = py[first], nx2 = px[1 - first], ny2 = py[1 - first];
    x1 = nx1;
    y1 = ny1;
    x2 = nx2;
    y2 = ny2;
    return true;
}

namespace {

// The crossings of a-b with the levels k x step, both ends included, for at
// most maxLevels values of k from the lower end's.
void CutAtLevels(const XCoord& a, const XCoord& b, double step, double maxLevels, std::vector<XCoord>& list) {
    // A level edge has no single crossing point, and its height difference is the divisor below; a
    // step this small or negative is refused too.
    if (std::fabs(a.z - b.z) < kEps || step < kEps) return;
    const XCoord& lo = a.z < b.z ? a : b;
    const XCoord& hi = a.z < b.z ? b : a;
    // trunc goes toward zero, so the first level can lie under the lower end, where it is skipped.
    // From 12.3 to 15.2 with step 1, level 12 is skipped and 13, 14 and 15 are added. Points come
    // from the lower end upward, whichever way the edge runs.
    const double first = std::trunc(lo.z / step);
    for (double k = 0; k < maxLevels; ++k) {
        const double level = (first + k) * step;
        if (level < lo.z) continue;
        // Negated so that a NaN level ends the loop too, which matters when maxLevels is infinite.
        if (!(level <= hi.z)) break;
        const double t = (level - lo.z) / (hi.z - lo.z);
        list.emplace_back(lo.x + (hi.x - lo.x) * t, lo.y + (hi.y - lo.y) * t, level);
    }
}

} // namespace

void AddContourCrossings(const XCoord& a, const XCoord& b, double step, std::vector<XCoord>& list) {
    // The cap counts values of k, including a first level that is skipped, so an edge adds at most
    // 100 points.
    CutAtLevels(a, b, step, 100, list);
}

void CutEdgeAtLevels(const XCoord& p, const XCoord& q, double step, std::vector<XCoord>& points) {
    // Without a cap, the number of points is bounded only by the edge's height divided by the
    // step.
    CutAtLevels(p, q, step, std::numeric_limits<double>::infinity(), points);
}

// Solves a x + b y = c for two lines by determinants. Parallel or identical lines have a
// determinant near 0 and give false, with x and y untouched.
bool IntersectLinesEquations(double a1, double b1, double c1, double a2, double b2, double c2, double& x,
                             double& y) {
    ScaleEquation(a1, b1, c1);
    ScaleEquation(a2, b2, c2);
    const double det = a1 * b2 - b1 * a2;
    if (std::fabs(det) < 1e-6) return false;
    x = (c1 * b2 - b1 * c2) / det;
    y = (a1 * c2 - c1 * a2) / det;
    return true;
}

bool IntersectLinesBearing(double x1, double y1, double a1, double x2, double y2, double a2, double& x,
                           double& y) {
    // The unknowns are the distances t1 and t2 along each direction, from P1 + t1 d1 = P2 + t2 d2.
    // One equation holds the x parts and the other the y parts, and scaling either leaves t1 and
    // t2 unchanged.
    double c11 = std::cos(a1), c12 = -std::cos(a2), r1 = x2 - x1;
    double c21 = std::sin(a1), c22 = -std::sin(a2), r2 = y2 - y1;
    ScaleEquation(c11, c12, r1);
    ScaleEquation(c21, c22, r2);
    const double det = c11 * c22 - c12 * c21;
    if (std::fabs(det) < 1e-6) return false;
    const double t1 = (r1 * c22 - c12 * r2) / det;
    const double t2 = (c11 * r2 - r1 * c21) / det;
    // Nearly parallel lines can meet very far ahead: beyond 1000 times the distance between the
    // starts, the crossing is refused. When the starts coincide, the limit and both distances are
    // 0, and the point passes.
    const double limit = 1000 * std::hypot(x2 - x1, y2 - y1);
    if (t1 > limit || t2 > limit) return false;
    x = x1 + t1 * std::cos(a1);
    y = y1 + t1 * std::sin(a1);
    return true;
}

bool IntersectSegments(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                       double& x, double& y) {
    double px, py;
    if (!IntersectLinesBearing(x1, y1, std::atan2(y2 - y1, x2 - x1), x3, y3, std::atan2(y4 - y3, x4 - x3), px,
                               py))
        return false;
    // Between two ends, the offsets to them have opposite signs and their product is not positive.
    // The tolerance applies to that product: where an axis has both ends at the same value, the
    // point may be off by sqrt(1e-5), about 0.003.
    if ((x1 - px) * (x2 - px) > kEps || (y1 - py) * (y2 - py) > kEps || (x3 - px) * (x4 - px) > kEps ||
        (y3 - py) * (y4 - py) > kEps)
        return false;
    x = px;
    y = py;
    return true;
}

// Mode 0 keeps a crossing within the segment's box, on either side of the start; mode 1 keeps one
// ahead of the start, even beyond the segment. Any other mode treats both as endless lines. A
// crossing at the start itself is refused in each case.
bool IntersectRaySegment(double x0, double y0, double a, double ax, double ay, double bx, double by, int mode,
                         double& x, double& y, double& segmentDirection) {
    const double dir = std::atan2(by - ay, bx - ax);
    double px, py;
    if (!IntersectLinesBearing(x0, y0, a, ax, ay, dir, px, py)) return false;
    if (std::hypot(px - x0, py - y0) < kEps) return false;
    if (mode == 0 && !IsPointInSegmentBox(ax, ay, bx, by, px, py)) return false;
    if (mode == 1 && !IsPointInDirection(x0, y0, a, px, py)) return false;
    x = px;
    y = py;
    segmentDirection = dir;
    return true;
}

// Tests the box only, so the caller must know already that the point is on the segment's line.
// Near either end the slack is kEps; elsewhere it is the smaller one below.
bool IsPointInSegmentBox(double ax, double ay, double bx, double by, double px, double py) {
    if ((std::fabs(px - ax) < kEps && std::fabs(py - ay) < kEps) ||
        (std::fabs(px - bx) < kEps && std::fabs(py - by) < kEps))
        return true;
    // A point computed on an axis-parallel segment is off its line by
    // rounding (6e-16 against a box of zero width): a nanometre of slack.
    constexpr double kSlack = 1e-9;
    return px >= std::min(ax, bx) - kSlack && px <= std::max(ax, bx) + kSlack &&
           py >= std::min(ay, by) - kSlack && py <= std::max(ay, by) + kSlack;
}

// Points at equal distance from two of the given points form a line, whose equation comes from
// subtracting their squared distances. The centre is where the lines for 1-2 and 1-3 meet. Points
// in line or coinciding make the determinant vanish and give false.
bool CircleCentreFrom3Points(double x1, double y1, double x2, double y2, double x3, double y3, double& cx,
                             double& cy) {
    return IntersectLinesEquations(x1 - x2, y1 - y2, (x1 * x1 + y1 * y1 - x2 * x2 - y2 * y2) / 2, x1 - x3,
                                   y1 - y3, (x1 * x1 + y1 * y1 - x3 * x3 - y3 * y3) / 2, cx, cy);
}

bool IntersectCircles(double c1x, double c1y, double r1, double c2x, double c2y, double r2, double& x1,
                      double& y1, double& x2, double& y2) {
    const double d = std::hypot(c2x - c1x, c2y - c1y);
    // No crossing exists when the circles are too far apart or one lies within the other;
    // concentric circles are refused because the direction between centres is undefined.
    if (d > r1 + r2 || r1 <= 0 || r2 <= 0 || std::fabs(r1 - r2) > d || d < kEps) return false;
    const double beta = std::atan2(c2y - c1y, c2x - c1x);
    // The law of cosines gives the angle at the first centre between the line of centres and a
    // crossing. At tangency, rounding can push the ratio just past 1, where acos gives NaN, hence
    // the clamp. The first result lies to the left of the direction from centre 1 to centre 2.
    const double alpha = std::acos(std::clamp((d * d + r1 * r1 - r2 * r2) / (2 * r1 * d), -1.0, 1.0));
    x1 = c1x + r1 * std::cos(beta + alpha);
    y1 = c1y + r1 * std::sin(beta + alpha);
    x2 = c1x + r1 * std::cos(beta - alpha);
    y2 = c1y + r1 * std::sin(beta - alpha);
    return true;
}

bool IntersectLineCircle(double x0, double y0, double a, double cx, double cy, double r, double& x1,
                         double& y1, double& x2, double& y2) {
    // With a direction of length 1, the distance t along the line solves t² + b t + k = 0. A
    // discriminant within kEps of 0 counts as tangency and gives the same point twice. t1 is never
    // above t2, so the first point comes first along the direction, but either may lie behind the
    // start.
    const double ux = std::cos(a), uy = std::sin(a);
    const double b = -2 * ((cy - y0) * uy + (cx - x0) * ux);
    const double k = (cx - x0) * (cx - x0) + (cy - y0) * (cy - y0) - r * r;
    double disc = b * b - 4 * k;
    if (std::fabs(disc) < kEps) disc = 0;
    if (disc < 0) return false;
    const double s = std::sqrt(disc), t1 = (-b - s) / 2, t2 = (s - b) / 2;
    x1 = x0 + t1 * ux;
    y1 = y0 + t1 * uy;
    x2 = x0 + t2 * ux;
    y2 = y0 + t2 * uy;
    return true;
}

int IntersectLineArc(double x0, double y0, double a, double cx, double cy, double sx, double sy, double ex,
                     double ey, double& x1, double& y1, double& x2, double& y2) {
    double px[2], py[2];
    bool on[2];
    if (!CircleIntersectionsOnArc(x0, y0, a, cx, cy, sx, sy, ex, ey, px, py, on)) return 0;
    return Gather(px, py, on, x1, y1, x2, y2);
}

int IntersectSegmentArc(double p1x, double p1y, double p2x, double p2y, double cx, double cy, double sx,
                        double sy, double ex, double ey, double& x1, double& y1, double& x2, double& y2) {
    double px[2], py[2];
    bool on[2];
    if (!CircleIntersectionsOnArc(p1x, p1y, std::atan2(p2y - p1y, p2x - p1x), cx, cy, sx, sy, ex, ey, px, py,
                                  on))
        return 0;
    // The line is endless in the first step, so the points must also fall within the segment's
    // box.
    for (int k = 0; k < 2; ++k)
        on[k] = on[k] && IsPointInSegmentBox(p1x, p1y, p2x, p2y, px[k], py[k]);
    return Gather(px, py, on, x1, y1, x2, y2);
}

bool IntersectRayArc(double x0, double y0, double a, double cx, double cy, double sx, double sy, double ex,
                     double ey, double& x, double& y, double& tangent) {
    double px[2], py[2];
    bool on[2];
    if (!CircleIntersectionsOnArc(x0, y0, a, cx, cy, sx, sy, ex, ey, px, py, on)) return false;
    on[1] = on[1] && IsPointInDirection(x0, y0, a, px[1], py[1]);
    int pick;
    if (on[0] && on[1])
        pick = std::hypot(px[0] - x0, py[0] - y0) < std::hypot(px[1] - x0, py[1] - y0) - kEps ? 0 : 1;
    else if (on[0] || on[1])
        pick = on[0] ? 0 : 1;
    else
        return false;
    if (!IsPointInDirection(x0, y0, a, px[pick], py[pick])) return false;
    x = px[pick];
    y = py[pick];
    // The radius turned by a quarter: the tangent for counterclockwise travel, not folded back
    // into a range.
    tangent = std::atan2(y - cy, x - cx) + kPi / 2;
    return true;
}

// Each arc is given as start, end, centre, whereas the line and arc functions above take the
// centre first. The whole circles are crossed, then a point is kept only if its angle lies on both
// counterclockwise arcs.
int IntersectArcs(double s1x, double s1y, double e1x, double e1y, double c1x, double c1y, double s2x,
                  double s2y, double e2x, double e2y, double c2x, double c2y, double& x1, double& y1,
                  double& x2, double& y2) {
    double px[2], py[2];
    if (!IntersectCircles(c1x, c1y, std::hypot(s1x - c1x, s1y - c1y), c2x, c2y,
                          std::hypot(s2x - c2x, s2y - c2y), px[0], py[0], px[1], py[1]))
        return 0;
    const double a1 = std::atan2(s1y - c1y, s1x - c1x), b1 = std::atan2(e1y - c1y, e1x - c1x);
    const double a2 = std::atan2(s2y - c2y, s2x - c2x), b2 = std::atan2(e2y - c2y, e2x - c2x);
    bool keep[2];
    for (int k = 0; k < 2; ++k)
        keep[k] = IsAngleInArc(std::atan2(py[k] - c1y, px[k] - c1x), a1, b1) &&
                  IsAngleInArc(std::atan2(py[k] - c2y, px[k] - c2x), a2, b2);
    return Gather(px, py, keep, x1, y1, x2, y2);
}

bool NormalizeVector3d(XCoord& v) {
    const double n = Norm(v);
    // Negated so that a NaN length is refused as well; the vector then stays as it was.
    if (!(n > kEps)) return false;
    v = Mul(v, 1 / n);
    return true;
}

XCoord ProjectPointOnLine3d(const XCoord& p0, XCoord d, const XCoord& q) {
    // Without a usable direction there is no line, and the point itself comes back.
    if (!NormalizeVector3d(d)) return q;
    return Add(p0, Mul(d, Dot(Sub(q, p0), d)));
}

double DistancePointLine3d(const XCoord& p0, XCoord d, const XCoord& q, XCoord* foot) {
    NormalizeVector3d(d);
    const XCoord w = Sub(q, p0);
    // Removing from w its part along the line leaves the perpendicular part, whose length is the
    // distance. A direction too short to normalize removes almost nothing, so the result is then
    // close to the distance to p0.
    const XCoord perp = Sub(w, Mul(d, Dot(w, d)));
    // This compares a squared length: within about 0.003 of the line, the point is its own foot,
    // though the distance returned is still the computed one.
    if (Dot(perp, perp) < kEps) {
        if (foot) *foot = q;
        return Norm(perp);
    }
    if (foot) *foot = Sub(q, perp);
    return Norm(perp);
}

double DistanceXCoordToLine(const XCoord& a, const XCoord& b, const XCoord& p, XCoord* foot) {
    // Two points this close define no line: the result is 0 and foot is not written.
    if (std::fabs(a.x - b.x) < 1e-4 && std::fabs(a.y - b.y) < 1e-4 && std::fabs(a.z - b.z) < 1e-4) return 0.0;
    const XCoord u = Sub(b, a);
    // Unknowns: the foot (x, y, z) and its parameter t on the line.
    XMatrix m;
    // The first three rows say foot - t u = a, and the last says u . foot = u . p, which makes p -
    // foot perpendicular to the line. AllocMatrix fills with zeros, so only the other terms are
    // set.
    AllocMatrix(m, 4, 4);
    const double uc[3] = {u.x, u.y, u.z}, ac[3] = {a.x, a.y, a.z};
    std::vector<double> rhs(4), sol;
    for (int i = 0; i < 3; ++i) {
        m.At(i, i) = 1;
        m.At(i, 3) = -uc[i];
        rhs[size_t(i)] = ac[i];
        m.At(3, i) = uc[i];
    }
    rhs[3] = Dot(u, p);
    if (!SolveLinearSystem(m, rhs, sol)) return 0.0;
    const XCoord f(sol[0], sol[1], sol[2]);
    if (foot) *foot = f;
    return Norm(Sub(p, f));
}

double ClosestPointsLines3d(const XCoord& p1, const XCoord& d1, const XCoord& p2, const XCoord& d2,
                            XCoord* on1, XCoord* on2) {
    // n is perpendicular to both lines. n2 is perpendicular to n and d2, so a product with it
    // cancels everything but t1; n1 does the same for t2. With d1 along x and d2 along y, t1 is
    // simply the x difference from p1 to p2.
    const XCoord n = Cross(d1, d2);
    const XCoord n2 = Cross(d2, n), n1 = Cross(d1, n);
    const double den1 = Dot(d1, n2), den2 = Dot(d2, n1);
    // Parallel lines have no single closest pair: both parameters stay 0 and the result is the
    // distance between p1 and p2.
    const double t1 = std::fabs(den1) < 1e-8 ? 0.0 : Dot(Sub(p2, p1), n2) / den1;
    const double t2 = std::fabs(den2) < 1e-8 ? 0.0 : Dot(Sub(p1, p2), n1) / den2;
    const XCoord a = Add(p1, Mul(d1, t1)), b = Add(p2, Mul(d2, t2));
    if (on1) *on1 = a;
    if (on2) *on2 = b;
    return Norm(Sub(a, b));
}

bool IntersectLines3d(const XCoord& p1, XCoord d1, const XCoord& p2, XCoord d2, XCoord& out) {
    if (!NormalizeVector3d(d1) || !NormalizeVector3d(d2)) return false;
    // Unit directions whose product is near 1 or -1 are parallel. They meet only if they are the
    // same line, and p1 then stands for the whole of it.
    if (1 - std::fabs(Dot(d1, d2)) < kEps) {
        if (DistancePointLine3d(p2, d2, p1) < kEps) {
            out = p1;
            return true;
        }
        return false;
    }
    const double det = d2.x * d1.y - d1.x * d2.y;
    if (std::fabs(det) < kEps) return false;
    const double t = (d2.x * (p2.y - p1.y) - d2.y * (p2.x - p1.x)) / det;
    out = Add(p1, Mul(d1, t));
    return true;
}

bool IntersectLinesSlope3d(const XCoord& p1, double bearing1, double slope1, const XCoord& p2,
                           double bearing2, double slope2, XCoord& out) {
    double x, y;
    if (!IntersectLinesBearing(p1.x, p1.y, bearing1, p2.x, p2.y, bearing2, x, y)) return false;
    const double c = std::cos(bearing1), s = std::sin(bearing1);
    // Dividing by the larger of cosine and sine avoids a divisor near 0: a line along y has c near
    // 0 and uses s.
    const double t =
        std::fabs(c) > std::fabs(s) ? (x - p1.x) / c : (y - p1.y) / s; // plan distance along line 1
    out = XCoord(x, y, p1.z + t * std::tan(slope1));
    return true;
}

bool IntersectLinePlane(const XCoord& p0, const XCoord& d, const XCoord& q, const XCoord& n, XCoord& out) {
    const double nd = Dot(n, d);
    // The direction must go to the side n points to: a line parallel to the plane or running
    // against n is refused. The crossing itself may lie behind p0.
    if (!(nd >= kEps)) return false;
    out = Add(p0, Mul(d, Dot(n, Sub(q, p0)) / nd));
    return true;
}

// Returns the number of crossings, 0 for a miss with the closest approach in points[0], or -1 when
// nothing is written. Each foot is the point of the axis at the same height along it as the
// crossing.
int IntersectLineCylinder(const XCoord& p0, XCoord d, const XCoord& q, XCoord axis, double& radius,
                          XCoord points[2], XCoord feet[2]) {
    NormalizeVector3d(d);
    NormalizeVector3d(axis);
    // From p0 + t d, the vector to its foot on the axis is w + t u. Setting its length to the
    // radius gives A t² + B t + K = 0, where A is the squared sine of the angle between line and
    // axis and so nears 0 when they are parallel.
    const double pa = Dot(Sub(p0, q), axis), da = Dot(d, axis);
    const XCoord w = Sub(Add(q, Mul(axis, pa)), p0);
    const XCoord u = Sub(Mul(axis, da), d);
    const double A = Dot(u, u), B = 2 * Dot(u, w), K = Dot(w, w) - radius * radius;
    const double disc = B * B - 4 * A * K;
    auto at = [&](double t, int k) {
        points[k] = Add(p0, Mul(d, t));
        feet[k] = Add(q, Mul(axis, t * da + pa));
    };
    if (std::fabs(A) >= kEps) {
        if (disc > kEps) {
            at((std::sqrt(disc) - B) / (2 * A), 0);
            at((-B - std::sqrt(disc)) / (2 * A), 1);
            return 2;
        }
        if (disc >= 0) {
            at(-B / (2 * A), 0);
            return 1;
        }
        if (std::fabs(B) >= kEps) {
            // No crossing: the point of closest approach, and how far it is.
            at(-B / (2 * A), 0);
            // The caller's radius is overwritten with the distance of closest approach, so it must
            // be set again before another call.
            radius = Norm(Sub(points[0], feet[0]));
            return 0;
        }
        return -1;
    }
    if (std::fabs(B) > kEps) {
        // Almost parallel to the axis: the line's one crossing.
        at(-K / B, 0);
        return 1;
    }
    return -1;
}

bool PlaneFrom3Points(const XCoord& p1, const XCoord& p2, const XCoord& p3, double& a, double& b, double& c,
                      double& d) {
    // The normal is not brought to length 1: its length is twice the triangle's area. The test
    // below is for exact zeros, so a nearly flat triangle still gives a plane.
    const XCoord n = Cross(Sub(p2, p1), Sub(p3, p1));
    if (n.x == 0 && n.y == 0 && n.z == 0) return false;
    a = n.x;
    b = n.y;
    c = n.z;
    d = -(a * p1.x + b * p1.y + c * p1.z);
    return true;
}

bool Solve3x3(const double m[9], const double rhs[3], double& x, double& y, double& z) {
    auto det3 = [](double a, double b, double c, double d, double e, double f, double g, double h, double i) {
        return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    };
    // The matrix is given row by row. Each unknown is the determinant with its own column replaced
    // by rhs, divided by this one.
    const double det = det3(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
    if (std::fabs(det) < kEps) return false;
    x = det3(rhs[0], m[1], m[2], rhs[1], m[4], m[5], rhs[2], m[7], m[8]) / det;
    y = det3(m[0], rhs[0], m[2], m[3], rhs[1], m[5], m[6], rhs[2], m[8]) / det;
    z = det3(m[0], m[1], rhs[0], m[3], m[4], rhs[1], m[6], m[7], rhs[2]) / det;
    return true;
}

bool MoveToFootOnLine3d(const XCoord& a, XCoord& b, const XCoord& p) {
    XCoord u = Sub(b, a);
    if (!NormalizeVector3d(u)) return false;
    const double t = Dot(Sub(p, a), u);
    // When the foot falls on a, moving b there would leave a segment without length, so b is kept.
    if (std::fabs(t) <= kEps) return false;
    b = Add(a, Mul(u, t));
    return true;
}

double TriangleArea(const XCoord& p1, const XCoord& p2, const XCoord& p3, bool in3d) {
    XCoord a = p1, b = p2, c = p3;
    if (!in3d) a.z = b.z = c.z = 0;
    // Half the base from a to b times the height of c over it. If a and b coincide, both factors
    // are small or 0, and so is the area.
    return 0.5 * Norm(Sub(b, a)) * DistanceXCoordToLine(a, b, c);
}

double DistanceToSlopedArc(const XCoord& c, XCoord axis, double radius, const XCoord& start,
                           const XCoord& end, double sweep, const XCoord& q, double tolerance, XCoord* foot) {
    XCoord u = Sub(start, c);
    NormalizeVector3d(u);
    NormalizeVector3d(axis);
    // u, v and axis form a frame at the centre: u points to the start and v a quarter turn
    // further, so atan2(y, x) is the angle travelled from the start.
    const XCoord v = Cross(axis, u);
    const double hEnd = Dot(Sub(end, c), axis);
    const double x = Dot(Sub(q, c), u), y = Dot(Sub(q, c), v);
    double h = 0;
    // A full turn whose ends have the same z skips the angle test and keeps h at 0; the other arcs
    // need a place along the sweep to find their height.
    if (!(sweep >= 2 * kPi && start.z == end.z)) {
        double theta = std::atan2(y, x);
        CadrerRadianInPlace(theta);
        // The tolerance is a length, turned into an angle at the radius: 0.01 on a radius of 10
        // widens each end by 0.001 radian.
        const double delta = tolerance / radius;
        double from, to, hFrom, hTo;
        if (sweep > 0) {
            from = -delta;
            to = sweep + delta;
            hFrom = 0;
            hTo = hEnd;
        } else {
            // A negative sweep is walked from its end to its start, so that from stays below to;
            // the two heights swap with it.
            from = sweep - delta;
            to = delta;
            hFrom = hEnd;
            hTo = 0;
        }
        const double span = to - from;
        double a0 = from, a1 = to;
        CadrerRadianInPlace(a0);
        CadrerRadianInPlace(a1);
        if (a0 > a1) a1 += 2 * kPi;
        if (!IsAngleInArc(theta, a0, a1)) return -1;
        if (std::fabs(span) >= kEps) {
            // The height runs evenly over the widened sweep. With no tolerance, a quarter turn
            // rising by 2 and a point at pi / 4, along / span is 0.5 and h is 1.
            double along = theta - a0;
            if (along < 0) along += 2 * kPi;
            h = hFrom + (hTo - hFrom) * along / span;
        }
    }
    // The foot keeps the point's own x and y in the frame and takes only the height from the
    // slope, so the radius does not enter the distance.
    const XCoord f = Add(Add(c, Add(Mul(u, x), Mul(v, y))), Mul(axis, h));
    if (foot) *foot = f;
    return Norm(Sub(q, f));
}

void AllocMatrix(XMatrix& m, int rows, int columns) {
    m.rows = rows;
    m.columns = columns;
    // assign also clears a matrix that is used again; a negative size gives no storage.
    m.values.assign(size_t(std::max(rows, 0)) * size_t(std::max(columns, 0)), 0.0);
}

// Reads r as m equations with n coefficients and a constant in column n, so r needs n + 1 columns.
// It builds the products of the coefficient columns and, in b, minus their products with the
// constants. Solving the result minimises the squared sum of coefficients times unknowns plus
// constant.
void ComputeNormalMatrix(XMatrix& normal, const XMatrix& r, int n, int m, std::vector<double>& b) {
    AllocMatrix(normal, n, n);
    b.assign(size_t(n), 0.0);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            double s = 0;
            for (int k = 0; k < m; ++k)
                s += r.At(k, i) * r.At(k, j);
            normal.At(i, j) = std::fabs(s) < 1e-8 ? 0.0 : s;
        }
        double s = 0;
        for (int k = 0; k < m; ++k)
            s -= r.At(k, i) * r.At(k, n);
        b[size_t(i)] = std::fabs(s) < 1e-8 ? 0.0 : s;
    }
}

// Works in place: m and b are overwritten, so a caller that needs them again must keep copies.
// Elimination makes the matrix upper triangular, then the unknowns are found from the last up.
bool SolveLinearSystem(XMatrix& m, std::vector<double>& b, std::vector<double>& x) {
    if (m.rows != m.columns || m.rows < 1 || b.size() < size_t(m.rows)) return false;
    const int n = m.rows;
    for (int k = 0; k < n - 1; ++k) {
        // Rows are exchanged only when the pivot is too small to divide by, with the first usable
        // row below. The right-hand side must move with its row.
        if (std::fabs(m.At(k, k)) < 1e-8) {
            int swap = -1;
            for (int i = k + 1; i < n && swap < 0; ++i)
                if (std::fabs(m.At(i, k)) >= 1e-8) swap = i;
            if (swap < 0) return false;
            for (int j = 0; j < n; ++j)
                std::swap(m.At(k, j), m.At(swap, j));
            std::swap(b[size_t(k)], b[size_t(swap)]);
        }
        // Kept apart because the division below overwrites the pivot's own cell with 1.
        const double pivot = m.At(k, k);
        b[size_t(k)] /= pivot;
        for (int j = n - 1; j >= k; --j)
            m.At(k, j) /= pivot;
        for (int i = k + 1; i < n; ++i) {
            const double f = m.At(i, k);
            for (int j = k + 1; j < n; ++j)
                m.At(i, j) -= m.At(k, j) * f;
            b[size_t(i)] -= f * b[size_t(k)];
            for (int j = 0; j <= k; ++j)
                m.At(i, j) = 0;
        }
    }
    x.assign(size_t(n), 0.0);
    for (int i = n - 1; i >= 0; --i) {
        double s = b[size_t(i)];
        for (int j = i + 1; j < n; ++j)
            s -= m.At(i, j) * x[size_t(j)];
        // A remainder near 0 gives 0 without looking at the pivot, so an unknown that the
        // equations leave free becomes 0 instead of a failure. A real remainder over a zero pivot
        // is a contradiction and gives false, with x partly filled.
        if (std::fabs(s) < 1e-8) {
            x[size_t(i)] = 0;
            continue;
        }
        if (std::fabs(m.At(i, i)) < 1e-8) return false;
        x[size_t(i)] = s / m.At(i, i);
    }
    return true;
}
