// The recall of a robotic instrument onto the GNSS antenna carried on its
// prism pole: a plane similarity fitted between the antenna's positions and
// the points measured with them, the height carried over by the mean offset,
// and the check of how well that height holds at the pole's distance.
#pragma once

#include "geodesy/CHelmert.h"

#include <functional>
#include <vector>

class CVisee;

// Geographic WGS84 (longitude, latitude in radians, height) to plane
// coordinates; false when the point has none.
using XGeoToPlane = std::function<bool(double lon, double lat, double h, double& x, double& y, double& z)>;

struct XAntennaRecallFit {
    CHelmert helmert;
    int count = 0;
    double sumAntennaZ = 0.0; // antenna plane heights
    double sumPointZ = 0.0;   // measured heights
    double sumD = 0.0;        // d = measured height - antenna plane height
    double sumD2 = 0.0;
    double maxResidual = 0.0; // largest residual of the fit, 0 below 2 points

    // The fit is refused below 2 points or from a 10 m residual on.
    bool IsUsable() const { return count >= 2 && maxResidual < 10.0; }
    // The height of the antenna's current plane height in the station frame.
    double Height(double antennaPlaneZ) const;
    // The standard deviation of d (m).
    double SigmaD() const;
};

// The sightings are given in field-book order; the walk starts from the last.
// Only the antenna-tagged ones count, each at least 3 m (horizontally) from
// the one taken before it, and it stops once more than 40 are in.
XAntennaRecallFit FitAntennaRecall(const std::vector<const CVisee*>& sightings, const XGeoToPlane& toPlane);

// The angular deviation (grads) of a height uncertainty sigma (m) seen at a
// horizontal distance (m); 0 at no distance.
double RecallAngularDeviation(double sigma, double distance);
