// Points at round altitudes along a walk of surveyed points: wherever the
// straight line between two successive points reaches a level b + k·p, a
// point and the text of its altitude. Only the geometry lives here; the
// command puts the result on the document's layers.
#pragma once

#include <string>
#include <vector>

struct XAltitudePoint3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct XInterpolationOptions {
    double base = 0.0;   // b, metres
    double step = 10.0;  // p, metres
    // 1: only the first pair is walked; any other value walks every pair.
    int nombre = 2;
    // The created points take the level as z; otherwise z is 0.
    bool point3d = false;
    // The altitude label's offset from its point (drawing units).
    double labelDx = 0.0;
    double labelDy = 0.0;
};

struct XInterpolatedPoint {
    XAltitudePoint3 position;  // z already follows point3d
    double level = 0.0;
    std::size_t pair = 0;  // index of the pair's first point in the list
    double labelX = 0.0;
    double labelY = 0.0;
    std::string label;  // the level written with two decimals
};

// The levels b + k·p, k integer, that lie between the two altitudes (both
// included), from the higher down. Equal altitudes and a step that is not
// positive give none.
std::vector<double> InterpolationLevels(double za, double zb, double base, double step);

// The points of every pair (P1, P2), (P2, P3)... in order; a pair of equal
// altitudes gives nothing and the next pairs go on.
std::vector<XInterpolatedPoint> InterpolateAltitudes(const std::vector<XAltitudePoint3>& points,
                                                     const XInterpolationOptions& options);
