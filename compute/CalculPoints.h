// The computations that place or check points from sightings without moving
// a station: intersections, repeated points averaged, the mean plane,
// elevations, facades and the projection onto a plane. Each runs one record
// (its parameter text, its flags) against the record's document and returns
// a CalculResult; the dispatcher restores what a run ending in 2 or 7 wrote.
#pragma once

#include "compute/CStationDocument.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CCalculVavo;
class CStationVavo;
class CVisee;

// The observations a point formula names, in formula order (names, ranges,
// coordinates), read by the survey document's own parser; coordinates
// become temporary observations the list owns.
struct PointList {
    std::vector<CVisee*> points;
    std::vector<std::unique_ptr<CVisee>> temporaries;
    PointList();
    ~PointList();
};
using PointListReader = bool (*)(const CStationDocument& document, std::string_view text, PointList& list);
// The survey document registers its parser when it is made.
void SetPointListReader(PointListReader reader);
// False after the parser's own message on the first error.
bool ParsePointList(const CStationDocument& document, std::string_view text, PointList& list);

// Type 3. The preparation reads the point's name and the stations that
// sighted it; the computation writes the point into the first sighting of
// it from each station (1, 2 stopped by the user, 7).
int PrepareIntersection(CCalculVavo& calcul, std::string& pointName, std::vector<CStationVavo*>& stations);
int CalculIntersection(CCalculVavo& calcul, const std::string& pointName,
                       const std::vector<CStationVavo*>& stations, bool withHeight);
int RunIntersection(CCalculVavo& calcul);

// Type 13: every group of observations of one point name takes its mean,
// known coordinates kept (1, or 2 stopped by the user).
int CalculMoyennePointsDoubles(CCalculVavo& calcul);

// Type 18: the least-squares plane through the listed points, its equation
// and each point's distance to it reported; nothing written (1 or 7).
int CalculPlanMoyen(CCalculVavo& calcul);

// Type 8: the listed points take the plane position, horizontal distance and
// bearing of the reference sighting, and a height from their own zenith
// angle with that distance (1 or 7).
int CalculElevation(CCalculVavo& calcul);

// Type 9: each sight's line is intersected with the plane of two (then
// vertical) or three plane points; a sight that cannot be is said and left
// as it was. IntersectSightsWithPlane returns 1, or 0 when the plane points
// define no plane.
int CalculFacades(CCalculVavo& calcul);
int IntersectSightsWithPlane(CStationDocument& document, const std::vector<CVisee*>& plane,
                             const std::vector<CVisee*>& sights);

// Type 10: the points take their position in the folded frame of the plane
// points (the first three used), shifted by the offsets; heights stay, and
// ATTRIBJ tells each point's distance to the plane. ProjectPointsOnPlane
// returns 1, or 7 after its message when the plane points are fewer than two
// or define no plane.
int CalculProjection2D(CCalculVavo& calcul);
int ProjectPointsOnPlane(CStationDocument& document, const std::vector<CVisee*>& plane,
                         const std::vector<CVisee*>& points, double deltaX, double deltaY);
