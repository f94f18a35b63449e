/*
 * Does the centre and radius arithmetic that curves share: the radius of an offset copy, the
 * corner count, the placing and the chord angle. The placing functions write into their arguments,
 * so a caller that must keep its own values passes copies.
 */
#include "entities/XCurveGeometry.h"

#include "entities/InsertTransform.h"
#include "entities/XInsertPlacement.h"
#include "geodesy/XMath.h"
#include "settings/Texts.h"

#include <cmath>

double ConcentricOffsetRadius(XEntityDocument& doc, const double centre[3], double radius,
                              const double point[2], double distance, bool ask) {
    const double toPoint = std::hypot(point[0] - centre[0], point[1] - centre[1]);
    double d = distance;
    if (ask) {
        // With radius 10, a point 13 from the centre and no distance, the proposal is 3.
        double value = distance != 0 ? distance : toPoint - radius;
        // Cancel makes no copy.
        if (!doc.SaisieGenerique(GetString(57460), value)) return 0;
        // An answer within 0.001 of the given distance keeps that distance, so a near-zero answer
        // to distance 0 still puts the copy through the point.
        if (std::fabs(value - distance) > 0.001) d = value;
    }
    const double result = d != 0 ? radius + d : toPoint;
    return result > 0 ? result : 0;
}

int CornersInsideCircle(const double rect[4], const double c[3], double r) {
    int inside = 0;
    for (double x : {rect[0], rect[2]})
        for (double y : {rect[1], rect[3]})
            if (std::hypot(x - c[0], y - c[1]) < r) ++inside;
    return inside;
}

void PlaceCentreByInsert(XInsertPlacement& r, double centre[3], double& radius) {
    // Null scales must be replaced before use, or centre and radius would collapse to 0. Scaling,
    // turning, then shifting is the order to keep.
    r.FixScales();
    for (int i = 0; i < 3; ++i)
        centre[i] *= r.scale[i];
    radius = std::fabs(radius * r.scale[0]);
    if (r.rotation != 0) RotatePoint(0, 0, r.rotation, centre[0], centre[1]);
    for (int i = 0; i < 3; ++i)
        centre[i] += r.insertion[i];
}

void PlaceCentreByTransform(bool inBlock, double centre[3], double& radius) {
    if (!inBlock) return;
    ApplyInsertTransform(centre);
    // A mirrored block keeps a positive radius.
    radius = std::fabs(radius * InsertTransform::Current().scaleX);
}

// Needs r not 0 and t from 0 to 2r, otherwise the result is not a number.
double ChordHalfAngle(double r, double t) {
    return std::acos((r - t) / r);
}
